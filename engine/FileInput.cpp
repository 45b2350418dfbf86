/*
 * Serves reads, seeks and peeks over either an open file or a MemoryFile; when m_memory is set,
 * all three go there and the descriptor and buffer stay unused. For a file, m_position is the
 * place the caller sees, while the descriptor's own offset stands at the end of the buffered
 * block. Peek and Seek find that block's start as m_position - m_next, so the two must move
 * together.
 */
#include "engine/FileInput.h"

#include "engine/MemoryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korimba::engine {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;

}  // namespace

std::unique_ptr<FileInput> FileInput::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<FileInput>(new FileInput(fd));
}

std::unique_ptr<FileInput> FileInput::OfMemory(MemoryFile& file) {
    return std::unique_ptr<FileInput>(new FileInput(file));
}

FileInput::FileInput(int fd) : m_fd(fd), m_buffer(kBufferBytes) {}

FileInput::~FileInput() {
    if (m_fd >= 0) ::close(m_fd);
}

ssize_t FileInput::Read(void* out, size_t bytes) {
    if (m_interrupted) {
        errno = EINTR;
        return -1;
    }
    if (m_memory != nullptr) {
        const size_t count = m_memory->Read(out, bytes);
        m_position += static_cast<off_t>(count);
        return static_cast<ssize_t>(count);
    }
    if (m_next == m_end) {
        ssize_t got = 0;
        do {
            // A read cut short by a signal is tried again, but not once Interrupt has set its
            // flag; the -1 with EINTR then goes to the caller.
            got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        } while (got < 0 && errno == EINTR && !m_interrupted);
        if (got <= 0) return got;
        m_next = 0;
        m_end = static_cast<size_t>(got);
    }
    // Hands out no more than the buffer still holds: with 10 bytes left, a request for 100 gets 10
    // and the next call refills.
    const size_t count = std::min(bytes, m_end - m_next);
    std::memcpy(out, m_buffer.data() + m_next, count);
    m_next += count;
    m_position += static_cast<off_t>(count);
    return static_cast<ssize_t>(count);
}

size_t FileInput::Peek(off_t offset, void* out, size_t bytes) {
    if (offset < 0) return 0;
    if (m_memory != nullptr) {
        const auto all = m_memory->Bytes();
        if (uintmax_t(offset) >= all.size()) return 0;
        const size_t count = std::min(bytes, all.size() - size_t(offset));
        std::memcpy(out, all.data() + offset, count);
        return count;
    }
    // What is peeked at lies mostly just ahead, in the buffer.
    const off_t bufferStart = m_position - static_cast<off_t>(m_next);
    if (offset >= bufferStart && offset + off_t(bytes) <= bufferStart + off_t(m_end)) {
        std::memcpy(out, m_buffer.data() + (offset - bufferStart), bytes);
        return bytes;
    }
    // pread leaves the descriptor's offset alone, so the next refill still continues right after
    // the buffered block.
    const ssize_t got = ::pread(m_fd, out, bytes, offset);
    return got > 0 ? size_t(got) : 0;
}

off_t FileInput::Seek(off_t offset, int whence) {
    if (m_memory != nullptr) {
        const int64_t reached = m_memory->Seek(offset, whence);
        if (reached >= 0) m_position = static_cast<off_t>(reached);
        return static_cast<off_t>(reached);
    }
    // libmpg123 steps back a few bytes while parsing: within the buffer
    // that needs no system call.
    const off_t bufferStart = m_position - static_cast<off_t>(m_next);
    const off_t target = whence == SEEK_SET   ? offset
                         : whence == SEEK_CUR ? m_position + offset
                                              : -1;
    if (target >= bufferStart && target <= bufferStart + static_cast<off_t>(m_end)) {
        m_next = static_cast<size_t>(target - bufferStart);
        m_position = target;
        return target;
    }
    // SEEK_CUR is passed on as an absolute target, because the descriptor is ahead of m_position
    // by the unread bytes.
    const off_t reached =
        whence == SEEK_END ? ::lseek(m_fd, offset, SEEK_END) : ::lseek(m_fd, target, SEEK_SET);
    if (reached < 0) return reached;
    // Only a successful seek empties the buffer; after a failure the old block and position still
    // belong together.
    m_next = m_end = 0;
    m_position = reached;
    return reached;
}

}  // namespace korimba::engine
