#pragma once
// Colour matching through lcms2: from a source ICC profile (an image's embedded one, or sRGB)
// to the display profile. The display profile is a process-wide setting; with none set there is
// nothing to match to and no matcher is made, so colours stay as they are.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace gfx {

class ColorMatcher {
public:
    using RGB16 = std::array<std::uint16_t, 3>;

    static void setDisplayProfile(std::optional<Bytes> profile);
    // Reads the profile from a file; false (and the setting unchanged) when it cannot be read or
    // is no RGB profile.
    static bool setDisplayProfileFile(const std::filesystem::path& path);
    static const std::optional<Bytes>& displayProfile();

    // From source (sRGB when none) to the display profile; null without a display profile or
    // when either profile is unusable.
    static std::unique_ptr<ColorMatcher> toDisplay(const std::optional<Bytes>& sourceProfile);
    // From source (sRGB when none) to an explicit destination profile.
    static std::unique_ptr<ColorMatcher> create(const std::optional<Bytes>& sourceProfile,
                                                const Bytes& destinationProfile);

    ~ColorMatcher();
    ColorMatcher(const ColorMatcher&) = delete;
    ColorMatcher& operator=(const ColorMatcher&) = delete;

    // Matches one colour of 16-bit components in place; false leaves it unchanged.
    bool match(RGB16& rgb) const;
    // Matches a colour's components (alpha and space kept); patterns come back unchanged.
    Color match(const Color& color) const;

private:
    struct Token {};

public:
    ColorMatcher(Token, void* transform) : transform_(transform) {}

private:
    void* transform_;
};

}  // namespace gfx
