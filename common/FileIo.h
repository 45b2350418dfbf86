#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korimba {

// Everything that is left to read from an open file descriptor; nothing
// when a read fails.
std::optional<std::string> ReadAll(int fd);

// Up to count bytes of an open file at an offset: fewer at its end or where
// a read fails.
std::string BytesAt(int fd, std::uint64_t at, std::size_t count);

// Writes all of bytes to an open file descriptor; false when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// The whole content of a regular file; nothing when the file is missing, is
// no regular file (a folder, a device) or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Calls visit with every line of a regular file, without its end (CR LF, a
// lone CR or a lone LF), reading at most maxBytes of it: a last line that
// the limit cuts off is left out. Returns the bytes read; nothing, having
// visited nothing, when the file is missing, is no regular file (a folder, a
// pipe, a device) or cannot be opened. A failing read ends the lines early.
std::optional<std::size_t> ForEachLineOfFile(const std::string& path, std::size_t maxBytes,
                                             const std::function<void(std::string_view)>& visit);

// A regular file opened once, to be read line by line from its start as
// often as needed: every pass reads the same file, even when its name has
// been given to another meanwhile, and the file is opened only once.
class LineFile {
public:
    explicit LineFile(const std::string& path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // As ForEachLineOfFile, from the start of the file at every call;
    // nothing when the file could not be opened.
    std::optional<std::size_t> ForEachLine(std::size_t maxBytes,
                                           const std::function<void(std::string_view)>& visit);

private:
    int m_fd;
};

// Whether nobody but this process's user and root may change the names in
// folder: it belongs to one of them, and neither its group nor others may
// write into it, or its sticky bit keeps them to names of their own (as in
// /tmp). In any other folder another user may rename what stands there, or
// put a link of theirs in its place.
bool NamesKeptFromOthers(const std::string& folder);

// Replaces the file at path with contents so that a crash or a failure never
// leaves half a file: the bytes go to a temporary file in the same folder,
// which is flushed and renamed over the target. A symbolic link is followed
// and its target replaced only when no one else could have put it there:
// this user made it, in a folder whose names are kept from others (see
// TrustedTarget). Returns false, leaving any old file as it was, when the
// path is such a link of somebody else's, the folder cannot be written, the
// target is read-only or no regular file, or the disk is full.
//
// The temporary file is named after the target, kTemporaryInfix and six
// letters or digits, at least one a digit ("data.dat.korimba-Ab12Cd"; a
// user's "data.dat.korimba-backup" is no such name), and is held under an
// exclusive flock from its creation to its rename, so that a clean-up never
// takes the file of a live writer for a leftover.
bool WriteFileAtomically(const std::string& path, std::string_view contents);

inline constexpr std::string_view kTemporaryInfix = ".korimba-";

// Deletes the temporary files that WriteFileAtomically(path, ...) left beside
// the target when its process ended before the rename. A file is taken for
// such a leftover only when all of this holds: its name is the target's, then
// kTemporaryInfix and six letters or digits, at least one a digit; it is a
// regular file (no link) with no other name, owned by this process's user;
// and no writer holds its flock. Anything else is left alone.
void RemoveLeftoverTemporaryFiles(const std::string& path);

}  // namespace korimba
