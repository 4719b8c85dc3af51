// The seek bar's drawing: the rail in three looks cut by the pointers, the pointers, the knob.
#include "controls/XKMovieSlider.h"

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"

namespace {
const std::string kEditKey = "ZOR_IDC_MOVIE_EDIT_SEEK_BAR";
const std::string kControlAreaKey = "ZOR_IDC_CNTRL_AREA_SEEK_BAR";

gfx::Size sizeOf(const gfx::ImagePtr& i) { return i ? i->size() : gfx::Size(); }
}  // namespace

void XKMovieSliderCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    if (skinKey_ && *skinKey_ == kControlAreaKey) {
        ui::SliderCell::drawWithFrame(ctx, frame, view);
        return;
    }
    // The cell's own path at every draw: no display of the view from inside its drawing.
    drawBarInside(ctx, frame, view.isFlipped());
    drawKnob(ctx, ui::SliderCell::knobRectFlipped(view.isFlipped()));
}

void XKMovieSliderCell::composeRail(gfx::GraphicsContext& ctx, double W2) const {
    const std::string N = kEditKey + "_NORMAL";
    gfx::ThreeSliceOptions options;
    // A missing piece is left out instead of spoiling the whole rail. The height comes from the
    // centre picture, so without that it is 0.
    options.missing = gfx::ThreeSliceMissing::LeaveOut;
    const gfx::ImagePtr centre = image(N + "_CENTER");
    gfx::drawThreeSlice(ctx, {0, 0, W2, sizeOf(centre).height}, {image(N + "_LEFT"), centre, image(N + "_RIGHT")}, options);
}

// Paints a full-width bar in one look over the normal rail, for composeBar to cut pieces from.
// Gives null when no canvas can be made, and composeBar then shows the bare rail there.
gfx::ImagePtr XKMovieSliderCell::lookImage(const std::string& look, double W2, double h) const {
    auto canvas = gfx::Canvas::create({W2, h});
    if (!canvas) return nullptr;
    gfx::GraphicsContext& ctx = canvas->context();
    composeRail(ctx, W2);
    // Every look takes the places and sizes of the disabled pieces.
    const std::string N = kEditKey + "_NORMAL", D = kEditKey + "_DISABLE", L = kEditKey + look;
    const double wNL = sizeOf(image(N + "_LEFT")).width, wNR = sizeOf(image(N + "_RIGHT")).width;
    const double hNC = sizeOf(image(N + "_CENTER")).height;
    const double wDL = sizeOf(image(D + "_LEFT")).width;
    const gfx::Size dc = sizeOf(image(D + "_CENTER"));
    // Centres the disabled pieces on the normal rail in whole points: heights 12 and 8 give
    // trunc(2.25) = 2, and 11 and 8 give trunc(1.75) = 1.
    const double inset = std::trunc(((hNC - dc.height) + 0.5) * 0.5);
    // The left piece ends where the normal left piece ends, the right one starts where the normal
    // right piece starts, and the centre is stretched between them.
    if (auto i = image(L + "_LEFT")) ctx.compositeToPoint(i, {wNL - wDL, inset}, gfx::CompositeOp::SourceOver);
    if (auto i = image(L + "_RIGHT")) ctx.compositeToPoint(i, {W2 - wNR, inset}, gfx::CompositeOp::SourceOver);
    if (auto i = image(L + "_CENTER"))
        ctx.drawInRect(i, {wNL, inset, W2 - wNL - wNR, dc.height}, {0, 0, dc.width, dc.height}, gfx::CompositeOp::SourceOver, 1.0);
    return canvas->image();
}

void XKMovieSliderCell::composeBar(gfx::GraphicsContext& ctx, double W2, double h, const gfx::ImagePtr& disable,
                                   const gfx::ImagePtr& red) const {
    composeRail(ctx, W2);
    // The bar image starts 10 points into the control, the pointer positions at its edge.
    const double L = leftPosition(), R = rightPosition(), a = L - 10.0, b = R - 10.0;
    auto piece = [&](const gfx::ImagePtr& from, double x, double width) {
        // Source and target share the same x, so pieces cut from different looks join without a
        // shift.
        if (from) ctx.compositeToPoint(from, {x, 0}, {x, 0, width, h}, gfx::CompositeOp::SourceOver);
    };
    if (playingMode_ == 0) {
        piece(disable, 0, W2);
    } else {
        // Mode 1 shows red between the pointers and mode 2 shows it outside them.
        const gfx::ImagePtr& outside = playingMode_ == 1 ? disable : red;
        const gfx::ImagePtr& inside = playingMode_ == 1 ? red : disable;
        // The three widths add up to W2. With W2 300 and pointers at 60 and 210, the pieces are 0
        // to 50, 50 to 200, and 200 onwards with a width of 300 - 210 + 10 = 100.
        piece(outside, 0, a);
        piece(inside, a, R - L);
        piece(outside, b, W2 - R + 10.0);
    }
}

void XKMovieSliderCell::drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& R, bool flipped) {
    if (!skinKey_ || !skins_) {
        ui::SliderCell::drawBarInside(ctx, R, flipped);
        return;
    }
    // A loaded table with any other key draws no bar at all.
    if (*skinKey_ != kEditKey) return;
    const double W2 = R.width() - 20.0, h = R.height();
    auto canvas = gfx::Canvas::create({W2, h});
    if (!canvas) return;
    composeBar(canvas->context(), W2, h, lookImage("_DISABLE", W2, h), lookImage("_RED", W2, h));
    // Both cases put the point 6 points above the frame's lower edge, since y grows downwards in a
    // flipped view.
    ctx.compositeToPoint(canvas->image(), {R.x() + 10.0, flipped ? R.y() + h - 6.0 : R.y() + 6.0}, gfx::CompositeOp::SourceOver);
}

// The pointer image is drawn as a flipped image; the skin's own image is left as it is.
void XKMovieSliderCell::drawPointer(gfx::GraphicsContext& ctx) const {
    if (!pointers_) return;
    const gfx::ImagePtr& pointer = pointers_->pointerImage();
    ui::View* control = controlView();
    if (!pointer || !control) return;
    const double w = pointer->size().width, H = control->frame().height();
    // The right pointer comes second and covers the left where they overlap. Each position is the
    // middle of its picture, as in updateHitAreas.
    for (double x : {double(pointers_->leftPosition()), double(pointers_->rightPosition())})
        ctx.drawInRect(pointer, {x - w / 2, 1.0, w, H}, {}, gfx::CompositeOp::SourceOver, 1.0, true);
}

void XKMovieSliderCell::drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& K) {
    ui::View* control = controlView();
    if (!skinKey_) {
        ui::SliderCell::drawKnob(ctx, K);
    } else {
        // Drawn before the knob so that the knob lies on top, matching pointerAt, which gives the
        // knob's band priority.
        drawPointer(ctx);
        if (*skinKey_ == kEditKey)
            if (auto knob = image("_BTN_2" + knobState())) {
                const gfx::Size s = knob->size();
                const bool flipped = control && control->isFlipped();
                // With a knob area 20 high at y 0 and a picture 16 high, y comes to 19 in a
                // flipped view and to 1 otherwise.
                const double x = K.x() + (K.width() - s.width) * 0.5;
                // One point lower than centred, both ways up.
                const double y = flipped ? K.y() + K.height() - (K.height() - s.height) * 0.5 + 1.0
                                         : K.y() + (K.height() - s.height) * 0.5 - 1.0;
                ctx.compositeToPoint(knob, {x, y}, gfx::CompositeOp::SourceOver);
            }
    }
    // Each draw replaces the tracking rectangle, so hover follows the knob as it moves. The old
    // one must go first or rectangles would pile up on the control.
    removeKnobTracking();
    // pointerAt reads this to tell knob clicks from pointer clicks.
    knobRect_ = K;
    if (control) {
        const int tag = control->addTrackingRect(K, sharedAs<XKMovieSliderCell>(), core::Value(), false);
        knobTag_ = tag > 0 ? tag : -1;
        trackedView_ = control->sharedAs<ui::View>();
    }
}
