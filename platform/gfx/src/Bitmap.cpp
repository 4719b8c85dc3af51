/*
 * Checks the shape of a pixel buffer once, at creation, and then reads and writes single pixels in
 * it as 8-bit values. create() is the gate: it settles the row length and hands out a zeroed
 * buffer, and createRGBA() goes through it too. pixel() and setPixel() find a sample from the row
 * start and the bytes per pixel, and convert when samples have 16 bits.
 */
#include "gfx/Bitmap.h"

#include <cstring>
#include <limits>

namespace gfx {

std::optional<Bitmap> Bitmap::create(const BitmapFormat& format) {
    BitmapFormat f = format;
    if (f.width <= 0 || f.height <= 0) return std::nullopt;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return std::nullopt;
    if (f.samplesPerPixel != 3 && f.samplesPerPixel != 4) return std::nullopt;
    if (f.colorSpace == ColorSpace::Pattern) return std::nullopt;
    // Keep every offset comfortably inside what cairo and libtiff address with 32-bit ints.
    constexpr std::uint64_t kMaxSide = 1 << 15;
    if (std::uint64_t(f.width) > kMaxSide || std::uint64_t(f.height) > kMaxSide) {
        return std::nullopt;
    }
    std::uint64_t minRow = std::uint64_t(f.width) * f.samplesPerPixel * (f.bitsPerSample / 8);
    if (f.bytesPerRow == 0) f.bytesPerRow = minRow;
    // Rows may be padded by at most 4096 bytes: 10 pixels of 8-bit RGB need 30 bytes, so 30 to
    // 4126 pass.
    if (f.bytesPerRow < minRow || f.bytesPerRow > minRow + 4096) return std::nullopt;
    std::uint64_t total = std::uint64_t(f.bytesPerRow) * std::uint64_t(f.height);
    // The side limit alone does not bound the buffer: 32768 by 16384 at 4 bytes a pixel is
    // 2147483648, one over this limit.
    if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    Bitmap b(f);
    b.data_.assign(std::size_t(total), 0);
    return b;
}

std::optional<Bitmap> Bitmap::createRGBA(int width, int height, ColorSpace space) {
    BitmapFormat f;
    f.width = width;
    f.height = height;
    f.colorSpace = space;
    return create(f);
}

Pixel Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
    const std::uint8_t* p = row(y) + std::size_t(x) * (bitsPerPixel() / 8);
    auto sample = [&](int i) -> std::uint8_t {
        if (format_.bitsPerSample == 8) return p[i];
        std::uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return std::uint8_t((v * 255u + 32767u) / 65535u);
    };
    return {sample(0), sample(1), sample(2), hasAlpha() ? sample(3) : std::uint8_t(255)};
}

void Bitmap::setPixel(int x, int y, Pixel px) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* p = row(y) + std::size_t(x) * (bitsPerPixel() / 8);
    const std::uint8_t s[4] = {px.r, px.g, px.b, px.a};
    for (int i = 0; i < samplesPerPixel(); ++i) {
        if (format_.bitsPerSample == 8) {
            p[i] = s[i];
        } else {
            // Multiplying by 257 spreads 0 to 255 exactly over 0 to 65535; 128 becomes 32896,
            // which pixel() reads back as 128.
            std::uint16_t v = std::uint16_t(s[i] * 257u);
            std::memcpy(p + 2 * i, &v, 2);
        }
    }
}

}  // namespace gfx
