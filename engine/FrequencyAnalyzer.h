// Spectrum of the most recently heard frames: a 512-point FFT per channel,
// 256 bins of rate / 512 Hz each. Calibration: value = 88 + level in dB
// relative to a full-scale sine in that bin, rounded, kept within 0..100.
// A full-scale tone therefore reads about 88 in its bin (up to 1.5 lower
// when it falls between two bins), -48 dBFS reads 40, and silence 0.
#pragma once

#include "engine/Mixer.h"

#include <array>
#include <cstdint>
#include <vector>

struct kiss_fftr_state;

namespace korimba::engine {

enum class FftWindow : int32_t { Rectangular = 0, Hann = 1, Hamming = 2, Blackman = 3, BlackmanHarris = 4 };

class FrequencyAnalyzer {
public:
    FrequencyAnalyzer();
    ~FrequencyAnalyzer();
    FrequencyAnalyzer(const FrequencyAnalyzer&) = delete;
    FrequencyAnalyzer& operator=(const FrequencyAnalyzer&) = delete;

    // False (nothing changes) for a number that names no window.
    bool setWindow(int32_t window);
    // history: kHistoryFrames stereo frames, oldest first.
    void analyze(const std::array<float, kHistoryFrames * 2>& history, int32_t* left,
                 int32_t* right);

private:
    void analyzeChannel(const std::array<float, kHistoryFrames * 2>& history, int channel,
                        int32_t* out);

    kiss_fftr_state* m_fft;
    std::array<float, kHistoryFrames> m_window{};
    float m_fullScale = 1;  // bin magnitude of a full-scale sine
    std::vector<float> m_input;
    std::vector<float> m_output;  // complex bins, interleaved re/im
};

}  // namespace korimba::engine
