#include "equalizer/EqualizerDialog.h"

#include <algorithm>

namespace korimba {

EqualizerDialog::EqualizerDialog(EqualizerState& state, engine::Engine& engine)
    : m_state(state), m_engine(engine) {}

void EqualizerDialog::Load() {
    ready = false;
    for (int i = 0; i < kEqualizerBands; ++i) {
        savedBands[static_cast<size_t>(i)] = m_state.bands[static_cast<size_t>(i)];
        MoveSlider(i, -m_state.bands[static_cast<size_t>(i)]);
    }
    SetChecked(m_state.enabled == 1);
    savedEnabled = m_state.enabled;
    // Last: setting the sliders and the box above enabled it.
    m_applyEnabled = false;
    appliedThisOpening = false;
    ready = true;
}

void EqualizerDialog::MoveSlider(int band, int32_t position) {
    if (band < 0 || band >= kEqualizerBands) return;
    m_sliders[static_cast<size_t>(band)] = std::clamp(position, kSliderMinimum, kSliderMaximum);
    m_applyEnabled = true;
}

void EqualizerDialog::SetChecked(bool checked) {
    m_checked = checked;
    m_applyEnabled = true;
}

void EqualizerDialog::ChoosePreset(int index) {
    if (index < 0 || index >= int(kEqualizerPresets.size())) return;
    const EqualizerBands& bands = kEqualizerPresets[static_cast<size_t>(index)].bands;
    for (int i = 0; i < kEqualizerBands; ++i) MoveSlider(i, -bands[static_cast<size_t>(i)]);
}

// On: the bands as handed; off: the bands stay as last applied while the
// equalizer was on.
void EqualizerDialog::Send(bool on) {
    m_engine.SetEqualizer(on ? m_state.bands.data() : nullptr);
    m_engine.Reload();
}

// What the dialog shows: the box, and while it is checked the sliders.
void EqualizerDialog::SendShown() {
    m_state.enabled = m_checked ? 1 : 0;
    if (m_state.enabled == 1)
        for (size_t i = 0; i < m_sliders.size(); ++i) m_state.bands[i] = -m_sliders[i];
    Send(m_state.enabled == 1);
}

void EqualizerDialog::Apply() {
    if (!ready) return;
    SendShown();
    savedEnabled = m_state.enabled;
    if (savedEnabled == 1) savedBands = m_state.bands;
    appliedThisOpening = true;
}

void EqualizerDialog::Ok() {
    if (ready) SendShown();
}

// Sends the last applied state once more; later moves are dropped.
void EqualizerDialog::Cancel() {
    if (!ready || !appliedThisOpening) return;
    if (savedEnabled == 1) m_state.bands = savedBands;
    Send(savedEnabled == 1);
}

}  // namespace korimba
