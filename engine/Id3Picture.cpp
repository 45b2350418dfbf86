/*
 * Picks one embedded picture out of the ID3v2 tag at the start of a file and returns its bytes
 * with a file extension. ReadTagPicture walks the tag's frames through a reader that hides whether
 * the bytes come from the file or from a resynchronised copy in memory. The content of a picture
 * frame goes to ParsePictureFrame, which splits off the leading fields and lets ExtensionOf decide
 * the format. A frame that fails on the way is passed over, and no error is reported.
 */
#include "engine/Id3Picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "common/FileIo.h"
#include "engine/Id3v2Frames.h"

namespace korimba::engine {

namespace {

constexpr uint8_t kFrontCover = 3;

// The format by the image's own first bytes, else by the type the frame
// names (a MIME type, or v2.2's three letters).
std::string ExtensionOf(std::string_view image, std::string_view named) {
    const std::array<std::pair<std::string_view, const char*>, 4> magic{
        {{"\x89PNG", "png"}, {"\xFF\xD8\xFF", "jpg"}, {"GIF8", "gif"}, {"BM", "bmp"}}};
    for (const auto& [start, extension] : magic)
        if (image.substr(0, start.size()) == start) return extension;
    // RIFF opens other kinds of files too, WAVE among them, so the name at byte 8 decides.
    if (image.size() >= 12 && image.substr(0, 4) == "RIFF" && image.substr(8, 4) == "WEBP")
        return "webp";
    std::string lower(named);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "image/png" || lower == "png") return "png";
    if (lower == "image/jpeg" || lower == "image/jpg" || lower == "jpg") return "jpg";
    // An empty extension makes ParsePictureFrame drop the picture.
    return {};
}

// Where the description, in the frame's text encoding, ends; npos without end.
size_t AfterDescription(std::string_view content, size_t at, uint8_t encoding) {
    if (encoding == 1 || encoding == 2) {
        // UTF-16 text ends in a zero unit of two bytes, so the search goes in steps of two. "A" in
        // little-endian is 41 00, followed by 00 00: testing at each byte would find a pair at
        // offset 1 and end one byte early.
        for (size_t i = at; i + 1 < content.size(); i += 2)
            if (content[i] == 0 && content[i + 1] == 0) return i + 2;
        return std::string_view::npos;
    }
    const size_t zero = content.find('\0', at);
    return zero == std::string_view::npos ? zero : zero + 1;
}

// A picture frame's content (after its frame coding is undone); nothing
// when it holds no image of a known format.
std::optional<TagPicture> ParsePictureFrame(uint8_t major, std::string_view content,
                                            bool* frontCover) {
    if (content.size() < 2) return std::nullopt;
    const auto encoding = static_cast<uint8_t>(content[0]);
    std::string_view named;
    size_t at = 1;
    if (major == 2) {
        // v2.2 has a fixed layout here: the encoding, three letters and the picture type at byte
        // 4, hence at least 5 bytes.
        if (content.size() < 5) return std::nullopt;
        named = content.substr(1, 3);
        at = 4;
    } else {
        const size_t zero = content.find('\0', 1);
        if (zero == std::string_view::npos) return std::nullopt;
        named = content.substr(1, zero - 1);
        at = zero + 1;
    }
    if (at >= content.size()) return std::nullopt;
    *frontCover = static_cast<uint8_t>(content[at]) == kFrontCover;
    const size_t data = AfterDescription(content, at + 1, encoding);
    if (data == std::string_view::npos || data >= content.size()) return std::nullopt;
    const std::string_view image = content.substr(data);
    // "-->" names a picture elsewhere, by its URL: nothing to show here.
    if (named == "-->") return std::nullopt;
    std::string extension = ExtensionOf(image, named);
    if (extension.empty()) return std::nullopt;
    return TagPicture{std::move(extension), std::string(image)};
}

}  // namespace

std::optional<TagPicture> ReadTagPicture(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<TagPicture> chosen;
    struct stat info {};
    const auto header = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                            ? ParseId3v2Header(BytesAt(fd, 0, kId3v2HeaderSize))
                            : std::nullopt;
    if (header) {
        // The header may claim more than the file holds. The inner min keeps the unsigned
        // subtraction from wrapping for a very short file.
        const uint64_t present = std::min<uint64_t>(
            header->bodySize,
            uint64_t(info.st_size) - std::min<uint64_t>(uint64_t(info.st_size), kId3v2HeaderSize));
        // A tag unsynchronised as a whole is read whole: its frames are
        // found only in the resynchronised bytes.
        std::string whole;
        if (header->Unsynchronised())
            whole = Resynchronised(
                BytesAt(fd, kId3v2HeaderSize, std::min<uint64_t>(present, kMaxPictureBytes)));
        const Id3v2BodyReader read = [&](uint64_t at, size_t count) {
            if (header->Unsynchronised())
                return at >= whole.size() ? std::string() : whole.substr(at, count);
            if (at >= present) return std::string();
            return BytesAt(fd, kId3v2HeaderSize + at, std::min<uint64_t>(count, present - at));
        };
        // Resynchronising drops bytes, so the frames end where the copy ends and not at the size
        // the header gives.
        const uint64_t bodySize = header->Unsynchronised() ? whole.size() : present;
        const std::string id = header->major == 2 ? "PIC" : "APIC";
        WalkId3v2Frames(*header, bodySize, read, [&](const Id3v2FrameAt& frame) {
            // Tested before the body is read, so an oversized frame costs no memory.
            if (frame.id != id || frame.bodySize > kMaxPictureBytes + 16) return true;
            const auto content = Id3v2FrameContent(
                *header, frame.flags, read(frame.at + frame.headerSize, frame.bodySize),
                kMaxPictureBytes);
            bool front = false;
            auto picture =
                content ? ParsePictureFrame(header->major, *content, &front) : std::nullopt;
            // The first picture is kept as a fallback, and a front cover replaces it. A moved-from
            // optional still counts as holding a value, so the return below still sees that there
            // was a picture.
            if (picture && (front || !chosen)) chosen = std::move(picture);
            return !(picture && front);
        });
    }
    ::close(fd);
    return chosen;
}

}  // namespace korimba::engine
