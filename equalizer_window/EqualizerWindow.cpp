/*
 * Lays out the equalizer form in designed pixels, connects its widgets to m_dialog, and scales the
 * finished form in one go. User input goes from a widget's signal to m_dialog, which reaches the
 * engine only on OK, apply or cancel; ShowDialogState carries the values back to the sliders and
 * the box with their signals blocked. The coordinates here stay unscaled: ScaleForm multiplies
 * those of the widgets, and paintEvent scales its painter by m_scale.
 */
#include "equalizer_window/EqualizerWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "form_font/FormFont.h"
#include "form_font/FormScale.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "ｸﾞﾗﾌｨｯｸｲｺﾗｲｻﾞ";
constexpr const char* kEnabled = "有効";
constexpr const char* kOk = "ＯＫ";
constexpr const char* kCancel = "ｷｬﾝｾﾙ";
constexpr const char* kApply = "適用";
constexpr const char* kTopScale = "+12dB";
constexpr const char* kMiddleScale = "0dB";
constexpr const char* kBottomScale = "-12dB";
constexpr std::array<const char*, kEqualizerBands> kBandCaptions{"60", "170", "310", "600", "1K",
                                                                 "3K", "6K",  "12K", "14K", "16K"};
constexpr int kRoom = EqualizerWindow::kScaleRoom;
// Placed by hand, each at its slider's left edge or 4 pixels before it: band 1 has its caption at
// 52 and its slider at 32 + 24 = 56, both plus kRoom.
constexpr std::array<int, kEqualizerBands> kBandCaptionLefts{
    kRoom + 32,  kRoom + 52,  kRoom + 76,  kRoom + 100, kRoom + 128,
    kRoom + 152, kRoom + 176, kRoom + 196, kRoom + 220, kRoom + 244};

constexpr int kSliderLeft = kRoom + 32;
constexpr int kSliderSpacing = 24;
constexpr int kSliderTop = 8;
constexpr int kSliderWidth = 17;
constexpr int kSliderHeight = 87;
constexpr int kSliderLargeStep = 10;
constexpr int kBandCaptionTop = 96;
constexpr int kBandCaptionWidth = 19;
// The scale captions keep off the window's edge.
constexpr int kScaleLeft = 2;
// A line of the small font stands 12 pixels high.
constexpr int kSmallCaptionHeight = 12;
// The zero line crosses every slider at its middle.
constexpr int kZeroLineLeft = kRoom + 28;
// Runs past the last slider, which ends at 32 + 24 * 9 + 17 = 265 plus kRoom.
constexpr int kZeroLineRight = kRoom + 272;
constexpr int kZeroLineY = 52;

struct Place {
    int left, top, width, height;
};
// Indexed like kEqualizerPresets. A preset added there without a place here gets a zero-sized one
// and cannot be seen.
constexpr std::array<Place, kEqualizerPresets.size()> kPresetPlaces{{{kRoom + 8, 112, 87, 19},
                                                                     {kRoom + 8, 128, 87, 19},
                                                                     {kRoom + 8, 144, 87, 19},
                                                                     {kRoom + 96, 112, 87, 19},
                                                                     {kRoom + 96, 128, 87, 19},
                                                                     {kRoom + 96, 144, 87, 19},
                                                                     {kRoom + 184, 112, 95, 19}}};

// A caption at its place, widened where the font in use needs more room than
// the place has: from its left edge, or for a right-aligned one to the left
// of its right edge.
QLabel* SmallCaption(QWidget* parent, const char* text, Place place,
                     Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(text, parent);
    label->setFont(FormFont(kSmallPixels));
    label->setAlignment(alignment | Qt::AlignVCenter);
    const int width = std::max(place.width, label->sizeHint().width());
    // With a place at 15, 18 wide, and a text needing 24, the left becomes 15 + 18 - 24 = 9, so
    // the right edge stays at 33.
    const int left = alignment & Qt::AlignRight ? place.left + place.width - width : place.left;
    label->setGeometry(left, place.top, width, std::max(place.height, label->sizeHint().height()));
    label->lower();  // beneath the sliders it may reach into
    return label;
}

template <typename Widget>
Widget* Placed(Widget* widget, const QString& name, Place place) {
    widget->setObjectName(name);
    widget->setGeometry(place.left, place.top, place.width, place.height);
    return widget;
}

}  // namespace

// m_dialog keeps references to state and engine, so both must outlive the window.
EqualizerWindow::EqualizerWindow(QWidget* owner, EqualizerState& state, engine::Engine& engine,
                                 int scale)
    : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      enabledBox(Placed(new QCheckBox(kEnabled, this), "enabledBox", {kRoom + 8, 168, 49, 17})),
      okButton(Placed(new QPushButton(kOk, this), "okButton", {kRoom + 64, 168, 69, 21})),
      cancelButton(
          Placed(new QPushButton(kCancel, this), "cancelButton", {kRoom + 136, 168, 69, 21})),
      applyButton(Placed(new QPushButton(kApply, this), "applyButton", {kRoom + 208, 168, 69, 21})),
      m_dialog(state, engine),
      m_scale(scale) {
    // The window must be created with new. close() defers the deletion to the event loop, so the
    // click handlers below can still return through it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());

    for (int i = 0; i < kEqualizerBands; ++i) {
        const auto band = static_cast<size_t>(i);
        QSlider* slider =
            Placed(new QSlider(Qt::Vertical, this), QString("bandSlider%1").arg(i),
                   {kSliderLeft + kSliderSpacing * i, kSliderTop, kSliderWidth, kSliderHeight});
        // Positions are negated bands: a boost of 60 is position -60, which the inverted
        // appearance puts above the middle, towards +12dB.
        slider->setRange(EqualizerDialog::kSliderMinimum, EqualizerDialog::kSliderMaximum);
        slider->setPageStep(kSliderLargeStep);
        // The lowest position at the top, and the arrow keys move the thumb
        // the way they point.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        // Any change of value gets here, a setValue from code included, and MoveSlider turns apply
        // on; hence the blocker in ShowDialogState.
        connect(slider, &QSlider::valueChanged, this, [this, i](int position) {
            m_dialog.MoveSlider(i, position);
            applyButton->setEnabled(m_dialog.ApplyEnabled());
        });
        bandSliders[band] = slider;
        SmallCaption(
            this, kBandCaptions[band],
            {kBandCaptionLefts[band], kBandCaptionTop, kBandCaptionWidth, kSmallCaptionHeight});
    }
    // Spans 2 to 38, ending two pixels short of the first slider at 40.
    SmallCaption(this, kTopScale, {kScaleLeft, 16, 30 + kRoom - kScaleLeft, kSmallCaptionHeight});
    SmallCaption(this, kMiddleScale, {kRoom + 7, 47, 18, kSmallCaptionHeight}, Qt::AlignRight);
    SmallCaption(this, kBottomScale,
                 {kScaleLeft, 80, 30 + kRoom - kScaleLeft, kSmallCaptionHeight});

    for (size_t k = 0; k < presetButtons.size(); ++k) {
        presetButtons[k] = Placed(new QRadioButton(kEqualizerPresets[k].caption, this),
                                  QString("presetButton%1").arg(k), kPresetPlaces[k]);
        presetButtons[k]->setFont(FormFont(kSmallPixels));
        // clicked also comes when the chosen button is pressed again, so a preset can be restored
        // after its sliders were moved. The check box stays as it is.
        connect(presetButtons[k], &QRadioButton::clicked, this, [this, k] {
            m_dialog.ChoosePreset(int(k));
            ShowDialogState();
        });
    }
    enabledBox->setFont(FormFont(kSmallPixels));
    connect(enabledBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_dialog.SetChecked(checked);
        applyButton->setEnabled(m_dialog.ApplyEnabled());
    });
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] {
        m_dialog.Ok();
        close();
    });
    // Reaches the engine only if apply was pressed in this opening; it then sends the last applied
    // setting again.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        m_dialog.Cancel();
        close();
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { m_dialog.Apply(); });

    // Load must come before ShowDialogState, which copies its values to the widgets and greys out
    // apply.
    m_dialog.Load();
    ShowDialogState();
    // Comes last because ScaleForm changes only the widgets that exist by now; one added after it
    // would keep its designed size.
    ScaleForm(*this, m_scale);
}

void EqualizerWindow::Rescale(int scale) {
    // m_scale must still hold the old scale here: from 2 to 3 the width goes from 572 to 572 * 3 /
    // 2 = 858, which is 3 * 286.
    ScaleForm(*this, scale, m_scale);
    m_scale = scale;
    update();
}

// The widgets as the rules have them, without reporting the changes back.
void EqualizerWindow::ShowDialogState() {
    for (int i = 0; i < kEqualizerBands; ++i) {
        QSlider* slider = bandSliders[static_cast<size_t>(i)];
        // Unblocked, setValue would call MoveSlider and enable apply in a dialog that has only
        // just loaded.
        const QSignalBlocker quiet(slider);
        slider->setValue(m_dialog.SliderPosition(i));
    }
    const QSignalBlocker quiet(enabledBox);
    enabledBox->setChecked(m_dialog.Checked());
    applyButton->setEnabled(m_dialog.ApplyEnabled());
}

void EqualizerWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Keeps the line's constants in designed pixels: at scale 2 it is drawn at y = 104, with its
    // pen twice as thick.
    painter.scale(m_scale, m_scale);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawLine(kZeroLineLeft, kZeroLineY, kZeroLineRight, kZeroLineY);
}

void EqualizerWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog's own Escape handling would dismiss the window without m_dialog.Cancel(); the click
    // takes the same path as the button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace korimba
