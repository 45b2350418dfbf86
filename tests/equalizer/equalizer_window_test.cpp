// The equalizer dialog's window: every control at its place, the sliders'
// orientation, the zero line, and the rules reached through the widgets.
#include "equalizer_window/EqualizerWindow.h"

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

#include "engine_fake/ScriptedEngine.h"
#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

// Each test gets its own engine and state, and the window works on both. The leading :: on gtest's
// namespace is needed because testing alone means korimba::testing here.
class EqualizerWindowTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built, and gtest runs this once
    // ahead of the first fixture.
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    // Runs before the members are destroyed, so the window goes while its state and engine still
    // exist. If it has already deleted itself the pointer is null and the delete does nothing.
    ~EqualizerWindowTest() override { delete window; }

    // The pointer is overwritten, so a test that opens a second window must first let the earlier
    // one be deleted. The state has to be set before this call for the window to show it.
    EqualizerWindow& Open() {
        window = new EqualizerWindow(nullptr, state, engine);
        window->show();
        return *window;
    }
    // The caption whose place starts at x, y; for a right-aligned one, its
    // place ends at x + width.
    QLabel* CaptionAt(int x, int y, int width) {
        // A caption may be wider than designed, so just its anchored edge is compared exactly: the
        // left one, or the right one when right-aligned. The 0dB caption must end at kRoom + 7 +
        // 18 = kRoom + 25 however far it grows to the left. The width must also cover the size
        // hint, so a clipped text is not found.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QRect place = label->geometry();
            const bool right = label->alignment() & Qt::AlignRight;
            if (place.top() == y &&
                (right ? place.left() + place.width() == x + width : place.left() == x) &&
                place.width() >= width && place.width() >= label->sizeHint().width())
                return label;
        }
        return nullptr;
    }

    engine::ScriptedEngine engine;
    EqualizerState state;
    // QPointer turns null when the window is destroyed, which is how the tests notice that it has
    // unloaded itself.
    QPointer<EqualizerWindow> window;
};

// Every control but the scale captions stands kRoom to the right of its
// designed place, in a window as much wider.
constexpr int kRoom = EqualizerWindow::kScaleRoom;

// The numbers are the designed pixel places, so a moved or resized control fails here by name or
// index.
TEST_F(EqualizerWindowTest, EveryControlSitsAtItsPlace) {
    EqualizerWindow& equalizer = Open();
    EXPECT_EQ(equalizer.windowTitle(), "ｸﾞﾗﾌｨｯｸｲｺﾗｲｻﾞ");
    EXPECT_EQ(equalizer.size(), QSize(278 + kRoom, 191));
    // Sliders stand 24 apart and are 17 wide, which leaves 7 free columns between neighbours. The
    // last one starts at kRoom + 32 + 216 = kRoom + 248.
    for (int i = 0; i < kEqualizerBands; ++i)
        EXPECT_EQ(equalizer.bandSliders[size_t(i)]->geometry(),
                  QRect(kRoom + 32 + 24 * i, 8, 17, 87))
            << i;
    struct Control {
        QWidget* widget;
        QRect place;
        const char* text;
    };
    // The preset rows are 16 apart but 19 high, so neighbouring buttons overlap by three rows;
    // that is part of the expected layout.
    const Control controls[] = {
        {equalizer.presetButtons[0], {kRoom + 8, 112, 87, 19}, "Nomal"},
        {equalizer.presetButtons[1], {kRoom + 8, 128, 87, 19}, "Rock"},
        {equalizer.presetButtons[2], {kRoom + 8, 144, 87, 19}, "Pop"},
        {equalizer.presetButtons[3], {kRoom + 96, 112, 87, 19}, "Base Boost"},
        {equalizer.presetButtons[4], {kRoom + 96, 128, 87, 19}, "Treble Boost"},
        {equalizer.presetButtons[5], {kRoom + 96, 144, 87, 19}, "Total Boost"},
        {equalizer.presetButtons[6], {kRoom + 184, 112, 95, 19}, "Total Reduce"},
        {equalizer.enabledBox, {kRoom + 8, 168, 49, 17}, "有効"},
        {equalizer.okButton, {kRoom + 64, 168, 69, 21}, "ＯＫ"},
        {equalizer.cancelButton, {kRoom + 136, 168, 69, 21}, "ｷｬﾝｾﾙ"},
        {equalizer.applyButton, {kRoom + 208, 168, 69, 21}, "適用"},
    };
    for (const Control& control : controls) {
        EXPECT_EQ(control.widget->geometry(), control.place) << control.text;
        // The controls are held as plain QWidget pointers, which have no text(), so the text is
        // read through the property that all Qt buttons share.
        EXPECT_EQ(control.widget->property("text").toString(), control.text);
    }
    // Each caption at its place, widened where the font needs more room.
    struct Caption {
        QRect place;
        const char* text;
    };
    // The +12dB and -12dB captions keep their left edge at 2 and take kRoom as extra width. Their
    // right edge is 2 + 28 + kRoom = kRoom + 30, still two pixels short of the first slider.
    const Caption captions[] = {
        {{kRoom + 32, 96, 12, 12}, "60"},   {{kRoom + 52, 96, 18, 12}, "170"},
        {{kRoom + 76, 96, 18, 12}, "310"},  {{kRoom + 100, 96, 18, 12}, "600"},
        {{kRoom + 128, 96, 12, 12}, "1K"},  {{kRoom + 152, 96, 12, 12}, "3K"},
        {{kRoom + 176, 96, 12, 12}, "6K"},  {{kRoom + 196, 96, 19, 12}, "12K"},
        {{kRoom + 220, 96, 19, 12}, "14K"}, {{kRoom + 244, 96, 19, 12}, "16K"},
        {{2, 16, 28 + kRoom, 12}, "+12dB"}, {{kRoom + 7, 47, 18, 12}, "0dB"},
        {{2, 80, 28 + kRoom, 12}, "-12dB"}};
    for (const Caption& caption : captions) {
        const QRect& at = caption.place;
        QLabel* label = CaptionAt(at.x(), at.y(), at.width());
        // The next line dereferences the label, so a caption that was not found must end the test.
        ASSERT_NE(label, nullptr) << caption.text;
        EXPECT_EQ(label->text(), caption.text);
    }
    // CaptionAt accepts either alignment and picks the edge to match it, so the alignment itself
    // needs its own check.
    EXPECT_TRUE(CaptionAt(kRoom + 7, 47, 18)->alignment() & Qt::AlignRight);
    // The default button is the one that Enter presses in a dialog.
    EXPECT_TRUE(equalizer.okButton->isDefault());
    for (QRadioButton* preset : equalizer.presetButtons) EXPECT_FALSE(preset->isChecked());
}

TEST_F(EqualizerWindowTest, SlidersRunFromMinusToPlus128WithTheBoostAtTheTop) {
    state = {1, kEqualizerPresets[1].bands};  // Rock
    EqualizerWindow& equalizer = Open();
    for (QSlider* slider : equalizer.bandSliders) {
        EXPECT_EQ(slider->minimum(), -128);
        EXPECT_EQ(slider->maximum(), 128);
        EXPECT_EQ(slider->pageStep(), 10);
    }
    // Rock boosts the lowest band (+60, shown at -60) and cuts the 1K band.
    const auto thumbY = [](QSlider* slider) {
        // QSlider's own function for filling this option is protected, so the test fills in what
        // the style needs to place the handle.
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
        // The rectangle is in the slider's own coordinates, where y grows downwards, so a smaller
        // y is a higher thumb.
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center()
            .y();
    };
    EXPECT_EQ(equalizer.bandSliders[0]->value(), -60);
    // The slider is 87 high, so its middle is row 43; a value of -60 must put the thumb above it
    // and 20 below it.
    EXPECT_LT(thumbY(equalizer.bandSliders[0]), 87 / 2);
    EXPECT_EQ(equalizer.bandSliders[4]->value(), 20);
    EXPECT_GT(thumbY(equalizer.bandSliders[4]), 87 / 2);
    // The arrow key that points up moves the thumb up.
    equalizer.bandSliders[4]->setFocus();
    // Up has to lower the value, from 20 to 19, because less slider value means more boost.
    QTest::keyClick(equalizer.bandSliders[4], Qt::Key_Up);
    EXPECT_EQ(equalizer.bandSliders[4]->value(), 19);
}

TEST_F(EqualizerWindowTest, DottedZeroLineCrossesTheSlidersAtTheirMiddle) {
    EqualizerWindow& equalizer = Open();
    // Grabbing paints the window together with its child widgets, so the pixels tested are what a
    // user would see.
    const QImage image = equalizer.grab().toImage();
    // Between the scale and the first slider, and between two sliders.
    int dark = 0;
    int light = 0;
    // The first slider covers columns 32 to 48 and the second starts at 56, so these columns miss
    // both and show the bare line.
    for (int x : {28, 29, 30, 31, 50, 51, 52, 53, 54}) {
        x += kRoom;
        // Sliders cover rows 8 to 94, so their middle is row 51; the line is looked for on row 52.
        const bool isDark = qGray(image.pixel(x, 52)) < 96;
        dark += isDark;
        light += !isDark;
    }
    // Nine pixels are sampled and at least three of each kind are required. A solid line would
    // give nine dark and no light, a missing one the reverse.
    EXPECT_GT(dark, 2);
    EXPECT_GT(light, 2);                                // dotted, not solid
    EXPECT_GT(qGray(image.pixel(kRoom + 50, 50)), 96);  // one pixel thin
}

TEST_F(EqualizerWindowTest, PresetAndApplyThroughTheWidgets) {
    EqualizerWindow& equalizer = Open();
    EXPECT_FALSE(equalizer.applyButton->isEnabled());
    equalizer.presetButtons[6]->click();  // Total Reduce
    for (QSlider* slider : equalizer.bandSliders) EXPECT_EQ(slider->value(), 60);
    EXPECT_TRUE(equalizer.applyButton->isEnabled());
    EXPECT_TRUE(engine.Calls().empty());
    // The box must be ticked before Apply, or the engine would be sent off and the chosen bands
    // would not be stored.
    equalizer.enabledBox->click();
    equalizer.applyButton->click();
    EXPECT_EQ(engine.CallNames(), (Names{"setEqualizer", "reload"}));
    EXPECT_EQ(state.bands, kEqualizerPresets[6].bands);
    EXPECT_TRUE(equalizer.isVisible());
    EXPECT_TRUE(equalizer.applyButton->isEnabled());
}

TEST_F(EqualizerWindowTest, DraggedSliderEnablesApplyAndReachesTheEngineOnOk) {
    EqualizerWindow& equalizer = Open();
    equalizer.enabledBox->click();
    // Setting the value raises the same change signal as a drag, without depending on where the
    // style draws the thumb.
    equalizer.bandSliders[2]->setValue(-30);
    EXPECT_TRUE(equalizer.applyButton->isEnabled());
    equalizer.okButton->click();
    // The window is deleted through a deferred event and no event loop runs here, so the event is
    // delivered by hand. The equalizer reference must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());  // OK closes and unloads it
    ASSERT_TRUE(engine.Equalizer().has_value());
    // The slider stood at -30, so the engine receives 30 for band 2 and zeros elsewhere.
    EXPECT_EQ(*engine.Equalizer(), (EqualizerBands{0, 0, 30, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EqualizerWindowTest, EnterPressesOk) {
    EqualizerWindow& equalizer = Open();
    // The key goes to the window, not to the button, so this covers the default button. The box is
    // clear, yet OK still makes both calls.
    QTest::keyClick(&equalizer, Qt::Key_Return);
    EXPECT_EQ(engine.CallNames(), (Names{"setEqualizer", "reload"}));
}

// After an apply too, Escape does all that Cancel does.
TEST_F(EqualizerWindowTest, EscapeIsCancel) {
    struct Outcome {
        Names calls;
        EqualizerBands bands;
        bool operator==(const Outcome&) const = default;
    };
    std::vector<Outcome> outcomes;
    // Cancel runs first and fills outcomes[0]; Escape fills outcomes[1].
    for (const bool escape : {false, true}) {
        // Both rounds share the fixture's engine and state, so each must start from the same clean
        // point to be comparable.
        engine.ClearCalls();
        state = EqualizerState{};
        EqualizerWindow& equalizer = Open();
        equalizer.presetButtons[1]->click();
        equalizer.applyButton->click();
        if (escape)
            QTest::keyClick(&equalizer, Qt::Key_Escape);
        else
            equalizer.cancelButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << (escape ? "Escape" : "Cancel");
        outcomes.push_back({engine.CallNames(), state.bands});
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
    // The apply alone makes two calls, so more than two proves that the cancel made some too.
    // Without this check, two rounds in which nothing happened would also compare equal.
    EXPECT_GT(outcomes[0].calls.size(), 2u) << "the apply and the cancel reach the engine";
}

TEST_F(EqualizerWindowTest, CancelAndTheCloseBoxUnloadWithoutAnEngineCall) {
    EqualizerWindow& equalizer = Open();
    equalizer.presetButtons[1]->click();
    equalizer.cancelButton->click();
    // The first window must be gone before Open() reuses the pointer for the second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EqualizerWindow& again = Open();
    again.presetButtons[1]->click();
    again.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_EQ(state.bands, EqualizerBands{});
}

}  // namespace
}  // namespace korimba
