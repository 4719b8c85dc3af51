#pragma once
// A mutable pixel buffer: rows from the top of the image to the bottom, samples red, green, blue
// (and alpha) meshed in that order, colour premultiplied by alpha, 8 or 16 bits per sample
// (16-bit samples in host byte order). It carries a colour-space tag and an optional ICC profile
// so that images made from it keep them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/Color.h"

namespace gfx {

using Bytes = std::vector<std::uint8_t>;

// One 8-bit premultiplied RGBA pixel.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct BitmapFormat {
    int width = 0;
    int height = 0;
    int bitsPerSample = 8;    // 8 or 16
    int samplesPerPixel = 4;  // 3 (no alpha) or 4 (alpha last)
    // 0 asks for the tightest rows; otherwise at least a whole row of pixels.
    std::size_t bytesPerRow = 0;
    ColorSpace colorSpace = ColorSpace::CalibratedRGB;  // CalibratedRGB or DeviceRGB
};

class Bitmap {
public:
    // No bitmap when the format is not one of the above, or is too large to address.
    static std::optional<Bitmap> create(const BitmapFormat& format);
    // A width x height, 8-bit RGBA bitmap, all pixels transparent black.
    static std::optional<Bitmap> createRGBA(int width, int height,
                                            ColorSpace space = ColorSpace::CalibratedRGB);

    int width() const { return format_.width; }
    int height() const { return format_.height; }
    int bitsPerSample() const { return format_.bitsPerSample; }
    int samplesPerPixel() const { return format_.samplesPerPixel; }
    int bitsPerPixel() const { return format_.bitsPerSample * format_.samplesPerPixel; }
    bool hasAlpha() const { return format_.samplesPerPixel == 4; }
    std::size_t bytesPerRow() const { return format_.bytesPerRow; }
    ColorSpace colorSpace() const { return format_.colorSpace; }
    const BitmapFormat& format() const { return format_; }

    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    std::size_t byteCount() const { return data_.size(); }
    std::uint8_t* row(int y) { return data_.data() + std::size_t(y) * format_.bytesPerRow; }
    const std::uint8_t* row(int y) const {
        return data_.data() + std::size_t(y) * format_.bytesPerRow;
    }

    const std::optional<Bytes>& iccProfile() const { return icc_; }
    void setIccProfile(std::optional<Bytes> profile) { icc_ = std::move(profile); }

    // 8-bit view of one pixel (16-bit samples are reduced, no alpha reads as opaque); x from the
    // left, y from the top row. Out of range reads transparent black and writes nothing.
    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);

private:
    explicit Bitmap(const BitmapFormat& f) : format_(f) {}

    BitmapFormat format_;
    Bytes data_;
    std::optional<Bytes> icc_;
};

}  // namespace gfx
