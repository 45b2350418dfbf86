// Spectrum of the most recently heard frames, per channel: 256 values that
// lie 12000 / 256 = 46.875 Hz apart (value k at k * 46.875 Hz) at every
// output rate, as a 512-point FFT shows them at 24 kHz. The window spans the
// last rate / 46.875 frames (21.3 ms); the FFT is zero-padded to at least
// twice that, and each value is read between the two nearest bins.
// Calibration: value = 88 + level in dB relative to a full-scale sine at
// that frequency + a weighting of 3 dB per octave above 100 Hz, rounded,
// kept within 0..100. So pink noise reads level across the width, a
// full-scale tone reads 88 up to 100 Hz and more above it (up to 1.5 less
// when it falls between two values), silence reads 0, and values above the
// output's Nyquist frequency are 0.
#pragma once

#include "engine/Mixer.h"
#include "engine_interface/Vbmp3.h"

#include <array>
#include <cstdint>
#include <vector>

struct kiss_fftr_state;

namespace korimba::engine {

enum class FftWindow : int32_t {
    Rectangular = 0,
    Hann = 1,
    Hamming = 2,
    Blackman = 3,
    BlackmanHarris = 4
};

// How many of the newest history frames the analysis reads at rate: 21.3 ms.
int AnalysedFrames(int rate);

class FrequencyAnalyzer {
public:
    FrequencyAnalyzer();
    ~FrequencyAnalyzer();
    FrequencyAnalyzer(const FrequencyAnalyzer&) = delete;
    FrequencyAnalyzer& operator=(const FrequencyAnalyzer&) = delete;

    // False (nothing changes) for a number that names no window.
    bool SetWindow(int32_t window);
    // history: kHistoryFrames stereo frames, oldest first, heard at rate.
    void Analyze(const std::array<float, kHistoryFrames * 2>& history, int rate, int32_t* left,
                 int32_t* right);

private:
    // Window and FFT for the rate, made again when the rate or window changes.
    void Prepare(int rate);
    void AnalyzeChannel(const std::array<float, kHistoryFrames * 2>& history, int channel,
                        int32_t* out);

    FftWindow m_windowKind = FftWindow::Hann;
    int m_rate = 0;    // what the fields below are made for; 0: nothing yet
    int m_frames = 0;  // analysed frames, the most recent of the history
    int m_fftSize = 0;
    kiss_fftr_state* m_fft = nullptr;
    std::vector<float> m_window;
    float m_fullScale = 1;                           // bin magnitude of a full-scale sine
    std::array<float, kSpectrumSize> m_weighting{};  // factor on each value's magnitude
    std::vector<float> m_input;
    std::vector<float> m_output;  // complex bins, interleaved re/im
};

}  // namespace korimba::engine
