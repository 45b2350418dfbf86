// Helpers for engine tests: fixture paths, SDL driver choice, waiting for a
// state with a deadline, and measuring captured output.
#pragma once

#include "engine_interface/Vbmp3.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korimba::engine::test {

std::string Fixture(const std::string& name);

// Must be called before vbmp3_init.
void UseAudioDriver(const char* driver);
// The disk driver writing every sample to a file for this test, as fast as
// it comes; returns the file's path.
std::string UseCapture();

// Polls vbmp3_getState until it returns state; false at the deadline.
bool WaitForState(int32_t state, std::chrono::milliseconds timeout);

struct Capture {
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;
    double Seconds() const { return double(left.size()) / rate; }
};

// Reads a capture at rate, without the silence before and after the sound.
Capture ReadCapture(const std::string& path, int rate);

// Initialises the engine on a capture, runs setup, opens and plays file to its
// end, frees the engine and returns what was heard. Fails the test (and
// returns an empty capture) when the file does not open or does not end.
Capture PlayToEnd(const std::string& file, int rate, const std::function<void()>& setup = {});

double Rms(const std::vector<float>& samples, double fromSecond, double toSecond, int rate);
// Frequency of the dominant tone, from zero crossings of the middle half.
double ToneFrequency(const std::vector<float>& samples, int rate);
// Level in dBFS of the tone at hz (Goertzel) over the middle half.
double ToneLevelDb(const std::vector<float>& samples, int rate, double hz);
float Peak(const std::vector<float>& samples);

}  // namespace korimba::engine::test
