// The equalizer dialog's window: every control at its place, the sliders'
// orientation, the zero line, and the rules reached through the widgets.
#include "equalizer/frmGE.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <string>
#include <vector>

#include "engine/ScriptedEngine.h"
#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

class FrmGeTest : public ::testing::Test {
protected:
    // Qt needs a QApplication before the first QWidget is built, so this runs once ahead of the
    // suite's tests.
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    // If the window has already deleted itself, the QPointer is null and the delete does nothing.
    // The body runs before the members are destroyed, so the window goes before the state and
    // engine it was given.
    ~FrmGeTest() override { delete window; }

    // The window has no parent, so the fixture owns it until closing deletes it. A second call
    // overwrites the pointer without deleting anything, so the earlier window must be gone by
    // then. The returned reference is dead once the window is unloaded.
    frmGE& Open() {
        window = new frmGE(nullptr, state, engine);
        window->show();
        return *window;
    }
    // The caption whose place starts at x, y; for a right-aligned one, its
    // place ends at x + width.
    QLabel* CaptionAt(int x, int y, int width) {
        // A caption may be wider than its nominal place, so one edge is matched exactly and the
        // width is a lower limit. For "0dB" at 7 with width 18 the fixed edge is 25; a label 22
        // wide would start at 3 and still match. The size hint check rejects a label too narrow
        // for its text.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QRect place = label->geometry();
            const bool right = label->alignment() & Qt::AlignRight;
            if (place.top() == y &&
                (right ? place.left() + place.width() == x + width : place.left() == x) &&
                place.width() >= width && place.width() >= label->sizeHint().width())
                return label;
        }
        // Callers must test for null before they use the label.
        return nullptr;
    }

    engine::ScriptedEngine engine;
    EqualizerState state;
    // Becomes null when the window is deleted, which is how the tests see that closing unloaded
    // it.
    QPointer<frmGE> window;
};

TEST_F(FrmGeTest, EveryControlSitsAtItsPlace) {
    frmGE& ge = Open();
    EXPECT_EQ(ge.windowTitle(), "ｸﾞﾗﾌｨｯｸｲｺﾗｲｻﾞ");
    EXPECT_EQ(ge.size(), QSize(278, 191));
    // The sliders stand 24 pixels apart and are 17 wide, which leaves gaps of 7: the first starts
    // at 32, the second at 56 and the last at 248.
    for (int i = 0; i < kEqualizerBands; ++i)
        EXPECT_EQ(ge.vsGraphic[size_t(i)]->geometry(), QRect(32 + 24 * i, 8, 17, 87)) << i;
    struct Control {
        QWidget* widget;
        QRect place;
        const char* text;
    };
    const Control controls[] = {
        {ge.optGE[0], {8, 112, 87, 19}, "Nomal"},
        {ge.optGE[1], {8, 128, 87, 19}, "Rock"},
        {ge.optGE[2], {8, 144, 87, 19}, "Pop"},
        {ge.optGE[3], {96, 112, 87, 19}, "Base Boost"},
        {ge.optGE[4], {96, 128, 87, 19}, "Treble Boost"},
        {ge.optGE[5], {96, 144, 87, 19}, "Total Boost"},
        {ge.optGE[6], {184, 112, 95, 19}, "Total Reduce"},
        {ge.chkUse, {8, 168, 49, 17}, "有効"},
        {ge.cmdOK, {64, 168, 69, 21}, "ＯＫ"},
        {ge.cmdCancel, {136, 168, 69, 21}, "ｷｬﾝｾﾙ"},
        {ge.cmdReload, {208, 168, 69, 21}, "適用"},
    };
    for (const Control& control : controls) {
        EXPECT_EQ(control.widget->geometry(), control.place) << control.text;
        // Radio buttons, the check box and push buttons share the text property of
        // QAbstractButton, so one table of plain QWidget pointers can cover them.
        EXPECT_EQ(control.widget->property("text").toString(), control.text);
    }
    // Each caption at its place, widened where the font needs more room.
    struct Caption {
        QRect place;
        const char* text;
    };
    const Caption captions[] = {
        {{32, 96, 12, 11}, "60"},   {{52, 96, 18, 11}, "170"},  {{76, 96, 18, 11}, "310"},
        {{100, 96, 18, 11}, "600"}, {{128, 96, 12, 11}, "1K"},  {{152, 96, 12, 11}, "3K"},
        {{176, 96, 12, 11}, "6K"},  {{196, 96, 19, 11}, "12K"}, {{220, 96, 19, 11}, "14K"},
        {{244, 96, 19, 11}, "16K"}, {{0, 16, 30, 11}, "+12dB"}, {{7, 47, 18, 11}, "0dB"},
        {{0, 80, 30, 11}, "-12dB"}};
    for (const Caption& caption : captions) {
        const QRect& at = caption.place;
        QLabel* label = CaptionAt(at.x(), at.y(), at.width());
        // Stops the test here, since the next line reads the label.
        ASSERT_NE(label, nullptr) << caption.text;
        EXPECT_EQ(label->text(), caption.text);
    }
    EXPECT_TRUE(CaptionAt(7, 47, 18)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(ge.cmdOK->isDefault());
    for (QRadioButton* preset : ge.optGE) EXPECT_FALSE(preset->isChecked());
}

TEST_F(FrmGeTest, SlidersRunFromMinusToPlus128WithTheBoostAtTheTop) {
    // Has to be set before Open, because the window takes its slider positions from the state when
    // it opens.
    state = {1, kEqualizerPresets[1].bands};  // Rock
    frmGE& ge = Open();
    for (QSlider* slider : ge.vsGraphic) {
        EXPECT_EQ(slider->minimum(), -128);
        EXPECT_EQ(slider->maximum(), 128);
        EXPECT_EQ(slider->pageStep(), 10);
    }
    // Rock boosts the lowest band (+60, shown at -60) and cuts the 1K band.
    const auto thumbY = [](QSlider* slider) {
        // QSlider's own initStyleOption is protected, so the test fills in the option by hand to
        // ask the style where the handle is drawn.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Vertical;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->value();
        option.sliderValue = slider->value();
        // As QSlider fills it in: a vertical slider has its minimum at the
        // bottom unless its appearance is inverted.
        option.upsideDown = !slider->invertedAppearance();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center()
            .y();
    };
    EXPECT_EQ(ge.vsGraphic[0]->value(), -60);
    // Rows count downwards, so a centre above row 43, half of the slider's 87 rows, has a smaller
    // y. The boosted band must lie there and the cut band below it.
    EXPECT_LT(thumbY(ge.vsGraphic[0]), 87 / 2);
    EXPECT_EQ(ge.vsGraphic[4]->value(), 20);
    EXPECT_GT(thumbY(ge.vsGraphic[4]), 87 / 2);
    // The arrow key that points up moves the thumb up.
    ge.vsGraphic[4]->setFocus();
    // The top of the slider is its minimum, so moving up lowers the value by one step, from 20 to
    // 19.
    QTest::keyClick(ge.vsGraphic[4], Qt::Key_Up);
    EXPECT_EQ(ge.vsGraphic[4]->value(), 19);
}

TEST_F(FrmGeTest, DottedZeroLineCrossesTheSlidersAtTheirMiddle) {
    frmGE& ge = Open();
    // Draws the window into a picture, so the line is tested as it appears together with the
    // sliders and captions.
    const QImage image = ge.grab().toImage();
    // Between the scale and the first slider, and between two sliders.
    int dark = 0;
    int light = 0;
    // Row 52 lies about half way down the sliders, which cover rows 8 to 94. The first slider
    // covers columns 32 to 48 and the second starts at 56, so none of these columns is hidden by a
    // slider.
    for (int x : {28, 29, 30, 31, 50, 51, 52, 53, 54}) {
        const bool isDark = qGray(image.pixel(x, 52)) < 96;
        dark += isDark;
        light += !isDark;
    }
    // Nine pixels are sampled and at least three must be dark and three light. A solid line would
    // fail the second check and a missing one the first.
    EXPECT_GT(dark, 2);
    EXPECT_GT(light, 2);                        // dotted, not solid
    EXPECT_GT(qGray(image.pixel(50, 50)), 96);  // one pixel thin
}

TEST_F(FrmGeTest, PresetAndApplyThroughTheWidgets) {
    frmGE& ge = Open();
    EXPECT_FALSE(ge.cmdReload->isEnabled());
    ge.optGE[6]->click();  // Total Reduce
    // Total Reduce cuts the bands by 60, which the sliders show as +60.
    for (QSlider* slider : ge.vsGraphic) EXPECT_EQ(slider->value(), 60);
    EXPECT_TRUE(ge.cmdReload->isEnabled());
    EXPECT_TRUE(engine.Calls().empty());
    // The box must be checked before applying: with it clear, Apply would send off and leave the
    // stored bands as they were.
    ge.chkUse->click();
    ge.cmdReload->click();
    EXPECT_EQ(engine.CallNames(), (Names{"setEqualizer", "reload"}));
    EXPECT_EQ(state.bands, kEqualizerPresets[6].bands);
    EXPECT_TRUE(ge.isVisible());
    EXPECT_TRUE(ge.cmdReload->isEnabled());
}

TEST_F(FrmGeTest, DraggedSliderEnablesApplyAndReachesTheEngineOnOk) {
    frmGE& ge = Open();
    ge.chkUse->click();
    // Setting the value from code emits the same valueChanged signal as a drag, so the dialog's
    // rules see the move.
    ge.vsGraphic[2]->setValue(-30);
    EXPECT_TRUE(ge.cmdReload->isEnabled());
    ge.cmdOK->click();
    // The window's deletion is a posted event that waits for an event loop, and the test runs
    // none. Sending it by hand deletes the window now, so ge must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());  // OK closes and unloads it
    ASSERT_TRUE(engine.Equalizer().has_value());
    // The slider at -30 arrives as a boost of +30 in band 2, and the untouched bands stay 0.
    EXPECT_EQ(*engine.Equalizer(), (EqualizerBands{0, 0, 30, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FrmGeTest, EnterPressesOkAndEscapeDoesNothing) {
    frmGE& ge = Open();
    QTest::keyClick(&ge, Qt::Key_Escape);
    EXPECT_TRUE(ge.isVisible());
    EXPECT_TRUE(engine.Calls().empty());
    QTest::keyClick(&ge, Qt::Key_Return);
    // Return reaches OK because it is the default button. OK sends its calls even though nothing
    // was changed.
    EXPECT_EQ(engine.CallNames(), (Names{"setEqualizer", "reload"}));
}

TEST_F(FrmGeTest, CancelAndTheCloseBoxUnloadWithoutAnEngineCall) {
    frmGE& ge = Open();
    // Leaves a change pending, so a cancel that saved or sent it would show up in the checks at
    // the end.
    ge.optGE[1]->click();
    ge.cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The first window is already deleted here, so the fixture can hold a second one on the same
    // state and engine.
    frmGE& again = Open();
    again.optGE[1]->click();
    again.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_EQ(state.bands, EqualizerBands{});
}

}  // namespace
}  // namespace korimba
