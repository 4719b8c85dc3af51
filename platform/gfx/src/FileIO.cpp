/*
 * Passes paths on to core's file functions, with kMaxImageFileBytes as the limit for reads and
 * mode 0644 for written files; a failed read gives no bytes.
 */
#include "FileIO.h"

#include "core/TempFiles.h"
#include "core/WholeFile.h"

namespace gfx::detail {

std::optional<Bytes> readFile(const std::filesystem::path& path) {
    core::FileContents file = core::readWholeFile(path.string(), kMaxImageFileBytes);
    if (!file) return std::nullopt;
    return std::move(file.bytes);
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    return core::writeFileAtomically(path.string(), data, 0644);
}

}  // namespace gfx::detail
