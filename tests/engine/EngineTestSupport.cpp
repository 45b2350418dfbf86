/*
 * Lets tests play sound into a file and measure it afterwards. PlayToEnd ties the parts together:
 * it selects SDL's disk driver through the environment, starts the engine, plays a fixture until
 * the engine reports it stopped, frees the engine and loads the captured samples. The measuring
 * functions then work on one channel at a time. The driver settings live in process-wide
 * environment variables, so they must be in place before the engine starts.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace korimba::engine::test {

std::string Fixture(const std::string& name) {
    return std::string(KORIMBA_ENGINE_FIXTURES) + "/" + name;
}

void UseAudioDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

std::string UseCapture() {
    // This is null outside a running test, so UseCapture can be called only from within one.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterised tests have slashes in their names, which would otherwise point to
        // subfolders that were not created.
        if (c == '/') c = '_';
    }
    std::filesystem::create_directories(KORIMBA_ENGINE_CAPTURES);
    const std::string path = std::string(KORIMBA_ENGINE_CAPTURES) + "/" + name + ".raw";
    // A capture from an earlier run must not be mistaken for this one if nothing gets written.
    std::filesystem::remove(path);
    UseAudioDriver("disk");
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    return path;
}

// The state is looked at before the clock, so even a zero timeout checks at least once. The steady
// clock keeps changes of the system time from moving the deadline.
bool WaitForState(int32_t state, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int32_t seconds = 0;
    while (vbmp3_getState(&seconds) != state) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

Capture ReadCapture(const std::string& path, int rate) {
    Capture capture;
    capture.rate = rate;
    std::ifstream in(path, std::ios::binary);
    std::vector<float> stereo;
    float frame[2];
    // The file is read as interleaved pairs of 32-bit floats. An incomplete pair at the end fails
    // the read and is dropped; a file that cannot be opened gives an empty capture.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        stereo.push_back(frame[0]);
        stereo.push_back(frame[1]);
    }
    // Both indexes count frames, and end is one past the last. A frame is trimmed only if both
    // channels are exactly zero, so the channels stay aligned. In an all-silent capture first runs
    // up to end and nothing is copied.
    size_t first = 0;
    size_t end = stereo.size() / 2;
    while (first < end && stereo[2 * first] == 0 && stereo[2 * first + 1] == 0) ++first;
    while (end > first && stereo[2 * end - 2] == 0 && stereo[2 * end - 1] == 0) --end;
    for (size_t f = first; f < end; ++f) {
        capture.left.push_back(stereo[2 * f]);
        capture.right.push_back(stereo[2 * f + 1]);
    }
    return capture;
}

Capture PlayToEnd(const std::string& file, int rate, const std::function<void()>& setup) {
    const std::string path = UseCapture();
    vbmp3_init();
    // Setup runs on an initialised engine with no file open yet.
    if (setup) setup();
    StreamInfo info{};
    // Success is judged by the low 16 bits of the result alone.
    const bool opened = (vbmp3_open(Fixture(file).c_str(), &info) & 0xffff) != 0;
    EXPECT_TRUE(opened) << file << ": error " << vbmp3_getLastErrorNo();
    bool ended = false;
    if (opened) {
        vbmp3_play();
        ended = WaitForState(kStateStopped, std::chrono::seconds(20));
        EXPECT_TRUE(ended) << file << " did not reach its end";
    }
    vbmp3_free();
    // The empty capture still carries the rate, so Seconds() divides by it and gives 0.
    return ended ? ReadCapture(path, rate) : Capture{rate, {}, {}};
}

double Rms(const std::vector<float>& samples, double fromSecond, double toSecond, int rate) {
    // The window is clamped to the samples present. At 44,100 Hz, 0.5 to 1.0 seconds covers
    // samples 22,050 up to 44,100; a window past the end gives 0.
    const auto from = static_cast<size_t>(std::max(0.0, fromSecond * rate));
    const auto to = std::min(samples.size(), static_cast<size_t>(toSecond * rate));
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

double ToneFrequency(const std::vector<float>& samples, int rate) {
    const size_t from = samples.size() / 4;
    const size_t to = samples.size() * 3 / 4;
    size_t first = 0;
    size_t last = 0;
    size_t crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // Counting upward crossings alone gives one per period. The middle half avoids fades and
        // padding at the edges.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // N crossings enclose N - 1 periods: 101 crossings over 10,000 samples at 44,100 Hz give 100 *
    // 44,100 / 10,000 = 441 Hz.
    return double(crossings - 1) * rate / double(last - first);
}

double ToneLevelDb(const std::vector<float>& samples, int rate, double hz) {
    const size_t from = samples.size() / 4;
    const size_t to = samples.size() * 3 / 4;
    const double w = 2 * M_PI * hz / rate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A full-scale sine sums to half the number of samples, so doubling and dividing by that
    // number gives 1.0, or 0 dB. Rounding can push the power slightly below zero, hence the clamp
    // before the root.
    const double amplitude = 2 * std::sqrt(std::max(power, 0.0)) / double(to - from);
    // The floor avoids the logarithm of zero and makes silence read as -240 dB.
    return 20 * std::log10(std::max(amplitude, 1e-12));
}

float Peak(const std::vector<float>& samples) {
    float highest = 0;
    for (float s : samples) highest = std::max(highest, std::fabs(s));
    return highest;
}

}  // namespace korimba::engine::test
