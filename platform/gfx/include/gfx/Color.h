#pragma once
// Colours as values: calibrated or device RGB with alpha, or a pattern made from an image.
// Where the layers above may hold "no colour", they use std::optional<Color>.

#include <memory>
#include <optional>

namespace gfx {

class Image;

enum class ColorSpace { CalibratedRGB, DeviceRGB, Pattern };

class Color {
public:
    // Components are clamped to 0..1. Defaults to opaque black.
    Color() = default;
    static Color calibratedRGB(double r, double g, double b, double a = 1.0);
    static Color deviceRGB(double r, double g, double b, double a = 1.0);
    static Color black() { return calibratedRGB(0, 0, 0); }
    static Color white() { return calibratedRGB(1, 1, 1); }
    static Color clear() { return calibratedRGB(0, 0, 0, 0); }
    // A colour that paints the image as tiles; no colour when there is no image.
    static std::optional<Color> pattern(std::shared_ptr<const Image> image);

    ColorSpace colorSpace() const { return space_; }
    bool isPattern() const { return space_ == ColorSpace::Pattern; }
    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    Color withAlpha(double a) const;
    // Mixes this colour toward other by fraction (0 gives this one, 1 the other; clamped), every
    // component including alpha, in this colour's space. A pattern on either side has no
    // components to mix, so there is no result.
    std::optional<Color> blended(double fraction, const Color& other) const;

    friend bool operator==(const Color&, const Color&) = default;

private:
    Color(ColorSpace s, double r, double g, double b, double a);

    ColorSpace space_ = ColorSpace::CalibratedRGB;
    double r_ = 0, g_ = 0, b_ = 0, a_ = 1;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace gfx
