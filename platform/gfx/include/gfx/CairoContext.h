#pragma once
// A GraphicsContext that draws into a cairo surface. Our y-up coordinates become cairo's y-down
// device space here and nowhere else: the base transform puts the origin at the bottom-left of
// a surface of the given height.

#include <initializer_list>
#include <vector>

#include "gfx/CairoHandles.h"
#include "gfx/GraphicsContext.h"

namespace gfx {

class CairoContext : public GraphicsContext {
public:
    // Draws into an image surface; its height is the base height.
    explicit CairoContext(cairo_surface_t* surface);
    // Any cairo surface, with the height of its drawable area.
    CairoContext(cairo_surface_t* surface, double baseHeight);
    CairoContext(const CairoContext&) = delete;
    CairoContext& operator=(const CairoContext&) = delete;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void flip(double height) override;
    bool isFlipped() const override { return state_.flipped; }

    void setFillColor(const Color& color) override { state_.fill = color; }
    void setStrokeColor(const Color& color) override { state_.stroke = color; }
    void setCompositeOp(CompositeOp op) override { state_.op = op; }
    void setAntialias(bool on) override;

    void clipToRect(const Rect& rect) override;
    void fillPath(const Path& path) override;
    void strokePath(const Path& path) override;
    void addClip(const Path& path) override;


    void drawString(std::string_view text, Point point,
                    const TextAttributes& attributes) override;
    void drawStringInRect(std::string_view text, const Rect& rect,
                          const TextAttributes& attributes) override;

    // Clips set on it directly must lie on the pixel grid: the context knows only its own.
    cairo_t* cairo() const { return cr_.get(); }
    double baseHeight() const { return baseHeight_; }

protected:
    void doFillRect(const Rect& rect, CompositeOp op) override;
    void doFrameRect(const Rect& rect, double width, CompositeOp op) override;
    void doCompositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                            CompositeOp op, double fraction) override;
    void doDrawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect,
                      CompositeOp op, double fraction, bool imageFlipped) override;

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        CompositeOp op = CompositeOp::SourceOver;
        bool flipped = false;
        // A clip edge runs between pixels: filling no longer matches clipping and painting.
        bool clipOffGrid = false;
    };

    void paintImage(const Image& image, Rect dst, Rect src, bool inverted, CompositeOp op,
                    double fraction);
    void setSource(const Color& color);
    // The rectangle's corners fall on whole device pixels, under a transform without rotation.
    bool onPixelGrid(const Rect& rect) const;
    // Fills the rectangles (the even-odd rule applies between them) when every one lies on the
    // pixel grid and the operator is bounded by them; false, with nothing drawn, otherwise.
    bool fillsOnGrid(CompositeOp op, std::initializer_list<Rect> rects);
    bool frameOnGrid(const Rect& outer, const Rect& inner, CompositeOp op);
    void appendPath(const Path& path);
    void drawText(std::string_view text, const Rect& box, bool inRect,
                  const TextAttributes& attributes);

    CairoHandle cr_;
    double baseHeight_;
    State state_;
    std::vector<State> saved_;
};

}  // namespace gfx
