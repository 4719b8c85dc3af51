#pragma once
// core::readWholeFile: the whole of one regular file in memory, with a cap its caller names. Every
// file the system reads whole (images, skin data, string tables, property lists, the help index,
// the kernel's mount table) comes through here, so a file far larger than any real one of its kind
// is refused before it is read, not after it filled the memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class FileReadStatus : std::uint8_t {
    Read,
    Missing,     // nothing there, or something that is no regular file
    TooLarge,    // more bytes than the cap
    Unreadable,  // there, but opening or reading it failed
};

struct FileContents {
    FileReadStatus status = FileReadStatus::Missing;
    std::vector<std::uint8_t> bytes;  // empty unless read
    std::string error;                // a sentence naming the file; empty when read

    explicit operator bool() const { return status == FileReadStatus::Read; }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

// Reads to the end of the file, not to the size it announces, so the kernel's files (whose size
// reads 0 or 4096) come whole as well; one that grows past the cap while it is read is refused too.
[[nodiscard]] FileContents readWholeFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace core
