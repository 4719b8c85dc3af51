#pragma once
// Three-slice drawing: a left cap, a centre and a right cap laid along a rectangle, the look of
// buttons, pop-up frames, plates, tracks and bars whose width varies while their ends must not
// stretch. Vertical pieces read "left" as the bottom cap and "right" as the top cap.
//
// The caps are composited at their own size, their lower-left corners at the rectangle's ends
// (upright in a flipped context too); the centre fills the rectangle between them, stretched to
// it or tiled at its own width from the left (bottom) and cut at the far cap. What a missing
// piece means is the caller's rule: either nothing is drawn, or a missing cap takes no room and
// a missing centre leaves its gap. An overlay, laid piece by piece over the base in the base's
// places at its own fraction, draws a pulse or a highlight without moving anything.
//
// It lives with the drawing contexts, not the UI layer: it needs images and a context only, so
// views, cells and offscreen assemblies all use the same one.

#include "gfx/GraphicsContext.h"

namespace gfx {

struct ThreeSlice {
    ImagePtr left, centre, right;
};

enum class ThreeSliceCentre { Stretched, Tiled };
enum class ThreeSliceMissing {
    DrawNothing,  // any base piece missing: nothing is drawn
    LeaveOut,     // a missing cap takes no room; a missing centre leaves the gap empty
};

struct ThreeSliceOptions {
    ThreeSliceCentre centre = ThreeSliceCentre::Stretched;
    ThreeSliceMissing missing = ThreeSliceMissing::DrawNothing;
    bool vertical = false;
    CompositeOp op = CompositeOp::SourceOver;
    double fraction = 1.0;
    // Drawn over each base piece right after it; missing overlay pieces are left out.
    const ThreeSlice* overlay = nullptr;
    double overlayFraction = 1.0;
};

// Draws the slices in rect: left (with its overlay), right, then the centre. Answers whether the
// base was drawn (false when the missing-piece rule refused).
bool drawThreeSlice(GraphicsContext& ctx, const Rect& rect, const ThreeSlice& slices,
                    const ThreeSliceOptions& options = {});

}  // namespace gfx
