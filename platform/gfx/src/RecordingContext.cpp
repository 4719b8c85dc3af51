/*
 * Turns graphics calls into a list of DrawCall entries that can be inspected afterwards. An
 * operation first calls log, which appends an entry stamped with the current state, and then fills
 * in the fields its kind needs. translate and flip also change state_, the running offset and
 * vertical sign, and toBase uses these to express a rectangle in the coordinates underneath all of
 * them. save and restore keep copies of that state on a stack.
 */
#include "gfx/RecordingContext.h"

#include <algorithm>

namespace gfx {

// Clips and state changes fall to the default, so a new kind that paints must be listed here or
// draws() will leave it out.
bool DrawCall::draws() const {
    switch (kind) {
        case Kind::FillRect:
        case Kind::FrameRect:
        case Kind::FillPath:
        case Kind::StrokePath:
        case Kind::Composite:
        case Kind::DrawInRect:
        case Kind::DrawString:
        case Kind::DrawStringInRect:
            return true;
        default:
            return false;
    }
}

// A base y is ty + sy * y, so a negative sy swaps the two edges and the smaller one becomes the
// origin. With ty 100 and sy -1, a rectangle at y 10 of height 20 has edges 90 and 70 and comes
// back at y 70, height 20.
Rect RecordingContext::toBase(const Rect& r) const {
    double y0 = state_.ty + state_.sy * r.minY(), y1 = state_.ty + state_.sy * r.maxY();
    return {state_.tx + r.x(), std::min(y0, y1), r.width(), std::abs(y1 - y0)};
}

// Callers finish with the returned reference before logging again, as another push_back may move
// the entries. Operator and fill colour are defaults that some callers overwrite.
DrawCall& RecordingContext::log(DrawCall::Kind kind) {
    DrawCall c;
    c.kind = kind;
    c.contextFlipped = state_.flipped;
    c.op = state_.op;
    c.color = state_.fill;
    calls_.push_back(std::move(c));
    return calls_.back();
}

void RecordingContext::save() {
    log(DrawCall::Kind::Save);
    saved_.push_back(state_);
}

void RecordingContext::restore() {
    // Logged before the pop, so the entry carries the inner state; an unmatched restore is
    // recorded too but changes nothing.
    log(DrawCall::Kind::Restore);
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
}

void RecordingContext::translate(double dx, double dy) {
    log(DrawCall::Kind::Translate).point = {dx, dy};
    state_.tx += dx;
    state_.ty += state_.sy * dy;
}

void RecordingContext::flip(double height) {
    log(DrawCall::Kind::Flip).point = {0, height};
    // The offset moves by the old sign before the sign turns. Two flips of 100 from ty 0 therefore
    // give 100 and then 0 again.
    state_.ty += state_.sy * height;
    state_.sy = -state_.sy;
    state_.flipped = !state_.flipped;
}

void RecordingContext::doFillRect(const Rect& rect, CompositeOp op) {
    DrawCall& c = log(DrawCall::Kind::FillRect);
    c.rect = rect;
    c.baseRect = toBase(rect);
    c.op = op;
}

void RecordingContext::doFrameRect(const Rect& rect, double width, CompositeOp op) {
    DrawCall& c = log(DrawCall::Kind::FrameRect);
    c.rect = rect;
    c.baseRect = toBase(rect);
    c.op = op;
    c.lineWidth = width;
}

void RecordingContext::clipToRect(const Rect& rect) {
    DrawCall& c = log(DrawCall::Kind::ClipRect);
    c.rect = rect;
    c.baseRect = toBase(rect);
}

void RecordingContext::fillPath(const Path& path) {
    DrawCall& c = log(DrawCall::Kind::FillPath);
    c.path = path;
    c.rect = path.controlPointBounds();
    c.baseRect = toBase(c.rect);
}

void RecordingContext::strokePath(const Path& path) {
    DrawCall& c = log(DrawCall::Kind::StrokePath);
    c.path = path;
    c.color = state_.stroke;
    c.rect = path.controlPointBounds();
    c.baseRect = toBase(c.rect);
    c.lineWidth = path.lineWidth();
}

void RecordingContext::addClip(const Path& path) {
    DrawCall& c = log(DrawCall::Kind::ClipPath);
    c.path = path;
    c.rect = path.controlPointBounds();
    c.baseRect = toBase(c.rect);
}

void RecordingContext::doCompositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                                        CompositeOp op, double fraction) {
    DrawCall& c = log(DrawCall::Kind::Composite);
    c.image = image;
    c.point = point;
    c.fromRect = fromRect;
    c.op = op;
    c.fraction = fraction;
    // A zero source rectangle stands for the whole image.
    Size size = !fromRect.isZero() ? fromRect.size : image ? image->size() : Size();
    // The point is the lower-left corner on screen. When flipped, y grows downwards, so point y 30
    // with height 10 gives a rectangle at y 20.
    c.rect = Rect(point.x, state_.flipped ? point.y - size.height : point.y, size.width,
                  size.height);
    c.baseRect = toBase(c.rect);
}

void RecordingContext::doDrawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect,
                                  CompositeOp op, double fraction, bool imageFlipped) {
    DrawCall& c = log(DrawCall::Kind::DrawInRect);
    c.image = image;
    c.rect = rect;
    c.fromRect = fromRect;
    c.baseRect = toBase(rect);
    c.op = op;
    c.fraction = fraction;
    c.imageFlipped = imageFlipped;
}

void RecordingContext::drawString(std::string_view text, Point point,
                                  const TextAttributes& attributes) {
    DrawCall& c = log(DrawCall::Kind::DrawString);
    c.text = std::string(text);
    c.point = point;
    c.attributes = attributes;
    Size size = textMeasurer().measure(text, attributes);
    c.rect = Rect(point, size);
    c.baseRect = toBase(c.rect);
}

void RecordingContext::drawStringInRect(std::string_view text, const Rect& rect,
                                        const TextAttributes& attributes) {
    DrawCall& c = log(DrawCall::Kind::DrawStringInRect);
    c.text = std::string(text);
    c.rect = rect;
    c.baseRect = toBase(rect);
    c.attributes = attributes;
}

std::vector<DrawCall> RecordingContext::draws() const {
    std::vector<DrawCall> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [](const DrawCall& c) { return c.draws(); });
    return out;
}

}  // namespace gfx
