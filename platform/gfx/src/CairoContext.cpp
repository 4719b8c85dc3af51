#include "gfx/CairoContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "PangoText.h"
#include "core/Owned.h"

namespace gfx {

namespace {

using Pattern = core::Owned<cairo_pattern_t, cairo_pattern_destroy>;

cairo_operator_t cairoOperator(CompositeOp op) {
    switch (op) {
        case CompositeOp::Clear: return CAIRO_OPERATOR_CLEAR;
        case CompositeOp::Copy: return CAIRO_OPERATOR_SOURCE;
        case CompositeOp::SourceOver: return CAIRO_OPERATOR_OVER;
        case CompositeOp::SourceIn: return CAIRO_OPERATOR_IN;
        case CompositeOp::SourceOut: return CAIRO_OPERATOR_OUT;
        case CompositeOp::SourceAtop: return CAIRO_OPERATOR_ATOP;
        case CompositeOp::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
        case CompositeOp::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case CompositeOp::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        case CompositeOp::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
        case CompositeOp::XOR: return CAIRO_OPERATOR_XOR;
        case CompositeOp::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// Where an image's point (ix, iy), y-up in the image, lands in user space when the source
// rectangle src is drawn into dst; inverted puts the image's top row at dst's minimum y.
struct ImageMapping {
    Rect dst, src;
    bool inverted;
    double userX(double ix) const { return dst.x() + (ix - src.x()) * dst.width() / src.width(); }
    double userY(double iy) const {
        double d = (iy - src.y()) * dst.height() / src.height();
        return inverted ? dst.maxY() - d : dst.y() + d;
    }
};

}  // namespace

namespace {
// The height of an image surface in user units: its pixels over its device scale.
double userHeight(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    return cairo_image_surface_get_height(surface) / (sy > 0 ? sy : 1);
}
}  // namespace

CairoContext::CairoContext(cairo_surface_t* surface) : CairoContext(surface, userHeight(surface)) {}

CairoContext::CairoContext(cairo_surface_t* surface, double baseHeight)
    // Without a surface cairo hands out a context in an error state that ignores every call.
    : cr_(cairo_create(surface)), baseHeight_(baseHeight) {
    // The one place where y-up becomes cairo's y-down.
    cairo_translate(cr_.get(), 0, baseHeight_);
    cairo_scale(cr_.get(), 1, -1);
}

void CairoContext::save() {
    cairo_save(cr_.get());
    saved_.push_back(state_);
}

void CairoContext::restore() {
    // An unbalanced restore is ignored rather than underflowing cairo's own stack.
    if (saved_.empty()) return;
    cairo_restore(cr_.get());
    state_ = saved_.back();
    saved_.pop_back();
}

void CairoContext::translate(double dx, double dy) { cairo_translate(cr_.get(), dx, dy); }

void CairoContext::flip(double height) {
    cairo_translate(cr_.get(), 0, height);
    cairo_scale(cr_.get(), 1, -1);
    state_.flipped = !state_.flipped;
}

void CairoContext::setAntialias(bool on) {
    cairo_set_antialias(cr_.get(), on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CairoContext::setSource(const Color& color) {
    if (!color.isPattern()) {
        cairo_set_source_rgba(cr_.get(), color.red(), color.green(), color.blue(), color.alpha());
        return;
    }
    // Pattern tiles sit upright on a grid anchored at the bottom-left corner of the surface,
    // whatever the current transform, so neighbouring views continue each other's pattern.
    const Image& image = *color.patternImage();
    Pattern p(cairo_pattern_create_for_surface(image.surface()));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    double shift = std::fmod(baseHeight_, double(image.pixelHeight()));
    cairo_matrix_init_translate(&m, 0, double(image.pixelHeight()) - shift);
    cairo_pattern_set_matrix(p.get(), &m);
    cairo_matrix_t user;
    cairo_get_matrix(cr_.get(), &user);
    cairo_identity_matrix(cr_.get());
    cairo_set_source(cr_.get(), p.get());
    cairo_set_matrix(cr_.get(), &user);
}

bool CairoContext::onPixelGrid(const Rect& rect) const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_.get(), &m);
    if (m.xy != 0 || m.yx != 0) return false;
    cairo_surface_t* target = cairo_get_target(cr_.get());
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr_.get(), &x0, &y0);
    cairo_user_to_device(cr_.get(), &x1, &y1);
    auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e9; };
    return whole(sx) && whole(sy) && whole(ox) && whole(oy) && whole(x0) && whole(y0) &&
           whole(x1) && whole(y1);
}

bool CairoContext::fillsOnGrid(CompositeOp op, std::initializer_list<Rect> rects) {
    // On whole pixels, filling the rectangles covers exactly what clipping to them and painting
    // does, without a clip to set up and take down. Operators that act outside the shape still
    // need the clip.
    if (state_.clipOffGrid || (op != CompositeOp::Copy && op != CompositeOp::SourceOver))
        return false;
    for (const Rect& r : rects)
        if (!onPixelGrid(r)) return false;
    cairo_new_path(cr_.get());
    for (const Rect& r : rects) cairo_rectangle(cr_.get(), r.x(), r.y(), r.width(), r.height());
    setSource(state_.fill);
    cairo_set_operator(cr_.get(), cairoOperator(op));
    cairo_fill(cr_.get());
    // Do not keep a pattern's image alive through the context's source.
    if (state_.fill.isPattern()) cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    return true;
}

void CairoContext::doFillRect(const Rect& rect, CompositeOp op) {
    if (rect.isEmpty() || !finiteRect(rect)) return;
    if (fillsOnGrid(op, {rect})) return;
    cairo_save(cr_.get());
    cairo_rectangle(cr_.get(), rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_.get());
    setSource(state_.fill);
    cairo_set_operator(cr_.get(), cairoOperator(op));
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
}

void CairoContext::doFrameRect(const Rect& rect, double width, CompositeOp op) {
    if (rect.isEmpty() || !finiteRect(rect) || !(width > 0)) return;
    Rect inner = rect.inset(width, width);
    if (inner.isEmpty() ? fillsOnGrid(op, {rect}) : frameOnGrid(rect, inner, op)) return;
    cairo_save(cr_.get());
    cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr_.get(), rect.x(), rect.y(), rect.width(), rect.height());
    if (!inner.isEmpty()) cairo_rectangle(cr_.get(), inner.x(), inner.y(), inner.width(), inner.height());
    cairo_clip(cr_.get());
    setSource(state_.fill);
    cairo_set_operator(cr_.get(), cairoOperator(op));
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
}

bool CairoContext::frameOnGrid(const Rect& outer, const Rect& inner, CompositeOp op) {
    cairo_fill_rule_t rule = cairo_get_fill_rule(cr_.get());
    cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_EVEN_ODD);
    bool done = fillsOnGrid(op, {outer, inner});
    cairo_set_fill_rule(cr_.get(), rule);
    return done;
}

void CairoContext::clipToRect(const Rect& rect) {
    if (rect.isEmpty() || !finiteRect(rect)) {
        cairo_rectangle(cr_.get(), 0, 0, 0, 0);
    } else {
        if (!onPixelGrid(rect)) state_.clipOffGrid = true;
        cairo_rectangle(cr_.get(), rect.x(), rect.y(), rect.width(), rect.height());
    }
    cairo_clip(cr_.get());
}

void CairoContext::appendPath(const Path& path) {
    cairo_new_path(cr_.get());
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case Path::Kind::MoveTo: cairo_move_to(cr_.get(), e.point.x, e.point.y); break;
            case Path::Kind::LineTo: cairo_line_to(cr_.get(), e.point.x, e.point.y); break;
            case Path::Kind::CurveTo:
                cairo_curve_to(cr_.get(), e.control1.x, e.control1.y, e.control2.x, e.control2.y,
                               e.point.x, e.point.y);
                break;
            case Path::Kind::Close: cairo_close_path(cr_.get()); break;
        }
    }
    cairo_set_fill_rule(cr_.get(), path.windingRule() == WindingRule::EvenOdd
                                 ? CAIRO_FILL_RULE_EVEN_ODD
                                 : CAIRO_FILL_RULE_WINDING);
}

// Fills and strokes leave cairo's source, operator, fill rule and line width behind instead of
// saving and restoring its state around each: every drawing call here sets what it uses.
void CairoContext::fillPath(const Path& path) {
    if (path.isEmpty()) return;
    appendPath(path);
    setSource(state_.fill);
    cairo_set_operator(cr_.get(), cairoOperator(state_.op));
    cairo_fill(cr_.get());
    if (state_.fill.isPattern()) cairo_set_source_rgb(cr_.get(), 0, 0, 0);
}

void CairoContext::strokePath(const Path& path) {
    if (path.isEmpty() || !(path.lineWidth() > 0)) return;
    appendPath(path);
    cairo_set_line_width(cr_.get(), path.lineWidth());
    setSource(state_.stroke);
    cairo_set_operator(cr_.get(), cairoOperator(state_.op));
    cairo_stroke(cr_.get());
    if (state_.stroke.isPattern()) cairo_set_source_rgb(cr_.get(), 0, 0, 0);
}

void CairoContext::addClip(const Path& path) {
    state_.clipOffGrid = true;  // a path may run anywhere
    appendPath(path);
    cairo_clip(cr_.get());
}

void CairoContext::doCompositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                                    CompositeOp op, double fraction) {
    if (!image) return;
    Rect src = fromRect.isZero() ? image->bounds() : fromRect;
    // Upright at the source's own size with the point as the lower-left corner on screen: in a
    // flipped context "up" is towards smaller y.
    double top = state_.flipped ? point.y - src.height() : point.y;
    paintImage(*image, {point.x, top, src.width(), src.height()}, src, state_.flipped, op,
               fraction);
}

void CairoContext::doDrawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect,
                              CompositeOp op, double fraction, bool imageFlipped) {
    if (!image) return;
    Rect src = fromRect.isZero() ? image->bounds() : fromRect;
    // A flipped image measures its source rectangle from its top edge.
    if (imageFlipped) src.origin.y = image->pixelHeight() - src.maxY();
    paintImage(*image, rect, src, imageFlipped, op, fraction);
}

void CairoContext::paintImage(const Image& image, Rect dst, Rect src, bool inverted,
                              CompositeOp op, double fraction) {
    if (dst.isEmpty() || src.isEmpty() || !finiteRect(dst) || !finiteRect(src)) return;
    if (!(fraction > 0)) return;
    fraction = std::min(fraction, 1.0);
    // Only the part of the source inside the image is drawn, into the matching part of dst.
    Rect inside = src.intersection(image.bounds());
    if (inside.isEmpty()) return;
    if (inside != src) {
        ImageMapping map{dst, src, inverted};
        double x0 = map.userX(inside.minX()), x1 = map.userX(inside.maxX());
        double y0 = map.userY(inside.minY()), y1 = map.userY(inside.maxY());
        dst = Rect(x0, std::min(y0, y1), x1 - x0, std::abs(y1 - y0));
        src = inside;
        if (dst.isEmpty()) return;
    }

    const bool whole = src == image.bounds();
    SurfaceHandle part;
    if (!whole) {
        part.reset(cairo_surface_create_for_rectangle(image.surface(), src.x(),
                                                      image.pixelHeight() - src.maxY(), src.width(),
                                                      src.height()));
    }
    cairo_surface_t* source = whole ? image.surface() : part.get();
    // User space to pattern space (the source's pixels, rows from the top).
    double sx = src.width() / dst.width(), sy = src.height() / dst.height();
    cairo_matrix_t m;
    if (inverted) {
        cairo_matrix_init(&m, sx, 0, 0, sy, -dst.x() * sx, -dst.y() * sy);
    } else {
        cairo_matrix_init(&m, sx, 0, 0, -sy, -dst.x() * sx, dst.maxY() * sy);
    }
    Pattern pattern(cairo_pattern_create_for_surface(source));
    cairo_pattern_set_matrix(pattern.get(), &m);
    // Padding keeps stretched edges opaque up to dst's border instead of fading out; unscaled
    // drawing needs none and stays on pixman's fastest path. A surface of more than one pixel per
    // point (a high-resolution display) stretches every image.
    double deviceX = 1, deviceY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr_.get()), &deviceX, &deviceY);
    if (sx != 1 || sy != 1 || deviceX != 1 || deviceY != 1) cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);

    const bool unbounded = op == CompositeOp::SourceIn || op == CompositeOp::SourceOut ||
                           op == CompositeOp::DestinationIn ||
                           op == CompositeOp::DestinationAtop;
    if (!unbounded && fraction == 1) {
        // The common case: fill the rectangle with the image, no clip to push and pop.
        cairo_set_source(cr_.get(), pattern.get());
        cairo_set_operator(cr_.get(), cairoOperator(op));
        cairo_rectangle(cr_.get(), dst.x(), dst.y(), dst.width(), dst.height());
        cairo_fill(cr_.get());
        // Do not keep the image's surface alive through the context's source.
        cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    } else {
        // Operators that act outside the shape are kept to dst by a clip.
        cairo_save(cr_.get());
        cairo_rectangle(cr_.get(), dst.x(), dst.y(), dst.width(), dst.height());
        cairo_clip(cr_.get());
        if (op == CompositeOp::Copy) {
            // Copy at a fraction leaves the source at that opacity, not a mix with what was
            // there.
            cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr_.get());
            op = CompositeOp::SourceOver;
        }
        cairo_set_source(cr_.get(), pattern.get());
        cairo_set_operator(cr_.get(), cairoOperator(op));
        cairo_paint_with_alpha(cr_.get(), fraction);
        cairo_restore(cr_.get());
    }
}

void CairoContext::drawString(std::string_view text, Point point,
                              const TextAttributes& attributes) {
    Size size = pangoTextMeasurer().measure(text, attributes);
    drawText(text, {point.x, point.y, size.width, size.height}, false, attributes);
}

void CairoContext::drawStringInRect(std::string_view text, const Rect& rect,
                                    const TextAttributes& attributes) {
    if (rect.isEmpty() || !finiteRect(rect)) return;
    drawText(text, rect, true, attributes);
}

void CairoContext::drawText(std::string_view text, const Rect& box, bool inRect,
                            const TextAttributes& attributes) {
    if (text.empty()) return;
    cairo_save(cr_.get());
    if (inRect) {
        cairo_rectangle(cr_.get(), box.x(), box.y(), box.width(), box.height());
        cairo_clip(cr_.get());
    }
    // The box's top-left corner on screen: the larger y when y is up, the smaller when flipped.
    double tx = box.x(), ty = state_.flipped ? box.minY() : box.maxY();
    cairo_user_to_device(cr_.get(), &tx, &ty);
    cairo_identity_matrix(cr_.get());
    Color color = attributes.color.value_or(Color::black());
    if (color.isPattern()) color = Color::black();
    cairo_set_source_rgba(cr_.get(), color.red(), color.green(), color.blue(), color.alpha());
    cairo_set_operator(cr_.get(), cairoOperator(state_.op));
    detail::showText(cr_.get(), text, attributes, inRect ? box.width() : -1, tx, ty);
    cairo_restore(cr_.get());
}

}  // namespace gfx
