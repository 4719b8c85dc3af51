#pragma once
// An immutable image backed by a cairo ARGB32 surface (premultiplied, host-endian 32-bit
// pixels). Images are shared as ImagePtr; a null ImagePtr is "no image" and draws nothing.
// The size in points equals the size in pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "gfx/Bitmap.h"
#include "gfx/CairoHandles.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // Copies the pixels; keeps the bitmap's colour-space tag and ICC profile.
    static ImagePtr fromBitmap(const Bitmap& bitmap);
    // Takes over an ARGB32 image surface that nobody draws into any more; null (the surface
    // released) for anything else.
    static ImagePtr adoptSurface(SurfaceHandle surface,
                                 ColorSpace space = ColorSpace::CalibratedRGB,
                                 std::optional<Bytes> iccProfile = std::nullopt);

    static ImagePtr fromTIFFData(std::span<const std::uint8_t> data);
    static ImagePtr fromPNGData(std::span<const std::uint8_t> data);
    // TIFF or PNG, told apart by their first bytes.
    static ImagePtr fromData(std::span<const std::uint8_t> data);
    static ImagePtr fromFile(const std::filesystem::path& path);

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const { return {double(width_), double(height_)}; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    Rect bounds() const { return {0, 0, double(width_), double(height_)}; }
    ColorSpace colorSpace() const { return space_; }
    const std::optional<Bytes>& iccProfile() const { return icc_; }

    // x from the left, y from the top row; transparent black outside the image.
    Pixel pixel(int x, int y) const;
    // An 8-bit RGBA copy with this image's colour-space tag and ICC profile.
    Bitmap bitmap() const;

    std::optional<Bytes> tiffRepresentation() const;
    std::optional<Bytes> pngRepresentation() const;
    // Written through a temporary file in the same folder and renamed into place.
    bool writeTIFF(const std::filesystem::path& path) const;
    bool writePNG(const std::filesystem::path& path) const;

    // For the drawing contexts; the surface must not be drawn into.
    cairo_surface_t* surface() const { return surface_.get(); }

private:
    struct Token {};

public:
    Image(Token, SurfaceHandle surface, ColorSpace space, std::optional<Bytes> icc);

private:
    SurfaceHandle surface_;
    int width_;
    int height_;
    ColorSpace space_;
    std::optional<Bytes> icc_;
};

}  // namespace gfx
