/*
 * Reads whole files up to a size limit and overwrites existing ones, reporting failures as a
 * status or text. Both directions open first and then check the descriptor with fstat, so the file
 * checked is the one used even if the path changes meanwhile. Anything but a regular file is
 * refused.
 */
#include "core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "core/FileDescriptor.h"

namespace core {

namespace {

FileContents failed(FileReadStatus status, std::string error) {
    FileContents out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

// A size of 0 stands for unknown, when the limit was passed only during reading.
FileContents tooLarge(const std::string& path, std::uint64_t size, std::uint64_t maxBytes) {
    return failed(FileReadStatus::TooLarge, path + " is " + (size ? std::to_string(size) + " bytes" : "larger") +
                                                ", more than the " + std::to_string(maxBytes) +
                                                " bytes a file of its kind may have; it is not read");
}

}  // namespace

FileContents readWholeFile(const std::string& path, std::uint64_t maxBytes) {
    // Not blocking: a FIFO in the file's place would otherwise wait for a writer at open.
    FileDescriptor fd = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    if (!fd) {
        // Saved at once, as building the message may change errno.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) return failed(FileReadStatus::Missing, "no file " + path);
        return failed(FileReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(FileReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed(FileReadStatus::Missing, path + " is no file");
    const auto announced = std::uint64_t(st.st_size);
    if (announced > maxBytes) return tooLarge(path, announced, maxBytes);

    FileContents out;
    // Only a hint: the file may grow or shrink meanwhile, so the loop reads to the end and checks
    // the limit itself.
    out.bytes.reserve(std::size_t(announced));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(FileReadStatus::Unreadable, "cannot read " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        // The bytes held never exceed maxBytes, so the subtraction cannot wrap. With a limit of
        // 100 and 90 held, 10 more are accepted and 11 refused.
        if (std::uint64_t(n) > maxBytes - out.bytes.size()) return tooLarge(path, 0, maxBytes);
        out.bytes.insert(out.bytes.end(), chunk, chunk + n);
    }
    out.status = FileReadStatus::Read;
    return out;
}

// The limit applies to the whole file, however short its first line. An empty file gives an empty
// string, not nullopt.
std::optional<std::string> readFirstLine(const std::string& path, std::uint64_t maxBytes) {
    const FileContents file = readWholeFile(path, maxBytes);
    if (!file) return std::nullopt;
    std::string_view line = file.text();
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return std::string(line);
}

// Without O_CREAT the file must already exist. It is emptied at open, so a later failure leaves it
// empty or partly written.
bool writeFileInPlace(const std::string& path, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what, int e) {
        if (error) *error = what + ": " + std::strerror(e);
        return false;
    };
    // Not blocking: a FIFO in the file's place would otherwise wait for a reader at open.
    FileDescriptor fd = FileDescriptor::open(path, O_WRONLY | O_TRUNC | O_NONBLOCK);
    if (!fd) return fail("cannot write " + path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail("cannot write " + path, errno);
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = path + " is no file";
        return false;
    }
    // writeAll returns the error number itself, with 0 for success.
    const int e = fd.writeAll(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (e != 0) return fail("cannot write " + path, e);
    // Closed explicitly because some file systems report a failed write only at close.
    if (!fd.close()) return fail("cannot write " + path, errno);
    return true;
}

}  // namespace core
