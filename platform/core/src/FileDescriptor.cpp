#include "core/FileDescriptor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

FileDescriptor FileDescriptor::open(const std::string& path, int flags, unsigned mode) {
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) return FileDescriptor(fd);
    }
}

void FileDescriptor::reset(int fd) noexcept {
    // The descriptor is gone even when close(2) reports an error; it must not be closed again.
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

bool FileDescriptor::close() {
    if (fd_ < 0) return true;
    return ::close(release()) == 0;
}

int FileDescriptor::writeAll(std::span<const std::uint8_t> bytes) const {
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    // A socket whose peer has gone would raise SIGPIPE under write(2) and end the whole process
    // (a server, a test): it is written with send(2), which answers EPIPE instead. Anything that
    // is no socket says so once and is written plainly from then on.
    bool socket = true;
    while (left > 0) {
        ssize_t n = socket ? ::send(fd_, data, left, MSG_NOSIGNAL) : ::write(fd_, data, left);
        if (n < 0 && socket && errno == ENOTSOCK) {
            socket = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return errno = ENOSPC;
        data += n;
        left -= std::size_t(n);
    }
    return 0;
}

std::optional<std::uint64_t> FileDescriptor::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return std::uint64_t(st.st_size);
}

}  // namespace core
