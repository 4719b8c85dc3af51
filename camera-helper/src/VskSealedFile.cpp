/*
 * Puts bytes into an anonymous memory file sealed with kFirmwareSeals, and tests whether a file
 * carries those seals.
 */
#include "Vsk/VskSealedFile.h"

#include <sys/mman.h>

#include <cerrno>

namespace vsk {

core::FileDescriptor sealedFile(std::span<const std::uint8_t> bytes) {
    core::FileDescriptor file(::memfd_create("zordc-firmware", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file) return file;
    if (const int error = file.writeAll(bytes)) {
        file.reset();
        errno = error;
        return file;
    }
    if (::fcntl(file.get(), F_ADD_SEALS, kFirmwareSeals) != 0) {
        // Closing the file may overwrite errno, so the reason is saved first; the caller gets an
        // empty descriptor and reads errno.
        const int error = errno;
        file.reset();
        errno = error;
    }
    return file;
}

bool carriesFirmwareSeals(const core::FileDescriptor& file) {
    const int seals = ::fcntl(file.get(), F_GET_SEALS);
    return seals >= 0 && (seals & kFirmwareSeals) == kFirmwareSeals;
}

}  // namespace vsk
