// Lookup tables, colour balance and the fixed-point HSV adjustment on small bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "XKSkinFramework/XKSkinEffect.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

XKBitmapRef rgba8(Bytes& px, int w, int h) {
    return {px.data(), px.size(), w, h, 8, 4, std::size_t(w) * 4, XKColorSpace::DeviceRGB};
}

XKSLUT lut8() {
    XKSLUT l;
    EXPECT_TRUE(XKSkinEffect::allocLUT(l, 8));
    return l;
}

TEST(XKSkinEffectLUT, AllocReleaseAndIdentity) {
    XKSLUT l;
    EXPECT_FALSE(XKSkinEffect::allocLUT(l, 12));
    ASSERT_TRUE(XKSkinEffect::allocLUT(l, 16));
    EXPECT_EQ(65536, l.size);
    EXPECT_EQ(65535u, l.blue[65535]);
    EXPECT_EQ(1234u, l.green[1234]);
    XKSkinEffect::releaseLUT(l);
    EXPECT_TRUE(l.red.empty());
    EXPECT_EQ(16, l.bitsPerSample);
    EXPECT_FALSE(XKSkinEffect::setBrightContrastLUT(l, 0, 0));  // no tables any more
}

TEST(XKSkinEffectLUT, BrightnessAndContrastCurves) {
    struct Case { int bright, contrast; std::uint32_t (*expected)(std::uint32_t); };
    const Case cases[] = {
        {0, 0, [](std::uint32_t i) { return i; }},
        {100, 0, [](std::uint32_t i) { return std::min<std::uint32_t>(i + 128, 255); }},
        {0, 100, [](std::uint32_t i) { return std::uint32_t(std::clamp<int>(int(i) * 2 - 128, 0, 255)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bright " << c.bright << " contrast " << c.contrast);
        XKSLUT l = lut8();
        ASSERT_TRUE(XKSkinEffect::setBrightContrastLUT(l, c.bright, c.contrast));
        for (std::uint32_t i = 0; i < 256; ++i) {
            ASSERT_EQ(c.expected(i), l.red[i]) << i;
            ASSERT_EQ(l.red[i], l.blue[i]);
        }
    }
    XKSLUT l = lut8();
    EXPECT_FALSE(XKSkinEffect::setBrightContrastLUT(l, 101, 0));
    EXPECT_FALSE(XKSkinEffect::setBrightContrastLUT(l, 0, -101));
    EXPECT_EQ(200u, l.red[200]);  // untouched
}

TEST(XKSkinEffectLUT, ColorBalance) {
    XKSLUT l = lut8();
    ASSERT_TRUE(XKSkinEffect::setColorBalanceLUT(l, 0, 0, 0, true));
    for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(i, l.red[i]);

    EXPECT_DOUBLE_EQ(5.0, XKSkinEffect::normalizeCoef(200));
    EXPECT_DOUBLE_EQ(1.0, XKSkinEffect::normalizeCoef(100));
    EXPECT_DOUBLE_EQ(0.25, XKSkinEffect::normalizeCoef(0));
    EXPECT_DOUBLE_EQ(0.9925, XKSkinEffect::normalizeCoef(99));

    ASSERT_TRUE(XKSkinEffect::setColorBalanceLUT(l, 100, 0, 0, false));
    for (std::uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(ApplyColorBalanceToPixelPosi(i, 5.0, 255), l.red[i]);
        ASSERT_EQ(i, l.green[i]);
        ASSERT_EQ(i, l.blue[i]);
    }
    EXPECT_EQ(195u, l.red[64]);  // 255 * (1 - (191/255)^5 + 1/256), truncated
    EXPECT_EQ(255u, l.red[255]);

    // Keep-brightness: lifting red lowers the others so that the weighted luminance stays.
    ASSERT_TRUE(XKSkinEffect::setColorBalanceLUT(l, 50, 0, 0, true));
    EXPECT_GT(l.red[128], 128u);
    EXPECT_LT(l.green[128], 128u);
    EXPECT_LT(l.blue[128], 128u);

    EXPECT_FALSE(XKSkinEffect::setColorBalanceLUT(l, 0, -101, 0, false));
}

TEST(XKSkinEffectLUT, CompositionAppliesBThenA) {
    XKSLUT a = lut8(), b = lut8();
    ASSERT_TRUE(XKSkinEffect::setBrightContrastLUT(a, 100, 0));  // i + 128
    ASSERT_TRUE(XKSkinEffect::setBrightContrastLUT(b, 0, 100));  // 2i - 128
    XKSkinEffect::applyLUT(a, b);
    EXPECT_EQ(128u, b.red[0]);    // 0 -> 0 -> 128
    EXPECT_EQ(200u, b.green[100]);  // 100 -> 72 -> 200
    XKSLUT c;
    ASSERT_TRUE(XKSkinEffect::allocLUT(c, 16));
    XKSkinEffect::applyLUT(a, c);  // different sizes: nothing happens
    EXPECT_EQ(0u, c.red[0]);
}

TEST(XKSkinEffectBitmap, LUTUnpremultipliesAppliesAndPremultipliesAgain) {
    XKSLUT l = lut8();
    for (auto& e : l.red) e = 255 - e;  // invert red only
    // An opaque pixel, a half-transparent one, a transparent one, and a malformed one whose colour
    // exceeds its alpha (its index is held at 255 rather than read past the table).
    Bytes px{10, 20, 30, 255, 64, 64, 64, 128, 9, 9, 9, 0, 200, 200, 200, 100};
    auto bm = rgba8(px, 4, 1);
    ASSERT_TRUE(XKSkinEffect::applyLUT8(&l, nullptr, bm));
    EXPECT_EQ((Bytes{245, 20, 30, 255}), Bytes(px.begin(), px.begin() + 4));
    EXPECT_EQ(128, px[7]);
    // Red 64 at alpha 128 reads 127, inverts to 128 and comes back as 64; green takes the identity
    // and loses one step to the two truncations.
    EXPECT_EQ(64, px[4]);
    EXPECT_EQ(63, px[5]);
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(px.begin() + 8, px.begin() + 12));
    EXPECT_EQ(0, px[12]);  // clamped to 255, inverted to 0
    EXPECT_EQ(100, px[15]);
    EXPECT_FALSE(XKSkinEffect::applyLUT8(nullptr, &l, bm));  // no record for 8 bits
}

TEST(XKSkinEffectBitmap, RefusesIncompatibleOrTooSmallBitmaps) {
    Bytes a(16 * 4, 7), b(16 * 4, 7), small(4 * 4, 7);
    const XKSLUT l = lut8();
    struct Case { const char* name; XKBitmapRef src, dst; };
    XKBitmapRef src = rgba8(a, 4, 4);
    XKBitmapRef calibrated = rgba8(b, 4, 4);
    calibrated.colorSpace = XKColorSpace::CalibratedRGB;
    XKBitmapRef rgb3 = rgba8(b, 4, 4);
    rgb3.samplesPerPixel = 3;
    XKBitmapRef other = rgba8(a, 4, 4);
    other.colorSpace = XKColorSpace::Other;
    XKBitmapRef lying = rgba8(small, 4, 4);  // claims more rows than its memory holds
    XKBitmapRef shortRows = rgba8(b, 4, 4);
    shortRows.bytesPerRow = 8;
    const Case cases[] = {
        {"different colour spaces", src, calibrated},
        {"different samples per pixel", src, rgb3},
        {"colour space not RGB", other, other},
        {"destination memory smaller than its geometry", src, lying},
        {"destination smaller than source", src, rgba8(small, 2, 2)},
        {"rows shorter than a row of pixels", src, shortRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(XKSkinEffect::applyLUTtoSrcBitmap(c.src, c.dst, l.red, l.green, l.blue));
        EXPECT_FALSE(XKSkinEffect::applyHSVtoSrcBitmap(c.src, c.dst, 10, 0, 0));
    }
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](auto v) { return v == 7; }));
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](auto v) { return v == 7; }));
    // A table shorter than the sample range is refused too.
    EXPECT_FALSE(XKSkinEffect::applyLUTtoSrcBitmap(src, src, std::span(l.red).first(100), l.green, l.blue));
    // A larger destination is fine: only the source's area is written.
    Bytes big(8 * 8 * 4, 7);
    EXPECT_TRUE(XKSkinEffect::applyLUTtoSrcBitmap(src, rgba8(big, 8, 8), l.red, l.green, l.blue));
    EXPECT_EQ(7, big[4 * 4]);
}

Bytes hsv(Bytes px, int hue, int sat, int val) {
    auto bm = rgba8(px, int(px.size() / 4), 1);
    EXPECT_TRUE(XKSkinEffect::applyHSVtoSrcBitmap(bm, bm, hue, sat, val));
    return px;
}

TEST(XKSkinEffectHSV, ZeroAdjustmentRoundsGreysDown) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {128, 127}, {254, 253}, {255, 255}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        const auto v = std::uint8_t(in);
        const auto w = std::uint8_t(out);
        EXPECT_EQ((Bytes{w, w, w, 255}), hsv({v, v, v, 255}, 0, 0, 0));
    }
}

TEST(XKSkinEffectHSV, HueSaturationValue) {
    // A grey keeps its grey under any hue or saturation change.
    EXPECT_EQ((Bytes{127, 127, 127, 255}), hsv({128, 128, 128, 255}, 90, 100, 0));
    // Pure red turned by 120 degrees becomes green, by -120 blue.
    EXPECT_EQ((Bytes{0, 255, 0, 255}), hsv({255, 0, 0, 255}, 120, 0, 0));
    EXPECT_EQ((Bytes{0, 0, 255, 255}), hsv({255, 0, 0, 255}, -120, 0, 0));
    // 180 and -180 are the same turn.
    const Bytes colour{200, 90, 30, 255};
    EXPECT_EQ(hsv(colour, 180, 0, 0), hsv(colour, -180, 0, 0));
    // Saturation -100 gives the grey of the value; value -100 gives black.
    EXPECT_EQ((Bytes{199, 199, 199, 255}), hsv(colour, 0, -100, 0));
    EXPECT_EQ((Bytes{0, 0, 0, 255}), hsv(colour, 0, 0, -100));
    // Alpha 0 clears the colour samples and keeps alpha; a half alpha premultiplies the result.
    EXPECT_EQ((Bytes{0, 0, 0, 0}), hsv({40, 50, 60, 0}, 30, 10, 10));
    const Bytes half = hsv({128, 0, 0, 128}, 120, 0, 0);
    EXPECT_EQ(0, half[0]);
    EXPECT_EQ(126, half[1]);  // 128 / (128/255) truncates to 254 before the turn
    EXPECT_EQ(128, half[3]);
    // Out-of-range arguments write nothing.
    Bytes px = colour;
    auto bm = rgba8(px, 1, 1);
    EXPECT_FALSE(XKSkinEffect::applyHSVtoSrcBitmap(bm, bm, 181, 0, 0));
    EXPECT_FALSE(XKSkinEffect::applyHSVtoSrcBitmap(bm, bm, 0, 0, 101));
    EXPECT_EQ(colour, px);
}

TEST(XKSkinEffectHSV, SixteenBitSamplesAndSeparateDestination) {
    std::uint16_t src[4] = {65535, 0, 0, 65535};
    std::uint16_t dst[4] = {1, 1, 1, 1};
    XKBitmapRef s{reinterpret_cast<std::uint8_t*>(src), sizeof src, 1, 1, 16, 4, 8, XKColorSpace::CalibratedRGB};
    XKBitmapRef d = s;
    d.data = reinterpret_cast<std::uint8_t*>(dst);
    ASSERT_TRUE(XKSkinEffect::applyHSVtoSrcBitmap(s, d, 120, 0, 0));
    EXPECT_EQ(65535, src[0]);  // source untouched
    EXPECT_EQ(0, dst[0]);
    EXPECT_EQ(65535, dst[1]);
    EXPECT_EQ(0, dst[2]);
    EXPECT_EQ(65535, dst[3]);
}

}  // namespace
