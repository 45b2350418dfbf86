// A source of decoded audio: interleaved float frames at a fixed format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korimba::engine {

struct AudioFormat {
    int rate = 0;
    int channels = 0;
};

class Decoder {
public:
    virtual ~Decoder() = default;

    // Format of every frame read returns; fixed for the decoder's life.
    virtual AudioFormat Format() const = 0;
    // Decodes up to maxFrames frames into out; 0 means the stream has ended
    // (also after damage that could not be skipped).
    virtual size_t Read(float* out, size_t maxFrames) = 0;
    // Moves to frame (in Format's rate, from the start of the stream), which
    // the next read returns first. False when the stream cannot seek or
    // the frame lies beyond its end; the decoder is then not to be read on.
    virtual bool Seek(uint64_t /*frame*/) { return false; }
    // kbit/s of the frames the last read returned.
    virtual int BitRateNow() const = 0;
    // From any thread: a read under way returns soon, and the stream ends
    // (what was decoded ahead may still come out), so that a stop does not
    // wait for a search through junk. Decoders whose reads are all short
    // need not do anything.
    virtual void Interrupt() {}
};

}  // namespace korimba::engine
