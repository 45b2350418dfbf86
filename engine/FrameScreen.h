// Which of the frames libmpg123 finds are the stream's own and decode
// cleanly. Junk inside a stream holds bytes that pass for frame headers;
// libmpg123 resyncs onto them and decodes noise, loud enough to crack.
// A frame is the stream's own when its header agrees with the stream's first
// one (MPEG version, layer, sampling rate, mono or not) and the next header
// follows where its length says (or the file ends, or a tag begins there).
// A layer III frame takes the start of its data from the frames before it
// (the bit reservoir): after a gap it is noise until a frame whose data lies
// wholly after the gap, and the frame after that is the first one heard, so
// that the decoder's overlap with the frame before is clean too.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace korimba::engine {

struct FrameFacts {
    uint32_t header = 0;
    off_t at = 0;                         // of the header, in the input
    const unsigned char* body = nullptr;  // what follows the header
    size_t bodyBytes = 0;
    const unsigned char* next = nullptr;  // the input where the frame ends
    size_t nextBytes = 0;                 // up to 4; fewer at the end of the input
};

enum class FrameVerdict {
    Foreign,  // another format: not decoded
    Junk,     // not decoded
    Prime,    // decoded for what the next frames take from it; not heard
    Play,
};

class FrameScreen {
public:
    explicit FrameScreen(uint32_t firstHeader) : m_first(firstHeader) {}

    // Frames in the order libmpg123 parses them, each judged once.
    FrameVerdict Judge(const FrameFacts& frame);

private:
    bool SameFormat(uint32_t header) const;
    bool FollowedWell(const FrameFacts& frame) const;

    uint32_t m_first;
    off_t m_lastEnd = -1;
    // Bytes of the stream's own data that libmpg123 holds right before the
    // end of the last frame, for the next frame's bit reservoir.
    size_t m_lastCarry = 0;
    bool m_lastClean = true;  // the decoder starts clean
};

}  // namespace korimba::engine
