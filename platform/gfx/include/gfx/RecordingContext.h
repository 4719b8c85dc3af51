#pragma once
// A GraphicsContext that draws nothing and logs every call, for geometry tests. Each entry keeps
// the arguments as passed (context coordinates) and, for calls that cover an area, that area in
// base coordinates (y-up from the bottom-left of the base, after every translate and flip).

#include <optional>
#include <string>
#include <vector>

#include "gfx/GraphicsContext.h"

namespace gfx {

struct DrawCall {
    enum class Kind {
        Save,
        Restore,
        Translate,
        Flip,
        FillRect,
        FrameRect,
        ClipRect,
        FillPath,
        StrokePath,
        ClipPath,
        Composite,
        DrawInRect,
        DrawString,
        DrawStringInRect,
    };

    Kind kind;
    ImagePtr image;       // Composite, DrawInRect
    Point point;          // Composite, DrawString; Translate: (dx, dy); Flip: (0, height)
    Rect rect;            // the rectangle passed (Composite: the area the image covers)
    Rect fromRect;        // as passed: the zero rectangle means the whole image
    Rect baseRect;        // rect in base coordinates
    CompositeOp op = CompositeOp::SourceOver;
    double fraction = 1.0;
    bool imageFlipped = false;
    bool contextFlipped = false;  // the context's flip state at the call
    Color color;                  // fill colour (stroke colour for StrokePath)
    std::optional<Path> path;
    std::string text;
    std::optional<TextAttributes> attributes;
    double lineWidth = 0;  // FrameRect

    // True for calls that put paint on the surface.
    bool draws() const;
};

class RecordingContext : public GraphicsContext {
public:
    RecordingContext() = default;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void flip(double height) override;
    bool isFlipped() const override { return state_.flipped; }

    void setFillColor(const Color& color) override { state_.fill = color; }
    void setStrokeColor(const Color& color) override { state_.stroke = color; }
    void setCompositeOp(CompositeOp op) override { state_.op = op; }
    void setAntialias(bool on) override { state_.antialias = on; }
    bool antialias() const { return state_.antialias; }

    void clipToRect(const Rect& rect) override;
    void fillPath(const Path& path) override;
    void strokePath(const Path& path) override;
    void addClip(const Path& path) override;


    void drawString(std::string_view text, Point point,
                    const TextAttributes& attributes) override;
    void drawStringInRect(std::string_view text, const Rect& rect,
                          const TextAttributes& attributes) override;

    // Every call, in order; calls that draw nothing (null image, empty rectangle) are logged
    // too, since what a view asked for is what geometry tests check.
    const std::vector<DrawCall>& calls() const { return calls_; }
    // Only the calls that put paint on the surface.
    std::vector<DrawCall> draws() const;
    void clear() { calls_.clear(); }

    // Maps a rectangle in current context coordinates to base coordinates.
    Rect toBase(const Rect& r) const;

protected:
    void doFillRect(const Rect& rect, CompositeOp op) override;
    void doFrameRect(const Rect& rect, double width, CompositeOp op) override;
    void doCompositeToPoint(const ImagePtr& image, Point point, const Rect& fromRect,
                            CompositeOp op, double fraction) override;
    void doDrawInRect(const ImagePtr& image, const Rect& rect, const Rect& fromRect,
                      CompositeOp op, double fraction, bool imageFlipped) override;

private:
    struct State {
        double tx = 0, ty = 0;  // where the context origin lies in base coordinates
        double sy = 1;          // -1 while flipped
        bool flipped = false;
        Color fill = Color::black();
        Color stroke = Color::black();
        CompositeOp op = CompositeOp::SourceOver;
        bool antialias = true;
    };

    DrawCall& log(DrawCall::Kind kind);

    State state_;
    std::vector<State> saved_;
    std::vector<DrawCall> calls_;
};

}  // namespace gfx
