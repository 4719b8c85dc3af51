#pragma once
// Whole-file reads and writes for image files and colour profiles, through core's reader and
// atomic writer.

#include <filesystem>
#include <optional>
#include <span>

#include "gfx/Bitmap.h"

namespace gfx::detail {

// Far above any image or profile the system opens; a larger file is not read.
inline constexpr std::uint64_t kMaxImageFileBytes = 256u << 20;

std::optional<Bytes> readFile(const std::filesystem::path& path);
// Replaces the file at path as a whole, readable by everyone (as pictures are shared).
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);

}  // namespace gfx::detail
