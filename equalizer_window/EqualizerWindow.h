#pragma once

#include <QDialog>

#include <array>

#include "engine_interface/Engine.h"
#include "equalizer/EqualizerDialog.h"
#include "equalizer/EqualizerPresets.h"
#include "equalizer/EqualizerState.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;

namespace korimba {

// The graphic equalizer "ｸﾞﾗﾌｨｯｸｲｺﾗｲｻﾞ": ten band sliders, seven presets, the
// check box that switches the equalizer on, OK, cancel and apply. Modeless;
// it deletes itself when closed, so every opening loads afresh from the
// EqualizerState. The rules live in EqualizerDialog; this class only shows
// them.
class EqualizerWindow : public QDialog {
public:
    // Eight pixels wider than designed: the scale captions at the left need
    // that much more room before the sliders, and a margin at the edge.
    static constexpr int kScaleRoom = 8;
    static constexpr int kWidth = 278 + kScaleRoom;
    static constexpr int kHeight = 191;

    // Without an owner the dialog stands on its own, centred on the screen.
    // scale: times its designed size.
    EqualizerWindow(QWidget* owner, EqualizerState& state, engine::Engine& engine, int scale = 1);
    // Drawn at another scale from now on, as it stands.
    void Rescale(int scale);

    std::array<QSlider*, kEqualizerBands> bandSliders;
    std::array<QRadioButton*, kEqualizerPresets.size()> presetButtons;
    QCheckBox* enabledBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* applyButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape presses Cancel; Enter presses OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowDialogState();

    EqualizerDialog m_dialog;
    int m_scale;
};

}  // namespace korimba
