#include "gfx/Canvas.h"

#include <cairo.h>

#include <cmath>

namespace gfx {

std::unique_ptr<Canvas> Canvas::create(Size size, ColorSpace space) {
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    if (size.width > 32768 || size.height > 32768) return nullptr;
    int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::make_unique<Canvas>(Token{}, s, size, space);
}

Canvas::Canvas(Token, cairo_surface_t* surface, Size size, ColorSpace space)
    : surface_(surface),
      context_(std::make_unique<CairoContext>(surface)),
      size_(size),
      space_(space) {}

Canvas::~Canvas() {
    context_.reset();
    cairo_surface_destroy(surface_);
}

ImagePtr Canvas::image() const {
    cairo_surface_flush(surface_);
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::adoptSurface(copy, space_, icc_);
}

}  // namespace gfx
