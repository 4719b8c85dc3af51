#pragma once
// An offscreen image being drawn: a transparent ARGB32 surface of a size with a context over it.
// image() answers an immutable copy of what has been drawn so far; drawing may go on after it.

#include <memory>

#include "gfx/CairoContext.h"

namespace gfx {

class Canvas {
public:
    // Sizes are rounded up to whole pixels; no canvas for an empty or absurd size.
    static std::unique_ptr<Canvas> create(Size size,
                                          ColorSpace space = ColorSpace::CalibratedRGB);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    GraphicsContext& context() { return *context_; }
    CairoContext& cairoContext() { return *context_; }
    Size size() const { return size_; }
    ImagePtr image() const;
    // Keeps the ICC profile on every image taken from here.
    void setIccProfile(std::optional<Bytes> profile) { icc_ = std::move(profile); }

private:
    struct Token {};

public:
    Canvas(Token, SurfaceHandle surface, Size size, ColorSpace space);

private:
    SurfaceHandle surface_;
    // Declared after the surface, so that it goes first: it draws into the surface.
    std::unique_ptr<CairoContext> context_;
    Size size_;
    ColorSpace space_;
    std::optional<Bytes> icc_;
};

}  // namespace gfx
