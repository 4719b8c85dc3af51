/*
 * Adjusts the colours of RGB and RGBA bitmaps with 8 or 16 bits per sample, either through one
 * lookup table per channel or by changing hue, saturation and value in 12-bit fixed point. A table
 * set begins as the identity from allocLUT, is overwritten by the brightness/contrast or colour
 * balance setter, can be chained with applyLUT, and is then run over the pixels. Both pixel loops
 * check the bitmaps first, divide the colour by alpha, change it and multiply it back, while alpha
 * is copied through. The image overloads run these loops in place and replace the caller's image
 * only on success.
 */
#include "XKSkinFramework/XKSkinEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::int64_t kOne = 4096;           // 1.0 in 12-bit fixed point
constexpr std::int64_t kFullCircle = 1474560;  // 360 degrees * 4096

bool validGeometry(const XKBitmapRef& b) {
    if (!b.data || b.width <= 0 || b.height <= 0) return false;
    if (b.bitsPerSample != 8 && b.bitsPerSample != 16) return false;
    if (b.samplesPerPixel != 3 && b.samplesPerPixel != 4) return false;
    const std::uint64_t rowBytes = std::uint64_t(b.width) * b.samplesPerPixel * (b.bitsPerSample / 8);
    if (b.bytesPerRow < rowBytes) return false;
    // The last row needs no padding: 10x2 RGB at 8 bits with 32 bytes per row needs 32 + 30 = 62
    // bytes, not 64.
    const std::uint64_t needed = std::uint64_t(b.bytesPerRow) * std::uint64_t(b.height - 1) + rowBytes;
    return needed <= b.length;
}

// Source and destination as the bitmap operations need them: compatible, each well formed, and a
// destination that covers the whole source.
bool usablePair(const XKBitmapRef& src, const XKBitmapRef& dst) {
    return XKSkinEffect::checkCompatibleBitmap(src, dst) && validGeometry(src) && validGeometry(dst) &&
           dst.width >= src.width && dst.height >= src.height;
}

// Sample access for both depths; 16-bit samples are host order and may sit at any alignment.
struct Pixels {
    // A reference, so the XKBitmapRef must outlive this accessor.
    const XKBitmapRef& b;
    std::size_t bytesPerSample() const { return std::size_t(b.bitsPerSample / 8); }
    std::uint8_t* at(int x, int y, int s) const {
        return b.data + std::size_t(y) * b.bytesPerRow +
               (std::size_t(x) * b.samplesPerPixel + std::size_t(s)) * bytesPerSample();
    }
    std::uint32_t get(int x, int y, int s) const {
        std::uint8_t* p = at(x, y, s);
        if (b.bitsPerSample == 8) return *p;
        // memcpy, because a 16-bit load through a cast pointer would be undefined at an odd
        // address.
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Keeps just the low 8 or 16 bits of v, so callers bring the value into the sample range
    // first.
    void put(int x, int y, int s, std::uint32_t v) const {
        std::uint8_t* p = at(x, y, s);
        if (b.bitsPerSample == 8) {
            *p = std::uint8_t(v);
        } else {
            const auto w = std::uint16_t(v);
            std::memcpy(p, &w, 2);
        }
    }
};

// Un-premultiplied sample: divided by the alpha fraction and truncated. A malformed pixel whose
// colour exceeds its alpha would come out above the sample range; it is held at the maximum so
// that it can index a table of 2^bits entries.
std::uint32_t unpremultiply(std::uint32_t sample, float a, std::uint32_t maximum) {
    // Avoids dividing by zero; the colour of a fully transparent pixel cannot be recovered anyway.
    if (a == 0.0f) return std::min(sample, maximum);
    const float v = float(sample) / a;
    return v >= float(maximum) ? maximum : std::uint32_t(v);
}

// Truncates, so a round trip can lose a level: 64 at alpha 128/255 divides out to 127 and
// multiplies back to 63.
std::uint32_t premultiply(std::uint32_t sample, float a) { return std::uint32_t(float(sample) * a); }

// One pixel with its colour samples divided out of the alpha, as both effects work on it; a is
// the alpha fraction the result is premultiplied with again (1 without alpha).
struct StraightPixel {
    std::uint32_t colour[3];
    std::uint32_t alpha = 0;
    float a = 1.0f;
};

StraightPixel straightPixel(const Pixels& in, int x, int y, bool hasAlpha, std::uint32_t maximum) {
    StraightPixel p;
    if (hasAlpha) {
        p.alpha = in.get(x, y, 3);
        p.a = float(p.alpha) / float(maximum);
    }
    for (int s = 0; s < 3; ++s) {
        const std::uint32_t v = in.get(x, y, s);
        p.colour[s] = hasAlpha ? unpremultiply(v, p.a, maximum) : v;
    }
    return p;
}

// Ends the process. Being noreturn, it lets the sector switch leave its output unset in the
// default case.
[[noreturn]] void sectorAssertion(unsigned line) {
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", "XKSkinFramework/XKSkinEffect", line, "0");
    std::abort();
}

}  // namespace

// Fills the three tables with the identity, 256 or 65536 entries each. Depth and size are recorded
// after all tables are filled; if memory runs out, the tables are emptied again and the result is
// false.
bool XKSkinEffect::allocLUT(XKSLUT& lut, int bitsPerSample) {
    if (bitsPerSample != 8 && bitsPerSample != 16) return false;
    const std::size_t n = std::size_t(1) << bitsPerSample;
    try {
        for (auto* table : {&lut.red, &lut.green, &lut.blue}) {
            table->resize(n);
            for (std::size_t i = 0; i < n; ++i) (*table)[i] = std::uint32_t(i);
        }
    } catch (const std::bad_alloc&) {
        releaseLUT(lut);
        return false;
    }
    lut.bitsPerSample = bitsPerSample;
    lut.size = std::int32_t(n);
    return true;
}

void XKSkinEffect::releaseLUT(XKSLUT& lut) {
    for (auto* table : {&lut.red, &lut.green, &lut.blue}) {
        table->clear();
        // clear alone keeps the capacity; this asks for the memory back, which matters for
        // 65536-entry tables.
        table->shrink_to_fit();
    }
}

// Chains two table sets into b, so that b then acts as the old b followed by a. If b maps 10 to 20
// and a maps 20 to 35, b[10] becomes 35. Sets of different size, or not allocated, leave b
// unchanged without a report.
void XKSkinEffect::applyLUT(const XKSLUT& a, XKSLUT& b) {
    if (a.size != b.size || !a.isAllocated() || !b.isAllocated()) return;
    const std::uint32_t last = std::uint32_t(a.size - 1);
    auto compose = [last](const std::vector<std::uint32_t>& outer, std::vector<std::uint32_t>& inner) {
        // Entries of b serve as indexes into a, so one above the last index is held there.
        for (auto& e : inner) e = outer[std::min(e, last)];
    };
    compose(a.red, b.red);
    compose(a.green, b.green);
    compose(a.blue, b.blue);
}

// Overwrites all three tables with one straight line, brightness first and then contrast around
// the middle. For 256 entries the middle is 128; with bright 0 and contrast 100, entry 100 becomes
// (100 - 128) * 2 + 128 = 72, and entry 200 comes to 272 and is held at 255.
bool XKSkinEffect::setBrightContrastLUT(XKSLUT& lut, int bright, int contrast) {
    if (bright < -100 || bright > 100 || contrast < -100 || contrast > 100) return false;
    if (!lut.isAllocated()) return false;
    const float n = float(lut.size);
    const float half = std::ceil((n - 1.0f) / 2.0f);
    const float offset = float(bright) * half / 100.0f;
    // The slope runs from 0.5 at contrast -100 through 1 at 0 to 2 at 100, so it never turns
    // negative and the table never falls.
    const float k = contrast >= 0 ? 1.0f + float(contrast) / 100.0f : 1.0f + float(contrast) / 200.0f;
    for (std::int32_t i = 0; i < lut.size; ++i) {
        float v = (float(i) + offset - half) * k + half;
        if (v >= n) v = n - 1.0f;
        // Negative values are caught before the cast, since converting a negative float to
        // unsigned is undefined.
        const std::uint32_t entry = v < 0.0f ? 0 : std::uint32_t(v);
        lut.red[std::size_t(i)] = lut.green[std::size_t(i)] = lut.blue[std::size_t(i)] = entry;
    }
    return true;
}

// Maps a balance of 0..200 to an exponent: 0 gives 0.25, 100 gives 1 and 200 gives 5. Both pieces
// meet at 1, so the neutral setting has no jump.
double XKSkinEffect::normalizeCoef(int c) {
    if (c >= 100) return double(c - 100) / 25.0 + 1.0;
    return double(c) * 3.0 / 400.0 + 0.25;
}

// Raises the sample by bending its distance from the maximum. The added 1/(m+1) is worth just
// under one level and keeps truncation from dropping one: for maximum 255, input 100 gives 100.99,
// so 100, at coef 1, and 161 at coef 2.
std::uint32_t ApplyColorBalanceToPixelPosi(std::uint32_t input, double coef, std::uint32_t maximum) {
    const double m = maximum;
    const double v = std::trunc(m * (1.0 - std::pow((m - double(input)) / m, coef) + 1.0 / (m + 1.0)));
    return v < 0.0 ? 0 : std::min(std::uint32_t(v), maximum);
}

// Lowers the sample for a coef below 1, using the exponent 1/coef. With maximum 255 and coef 0.25,
// input 100 is taken to the fourth power and comes out as 7. coef must not be 0, which
// normalizeCoef guarantees for balances of 0..200.
std::uint32_t ApplyColorBalanceToPixelNega(std::uint32_t input, double coef, std::uint32_t maximum) {
    const double m = maximum;
    const double v = std::trunc(m * (std::pow(double(input) / m, 1.0 / coef) + 1.0 / (m + 1.0)));
    return v < 0.0 ? 0 : std::min(std::uint32_t(v), maximum);
}

bool XKSkinEffect::setColorBalanceLUT(XKSLUT& lut, int red, int green, int blue, bool keepBright) {
    for (int v : {red, green, blue})
        if (v < -100 || v > 100) return false;
    if (!lut.isAllocated()) return false;

    int balance[3] = {red + 100, green + 100, blue + 100};
    // Keeps brightness by dividing each channel factor by their weighted luma. Red 50 with green
    // and blue 0 gives factors 1.5, 1, 1 and luma 1.1495, so the balances become 130, 87 and 87.
    if (keepBright) {
        // Equal shifts would change brightness alone, so they cancel to neutral. This also takes
        // out the case of three times -100, where the luma below would be 0 and the division would
        // fail.
        if (red == green && green == blue) {
            balance[0] = balance[1] = balance[2] = 100;
        } else {
            const double r = (red + 100) / 100.0, g = (green + 100) / 100.0, b = (blue + 100) / 100.0;
            const double y = 0.299 * r + 0.587 * g + 0.114 * b;
            const double scaled[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                const double x = scaled[c] / y * 100.0 - 100.0;
                const int clamped = x < -100.0 ? -100 : x > 100.0 ? 100 : int(std::trunc(x));
                balance[c] = clamped + 100;
            }
        }
    }

    const std::uint32_t m = std::uint32_t(lut.size - 1);
    std::vector<std::uint32_t>* tables[3] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        const double a = normalizeCoef(balance[c]);
        auto& table = *tables[c];
        for (std::uint32_t i = 0; i <= m; ++i)
            table[i] = a < 1.0 ? ApplyColorBalanceToPixelNega(i, a, m) : ApplyColorBalanceToPixelPosi(i, a, m);
    }
    return true;
}

// Compares formats, not sizes or buffers; usablePair adds those checks for the pixel loops.
bool XKSkinEffect::checkCompatibleBitmap(const XKBitmapRef& a, const XKBitmapRef& b) {
    if (a.bitsPerSample != 8 && a.bitsPerSample != 16) return false;
    if (a.colorSpace != XKColorSpace::CalibratedRGB && a.colorSpace != XKColorSpace::DeviceRGB) return false;
    return b.bitsPerSample == a.bitsPerSample && b.samplesPerPixel == a.samplesPerPixel &&
           b.colorSpace == a.colorSpace;
}

bool XKSkinEffect::applyLUTtoSrcBitmap(const XKBitmapRef& src, const XKBitmapRef& dst,
                                       std::span<const std::uint32_t> redLUT,
                                       std::span<const std::uint32_t> greenLUT,
                                       std::span<const std::uint32_t> blueLUT) {
    if (!usablePair(src, dst)) return false;
    const std::uint32_t maximum = (std::uint32_t(1) << src.bitsPerSample) - 1;
    // Each table must cover every sample value of the depth.
    for (auto t : {redLUT, greenLUT, blueLUT})
        if (t.size() <= maximum) return false;
    const std::span<const std::uint32_t> tables[3] = {redLUT, greenLUT, blueLUT};
    const Pixels in{src}, out{dst};
    const bool hasAlpha = src.samplesPerPixel == 4;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            // The whole pixel is read before any of it is written, which is what lets src and dst
            // be the same bitmap.
            const StraightPixel px = straightPixel(in, x, y, hasAlpha, maximum);
            std::uint32_t c[3];
            // Table entries may exceed the depth's range, so they are clamped before being written
            // or premultiplied.
            for (int s = 0; s < 3; ++s) c[s] = std::min(tables[s][px.colour[s]], maximum);
            for (int s = 0; s < 3; ++s) out.put(x, y, s, hasAlpha ? premultiply(c[s], px.a) : c[s]);
            if (hasAlpha) out.put(x, y, 3, px.alpha);
        }
    }
    return true;
}

// Works in place and picks the table set by the bitmap's depth, so the pointer for the other depth
// may be null. A missing or unallocated set for the depth in hand gives false.
bool XKSkinEffect::applyLUT8(const XKSLUT* lut8, const XKSLUT* lut16, const XKBitmapRef& bitmap) {
    const XKSLUT* lut = bitmap.bitsPerSample == 8 ? lut8 : bitmap.bitsPerSample == 16 ? lut16 : nullptr;
    if (!lut || !lut->isAllocated()) return false;
    return applyLUTtoSrcBitmap(bitmap, bitmap, lut->red, lut->green, lut->blue);
}

// Takes hue as a shift in degrees, and saturation and value as percentages of what the pixel
// already has. Pure red with hue 120 gets h2 = 491520, sector 2 and f = 0, and comes out as pure
// green.
bool XKSkinEffect::applyHSVtoSrcBitmap(const XKBitmapRef& src, const XKBitmapRef& dst, int hue,
                                       int saturation, int value) {
    if (hue < -180 || hue > 180 || saturation < -100 || saturation > 100 || value < -100 || value > 100)
        return false;
    if (!usablePair(src, dst)) return false;
    const std::int64_t maximum = (std::int64_t(1) << src.bitsPerSample) - 1;
    const unsigned assertionLine = src.bitsPerSample == 8 ? 634 : 734;
    const Pixels in{src}, out{dst};
    const bool hasAlpha = src.samplesPerPixel == 4;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            // Alpha 0 leaves the samples as stored: unpremultiply answers them unchanged then.
            const StraightPixel px = straightPixel(in, x, y, hasAlpha, std::uint32_t(maximum));
            const float a = px.a;
            const std::uint32_t alpha = px.alpha;
            std::int64_t rgb[3];
            // Scales samples to 0..4096, truncating. An 8-bit 128 becomes 2056 and returns as 127,
            // so even zero adjustments can lower a sample by one.
            for (int s = 0; s < 3; ++s) rgb[s] = std::int64_t(px.colour[s]) * kOne / maximum;
            const std::int64_t R = rgb[0], G = rgb[1], B = rgb[2];
            const std::int64_t mx = std::max({R, G, B});
            const std::int64_t mn = std::min({R, G, B});
            const std::int64_t delta = mx - mn;

            std::int64_t H = 0, S = 0;
            if (mx != 0) {
                S = delta * kOne / mx;
                // S is 0 exactly when delta is 0, so this test also guards the divisions by delta;
                // a grey keeps hue 0.
                if (S != 0) {
                    std::int64_t h;
                    if (R == mx)
                        h = (G - B) * kOne / delta;
                    else if (G == mx)
                        h = (B - R) * kOne / delta + 2 * kOne;
                    else
                        h = (R - G) * kOne / delta + 4 * kOne;
                    H = h * 60;
                    // With red as maximum and blue above green the hue is negative: magenta gives
                    // -60 degrees, which becomes 300.
                    if (H < 0) H += kFullCircle;
                }
            }

            std::int64_t h2 = H + std::int64_t(hue) * kOne;
            // Must come before the remainder, which keeps the sign in C++. The sum is at least
            // -180 degrees, so one full turn is enough.
            if (h2 < 0) h2 += kFullCircle;
            h2 %= kFullCircle;
            // The change is relative, so a grey with S = 0 stays grey however far saturation is
            // raised.
            const std::int64_t s2 = std::clamp<std::int64_t>(S + saturation * S / 100, 0, kOne);
            const std::int64_t v2 = std::clamp<std::int64_t>(mx + value * mx / 100, 0, kOne);

            // Sector number in 12-bit fixed point: 90 degrees gives 6144, hence sector 1 and
            // fraction 2048. As h2 is below a full circle, the sector stays within 0..5.
            const std::int64_t d = h2 / 60;
            const std::int64_t f = d % kOne;
            const std::int64_t sector = (d - f) / kOne;
            // p is the lowest channel, q the one falling across the sector and t the one rising.
            // Products stay within 2^24 before the shift.
            const std::int64_t p = ((kOne - s2) * v2) >> 12;
            const std::int64_t q = (v2 * (kOne - ((s2 * f) >> 12))) >> 12;
            const std::int64_t t = (v2 * (kOne - ((s2 * (kOne - f)) >> 12))) >> 12;
            std::int64_t o[3];
            switch (sector) {
                case 0: o[0] = v2, o[1] = t, o[2] = p; break;
                case 1: o[0] = q, o[1] = v2, o[2] = p; break;
                case 2: o[0] = p, o[1] = v2, o[2] = t; break;
                case 3: o[0] = p, o[1] = q, o[2] = v2; break;
                case 4: o[0] = t, o[1] = p, o[2] = v2; break;
                case 5: o[0] = v2, o[1] = p, o[2] = q; break;
                default: sectorAssertion(assertionLine);
            }
            for (int s = 0; s < 3; ++s) {
                const auto sample = std::uint32_t((o[s] * maximum) >> 12);
                out.put(x, y, s, hasAlpha ? premultiply(sample, a) : sample);
            }
            if (hasAlpha) out.put(x, y, 3, alpha);
        }
    }
    return true;
}

// Returns a view that owns nothing, so the bitmap must outlive it. A colour space other than the
// two RGB ones becomes Other, which checkCompatibleBitmap refuses.
XKBitmapRef XKSkinEffect::bitmapRef(gfx::Bitmap& bitmap) {
    XKColorSpace space = XKColorSpace::Other;
    if (bitmap.colorSpace() == gfx::ColorSpace::CalibratedRGB) space = XKColorSpace::CalibratedRGB;
    if (bitmap.colorSpace() == gfx::ColorSpace::DeviceRGB) space = XKColorSpace::DeviceRGB;
    return {bitmap.data(), bitmap.byteCount(), bitmap.width(), bitmap.height(), bitmap.bitsPerSample(),
            bitmap.samplesPerPixel(), bitmap.bytesPerRow(), space};
}

namespace {

// Runs adjust on the image's bitmap and builds a new image from the result. The caller's pointer
// is reassigned as the last step, so on any failure it still points to the old image.
template <typename Adjust>
bool adjustImage(gfx::ImagePtr& image, Adjust adjust) {
    if (!image) return false;
    gfx::Bitmap bitmap = image->bitmap();
    if (!adjust(XKSkinEffect::bitmapRef(bitmap))) return false;
    gfx::ImagePtr adjusted = gfx::Image::fromBitmap(bitmap);
    if (!adjusted) return false;
    image = std::move(adjusted);
    return true;
}

}  // namespace

bool XKSkinEffect::applyLUT8(const XKSLUT* lut8, const XKSLUT* lut16, gfx::ImagePtr& image) {
    return adjustImage(image, [&](const XKBitmapRef& b) { return applyLUT8(lut8, lut16, b); });
}

bool XKSkinEffect::applyHSVtoImage(gfx::ImagePtr& image, int hue, int saturation, int value) {
    return adjustImage(image, [&](const XKBitmapRef& b) { return applyHSVtoSrcBitmap(b, b, hue, saturation, value); });
}
