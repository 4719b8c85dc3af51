// The firmware file as the client builds it: the bytes handed over, and no way left to change them.

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Vsk/VskSealedFile.h"

namespace {

// Reads with pread at offset 0, so the descriptor's own position plays no part. A short or failed
// read empties the result, which then differs from non-empty expected bytes.
std::vector<std::uint8_t> contents(const core::FileDescriptor& file) {
    std::vector<std::uint8_t> bytes(file.size().value_or(0));
    if (!bytes.empty() && ::pread(file.get(), bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) bytes.clear();
    return bytes;
}

TEST(VskSealedFile, HoldsTheBytesAndRefusesEveryChange) {
    // An empty file, a single byte and 3 << 20 = 3,145,728 bytes, which spans many memory pages.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(3 << 20)}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 13 + 1);
        core::FileDescriptor file = vsk::sealedFile(bytes);
        ASSERT_TRUE(file) << std::strerror(errno);
        EXPECT_EQ(contents(file), bytes);
        EXPECT_TRUE(vsk::carriesFirmwareSeals(file));

        const std::uint8_t more = 0;
        // On the empty file this one-byte write would grow it, on the others overwrite the first
        // byte; both must be refused.
        EXPECT_EQ(::pwrite(file.get(), &more, 1, 0), -1);
        EXPECT_EQ(errno, EPERM);
        EXPECT_EQ(::ftruncate(file.get(), off_t(size) + 1), -1);
        EXPECT_EQ(errno, EPERM);
        // Cutting an empty file to 0 changes nothing, so only the larger sizes can show a refusal.
        if (size) {
            EXPECT_EQ(::ftruncate(file.get(), 0), -1);
        }
        EXPECT_EQ(::fcntl(file.get(), F_ADD_SEALS, F_SEAL_FUTURE_WRITE), -1) << "the set is closed";
        EXPECT_EQ(contents(file), bytes);
    }
}

}  // namespace
