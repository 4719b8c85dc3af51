/*
 * Draws an image unscaled by giving drawInRect() a rectangle at the point, sized like fromRect or,
 * when that is zero, like the whole image.
 */
#include "gfx/GraphicsContext.h"

namespace gfx {

void GraphicsContext::drawAtPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                                  CompositeOp op, double fraction, bool imageFlipped) {
    if (!image) return;
    Size size = fromRect.isZero() ? image->size() : fromRect.size;
    drawInRect(image, Rect(point, size), fromRect, op, fraction, imageFlipped);
}

}  // namespace gfx
