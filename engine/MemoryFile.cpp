/*
 * Serves reads and seeks on borrowed bytes by moving one position, which may lie past the end.
 */
#include "engine/MemoryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace korimba::engine {

size_t MemoryFile::Read(void* out, size_t count) {
    if (m_position >= Size()) return 0;
    const size_t copied = std::min(count, static_cast<size_t>(Size() - m_position));
    std::memcpy(out, m_bytes.data() + m_position, copied);
    m_position += static_cast<int64_t>(copied);
    return copied;
}

int64_t MemoryFile::Seek(int64_t offset, int whence) {
    int64_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m_position; break;
    case SEEK_END: base = Size(); break;
    default: return -1;
    }
    // base is never negative, so neither -base nor max - base can overflow; testing before adding
    // keeps the sum in range too.
    if (offset < -base || offset > std::numeric_limits<int64_t>::max() - base) return -1;
    m_position = base + offset;
    return m_position;
}

}  // namespace korimba::engine
