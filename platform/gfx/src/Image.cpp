/*
 * Decodes, holds and encodes pictures, kept as premultiplied ARGB32 cairo surfaces. fromFile()
 * reads bytes, fromData() picks PNG or TIFF, and both routes end in adoptSurface(), which checks
 * the surface before it becomes a shared const Image. On the way out bitmap() unpacks the pixels
 * for TIFF, while PNG is written straight from the surface. The colour profile comes in and goes
 * out with bitmaps, so it survives TIFF but not PNG.
 */
#include "gfx/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "FileIO.h"
#include "Surfaces.h"
#include "gfx/Tiff.h"

namespace gfx {

namespace {

// The largest side a bitmap may have, so that every image can give its bitmap back.
constexpr int kMaxImageSide = 1 << 15;

// Rounds to the nearest 8-bit value: 128 gives 0 and 129 gives 1. The bytes are copied because p
// need not be aligned for 16 bits.
std::uint8_t reduce16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return std::uint8_t((v * 255u + 32767u) / 65535u);
}

struct PngReader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // pos never passes the end, so the subtraction cannot wrap. Data that stops early becomes a
    // cairo error, which fromPNGData() turns into no image.
    if (length > r->data.size() - r->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data.data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writePng(void* closure, const unsigned char* in, unsigned int length) {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), in, in + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

SurfaceHandle detail::copyToARGB32(cairo_surface_t* source) {
    cairo_surface_flush(source);
    SurfaceHandle copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source),
                                                  cairo_image_surface_get_height(source)));
    // The failed surface goes back as it is; adoptSurface() refuses it by its status.
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return copy;
    CairoHandle cr(cairo_create(copy.get()));
    cairo_set_source_surface(cr.get(), source, 0, 0);
    // Replaces the new pixels outright, alpha included, with no blending.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return copy;
}

// The sizes are read from surface_ because the parameter has been moved from by then; surface_
// must therefore be declared before them.
Image::Image(Token, SurfaceHandle surface, ColorSpace space, std::optional<Bytes> icc)
    : surface_(std::move(surface)),
      width_(cairo_image_surface_get_width(surface_.get())),
      height_(cairo_image_surface_get_height(surface_.get())),
      space_(space),
      icc_(std::move(icc)) {}

ImagePtr Image::adoptSurface(SurfaceHandle surface, ColorSpace space,
                             std::optional<Bytes> iccProfile) {
    cairo_surface_t* s = surface.get();
    if (!s) return nullptr;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_width(s) <= 0 || cairo_image_surface_get_height(s) <= 0 ||
        cairo_image_surface_get_width(s) > kMaxImageSide ||
        cairo_image_surface_get_height(s) > kMaxImageSide) {
        return nullptr;
    }
    // Bitmap::create() refuses the Pattern space, so an image labelled that way could not give a
    // bitmap.
    if (space == ColorSpace::Pattern) space = ColorSpace::CalibratedRGB;
    // pixel() and bitmap() read the memory directly, so pending drawing has to be in it.
    cairo_surface_flush(s);
    return std::make_shared<const Image>(Token{}, std::move(surface), space, std::move(iccProfile));
}

ImagePtr Image::fromBitmap(const Bitmap& bitmap) {
    SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    const int bytesPerSample = bitmap.bitsPerSample() / 8;
    const int step = bitmap.samplesPerPixel() * bytesPerSample;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* src = bitmap.row(y);
        // cairo chooses the stride, so rows are found by it and not by the width.
        auto* out = reinterpret_cast<std::uint32_t*>(dst + std::size_t(y) * stride);
        for (int x = 0; x < bitmap.width(); ++x, src += step) {
            std::uint32_t r, g, b, a = 255;
            if (bytesPerSample == 1) {
                r = src[0], g = src[1], b = src[2];
                if (bitmap.hasAlpha()) a = src[3];
            } else {
                r = reduce16(src), g = reduce16(src + 2), b = reduce16(src + 4);
                if (bitmap.hasAlpha()) a = reduce16(src + 6);
            }
            // Colour above alpha is not a premultiplied pixel; cairo would overflow on it.
            r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            // The pixel is one native-endian word with alpha in the top byte. A red of 200 at
            // alpha 128 has been cut to 128, so without green or blue the word is 0x80800000.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written directly, so cairo has to drop anything it cached from them.
    cairo_surface_mark_dirty(s.get());
    return adoptSurface(std::move(s), bitmap.colorSpace(), bitmap.iccProfile());
}

ImagePtr Image::fromTIFFData(std::span<const std::uint8_t> data) {
    auto bitmap = readTIFF(data);
    return bitmap ? fromBitmap(*bitmap) : nullptr;
}

ImagePtr Image::fromPNGData(std::span<const std::uint8_t> data) {
    PngReader reader{data};
    SurfaceHandle s(cairo_image_surface_create_from_png_stream(readPng, &reader));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // cairo picks the format from the PNG, so an opaque one may arrive without an alpha channel
    // and needs converting.
    if (cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_ARGB32) return adoptSurface(std::move(s));
    return adoptSurface(detail::copyToARGB32(s.get()));
}

ImagePtr Image::fromData(std::span<const std::uint8_t> data) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
    // Four bytes decide; whatever is not PNG is tried as TIFF, which gives no image when it cannot
    // be read.
    if (data.size() >= 4 && std::memcmp(data.data(), png, 4) == 0) return fromPNGData(data);
    return fromTIFFData(data);
}

ImagePtr Image::fromFile(const std::filesystem::path& path) {
    auto bytes = detail::readFile(path);
    return bytes ? fromData(*bytes) : nullptr;
}

Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const unsigned char* d = cairo_image_surface_get_data(surface_.get());
    std::uint32_t v;
    std::memcpy(&v, d + std::size_t(y) * cairo_image_surface_get_stride(surface_.get()) + 4 * x, 4);
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), std::uint8_t(v >> 24)};
}

Bitmap Image::bitmap() const {
    Bitmap b = *Bitmap::createRGBA(width_, height_, space_);
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface_.get()));
    for (int y = 0; y < height_; ++y) {
        const unsigned char* in = data + std::size_t(y) * stride;
        std::uint8_t* out = b.row(y);
        for (int x = 0; x < width_; ++x, in += 4, out += 4) {
            std::uint32_t v;
            std::memcpy(&v, in, 4);
            // The word's byte order depends on the machine, while the bitmap needs R, G, B, A in
            // memory: 0x80402010 becomes 64, 32, 16, 128.
            out[0] = std::uint8_t(v >> 16), out[1] = std::uint8_t(v >> 8), out[2] = std::uint8_t(v);
            out[3] = std::uint8_t(v >> 24);
        }
    }
    b.setIccProfile(icc_);
    return b;
}

std::optional<Bytes> Image::tiffRepresentation() const { return gfx::writeTIFF(bitmap()); }

std::optional<Bytes> Image::pngRepresentation() const {
    Bytes out;
    if (cairo_surface_write_to_png_stream(surface_.get(), writePng, &out) != CAIRO_STATUS_SUCCESS) {
        // out may already hold part of a file here, so it is dropped.
        return std::nullopt;
    }
    return out;
}

bool Image::writeTIFF(const std::filesystem::path& path) const {
    auto data = tiffRepresentation();
    // The picture is encoded in full first, so a failed encoding leaves the file at path
    // untouched.
    return data && detail::writeFileAtomically(path, *data);
}

bool Image::writePNG(const std::filesystem::path& path) const {
    auto data = pngRepresentation();
    return data && detail::writeFileAtomically(path, *data);
}

}  // namespace gfx
