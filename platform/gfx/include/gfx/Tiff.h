#pragma once
// TIFF reading and writing of bitmaps through libtiff, with the ICC profile tag.

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/Bitmap.h"

namespace gfx {

// Reads the first image of a TIFF: any layout libtiff can decode becomes an 8-bit premultiplied
// RGBA bitmap; an embedded ICC profile comes along. No bitmap when the data is not a readable TIFF.
std::optional<Bitmap> readTIFF(std::span<const std::uint8_t> data);

// Writes an 8-bit bitmap as an uncompressed RGB or RGBA (associated alpha) TIFF with its ICC
// profile. 16-bit bitmaps are written with 16 bits per sample.
std::optional<Bytes> writeTIFF(const Bitmap& bitmap);

}  // namespace gfx
