// The rules of the equalizer dialog EqualizerWindow, apart from its widgets:
// the slider positions, the check box and the apply button as the dialog
// shows them, and what reaches the engine on OK, apply and cancel. One
// instance per opening of the dialog: what it keeps (savedBands,
// savedEnabled, appliedThisOpening) is lost when the dialog closes.
#pragma once

#include <cstdint>

#include "engine_interface/Engine.h"
#include "equalizer/EqualizerState.h"

namespace korimba {

class EqualizerDialog {
public:
    // The dialog's slider range: a position is the negated band value.
    static constexpr int32_t kSliderMinimum = -128;
    static constexpr int32_t kSliderMaximum = 128;

    EqualizerDialog(EqualizerState& state, engine::Engine& engine);

    // The loading steps: sliders and check box from the state, apply off.
    void Load();

    int32_t SliderPosition(int band) const { return m_sliders[static_cast<size_t>(band)]; }
    bool Checked() const { return m_checked; }
    bool ApplyEnabled() const { return m_applyEnabled; }

    // What the user does. Moving a slider, clicking the box and choosing a
    // preset only change what the dialog shows (and enable apply).
    void MoveSlider(int band, int32_t position);
    void SetChecked(bool checked);
    void ChoosePreset(int index);
    // These talk to the engine once the dialog has loaded. After OK and
    // cancel the dialog closes; closing it by its close box calls nothing.
    void Apply();
    void Ok();
    void Cancel();

private:
    void Send(bool on);
    void SendShown();

    EqualizerState& m_state;
    engine::Engine& m_engine;
    EqualizerBands m_sliders{};
    bool m_checked = false;
    bool m_applyEnabled = false;
    EqualizerBands savedBands{};
    uint8_t savedEnabled = 0;
    bool appliedThisOpening = false;
    bool ready = false;
};

}  // namespace korimba
