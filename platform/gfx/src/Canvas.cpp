/*
 * Makes a cairo surface to draw on and hands out copies of what has been drawn, so later drawing
 * does not change an image() already taken.
 */
#include "gfx/Canvas.h"

#include <cairo.h>

#include <cmath>

#include "Surfaces.h"

namespace gfx {

std::unique_ptr<Canvas> Canvas::create(Size size, ColorSpace space) {
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    if (size.width > 32768 || size.height > 32768) return nullptr;
    // Part pixels round up: a width of 10.5 gets 11 pixels, while size_ keeps 10.5.
    int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    SurfaceHandle s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::make_unique<Canvas>(Token{}, std::move(s), size, space);
}

// surface_ has to be declared before context_, which is built from it.
Canvas::Canvas(Token, SurfaceHandle surface, Size size, ColorSpace space)
    : surface_(std::move(surface)),
      context_(std::make_unique<CairoContext>(surface_.get())),
      size_(size),
      space_(space) {}

ImagePtr Canvas::image() const {
    return Image::adoptSurface(detail::copyToARGB32(surface_.get()), space_, icc_);
}

}  // namespace gfx
