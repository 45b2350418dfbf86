// A file read through a buffer, as libmpg123 reads its input: a search
// through junk asks for one byte at a time, which costs a system call each
// without the buffer. Another thread can interrupt it: every read after that
// fails at once, so that a stop never waits for the search to end.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace korimba::engine {

class MemoryFile;

class FileInput {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<FileInput> Open(const std::string& path);
    // Bytes in memory read the same way (no buffer needed); file must outlive it.
    static std::unique_ptr<FileInput> OfMemory(MemoryFile& file);
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // As POSIX read and lseek do, on the file's bytes; -1 once interrupted.
    ssize_t Read(void* out, size_t bytes);
    off_t Seek(off_t offset, int whence);
    // Bytes from the start of the file to the next one Read gives.
    off_t Position() const { return m_position; }
    // Copies up to bytes bytes from offset on without moving the position;
    // the number copied, fewer at the end of the file.
    size_t Peek(off_t offset, void* out, size_t bytes);

    // From any thread.
    void Interrupt() { m_interrupted = true; }
    bool Interrupted() const { return m_interrupted; }

private:
    explicit FileInput(int fd);
    explicit FileInput(MemoryFile& memory) : m_fd(-1), m_memory(&memory) {}

    int m_fd;
    MemoryFile* m_memory = nullptr;  // instead of the file, when set
    std::vector<unsigned char> m_buffer;
    size_t m_next = 0;  // in m_buffer: the byte at m_position
    size_t m_end = 0;   // in m_buffer: after the last byte read from the file
    off_t m_position = 0;
    std::atomic<bool> m_interrupted{false};
};

}  // namespace korimba::engine
