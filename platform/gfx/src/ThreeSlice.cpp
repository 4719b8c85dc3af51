/*
 * Draws a bar from two end caps at their own size and a centre stretched or tiled over the space
 * between them, along either axis. drawThreeSlice measures the caps, places them through capPoint
 * and hands the remaining rectangle to drawCentre. Overlay pieces go on top of their base piece
 * with a separate fraction. The left piece of a vertical bar is at the bottom of the screen
 * whether or not the context is flipped.
 */
#include "gfx/ThreeSlice.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

double extent(const ImagePtr& image, bool vertical) {
    if (!image) return 0;
    return vertical ? image->size().height : image->size().width;
}

// The corner a cap's lower-left goes to: `along` from the rectangle's start on its long axis.
Point capPoint(const GraphicsContext& ctx, const Rect& rect, double along, bool vertical) {
    if (vertical) return {rect.x(), ctx.isFlipped() ? rect.maxY() - along : rect.y() + along};
    return {rect.x() + along, ctx.isFlipped() ? rect.maxY() : rect.y()};
}

void drawCap(GraphicsContext& ctx, const ImagePtr& image, Point at, const ThreeSliceOptions& o, bool overlay) {
    ctx.compositeToPoint(image, at, o.op, overlay ? o.overlayFraction : o.fraction);
}

void drawCentre(GraphicsContext& ctx, const ImagePtr& image, const Rect& area, const ThreeSliceOptions& o,
                bool overlay) {
    if (!image || area.isEmpty()) return;
    double fraction = overlay ? o.overlayFraction : o.fraction;
    if (o.centre == ThreeSliceCentre::Stretched) {
        ctx.drawInRect(image, area, {}, o.op, fraction);
        return;
    }
    const double step = extent(image, o.vertical);
    if (step <= 0) return;
    const double length = o.vertical ? area.height() : area.width();
    GraphicsStateSaver saver(ctx);
    ctx.clipToRect(area);
    // Rounding up covers a remainder with one more tile, which the clip cuts short: length 25 with
    // step 10 gives three tiles.
    const auto count = static_cast<long>(std::ceil(length / step));
    for (long i = 0; i < count; ++i) {
        Rect tile = o.vertical ? Rect{area.x(), area.y() + i * step, area.width(), step}
                               : Rect{area.x() + i * step, area.y(), step, area.height()};
        // Tiles count up from the bottom of the screen, which is maxY when flipped.
        if (o.vertical && ctx.isFlipped()) tile.origin.y = area.maxY() - (i + 1) * step;
        ctx.drawInRect(image, tile, {}, o.op, fraction);
    }
}

}  // namespace

bool drawThreeSlice(GraphicsContext& ctx, const Rect& rect, const ThreeSlice& s, const ThreeSliceOptions& o) {
    // In the other mode a missing cap has extent 0 and the centre grows into its place.
    if (o.missing == ThreeSliceMissing::DrawNothing && !(s.left && s.centre && s.right)) return false;
    const bool v = o.vertical;
    const double length = v ? rect.height() : rect.width();
    const double first = extent(s.left, v), last = extent(s.right, v);
    const ThreeSlice none;
    const ThreeSlice& over = o.overlay ? *o.overlay : none;

    const Point leftAt = capPoint(ctx, rect, 0, v);
    if (s.left) drawCap(ctx, s.left, leftAt, o, false);
    if (s.left && over.left) drawCap(ctx, over.left, leftAt, o, true);
    const Point rightAt = capPoint(ctx, rect, length - last, v);
    if (s.right) drawCap(ctx, s.right, rightAt, o, false);
    if (s.right && over.right) drawCap(ctx, over.right, rightAt, o, true);

    Rect middle = v ? Rect{rect.x(), rect.y() + first, rect.width(), length - first - last}
                    : Rect{rect.x() + first, rect.y(), length - first - last, rect.height()};
    // Flipped, the right cap sits at the smaller y, so the centre starts after last instead of
    // first.
    if (v && ctx.isFlipped()) middle.origin.y = rect.y() + last;
    drawCentre(ctx, s.centre, middle, o, false);
    if (s.centre) drawCentre(ctx, over.centre, middle, o, true);
    return true;
}

}  // namespace gfx
