#pragma once
// Whole-file reads and atomic writes for image files.

#include <filesystem>
#include <optional>
#include <span>

#include "gfx/Bitmap.h"

namespace gfx::detail {

std::optional<Bytes> readFile(const std::filesystem::path& path);
// Writes to a unique temporary file beside path, then renames it over path.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);

}  // namespace gfx::detail
