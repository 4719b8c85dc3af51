/*
 * Runs a drawing callback on a fresh cairo surface, copies the result into a plain pixel buffer,
 * and cuts or mirrors such buffers into parts. A painter's callback lays a path with roundedRect,
 * fills it with fillVertical and then strokes it, all on the context's current path and source.
 * Order matters there: fillVertical leaves its gradient as the source, so a colour must be set
 * before the stroke. The parameter helpers report failures through an error string that may be
 * null.
 */
#include "SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace painting {

RGB hex(std::uint32_t v, double a) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, a};
}

void setColor(cairo_t* cr, RGB c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a 15 x 15 box asked for radius 8 gets 7.5. A negative
    // size ends up with radius 0.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Stops cairo from drawing a line from an earlier point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, RGB top, RGB bottom) {
    Pattern p(cairo_pattern_create_linear(0, y0, 0, y1));
    cairo_pattern_add_color_stop_rgba(p.get(), 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p.get(), 1, bottom.r, bottom.g, bottom.b, bottom.a);
    // The context takes its own reference to the pattern, so p may release its own on return.
    cairo_set_source(cr, p.get());
    cairo_fill_preserve(cr);
}

Picture render(int w, int h, const std::function<void(cairo_t*)>& paint) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        Context cr(cairo_create(s.get()));
        paint(cr.get());
    }
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(s.get());
    Picture pic{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // An ARGB32 pixel is one native-endian word with alpha in its top byte, so shifting
            // gives the right channels on either byte order.
            std::uint32_t px;
            std::memcpy(&px, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
            std::uint8_t* d = &pic.rgba[(std::size_t(y) * w + x) * 4];
            d[0] = std::uint8_t(px >> 16);
            d[1] = std::uint8_t(px >> 8);
            d[2] = std::uint8_t(px);
            d[3] = std::uint8_t(px >> 24);
        }
    }
    return pic;
}

Picture crop(const Picture& p, int x0, int w) {
    Picture out{w, p.height, std::vector<std::uint8_t>(std::size_t(w) * p.height * 4)};
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&out.rgba[std::size_t(y) * w * 4], &p.rgba[(std::size_t(y) * p.width + x0) * 4], std::size_t(w) * 4);
    return out;
}

Picture cropRows(const Picture& p, int y0, int h) {
    Picture out{p.width, h, std::vector<std::uint8_t>(std::size_t(p.width) * h * 4)};
    // Rows keep their full width and lie back to back, so one copy takes them all.
    std::memcpy(out.rgba.data(), &p.rgba[std::size_t(y0) * p.width * 4], out.rgba.size());
    return out;
}

Picture transpose(const Picture& p) {
    Picture out{p.height, p.width, std::vector<std::uint8_t>(p.rgba.size())};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            std::memcpy(&out.rgba[(std::size_t(x) * out.width + y) * 4], &p.rgba[(std::size_t(y) * p.width + x) * 4], 4);
    return out;
}

const char* const kMouse[4] = {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

void addParts(std::vector<PaintedImage>& out, const std::string& stem, const Picture& whole, int cap, int centre) {
    out.push_back({stem + "_LEFT", crop(whole, 0, cap)});
    out.push_back({stem + "_RIGHT", crop(whole, cap + centre, cap)});
    out.push_back({stem + "_CENTER", crop(whole, cap, centre)});
}

int intParam(const ManifestStatement& s, const char* name, int fallback, int lo, int hi, std::string* error) {
    auto v = s.param(name);
    // The fallback is returned without a range check.
    if (!v) return fallback;
    auto n = parseU32(*v);
    // A number too big for int turns negative and so fails any lower bound of 0 or more. The bound
    // must not be negative anyway, or -1 could be a valid value.
    if (!n || int(*n) < lo || int(*n) > hi) {
        if (error) *error = "line " + std::to_string(s.line) + ": " + name + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
        return -1;
    }
    return int(*n);
}

bool fail(const ManifestStatement& s, std::string* error, const std::string& why) {
    if (error) *error = "line " + std::to_string(s.line) + ": " + why;
    return false;
}

}  // namespace painting
