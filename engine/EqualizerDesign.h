// The layout of the equalizer's ten peaking filters at a rate, and the gains
// they need so that the bank as a whole raises each band's centre frequency
// by that band's gain. The filters overlap, so set to the band gains
// themselves they add up at each centre to well past its gain; the design
// measures once how much each filter's gain shows at every centre (the
// interaction matrix) and solves for the gains that give the bands' values,
// then corrects for the filters' shapes changing with gain until the centres
// are within 0.01 dB.
#pragma once

#include "engine_interface/Vbmp3.h"

#include <array>

namespace korimba::engine {

struct PeakingCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Response in dB of one biquad at hz and rate.
double ResponseDb(const PeakingCoefficients& c, double hz, int rate);

class EqualizerDesign {
public:
    using Gains = std::array<double, kEqualizerBands>;

    explicit EqualizerDesign(int rate);

    // Bands below the rate's Nyquist frequency; the others are left out.
    int ActiveBands() const { return m_activeBands; }
    // The filter of a band at the given gain.
    PeakingCoefficients Filter(int band, double gainDb) const;
    // The filters' gains that bring each active band's centre to bandsDb.
    // Flat bands give 0 dB filters exactly.
    Gains FilterGains(const Gains& bandsDb) const;

private:
    // Sum of the active filters' responses at each band's centre.
    Gains CentreResponsesDb(const Gains& filterDb) const;
    Gains SolveInteraction(const Gains& centresDb) const;

    int m_rate;
    int m_activeBands = 0;
    // Of each band's centre frequency at the rate: alpha and cos(w0).
    Gains m_alpha{};
    Gains m_cosW0{};
    // The inverse of the interaction matrix: which filter gains make a
    // given rise of the centres, as far as the filters are linear in dB.
    std::array<Gains, kEqualizerBands> m_inverse{};
};

}  // namespace korimba::engine
