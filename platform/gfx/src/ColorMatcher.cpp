/*
 * Converts RGB colours from one ICC profile to another with lcms, the destination being either
 * given or a display profile held for the whole process. The setters store that profile,
 * toDisplay() reads it, and create() opens both profiles and builds the transform that match()
 * then applies. A matcher keeps the transform it was built with, so a later change of the display
 * profile reaches only matchers made afterwards.
 */
#include "gfx/ColorMatcher.h"

#include <lcms2.h>

#include <cmath>

#include "FileIO.h"
#include "core/Owned.h"

namespace gfx {

namespace {

std::optional<Bytes>& displaySetting() {
    static std::optional<Bytes> profile;
    return profile;
}

void quietLcms() {
    static const bool once = [] {
        cmsSetLogErrorHandler(nullptr);
        return true;
    }();
    (void)once;
}

using Profile = core::Owned<void, cmsCloseProfile>;

Profile openRGB(const Bytes& data) {
    if (data.empty() || data.size() > (64u << 20)) return nullptr;
    Profile p(cmsOpenProfileFromMem(data.data(), cmsUInt32Number(data.size())));
    // The transforms read and write three RGB samples, so a grey or CMYK profile cannot be used.
    if (p && cmsGetColorSpace(p.get()) != cmsSigRgbData) return nullptr;
    return p;
}

}  // namespace

void ColorMatcher::setDisplayProfile(std::optional<Bytes> profile) {
    displaySetting() = std::move(profile);
}

bool ColorMatcher::setDisplayProfileFile(const std::filesystem::path& path) {
    quietLcms();
    auto data = detail::readFile(path);
    // The file must open as an RGB profile before it replaces the current one; on failure the old
    // setting stays.
    if (!data || !openRGB(*data)) return false;
    displaySetting() = std::move(data);
    return true;
}

const std::optional<Bytes>& ColorMatcher::displayProfile() { return displaySetting(); }

std::unique_ptr<ColorMatcher> ColorMatcher::toDisplay(const std::optional<Bytes>& sourceProfile) {
    const auto& display = displaySetting();
    if (!display) return nullptr;
    return create(sourceProfile, *display);
}

std::unique_ptr<ColorMatcher> ColorMatcher::create(const std::optional<Bytes>& sourceProfile,
                                                   const Bytes& destinationProfile) {
    quietLcms();
    // Without a source profile the colours count as sRGB, but a profile that is given and does not
    // open yields no matcher rather than sRGB.
    Profile src(sourceProfile ? openRGB(*sourceProfile).release() : cmsCreate_sRGBProfile());
    if (!src) return nullptr;
    Profile dst = openRGB(destinationProfile);
    if (!dst) return nullptr;
    cmsHTRANSFORM t = cmsCreateTransform(src.get(), TYPE_RGB_16, dst.get(), TYPE_RGB_16,
                                         INTENT_PERCEPTUAL, 0);
    if (!t) return nullptr;
    return std::make_unique<ColorMatcher>(Token{}, t);
}

ColorMatcher::~ColorMatcher() { cmsDeleteTransform(transform_); }

bool ColorMatcher::match(RGB16& rgb) const {
    RGB16 out{};
    cmsDoTransform(transform_, rgb.data(), out.data(), 1);
    rgb = out;
    return true;
}

Color ColorMatcher::match(const Color& color) const {
    if (color.isPattern()) return color;
    // Components lie in 0 to 1, so the product fits 16 bits; 0.5 becomes 32768.
    auto to16 = [](double v) { return std::uint16_t(std::lround(v * 65535.0)); };
    RGB16 rgb{to16(color.red()), to16(color.green()), to16(color.blue())};
    if (!match(rgb)) return color;
    double r = rgb[0] / 65535.0, g = rgb[1] / 65535.0, b = rgb[2] / 65535.0;
    return color.colorSpace() == ColorSpace::DeviceRGB
               ? Color::deviceRGB(r, g, b, color.alpha())
               : Color::calibratedRGB(r, g, b, color.alpha());
}

}  // namespace gfx
