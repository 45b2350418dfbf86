#include "engine/FrameScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korimba::engine {
namespace {

// Sync, MPEG version, layer and sampling rate: frames that agree in these
// decode the same way.
constexpr uint32_t kFormatBits = 0xfffe0c00;

uint32_t BitRateIndex(uint32_t header) { return (header >> 12) & 0xf; }
bool IsMono(uint32_t header) { return ((header >> 6) & 0x3) == 0x3; }
bool IsLayer3(uint32_t header) { return ((header >> 17) & 0x3) == 0x1; }
bool IsMpeg1(uint32_t header) { return ((header >> 19) & 0x3) == 0x3; }
bool HasCrc(uint32_t header) { return ((header >> 16) & 0x1) == 0; }

// What may follow the last frame of a stream: its tags, or the next chunk
// of a RIFF file.
bool StartsTag(const unsigned char* bytes) {
    for (const char* opening : {"TAG", "ID3", "APET", "LYRI", "LIST"}) {
        if (std::memcmp(bytes, opening, std::strlen(opening)) == 0) return true;
    }
    return false;
}

}  // namespace

bool FrameScreen::SameFormat(uint32_t header) const {
    return (header & kFormatBits) == (m_first & kFormatBits) && IsMono(header) == IsMono(m_first) &&
           BitRateIndex(header) != 0xf &&
           (BitRateIndex(header) == 0) == (BitRateIndex(m_first) == 0);
}

bool FrameScreen::FollowedWell(const FrameFacts& frame) const {
    if (frame.nextBytes < 4) return true;
    const unsigned char* n = frame.next;
    const uint32_t next = uint32_t(n[0]) << 24 | uint32_t(n[1]) << 16 | uint32_t(n[2]) << 8 | n[3];
    return SameFormat(next) || StartsTag(n);
}

FrameVerdict FrameScreen::Judge(const FrameFacts& frame) {
    const bool joined = frame.at == m_lastEnd;
    const bool first = m_lastEnd < 0;
    m_lastEnd = frame.at + 4 + off_t(frame.bodyBytes);
    // The first frame may take from the info frame before it, which
    // libmpg123 holds but does not hand out: its reservoir is the stream's own.
    const size_t held = first ? SIZE_MAX : joined ? m_lastCarry : 0;
    const bool lastClean = m_lastClean;
    m_lastCarry = 0;
    m_lastClean = false;
    if (!SameFormat(frame.header)) return FrameVerdict::Foreign;
    if (!FollowedWell(frame)) return FrameVerdict::Junk;

    size_t reservoirBytes = 0;  // how far back its data starts
    size_t dataBytes = 0;       // of its own, after the side information
    if (IsLayer3(frame.header)) {
        const size_t crc = HasCrc(frame.header) ? 2 : 0;
        const bool mono = IsMono(frame.header);
        const size_t side = IsMpeg1(frame.header) ? (mono ? 17 : 32) : (mono ? 9 : 17);
        if (frame.bodyBytes < crc + side) return FrameVerdict::Junk;
        const unsigned char* info = frame.body + crc;
        reservoirBytes = IsMpeg1(frame.header) ? size_t(info[0]) << 1 | info[1] >> 7 : info[0];
        dataBytes = frame.bodyBytes - crc - side;
    }
    // libmpg123 keeps, before a frame's data, what the frame took from before
    // it when it was decoded: the next frame's reservoir reaches into that.
    m_lastCarry = dataBytes + std::min(reservoirBytes, held);
    m_lastClean = reservoirBytes <= held;
    return m_lastClean && lastClean ? FrameVerdict::Play : FrameVerdict::Prime;
}

}  // namespace korimba::engine
