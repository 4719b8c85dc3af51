/*
 * Places an image inside a cell's frame and draws it there, with an optional border.
 * imageRectForFrame() settles size and position, and drawWithFrame() clips to the frame because an
 * unscaled image may be larger.
 */
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

bool ImageCell::initWithCoder(Coder& c) {
    if (!Cell::initWithCoder(c)) return false;
    // The clamp keeps a number from the description within the range the cast expects.
    if (c.has("imageScaling")) scaling_ = ImageScaling(std::clamp<long>(c.integer("imageScaling"), 0, 3));
    if (c.has("imageFrameStyle")) frameStyle_ = ImageFrameStyle(std::clamp<long>(c.integer("imageFrameStyle"), 0, 4));
    return true;
}

gfx::Rect ImageCell::imageRectForFrame(const gfx::Rect& frame) const {
    if (!image()) return {};
    // A border takes 3 units from each side of the room for the image.
    gfx::Rect f = frameStyle_ == ImageFrameStyle::None ? frame : frame.inset(3, 3);
    gfx::Size s = image()->size();
    if (s.width <= 0 || s.height <= 0 || f.isEmpty()) return {};
    double w = s.width, h = s.height;
    switch (scaling_) {
    case ImageScaling::AxesIndependently:
        return f;
    case ImageScaling::ProportionallyDown:
        if (w <= f.width() && h <= f.height()) break;
        [[fallthrough]];
    case ImageScaling::ProportionallyUpOrDown: {
        // The smaller ratio lets both sides fit: 200 by 100 in a 100 by 100 frame gives k 0.5 and
        // a 100 by 50 image, placed 25 from the edge.
        double k = std::min(f.width() / w, f.height() / h);
        w *= k;
        h *= k;
        break;
    }
    case ImageScaling::None:
        break;
    }
    // Rounded down so that centring adds no half units. An oversized image gets a negative offset
    // and overhangs evenly.
    return {f.x() + std::floor((f.width() - w) / 2), f.y() + std::floor((f.height() - h) / 2), w, h};
}

void ImageCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    if (frameStyle_ != ImageFrameStyle::None) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.55, 0.55, 0.55));
        ctx.frameRect(frame);
    }
    gfx::Rect r = imageRectForFrame(frame);
    if (r.isEmpty()) return;
    gfx::GraphicsStateSaver saver(ctx);
    ctx.clipToRect(frame);
    // Drawn upright in flipped views too: the image is told the view is flipped.
    ctx.drawInRect(image(), r, gfx::Rect(), gfx::CompositeOp::SourceOver, 1.0, view.isFlipped());
}

}  // namespace ui
