// Where the mixed stereo float frames go. The output pulls them from a
// Source on its own thread.
#pragma once

#include <string>

namespace korimba::engine {

class Source {
public:
    virtual ~Source() = default;
    // Called on the output's thread: fills frames stereo frames. Must not
    // block on anything the decoder or the UI may hold for long.
    virtual void Fill(float* stereo, int frames) = 0;
};

class Output {
public:
    virtual ~Output() = default;

    // Starts pulling stereo frames at rate from source, paused. Returns false
    // when no device could be opened; reopening at another rate closes first.
    virtual bool Open(int rate, Source& source) = 0;
    virtual bool IsOpen() const = 0;
    virtual int Rate() const = 0;
    // Paused outputs stop calling fill (a device plays silence meanwhile).
    virtual void SetPaused(bool paused) = 0;
    virtual void Close() = 0;
    // Outputs that write to a file rather than to a speaker have no real-time
    // pace: fill may wait for the decoder there instead of padding gaps.
    virtual bool IsCapture() const = 0;
};

}  // namespace korimba::engine
