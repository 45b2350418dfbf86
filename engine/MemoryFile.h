// Bytes in memory read the way the decoding libraries read a file, so that a
// stream can be opened without one (the fuzz targets open every input so).
// The bytes must outlive every decoder opened on them; one reader at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korimba::engine {

class MemoryFile {
public:
    explicit MemoryFile(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

    std::span<const unsigned char> Bytes() const { return m_bytes; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    int64_t Tell() const { return m_position; }
    // Copies up to count bytes from the current place on; the number copied.
    size_t Read(void* out, size_t count);
    // As lseek: whence SEEK_SET, SEEK_CUR or SEEK_END; the new place, or -1
    // (the place unchanged) for one before the start or another whence. A
    // place past the end reads as the end.
    int64_t Seek(int64_t offset, int whence);

private:
    std::span<const unsigned char> m_bytes;
    int64_t m_position = 0;
};

}  // namespace korimba::engine
