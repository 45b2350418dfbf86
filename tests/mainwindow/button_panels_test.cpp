/*
 * Checks the transport, tool and frame button panels by pressing at one point, releasing at
 * another and comparing the returned action, the recorded actions and the drawn picture. Expected
 * pictures are put together from patterned sheets, in which a block taken from the wrong place
 * shows up as wrong pixels. On release a panel runs the action first and draws itself unpressed
 * afterwards, and the recorder keeps a picture from that moment. The transport and tool panels run
 * a button when press and release meet on it, while the frame panel goes by the release alone. The
 * tool and frame tests draw their panel once before they compare it.
 */
#include "skinned_controls/ButtonPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korimba {
namespace {

using A = PanelAction;

// Red encodes the column and green the row, so no two pixels of a sheet are alike; blue tells the
// sheets apart. The largest sheet used is 76 x 55, which gives at most 75 * 3 = 225 and 54 * 4 =
// 216, within a colour byte.
QImage Pattern(int width, int height, int blue) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, blue));
    return image;
}

// Copies the w x h block at (sx, sy) of source to (x, y) of target.
void Put(QImage& target, int x, int y, const QImage& source, int sx, int sy, int w, int h) {
    // Pixels that fall outside the target are skipped, but the source is not checked, so the block
    // must lie inside it.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (target.rect().contains(x + col, y + row))
                target.setPixel(x + col, y + row, source.pixel(sx + col, sy + row));
}

// Records the actions run and the panel as it looked while each ran.
struct Runs {
    // The panel is held by reference and read when the action runs, so the picture passed in must
    // be the live one. The callback also points at this object, which must outlive it.
    RunAction Recorder(const QImage& panel) {
        return [this, &panel](PanelAction action) {
            actions.push_back(action);
            // QImage shares its pixels until one side is changed, so the stored look stays as it
            // was when the panel is redrawn.
            looks.push_back(panel);
        };
    }
    std::vector<PanelAction> actions;
    std::vector<QImage> looks;
};

// Points are in panel coordinates. A ran value of None means that the release must run nothing.
struct Click {
    QPoint press, release;
    PanelAction ran;
};

// Plain TEST_F cases use this fixture too; they have no parameter and must not call GetParam().
class TransportPanelTest : public ::testing::TestWithParam<Click> {
protected:
    // The normal panel with the pressed strips of the given buttons.
    QImage With(std::initializer_list<int> pressed) {
        QImage image = normal;
        // Buttons are 9 rows apart but a strip has 10, so it also covers the first row of the
        // button below. For button 5 it fills rows 45 to 54, the end of the picture. The parameter
        // hides the member sheet, hence this->.
        for (const int k : pressed) Put(image, 0, 9 * k, this->pressed, 0, 9 * k, 76, 10);
        return image;
    }

    // The panel is built from these two sheets, so they must be declared before it.
    QImage normal = Pattern(76, 55, 10), pressed = Pattern(76, 55, 200);
    TransportPanel panel{normal, pressed};
    Runs runs;
};

TEST_P(TransportPanelTest, RunsThePressedButtonWhenReleasedOverIt) {
    const Click& click = GetParam();
    panel.MouseDown(click.press.x(), click.press.y());
    EXPECT_EQ(
        panel.MouseUp(click.release.x(), click.release.y(), runs.Recorder(panel.TransportImage())),
        click.ran);
    // An empty list is expected for None, so a callback that runs with None would fail as well.
    EXPECT_EQ(runs.actions, click.ran == A::None ? std::vector<A>{} : std::vector<A>{click.ran});
    EXPECT_EQ(panel.TransportPressed, (std::array<bool, 6>{}));
    // The panel must look normal again even when the release ran nothing.
    EXPECT_EQ(panel.TransportImage(), normal);
}

// A button is its row divided by 9: row 26 gives 2, Play, and row 54 gives 6, which is no button.
// Releases count up to column 76, one past the last column of the picture. Row -1 needs its own
// case, because integer division would turn -1 / 9 into 0, which is Open.
INSTANTIATE_TEST_SUITE_P(
    Clicks, TransportPanelTest,
    ::testing::Values(Click{{10, 0}, {10, 8}, A::Open}, Click{{10, 9}, {10, 17}, A::Back},
                      Click{{10, 18}, {10, 26}, A::Play}, Click{{10, 27}, {10, 35}, A::Pause},
                      Click{{10, 36}, {10, 44}, A::Stop}, Click{{10, 45}, {10, 53}, A::Next},
                      Click{{10, 4}, {10, 12}, A::None},   // pressed OPEN, released on BACK
                      Click{{10, 40}, {76, 40}, A::Stop},  // right release limit
                      Click{{10, 40}, {0, 40}, A::Stop},
                      Click{{10, 40}, {77, 40}, A::None},  // right of the panel
                      Click{{10, 40}, {-1, 40}, A::None},
                      Click{{10, 4}, {10, -1}, A::None},   // above the panel, not OPEN
                      Click{{10, 50}, {10, 54}, A::None},  // row 54 is no button
                      Click{{10, 54}, {10, 54}, A::None}, Click{{10, 50}, {10, 60}, A::None}));

TEST_F(TransportPanelTest, ShowsItsPictureUntilPressedAndThePressedStripWhileDown) {
    EXPECT_EQ(panel.TransportImage(), normal);
    // Row 20 / 9 gives button 2. Later presses add to the pressed set, and row 54 adds nothing.
    panel.MouseDown(30, 20);
    EXPECT_EQ(panel.TransportPressed, (std::array<bool, 6>{false, false, true}));
    // The strip is one row taller than the band.
    EXPECT_EQ(panel.TransportImage(), With({2}));
    panel.MouseDown(30, 50);  // a second button while the first is held
    EXPECT_EQ(panel.TransportImage(), With({2, 5}));
    panel.MouseDown(30, 54);
    EXPECT_EQ(panel.TransportImage(), With({2, 5}));
}

// The action runs while the button is still drawn pressed.
TEST_F(TransportPanelTest, ActionRunsBeforeThePanelIsDrawnNormal) {
    panel.MouseDown(30, 20);
    panel.MouseUp(30, 20, runs.Recorder(panel.TransportImage()));
    // The next line reads looks[0], so the test must stop here if the action did not run exactly
    // once.
    ASSERT_EQ(runs.looks.size(), 1u);
    EXPECT_EQ(runs.looks[0], With({2}));
    EXPECT_EQ(panel.TransportImage(), normal);
}

class ToolPanelTest : public ::testing::TestWithParam<Click> {
protected:
    QImage With(std::initializer_list<int> pressedButtons) {
        QImage image(19, 21, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 64));
        for (int k = 0; k < 3; ++k) {
            const bool down =
                std::find(pressedButtons.begin(), pressedButtons.end(), k) != pressedButtons.end();
            // The sheet holds one 19-wide column per button, with the normal cell in the upper
            // seven rows and the pressed cell in the lower seven. In the panel the buttons are
            // stacked, so column k lands at row 7 * k.
            Put(image, 0, 7 * k, cells, 19 * k, down ? 7 : 0, 19, 7);
        }
        return image;
    }

    QImage cells = Pattern(57, 14, 120);
    ToolPanel panel{cells};
    Runs runs;
};

TEST_P(ToolPanelTest, RunsThePressedButtonWhenReleasedOverIt) {
    const Click& click = GetParam();
    // The panel starts as bare back colour, so it has to be drawn before the final comparison with
    // the cells can hold.
    panel.DrawToolPanel();
    panel.MouseDown(click.press.x(), click.press.y());
    EXPECT_EQ(panel.MouseUp(click.release.x(), click.release.y(), runs.Recorder(panel.ToolImage())),
              click.ran);
    EXPECT_EQ(runs.actions, click.ran == A::None ? std::vector<A>{} : std::vector<A>{click.ran});
    EXPECT_EQ(panel.ToolPressed, (std::array<bool, 3>{}));
    EXPECT_EQ(panel.ToolImage(), With({}));
}

// A button is its row divided by 7. The right limit is the last column, 18, and 19 already fails,
// unlike the transport panel with its extra column. A press on row 21 hits nothing, so releasing
// on row 20 runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ToolPanelTest,
    ::testing::Values(Click{{5, 0}, {5, 6}, A::Playlist}, Click{{5, 7}, {5, 13}, A::Equalizer},
                      Click{{5, 14}, {5, 20}, A::TagEditor},
                      Click{{5, 3}, {5, 10}, A::None},      // another button
                      Click{{5, 3}, {18, 3}, A::Playlist},  // right release limit
                      Click{{5, 3}, {19, 3}, A::None}, Click{{5, 3}, {-1, 3}, A::None},
                      Click{{5, 16}, {5, 21}, A::None}, Click{{5, 21}, {5, 20}, A::None}));

TEST_F(ToolPanelTest, DrawsCellsOverItsBackColour) {
    QImage blank(19, 21, QImage::Format_RGB32);
    blank.fill(qRgb(0, 0, 64));
    EXPECT_EQ(panel.ToolImage(), blank);  // until the window set-up draws it
    panel.DrawToolPanel();
    EXPECT_EQ(panel.ToolImage(), With({}));
    // Row 10 / 7 gives button 1, and column 0 still counts as inside.
    panel.MouseDown(0, 10);
    EXPECT_EQ(panel.ToolImage(), With({1}));
    panel.MouseUp(0, 10, runs.Recorder(panel.ToolImage()));
    ASSERT_EQ(runs.looks.size(), 1u);
    EXPECT_EQ(runs.looks[0], With({1}));
}

class FramePanelTest : public ::testing::TestWithParam<Click> {
protected:
    QImage With(std::initializer_list<int> pressedButtons) {
        QImage image(36, 10, QImage::Format_RGB32);
        for (int k = 0; k < 3; ++k) {
            const bool down =
                std::find(pressedButtons.begin(), pressedButtons.end(), k) != pressedButtons.end();
            // Frame buttons lie side by side, 12 wide, with the pressed cells ten rows further
            // down the sheet. Three cells cover all 36 columns, so the new image needs no fill
            // first.
            Put(image, 12 * k, 0, cells, 12 * k, down ? 10 : 0, 12, 10);
        }
        return image;
    }

    QImage cells = Pattern(36, 20, 160);
    FramePanel panel{cells};
    Runs runs;
};

// The release decides: the column under it runs, whichever was pressed.
TEST_P(FramePanelTest, RunsTheButtonUnderTheRelease) {
    const Click& click = GetParam();
    panel.DrawFramePanel();
    panel.MouseDown(click.press.x(), click.press.y());
    EXPECT_EQ(
        panel.MouseUp(click.release.x(), click.release.y(), runs.Recorder(panel.FrameImage())),
        click.ran);
    // The recorded action is the one under the release, even where another button was pressed.
    EXPECT_EQ(runs.actions, click.ran == A::None ? std::vector<A>{} : std::vector<A>{click.ran});
    EXPECT_EQ(panel.FramePressed, (std::array<bool, 3>{}));
    EXPECT_EQ(panel.FrameImage(), With({}));
}

// The column divided by 12 picks the button, so a release at 30 is Close even after a press at 5.
// Row 10 still counts although the picture ends at row 9, and row 11 does not. Column -1 is tested
// because -1 / 12 would truncate to 0, Minimize.
INSTANTIATE_TEST_SUITE_P(
    Clicks, FramePanelTest,
    ::testing::Values(Click{{0, 5}, {11, 5}, A::Minimize}, Click{{12, 5}, {23, 5}, A::Shade},
                      Click{{24, 5}, {35, 5}, A::Close},
                      Click{{5, 5}, {30, 5}, A::Close},     // pressed minimize
                      Click{{30, 5}, {5, 5}, A::Minimize},  // pressed close
                      Click{{5, 5}, {5, 10}, A::Minimize},  // bottom release limit
                      Click{{5, 5}, {5, 0}, A::Minimize}, Click{{5, 5}, {5, 11}, A::None},
                      Click{{5, 5}, {5, -1}, A::None}, Click{{5, 5}, {36, 5}, A::None},
                      Click{{5, 5}, {-1, 5}, A::None}));

TEST_F(FramePanelTest, DrawsThePressedCellWhileDownAndOnEveryRepaint) {
    panel.DrawFramePanel();
    EXPECT_EQ(panel.FrameImage(), With({}));
    panel.MouseDown(15, 3);
    EXPECT_EQ(panel.FramePressed, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(panel.FrameImage(), With({1}));
    // A repaint takes the look from the pressed flags, so it must not show a held button as
    // released.
    panel.DrawFramePanel();  // a repaint while held
    EXPECT_EQ(panel.FrameImage(), With({1}));
    panel.MouseUp(15, 3, runs.Recorder(panel.FrameImage()));
    ASSERT_EQ(runs.looks.size(), 1u);
    EXPECT_EQ(runs.looks[0], With({1}));
    EXPECT_EQ(panel.FrameImage(), With({}));
}

}  // namespace
}  // namespace korimba
