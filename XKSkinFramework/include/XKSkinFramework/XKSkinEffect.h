#pragma once
// XKSkinEffect: colour adjustments of bitmaps. Per-channel lookup tables (identity, brightness and
// contrast, colour balance, composition), their application to a bitmap, and a hue, saturation
// and value adjustment in 12-bit fixed point (4096 is 1.0; a hue is degrees * 4096).
//
// The operations work on XKBitmapRef, a view onto pixel memory of 8 or 16 bits per sample and 3
// (RGB) or 4 (RGBA, colour premultiplied by alpha) samples per pixel; 16-bit samples are in host
// order. Source and destination may be the same bitmap. Every operation checks that both bitmaps
// describe memory they really have and that the destination is at least as large as the source,
// and writes nothing otherwise.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"

enum class XKColorSpace { CalibratedRGB, DeviceRGB, Other };

struct XKBitmapRef {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;  // bytes available at data
    int width = 0;
    int height = 0;
    int bitsPerSample = 8;
    int samplesPerPixel = 4;
    std::size_t bytesPerRow = 0;
    XKColorSpace colorSpace = XKColorSpace::DeviceRGB;
};

// A lookup-table record: three tables of 2^bitsPerSample entries, each between 0 and size - 1.
struct XKSLUT {
    std::int32_t bitsPerSample = 0;
    std::int32_t size = 0;
    std::vector<std::uint32_t> red;
    std::vector<std::uint32_t> green;
    std::vector<std::uint32_t> blue;

    bool isAllocated() const {
        const auto n = std::size_t(size);
        return size > 0 && red.size() == n && green.size() == n && blue.size() == n;
    }
};

class XKSkinEffect {
public:
    XKSkinEffect() = delete;

    // Identity tables of 2^bits entries; only 8 and 16 bits are accepted.
    static bool allocLUT(XKSLUT& lut, int bitsPerSample);
    // Frees the tables; bits per sample and size stay.
    static void releaseLUT(XKSLUT& lut);
    // b := a after b, entry by entry; records of different sizes are left alone.
    static void applyLUT(const XKSLUT& a, XKSLUT& b);

    static bool setBrightContrastLUT(XKSLUT& lut, int bright, int contrast);
    static bool setColorBalanceLUT(XKSLUT& lut, int red, int green, int blue, bool keepBright);
    static double normalizeCoef(int balance);

    static bool checkCompatibleBitmap(const XKBitmapRef& a, const XKBitmapRef& b);
    static bool applyLUTtoSrcBitmap(const XKBitmapRef& src, const XKBitmapRef& dst,
                                    std::span<const std::uint32_t> redLUT,
                                    std::span<const std::uint32_t> greenLUT,
                                    std::span<const std::uint32_t> blueLUT);
    // Applies whichever record matches the bitmap's depth, in place.
    static bool applyLUT8(const XKSLUT* lut8, const XKSLUT* lut16, const XKBitmapRef& bitmap);
    static bool applyHSVtoSrcBitmap(const XKBitmapRef& src, const XKBitmapRef& dst, int hue,
                                    int saturation, int value);

    // The same on images. Images are immutable, so on success `image` is replaced by the adjusted
    // copy (colour space and ICC profile kept); on failure it stays as it was.
    static bool applyLUT8(const XKSLUT* lut8, const XKSLUT* lut16, gfx::ImagePtr& image);
    static bool applyHSVtoImage(gfx::ImagePtr& image, int hue, int saturation, int value);

    // A view onto a bitmap's pixel memory, for the operations above.
    static XKBitmapRef bitmapRef(gfx::Bitmap& bitmap);
};

// The two colour-balance curves: a coefficient below 1 lowers the channel, above 1 lifts it.
std::uint32_t ApplyColorBalanceToPixelPosi(std::uint32_t input, double coef, std::uint32_t maximum);
std::uint32_t ApplyColorBalanceToPixelNega(std::uint32_t input, double coef, std::uint32_t maximum);
