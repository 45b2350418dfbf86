#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace korimba::testing {

// Zero crossings over 100 ms measure a tone to 5 Hz; tones of one test lie
// at least 60 Hz apart.
inline constexpr int kToleranceHz = 20;

// What a listener heard, from the samples SDL's disk driver captured
// (32-bit float, stereo, interleaved): the tones in the order they sounded,
// each as its frequency in Hz. Frequencies are measured from zero crossings
// of the left channel over 100 ms windows; a tone counts once it lasts three
// windows, so the edges between tracks and silence do not, even when one
// track follows the next so closely that two edge windows come together.
inline std::vector<int> HeardTones(const std::string& capturePath, int sampleRate) {
    std::vector<float> samples;
    if (FILE* file = std::fopen(capturePath.c_str(), "rb")) {
        float frame[2];
        while (std::fread(frame, sizeof(float), 2, file) == 2) samples.push_back(frame[0]);
        std::fclose(file);
    }
    const std::size_t window = static_cast<std::size_t>(sampleRate / 10);
    std::vector<int> perWindow;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double energy = 0;
        int crossings = 0;
        for (std::size_t i = start; i < start + window; ++i) {
            energy += samples[i] * samples[i];
            if (i > start && (samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        }
        const bool silent = std::sqrt(energy / window) < 0.02;
        perWindow.push_back(silent ? 0 : crossings * 5);  // crossings per 0.1 s -> Hz
    }
    auto same = [](int a, int b) { return std::abs(a - b) <= kToleranceHz; };
    std::vector<int> tones;
    std::size_t run = 0;  // windows in a row that measure one tone
    for (std::size_t i = 0; i < perWindow.size(); ++i) {
        const int hz = perWindow[i];
        run = hz != 0 && run > 0 && same(hz, perWindow[i - 1]) ? run + 1 : (hz != 0 ? 1 : 0);
        if (run == 3) tones.push_back(perWindow[i - 1]);
    }
    return tones;
}

// The nominal tone nearest to hz among candidates, or 0 when none is close.
inline int NearestTone(int hz, const std::vector<int>& candidates) {
    for (int candidate : candidates)
        if (std::abs(candidate - hz) <= kToleranceHz) return candidate;
    return 0;
}

}  // namespace korimba::testing
