// ID3v2.3 tags as bytes, for the tests of the tag module: well formed or
// damaged in the ways a reader must survive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korimba::engine::test {

inline std::string Syncsafe(uint32_t n) {
    return {char((n >> 21) & 127), char((n >> 14) & 127), char((n >> 7) & 127), char(n & 127)};
}
inline std::string Be32(uint32_t n) {
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}
// The header claims claimedSize bytes of frames after it.
inline std::string Tag23(const std::string& frames, uint32_t claimedSize, char flags = 0) {
    return std::string("ID3\x03\x00", 5) + flags + Syncsafe(claimedSize) + frames;
}
inline std::string Tag23(const std::string& frames) {
    return Tag23(frames, uint32_t(frames.size()));
}
inline std::string Frame23(const std::string& id, const std::string& body) {
    return id + Be32(uint32_t(body.size())) + std::string(2, '\0') + body;
}
inline std::string Latin1Text(const std::string& text) { return std::string(1, '\0') + text; }
inline std::string Utf8Text(const std::string& text) { return std::string(1, '\3') + text; }
inline std::string Tag24(const std::string& frames, uint32_t claimedSize, char flags = 0) {
    return std::string("ID3\x04\x00", 5) + flags + Syncsafe(claimedSize) + frames;
}
inline std::string Frame24(const std::string& id, const std::string& body) {
    return id + Syncsafe(uint32_t(body.size())) + std::string(2, '\0') + body;
}
// A comment with a description, in Latin-1.
inline std::string Comment(const std::string& description, const std::string& text,
                           const std::string& language = "eng") {
    return std::string(1, '\0') + language + description + std::string(1, '\0') + text;
}

struct DamagedTag {
    const char* name;
    std::string bytes;
    std::string title;  // what can still be read of it
};

// A title frame, then ten thousand more frames.
inline std::string ManyFrames() {
    std::string frames = Frame23("TIT2", Latin1Text("First"));
    for (int i = 0; i < 10000; ++i) frames += Frame23("TXXX", std::string("\0d\0v", 4));
    return Tag23(frames);
}

// "Hi\xff\xe0" with the unsynchronisation scheme: a zero after every 0xff.
inline std::string Unsynchronised() {
    const std::string body = std::string("\0Hi\xff\x00\xe0", 6);
    return Tag23("TIT2" + Be32(5) + std::string(2, '\0') + body, 16, '\x80');
}

inline std::vector<DamagedTag> DamagedTags() {
    return {
        {"SizePastTheEnd", Tag23(Frame23("TIT2", Latin1Text("Cut")), 1 << 20), "Cut"},
        {"FrameOf2To28Bytes",
         Tag23(Frame23("TPE1", Latin1Text("A")) + "TIT2" + Be32(1u << 28) + std::string(2, '\0') +
                   Latin1Text("x"),
               200),
         ""},
        {"Unsynchronised", Unsynchronised(), "Hi\xc3\xbf\xc3\xa0"},
        {"TenThousandFrames", ManyFrames(), "First"},
        // An encoding byte that no encoding has: TagLib reads "ab" as UTF-16.
        {"UnknownEncoding", Tag23(Frame23("TIT2", "Tabc")), "\xe6\x85\xa2"},
        // Written over, the old tag reaches past the end of the bytes.
        {"SizeJustPastTheEnd", Tag23(Frame23("TIT2", Latin1Text("abc")), 16), "abc"},
        {"HeaderOnly", std::string("ID3\x04\x00\x00", 6), ""},
    };
}

}  // namespace korimba::engine::test
