// Window: the dirty rectangle, painting into the backing store, and reading its pixels.
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "WindowBacking.h"
#include "gfx/CairoContext.h"
#include "gfx/Path.h"
#include "gfx/Text.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/ScrollView.h"

namespace ui {

void Window::setViewsNeedDisplay(const gfx::Rect& r) {
    // Damage outside the window is cut off, and what is left is kept as one rectangle: two 10 x 10
    // corners at (0, 0) and (90, 90) of a 100 x 100 window mark the whole window.
    gfx::Rect clipped = r.intersection({0, 0, frame_.width(), frame_.height()});
    dirty_ = dirty_.unionWith(clipped);
}

void Window::ensureBacking() {
    const double scale = backingScaleFactor();
    // Rounding up leaves room for a partly covered last pixel: 100.5 points at scale 1.5 are
    // 150.75, so 151 pixels. An empty frame still gets a 1 x 1 surface.
    int w = std::max(1, int(std::ceil(frame_.width() * scale)));
    int h = std::max(1, int(std::ceil(frame_.height() * scale)));
    if (backingStore_ && cairo_image_surface_get_width(backingStore_->surface.get()) == w &&
        cairo_image_surface_get_height(backingStore_->surface.get()) == h)
        return;
    backingStore_ = std::make_unique<Backing>();
    backingStore_->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // The views draw in points; cairo puts each of them on scale x scale device pixels, so that
    // text and paths are drawn at the display's resolution rather than enlarged afterwards.
    cairo_surface_set_device_scale(backingStore_->surface.get(), scale, scale);
    // The new surface starts out transparent, with nothing of the old one carried over, so the
    // whole window has to be painted again.
    dirty_ = {0, 0, frame_.width(), frame_.height()};
}

void Window::display() {
    setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
    displayIfNeeded();
}

// --- the focus ring ------------------------------------------------------------------------------

namespace {
// The ring is a line this wide, this far outside the view it surrounds.
constexpr double kRingWidth = 2;
constexpr double kRingGap = 1;

std::optional<gfx::Color>& ringColour() {
    static std::optional<gfx::Color> colour;
    return colour;
}
}  // namespace

gfx::Color Window::focusRingColor() {
    return ringColour().value_or(gfx::Color::calibratedRGB(0.23, 0.47, 0.85));
}

void Window::setFocusRingColor(std::optional<gfx::Color> color) {
    // The colour comes again at every skin change: the one already set repaints nothing.
    if (ringColour() == color) return;
    ringColour() = std::move(color);
    for (auto& w : Application::shared().windows()) w->focusRingMayHaveMoved();
}

std::shared_ptr<View> Window::focusRingView() const {
    if (!visible_ || !isKeyWindow()) return nullptr;
    auto v = keyView();
    if (!v || v->window() != this || v->focusRingType() == FocusRingType::None || !v->canBecomeKeyView()) return nullptr;
    // What shows of a document is its scroll view: the ring goes round that.
    if (auto scroll = v->enclosingScrollView(); scroll && scroll->documentView() == v) return scroll;
    return v;
}

gfx::Rect Window::focusRingRect() const {
    auto v = focusRingView();
    if (!v || v->visibleRect().isEmpty()) return {};
    const double out = kRingGap + kRingWidth;
    // A null target view means window coordinates, and a negative inset grows the rectangle: a
    // view at (10, 10) of 100 x 20 gives (7, 7) and 106 x 26.
    return v->convertRectToView(v->bounds(), nullptr).inset(-out, -out);
}

void Window::focusRingMayHaveMoved() {
    setViewsNeedDisplay(drawnFocusRing_);
    setViewsNeedDisplay(focusRingRect());
}

void Window::drawFocusRing(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    // Recorded even when nothing is drawn, since displayIfNeeded compares it with the current ring
    // to find out whether the ring moved.
    drawnFocusRing_ = focusRingRect();
    if (drawnFocusRing_.isEmpty() || !drawnFocusRing_.intersects(dirty)) return;
    gfx::GraphicsStateSaver saver(ctx);
    ctx.clipToRect(dirty);
    ctx.setStrokeColor(focusRingColor());
    ctx.setCompositeOp(gfx::CompositeOp::SourceOver);
    const double half = kRingWidth / 2;
    // A stroke lies half on each side of its path. For a view whose left edge is at 10 the ring
    // rectangle starts at 7 and the path at 8, so the line covers 7 to 9 and leaves the gap of 1.
    auto ring = gfx::Path::roundedRect(drawnFocusRing_.inset(half, half), 3, 3);
    ring.setLineWidth(kRingWidth);
    ctx.strokePath(ring);
}

void Window::displayIfNeeded() {
    // A view that asks for display while it is being drawn gets nothing here; its damage stays in
    // dirty_ for the next call.
    if (painting_) return;
    ensureBacking();
    // A ring that moved since it was drawn is painted over where it was and drawn where it is.
    if (!dirty_.isEmpty() && focusRingRect() != drawnFocusRing_) focusRingMayHaveMoved();
    if (dirty_.isEmpty()) return;
    auto self = sharedAs<Window>();
    painting_ = true;
    gfx::Rect dirty = dirty_;
    // Emptied before the views draw, so that damage they report while drawing is kept for the next
    // pass.
    dirty_ = {};
    {
        gfx::CairoContext ctx(backingStore_->surface.get());
        {
            gfx::GraphicsStateSaver saver(ctx);
            ctx.clipToRect(dirty);
            ctx.setFillColor(opaque_ ? background_.withAlpha(1.0) : background_);
            // Copy replaces the old pixels; a translucent background blended over them would build
            // up with each repaint.
            ctx.fillRect(dirty, gfx::CompositeOp::Copy);
        }
        if (contentView_) contentView_->drawTree(ctx, dirty);
        if (strip_) strip_->drawTree(ctx, dirty);
        drawFocusRing(ctx, dirty);
        if (!visibleToolTip_.empty()) {
            gfx::TextAttributes attrs;
            attrs.font = gfx::Font::systemFont(11);
            gfx::Size ts = gfx::textMeasurer().measure(visibleToolTip_, attrs);
            // The y axis points up, so the tip hangs below the pointer: with the pointer at y 100
            // and text 14 high it spans 64 to 82. At y 20 it would start at -16, so it moves above
            // the pointer, to 24.
            gfx::Rect tip{lastMouse_.x, lastMouse_.y - ts.height - 22, ts.width + 8, ts.height + 4};
            if (tip.minY() < 0) tip.origin.y = lastMouse_.y + 4;
            if (tip.maxX() > frame_.width()) tip.origin.x = std::max(0.0, frame_.width() - tip.width());
            ctx.setFillColor(gfx::Color::calibratedRGB(1, 1, 0.8));
            ctx.fillRect(tip, gfx::CompositeOp::Copy);
            ctx.setFillColor(gfx::Color::calibratedRGB(0.4, 0.4, 0.4));
            ctx.frameRect(tip, 1.0, gfx::CompositeOp::Copy);
            ctx.drawString(visibleToolTip_, {tip.x() + 4, tip.y() + 2}, attrs);
        }
    }
    // Cairo may hold drawing back; the bytes handed to present are complete only after a flush.
    cairo_surface_flush(backingStore_->surface.get());
    painting_ = false;
    if (backendWindow_ && visible_)
        backendWindow_->present(pixels(), pixelWidth(), pixelHeight(), stride());
}

int Window::pixelWidth() const {
    return backingStore_ ? cairo_image_surface_get_width(backingStore_->surface.get()) : 0;
}
int Window::pixelHeight() const {
    return backingStore_ ? cairo_image_surface_get_height(backingStore_->surface.get()) : 0;
}
int Window::stride() const {
    return backingStore_ ? cairo_image_surface_get_stride(backingStore_->surface.get()) : 0;
}
const std::uint8_t* Window::pixels() const {
    return backingStore_ ? cairo_image_surface_get_data(backingStore_->surface.get()) : nullptr;
}

std::uint32_t Window::pixelAt(int x, int y) const {
    if (!backingStore_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
    // y counts from the bottom while the surface stores its top row first: in a surface 100 pixels
    // high, y 0 reads row 99.
    int row = pixelHeight() - 1 - y;
    const std::uint8_t* p = pixels() + std::ptrdiff_t(row) * stride() + std::ptrdiff_t(x) * 4;
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool Window::writePNG(const std::string& path) const {
    if (!backingStore_) return false;
    return cairo_surface_write_to_png(backingStore_->surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
