/*
 * Tests blending, clamping and pattern colours, and the matching of colours to a display profile.
 * The matching tests build ICC profiles in memory with lcms2, install one through ColorMatcher's
 * static functions and check the converted values against loose bounds. The installed profile
 * outlives a single test, so the ColorMatching fixture clears it after each one.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include "TestImages.h"
#include "gfx/Color.h"
#include "gfx/ColorMatcher.h"

namespace gfx {
namespace {

// Takes over the handle and closes it. The first save, with a null buffer, only reports the size
// needed; the second fills the buffer.
Bytes saveProfile(cmsHPROFILE p) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    Bytes out(size);
    cmsSaveProfileToMem(p, out.data(), &size);
    cmsCloseProfile(p);
    return out;
}

// A display whose red and green primaries are swapped and whose gamma is 1: matching moves
// nearly every colour a long way.
Bytes oddDisplayProfile() {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    // The triple is in red, green, blue order, but its first entry is the chromaticity of sRGB's
    // green and its second that of sRGB's red.
    cmsCIExyYTRIPLE primaries{{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three channels share this one curve, so it is freed once; the profile keeps its own
    // copy.
    cmsFreeToneCurve(linear);
    return saveProfile(p);
}

TEST(Color, BlendMixesEveryComponentByTheFraction) {
    Color a = Color::calibratedRGB(0, 0.2, 1, 1);
    Color b = Color::calibratedRGB(1, 0.2, 0, 0);
    struct Case {
        // Fractions outside 0 to 1 act as the nearest end. At 0.25, red goes from 0 to 0.25 and
        // alpha from 1 to 0.75, so alpha mixes like the colours.
        double f, r, a;
    } cases[] = {{0, 0, 1}, {0.25, 0.25, 0.75}, {1, 1, 0}, {-1, 0, 1}, {2, 1, 0}};
    for (const auto& c : cases) {
        auto m = a.blended(c.f, b);
        ASSERT_TRUE(m);
        EXPECT_DOUBLE_EQ(m->red(), c.r) << c.f;
        EXPECT_DOUBLE_EQ(m->green(), 0.2) << c.f;
        EXPECT_DOUBLE_EQ(m->alpha(), c.a) << c.f;
        EXPECT_EQ(m->colorSpace(), ColorSpace::CalibratedRGB);
    }
}

TEST(Color, PatternsHaveNoBlendAndNeedAnImage) {
    auto tile = test::imageFromRows({{test::kRed}});
    auto pattern = Color::pattern(tile);
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(pattern->isPattern());
    EXPECT_EQ(pattern->patternImage(), tile);
    EXPECT_FALSE(Color::white().blended(0.5, *pattern));
    EXPECT_FALSE(pattern->blended(0.5, Color::white()));
    EXPECT_FALSE(Color::pattern(nullptr));
}

TEST(Color, ComponentsAreClamped) {
    Color c = Color::deviceRGB(1.5, -0.5, 0.5, 2);
    EXPECT_EQ(c, Color::deviceRGB(1, 0, 0.5, 1));
    // The same components in another colour space make a different colour.
    EXPECT_NE(c, Color::calibratedRGB(1, 0, 0.5, 1));
    EXPECT_EQ(Color::clear().alpha(), 0);
}

class ColorMatching : public ::testing::Test {
protected:
    void TearDown() override { ColorMatcher::setDisplayProfile(std::nullopt); }
};

TEST_F(ColorMatching, WithoutADisplayProfileNothingIsMatched) {
    ColorMatcher::setDisplayProfile(std::nullopt);
    EXPECT_FALSE(ColorMatcher::toDisplay(std::nullopt));
    // An embedded source profile is not enough when no display profile is set.
    EXPECT_FALSE(ColorMatcher::toDisplay(oddDisplayProfile()));
}

TEST_F(ColorMatching, AMadeUpDisplayProfileChangesAColour) {
    ColorMatcher::setDisplayProfile(oddDisplayProfile());
    auto matcher = ColorMatcher::toDisplay(std::nullopt);
    ASSERT_TRUE(matcher);
    ColorMatcher::RGB16 rgb{65535, 0, 0};
    ASSERT_TRUE(matcher->match(rgb));
    // sRGB red on a display with red and green swapped comes out mostly green.
    EXPECT_LT(rgb[0], 40000);
    EXPECT_GT(rgb[1], 40000);

    Color matched = matcher->match(Color::deviceRGB(1, 0, 0, 0.5));
    EXPECT_EQ(matched.colorSpace(), ColorSpace::DeviceRGB);
    // Matching changes the colour components and passes alpha through.
    EXPECT_EQ(matched.alpha(), 0.5);
    EXPECT_GT(matched.green(), matched.red());
}

TEST_F(ColorMatching, MatchingToTheSameProfileKeepsTheColour) {
    // The source is the embedded profile when there is one, sRGB otherwise.
    Bytes srgb = saveProfile(cmsCreate_sRGBProfile());
    struct Case {
        std::optional<Bytes> source;
        Bytes display;
    } cases[] = {
        {std::nullopt, srgb},
        {srgb, srgb},
        {oddDisplayProfile(), oddDisplayProfile()},
    };
    for (const auto& c : cases) {
        ColorMatcher::setDisplayProfile(c.display);
        auto matcher = ColorMatcher::toDisplay(c.source);
        ASSERT_TRUE(matcher);
        ColorMatcher::RGB16 rgb{12345, 40000, 65535};
        ASSERT_TRUE(matcher->match(rgb));
        // 300 steps of 65535 is under half a percent, which leaves room for rounding in the
        // conversion.
        EXPECT_NEAR(rgb[0], 12345, 300);
        EXPECT_NEAR(rgb[1], 40000, 300);
        EXPECT_NEAR(rgb[2], 65535, 300);
    }
}

TEST_F(ColorMatching, UnusableProfilesGiveNoMatcher) {
    Bytes garbage(200, 0x5A);
    // A valid profile, but a grey one, so it cannot describe RGB pixels.
    Bytes grey = saveProfile(cmsCreateGrayProfile(cmsD50_xyY(), nullptr));
    EXPECT_FALSE(ColorMatcher::create(std::nullopt, garbage));
    EXPECT_FALSE(ColorMatcher::create(garbage, oddDisplayProfile()));
    EXPECT_FALSE(ColorMatcher::create(std::nullopt, Bytes()));
    EXPECT_FALSE(ColorMatcher::create(grey, oddDisplayProfile()));
    EXPECT_FALSE(ColorMatcher::setDisplayProfileFile("/nonexistent/display.icc"));
    // Neither the create calls nor the failed file load may leave a display profile installed.
    EXPECT_FALSE(ColorMatcher::displayProfile());
}

}  // namespace
}  // namespace gfx
