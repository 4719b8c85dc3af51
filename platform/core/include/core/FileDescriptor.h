#pragma once
// core::FileDescriptor: the owner of one open POSIX file descriptor. It closes the descriptor when
// it goes, when it is reset and when another is moved into it; it is moved, never copied, so a
// descriptor is closed exactly once. An empty one holds -1.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace core {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    // open(2) with O_CLOEXEC added to `flags`, retried when interrupted. Empty, with errno set,
    // when the file cannot be opened.
    static FileDescriptor open(const std::string& path, int flags, unsigned mode = 0);

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the descriptor held (if any) and takes `fd`.
    void reset(int fd = -1) noexcept;
    // Closes now; false (errno set) when close(2) reports a failure, such as a write-back error.
    bool close();

    // Writes all of `bytes`, going on after short writes and interruptions: the one loop for files,
    // pipes and sockets alike. 0 when everything was written, else the errno of the write that
    // failed (ENOSPC for one that wrote nothing, EPIPE for a socket whose peer has gone, without
    // raising SIGPIPE).
    int writeAll(std::span<const std::uint8_t> bytes) const;
    // The size of the open file; none when fstat(2) fails.
    std::optional<std::uint64_t> size() const;

private:
    int fd_ = -1;
};

}  // namespace core
