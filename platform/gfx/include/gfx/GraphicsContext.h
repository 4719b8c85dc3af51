#pragma once
// The drawing interface views draw through. Coordinates are y-up with the origin at the bottom
// left, unless the context has been flipped (y-down from a given height), as a flipped view's
// context is. Implementations: CairoContext (pixels), RecordingContext (a log for geometry
// tests); Canvas draws into a new image.
//
// Image calls keep two semantics:
// - compositeToPoint draws the image upright with the point as its lower-left corner on screen,
//   whether or not the context is flipped, at the image's own size;
// - drawInRect maps the source rectangle onto the destination rectangle in the context's own
//   coordinates, so in a flipped context the image appears upside down unless imageFlipped says
//   that the image itself is flipped.
// Source rectangles are in the image's own coordinates: y-up, or measured from the image's top
// edge when drawInRect is told that the image is flipped; the zero rectangle means the whole
// image.
// A null image, a rectangle with zero or negative width or height, or a fraction of 0 draws
// nothing.

#include <string_view>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "gfx/Text.h"

namespace gfx {

enum class CompositeOp {
    Clear,
    Copy,
    SourceOver,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    XOR,
    PlusLighter,
};

class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;

    // Saves transform, flip state, clip, colours, compositing operation and antialiasing.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    // From here on y grows downwards from what is now y = height (a flipped view of that height
    // calls it after moving to its origin). Flipping a flipped context unflips it.
    virtual void flip(double height) = 0;
    virtual bool isFlipped() const = 0;

    // Colours for fills and for strokes; both start black.
    virtual void setFillColor(const Color& color) = 0;
    virtual void setStrokeColor(const Color& color) = 0;
    // The operation for path fills and strokes and for text; starts as SourceOver.
    virtual void setCompositeOp(CompositeOp op) = 0;
    virtual void setAntialias(bool on) = 0;

    // Rectangle fills replace what is below by default (a half-transparent colour does not blend).
    void fillRect(const Rect& rect, CompositeOp op = CompositeOp::Copy) { doFillRect(rect, op); }
    // A frame of the given width drawn inside the rectangle's edges.
    void frameRect(const Rect& rect, double width = 1.0, CompositeOp op = CompositeOp::Copy) {
        doFrameRect(rect, width, op);
    }
    // Narrows the clip to the rectangle (an empty rectangle clips everything away).
    virtual void clipToRect(const Rect& rect) = 0;

    // The path's winding rule and line width apply.
    virtual void fillPath(const Path& path) = 0;
    virtual void strokePath(const Path& path) = 0;
    virtual void addClip(const Path& path) = 0;

    void compositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                          CompositeOp op, double fraction = 1.0) {
        doCompositeToPoint(image, point, fromRect, op, fraction);
    }
    void compositeToPoint(const ImagePtr& image, Point point, CompositeOp op,
                          double fraction = 1.0) {
        doCompositeToPoint(image, point, Rect(), op, fraction);
    }
    void drawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect, CompositeOp op,
                    double fraction = 1.0, bool imageFlipped = false) {
        doDrawInRect(image, rect, fromRect, op, fraction, imageFlipped);
    }

    // Text is always upright. At a point: the point is the top-left corner of the text's box in
    // a flipped context and its bottom-left corner otherwise. In a rectangle: laid out within
    // its width from its top edge, aligned and broken as the attributes say, clipped to it.
    virtual void drawString(std::string_view text, Point point,
                            const TextAttributes& attributes) = 0;
    virtual void drawStringInRect(std::string_view text, const Rect& rect,
                                  const TextAttributes& attributes) = 0;

protected:
    // The calls above that take default arguments; defaults stay on the non-virtual side so
    // that they do not depend on the static type of the context.
    virtual void doFillRect(const Rect& rect, CompositeOp op) = 0;
    virtual void doFrameRect(const Rect& rect, double width, CompositeOp op) = 0;
    virtual void doCompositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                                    CompositeOp op, double fraction) = 0;
    virtual void doDrawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect,
                              CompositeOp op, double fraction, bool imageFlipped) = 0;
};

// Saves the state of a context for a scope.
class GraphicsStateSaver {
public:
    explicit GraphicsStateSaver(GraphicsContext& c) : c_(c) { c_.save(); }
    ~GraphicsStateSaver() { c_.restore(); }
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    GraphicsContext& c_;
};

}  // namespace gfx
