// Pixel checks on tiny canvases. Canvas pixels are read with y from the top row, so the top of
// the screen is row 0 whichever way the context is flipped.

#include <cairo.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestImages.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace gfx {
namespace {

using namespace test;

// A 2x2 image whose four corners differ: red top-left, green top-right, blue bottom-left,
// white bottom-right.
ImagePtr quad() { return imageFromRows({{kRed, kGreen}, {kBlue, kWhite}}); }

std::vector<std::vector<Pixel>> upright() {
    return {{kNone, kNone, kNone, kNone},
            {kNone, kRed, kGreen, kNone},
            {kNone, kBlue, kWhite, kNone},
            {kNone, kNone, kNone, kNone}};
}

std::vector<std::vector<Pixel>> upsideDown() {
    return {{kNone, kNone, kNone, kNone},
            {kNone, kBlue, kWhite, kNone},
            {kNone, kRed, kGreen, kNone},
            {kNone, kNone, kNone, kNone}};
}

TEST(Drawing, ImageCallsFollowOrIgnoreTheFlip) {
    // The image lands on the middle 2x2 pixels of a 4x4 canvas in every case; the cases differ in
    // whether it comes out upright.
    struct Case {
        std::string name;
        bool flipped;
        bool composite;  // compositeToPoint, else drawInRect
        bool imageFlipped;
        bool expectUpright;
    } cases[] = {
        {"composite unflipped", false, true, false, true},
        {"composite flipped", true, true, false, true},
        {"draw-in-rect unflipped", false, false, false, true},
        {"draw-in-rect flipped", true, false, false, false},
        {"draw-in-rect unflipped, flipped image", false, false, true, false},
        {"draw-in-rect flipped, flipped image", true, false, true, true},
    };
    for (const auto& c : cases) {
        auto canvas = Canvas::create({4, 4});
        GraphicsContext& ctx = canvas->context();
        if (c.flipped) ctx.flip(4);
        ASSERT_EQ(ctx.isFlipped(), c.flipped);
        if (c.composite) {
            // The lower-left corner on screen is row 2's bottom edge: y 1 up, or y 3 down.
            ctx.compositeToPoint(quad(), {1, c.flipped ? 3.0 : 1.0}, CompositeOp::SourceOver);
        } else {
            ctx.drawInRect(quad(), {1, 1, 2, 2}, {}, CompositeOp::SourceOver, 1.0,
                           c.imageFlipped);
        }
        EXPECT_EQ(rowsOf(*canvas->image()), c.expectUpright ? upright() : upsideDown())
            << c.name;
    }
}

TEST(Drawing, SourceRectangleIsInTheImagesUpwardCoordinates) {
    // (0, 0, 1, 1) of the quad is its bottom-left pixel, blue; stretched over the whole canvas it
    // must not pick up its neighbours nor fade at the edges.
    auto canvas = Canvas::create({4, 4});
    canvas->context().drawInRect(quad(), {0, 0, 4, 4}, {0, 0, 1, 1}, CompositeOp::Copy);
    auto image = canvas->image();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image->pixel(x, y), kBlue) << x << "," << y;
    }

    auto partial = Canvas::create({4, 4});
    partial->context().compositeToPoint(quad(), {0, 0}, {1, 1, 1, 1}, CompositeOp::SourceOver);
    EXPECT_EQ(partial->image()->pixel(0, 3), kGreen);
    EXPECT_EQ(partial->image()->pixel(1, 3), kNone);
}

TEST(Drawing, AFlippedImageMeasuresItsSourceFromTheTop) {
    // The same source rectangle names the bottom row of an unflipped image and the top row of a
    // flipped one; in a flipped context the flipped image comes out upright.
    struct Case {
        bool contextFlipped, imageFlipped;
        std::vector<Pixel> row;
    } cases[] = {
        {false, false, {kBlue, kWhite}},
        {true, true, {kRed, kGreen}},
    };
    for (const auto& c : cases) {
        auto canvas = Canvas::create({2, 1});
        if (c.contextFlipped) canvas->context().flip(1);
        canvas->context().drawInRect(quad(), {0, 0, 2, 1}, {0, 0, 2, 1}, CompositeOp::Copy, 1.0,
                                     c.imageFlipped);
        EXPECT_EQ(rowsOf(*canvas->image())[0], c.row) << c.imageFlipped;
    }
}

TEST(Drawing, SourceBeyondTheImageDrawsOnlyTheImagesPart) {
    // The right half of the source lies outside the 2x2 image; only the left half of the
    // destination receives paint.
    auto canvas = Canvas::create({4, 2});
    canvas->context().drawInRect(quad(), {0, 0, 4, 2}, {1, 0, 2, 2}, CompositeOp::Copy);
    auto rows = rowsOf(*canvas->image());
    EXPECT_EQ(rows, (std::vector<std::vector<Pixel>>{{kGreen, kGreen, kNone, kNone},
                                                     {kWhite, kWhite, kNone, kNone}}));
}

TEST(Drawing, CopyReplacesAndSourceOverBlends) {
    const Pixel halfRed{128, 0, 0, 128};
    struct Case {
        std::string name;
        CompositeOp op;
        double fraction;
        ImagePtr image;
        Pixel expect;
    } cases[] = {
        {"copy half-transparent", CompositeOp::Copy, 1.0, imageFromRows({{halfRed}}), halfRed},
        {"over half-transparent", CompositeOp::SourceOver, 1.0, imageFromRows({{halfRed}}),
         {128, 0, 127, 255}},
        {"copy at half fraction", CompositeOp::Copy, 0.5, imageFromRows({{kRed}}), halfRed},
        {"over at half fraction", CompositeOp::SourceOver, 0.5, imageFromRows({{kRed}}),
         {128, 0, 127, 255}},
        {"over at fraction 0", CompositeOp::SourceOver, 0.0, imageFromRows({{kRed}}), kBlue},
        {"xor of two opaque", CompositeOp::XOR, 1.0, imageFromRows({{kRed}}), kNone},
    };
    for (const auto& c : cases) {
        auto canvas = Canvas::create({1, 1});
        GraphicsContext& ctx = canvas->context();
        ctx.setFillColor(Color::calibratedRGB(0, 0, 1));
        ctx.fillRect({0, 0, 1, 1});
        ctx.compositeToPoint(c.image, {0, 0}, c.op, c.fraction);
        EXPECT_TRUE(near(canvas->image()->pixel(0, 0), c.expect)) << c.name;
    }
}

TEST(Drawing, RectangleFillReplacesButPathFillBlends) {
    auto canvas = Canvas::create({2, 1});
    GraphicsContext& ctx = canvas->context();
    ctx.setFillColor(Color::calibratedRGB(0, 0, 1));
    ctx.fillRect({0, 0, 2, 1});
    ctx.setFillColor(Color::calibratedRGB(1, 0, 0, 0.5));
    ctx.fillRect({0, 0, 1, 1});
    ctx.fillPath(Path::rect({1, 0, 1, 1}));
    auto image = canvas->image();
    EXPECT_TRUE(near(image->pixel(0, 0), {128, 0, 0, 128}));
    EXPECT_TRUE(near(image->pixel(1, 0), {128, 0, 127, 255}));
}

TEST(Drawing, EvenOddClipCutsOutTheInnerRectangle) {
    for (WindingRule rule : {WindingRule::EvenOdd, WindingRule::NonZero}) {
        auto canvas = Canvas::create({4, 4});
        GraphicsContext& ctx = canvas->context();
        Path clip;
        clip.setWindingRule(rule);
        clip.appendRect({0, 0, 4, 4});
        clip.appendRect({1, 1, 2, 2});
        ctx.addClip(clip);
        ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
        ctx.fillRect({0, 0, 4, 4});
        auto image = canvas->image();
        bool evenOdd = rule == WindingRule::EvenOdd;
        EXPECT_EQ(image->pixel(0, 0), kRed);
        EXPECT_EQ(image->pixel(3, 3), kRed);
        EXPECT_EQ(image->pixel(1, 1), evenOdd ? kNone : kRed);
        EXPECT_EQ(image->pixel(2, 2), evenOdd ? kNone : kRed);
    }
}

TEST(Drawing, DegenerateRectanglesDrawNothing) {
    const Rect rects[] = {{0, 0, 0, 4}, {0, 0, 4, 0}, {0, 0, -2, 4}, {1, 3, 4, -1}, {}};
    for (const Rect& r : rects) {
        auto canvas = Canvas::create({4, 4});
        GraphicsContext& ctx = canvas->context();
        ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
        ctx.fillRect(r);
        ctx.frameRect(r);
        ctx.drawInRect(quad(), r, {}, CompositeOp::SourceOver);
        // An empty source is not "the whole image" unless it is the zero rectangle.
        if (!r.isZero()) ctx.drawInRect(quad(), {0, 0, 4, 4}, r, CompositeOp::SourceOver);
        ctx.save();
        ctx.clipToRect(r);
        ctx.fillRect({0, 0, 4, 4});
        ctx.restore();
        EXPECT_EQ(rowsOf(*canvas->image()), std::vector<std::vector<Pixel>>(4, std::vector<Pixel>(4)))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

TEST(Drawing, NullImageDrawsNothing) {
    auto canvas = Canvas::create({2, 2});
    canvas->context().compositeToPoint(nullptr, {0, 0}, CompositeOp::Copy);
    canvas->context().drawInRect(nullptr, {0, 0, 2, 2}, {}, CompositeOp::Copy);
    EXPECT_EQ(canvas->image()->pixel(0, 0), kNone);
}

TEST(Drawing, FrameLiesInsideTheRectangle) {
    auto canvas = Canvas::create({4, 4});
    canvas->context().setFillColor(Color::calibratedRGB(1, 0, 0));
    canvas->context().frameRect({0, 0, 4, 4});
    auto rows = rowsOf(*canvas->image());
    EXPECT_EQ(rows[0], std::vector<Pixel>(4, kRed));
    EXPECT_EQ(rows[3], std::vector<Pixel>(4, kRed));
    EXPECT_EQ(rows[1], (std::vector<Pixel>{kRed, kNone, kNone, kRed}));
}

TEST(Drawing, PatternTilesAreAnchoredAtTheSurfaceNotTheView) {
    // A tile of red over blue, on a canvas of odd height: the bottom row of the canvas is the
    // bottom of a tile, whatever origin the drawing code has moved to.
    auto tile = imageFromRows({{kRed}, {kBlue}});
    auto colour = Color::pattern(tile);
    ASSERT_TRUE(colour);
    for (double shift : {0.0, 1.0}) {
        auto canvas = Canvas::create({1, 3});
        GraphicsContext& ctx = canvas->context();
        ctx.translate(0, shift);
        ctx.setFillColor(*colour);
        ctx.fillRect({0, -shift, 1, 3});
        auto rows = rowsOf(*canvas->image());
        EXPECT_EQ(rows, (std::vector<std::vector<Pixel>>{{kBlue}, {kRed}, {kBlue}}))
            << "shift " << shift;
    }
}

TEST(Drawing, TranslateAndFlipNestWithSaveAndRestore) {
    auto canvas = Canvas::create({4, 4});
    GraphicsContext& ctx = canvas->context();
    ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
    ctx.save();
    ctx.translate(2, 2);
    ctx.flip(2);  // a flipped 2x2 view in the top-right quarter
    EXPECT_TRUE(ctx.isFlipped());
    ctx.fillRect({0, 0, 1, 1});  // its top-left pixel
    ctx.restore();
    EXPECT_FALSE(ctx.isFlipped());
    ctx.setFillColor(Color::calibratedRGB(0, 0, 1));
    ctx.fillRect({0, 0, 1, 1});  // the canvas's bottom-left pixel
    auto image = canvas->image();
    EXPECT_EQ(image->pixel(2, 0), kRed);
    EXPECT_EQ(image->pixel(0, 3), kBlue);
    EXPECT_EQ(image->pixel(3, 1), kNone);
}

TEST(Drawing, AntialiasingOffGivesHardEdges) {
    for (bool on : {true, false}) {
        auto canvas = Canvas::create({4, 4});
        GraphicsContext& ctx = canvas->context();
        ctx.setAntialias(on);
        ctx.setFillColor(Color::calibratedRGB(1, 0, 0));
        ctx.fillPath(Path::oval({0, 0, 4, 4}));
        std::uint8_t edge = canvas->image()->pixel(0, 1).a;
        EXPECT_TRUE(on ? (edge > 0 && edge < 255) : (edge == 0 || edge == 255)) << int(edge);
    }
}

TEST(Drawing, CanvasImageIsASnapshot) {
    auto canvas = Canvas::create({1.5, 1});
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->image()->pixelWidth(), 2);
    canvas->context().setFillColor(Color::calibratedRGB(1, 0, 0));
    canvas->context().fillRect({0, 0, 2, 1});
    auto first = canvas->image();
    canvas->context().setFillColor(Color::calibratedRGB(0, 0, 1));
    canvas->context().fillRect({0, 0, 2, 1});
    EXPECT_EQ(first->pixel(0, 0), kRed);
    EXPECT_EQ(canvas->image()->pixel(0, 0), kBlue);
    EXPECT_FALSE(Canvas::create({0, 10}));
    EXPECT_FALSE(Canvas::create({10, -1}));
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(Drawing, ContextWithoutASurfaceIgnoresEverything) {
    CairoContext ctx(nullptr);
    ctx.fillRect({0, 0, 4, 4});
    ctx.compositeToPoint(test::imageFromRows({{test::kRed}}), {0, 0}, CompositeOp::Copy);
    ctx.drawString("x", {0, 0}, TextAttributes(Font::named("Helvetica", 11)));
    EXPECT_FALSE(ctx.isFlipped());
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

using namespace test;

TEST(Drawing, OffscreenAssemblyCompositedIntoAFlippedViewStaysUpright) {
    // Three slices put together offscreen, as skinned controls do, then placed in a flipped
    // view: caps at their own size, the middle stretched between them.
    auto cap = imageFromRows({{kRed}, {kBlue}});
    auto middle = imageFromRows({{kGreen}, {kWhite}});
    auto offscreen = Canvas::create({4, 2});
    GraphicsContext& o = offscreen->context();
    o.compositeToPoint(cap, {0, 0}, CompositeOp::SourceOver);
    o.compositeToPoint(cap, {3, 0}, CompositeOp::SourceOver);
    o.drawInRect(middle, {1, 0, 2, 2}, {}, CompositeOp::SourceOver);
    auto assembled = offscreen->image();

    auto window = Canvas::create({4, 4});
    GraphicsContext& view = window->context();
    view.flip(4);
    view.compositeToPoint(assembled, {0, 3}, CompositeOp::SourceOver);
    auto rows = rowsOf(*window->image());
    EXPECT_EQ(rows[0], std::vector<Pixel>(4, kNone));
    EXPECT_EQ(rows[1], (std::vector<Pixel>{kRed, kGreen, kGreen, kRed}));
    EXPECT_EQ(rows[2], (std::vector<Pixel>{kBlue, kWhite, kWhite, kBlue}));
    EXPECT_EQ(rows[3], std::vector<Pixel>(4, kNone));
}

TEST(Drawing, RectangleFillsMatchClippingAndPaintingExactly) {
    // Rectangles on whole pixels are filled rather than clipped to and painted; the pixels must
    // be the same either way, also under a clip that runs between pixels.
    struct Case {
        const char* what;
        Rect rect;
        double frame;  // 0: fill
        CompositeOp op;
        std::optional<Rect> clip;
        bool flipped;
    };
    const Case cases[] = {
        {"aligned fill", {3, 4, 20, 10}, 0, CompositeOp::SourceOver, std::nullopt, false},
        {"aligned copy", {3, 4, 20, 10}, 0, CompositeOp::Copy, std::nullopt, true},
        {"aligned clip", {3, 4, 20, 10}, 0, CompositeOp::Copy, Rect{5, 2, 9, 30}, false},
        {"clip between pixels", {3, 4, 20, 10}, 0, CompositeOp::SourceOver, Rect{5.5, 2.25, 9, 30}, false},
        {"copy, clip between pixels", {3, 4, 20, 10}, 0, CompositeOp::Copy, Rect{5.5, 2.25, 9, 30}, true},
        {"rectangle between pixels", {3.5, 4, 20, 10.25}, 0, CompositeOp::SourceOver, std::nullopt, false},
        {"aligned frame", {3, 4, 20, 10}, 2, CompositeOp::SourceOver, std::nullopt, true},
        {"frame filling its rectangle", {3, 4, 20, 3}, 2, CompositeOp::Copy, std::nullopt, false},
        {"frame, clip between pixels", {3, 4, 20, 10}, 1, CompositeOp::Copy, Rect{4.5, 5.5, 30, 30}, false},
        {"frame between pixels", {3, 4, 20, 10}, 1.5, CompositeOp::SourceOver, std::nullopt, false},
        {"unbounded operator", {3, 4, 20, 10}, 0, CompositeOp::SourceIn, std::nullopt, false},
    };
    const Color fill = Color::calibratedRGB(0.2, 0.6, 0.9, 0.55);
    auto background = [](CairoContext& ctx) {
        ctx.setFillColor(Color::calibratedRGB(0.9, 0.3, 0.1, 0.7));
        ctx.fillRect({0, 0, 32, 24}, CompositeOp::Copy);
    };
    for (const Case& c : cases) {
        auto ours = Canvas::create({32, 24});
        CairoContext& ctx = ours->cairoContext();
        background(ctx);
        if (c.flipped) ctx.flip(24);
        if (c.clip) ctx.clipToRect(*c.clip);
        ctx.setFillColor(fill);
        if (c.frame > 0) ctx.frameRect(c.rect, c.frame, c.op);
        else ctx.fillRect(c.rect, c.op);

        // The same through cairo's clip and paint.
        auto reference = Canvas::create({32, 24});
        CairoContext& ref = reference->cairoContext();
        background(ref);
        if (c.flipped) ref.flip(24);
        cairo_t* cr = ref.cairo();
        if (c.clip) {
            cairo_rectangle(cr, c.clip->x(), c.clip->y(), c.clip->width(), c.clip->height());
            cairo_clip(cr);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
        Rect inner = c.rect.inset(c.frame, c.frame);
        if (c.frame > 0 && !inner.isEmpty())
            cairo_rectangle(cr, inner.x(), inner.y(), inner.width(), inner.height());
        cairo_clip(cr);
        cairo_set_source_rgba(cr, fill.red(), fill.green(), fill.blue(), fill.alpha());
        cairo_set_operator(cr, c.op == CompositeOp::Copy        ? CAIRO_OPERATOR_SOURCE
                               : c.op == CompositeOp::SourceIn ? CAIRO_OPERATOR_IN
                                                               : CAIRO_OPERATOR_OVER);
        cairo_paint(cr);

        EXPECT_TRUE(rowsOf(*ours->image()) == rowsOf(*reference->image())) << c.what;
    }
}

}  // namespace
}  // namespace gfx
