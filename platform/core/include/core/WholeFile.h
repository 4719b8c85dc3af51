#pragma once
// core::readWholeFile: the whole of one regular file in memory, with a cap its caller names. Every
// file the system opens by its name to read whole (images, skin data and manifests, string tables,
// property lists, the help index, interface descriptions, the kernel's mount table and its
// one-line attributes) comes through here, so a file far larger than any real one of its kind is
// refused before it is read, not after it filled the memory.
//
// The writing side: a file the system writes whole is replaced through core::writeFileAtomically
// (core/TempFiles.h), so no reader ever sees part of it; only a kernel attribute, which cannot be
// replaced, is written in place, through writeFileInPlace here.

#include <cstdint>
#include <optional>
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

// A kernel attribute (sysfs) holds one value on one line and never more than a page.
inline constexpr std::uint64_t kMaxAttributeBytes = 64u << 10;

// The first line of a small file, without its line end and the blanks before that; nothing when
// the file cannot be read (the kernel refuses to read some attributes, such as the carrier of an
// interface that is down) or holds more than `maxBytes`.
[[nodiscard]] std::optional<std::string> readFirstLine(const std::string& path,
                                                       std::uint64_t maxBytes = kMaxAttributeBytes);

// Writes `text` over the regular file at `path` from its start and cuts off whatever followed, as
// a kernel attribute takes a new value. Nothing is created: false, with a sentence naming the file
// in *error, when there is no such file or it cannot be written.
[[nodiscard]] bool writeFileInPlace(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace core
