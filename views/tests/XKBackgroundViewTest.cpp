/*
 * Checks how background views choose between a skin colour and a tiled mosaic, and how many tiles
 * they lay down. Most cases draw into a recording context and compare the logged rectangles, while
 * the window and movie cases read real pixels. The skin is loaded before the views are made, and
 * one case reloads it to see that existing views follow. Notifications switch the browse view's
 * movie exclusion on and off.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "core/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "gfx/RecordingContext.h"
#include "ui/testkit/TestKit.h"
#include "views/XKBackgroundView.h"

namespace {

gfx::ImagePtr solidImage(double w, double h, gfx::Pixel p) {
    auto canvas = gfx::Canvas::create({w, h});
    // Pixel samples run from 0 to 255 and the colour takes fractions, so 255 becomes 1.0.
    canvas->context().setFillColor(gfx::Color::calibratedRGB(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0));
    canvas->context().fillRect({0, 0, w, h});
    return canvas->image();
}

// Draws with the full bounds as the dirty area and keeps only stretched-image calls. A plain
// colour fill is dropped, so an empty result means that no tile was drawn, not that nothing was
// painted.
std::vector<gfx::Rect> drawnRects(XKView& view) {
    gfx::RecordingContext ctx;
    view.drawRect(ctx, view.bounds());
    std::vector<gfx::Rect> out;
    for (const auto& c : ctx.draws())
        if (c.kind == gfx::DrawCall::Kind::DrawInRect) out.push_back(c.rect);
    return out;
}

// An ordinary view that also carries the movie kind, giving the browse background a subview it has
// to leave out.
class MovieView : public XKView, public XKMovieViewKind {
public:
    using XKView::XKView;
};

}  // namespace

// Pins the rounding: a rest of 50 points adds a tile but a rest of half a point does not, an area
// smaller than one tile still gets one, and an extent below one point gives 0 instead of a huge
// count or a division by zero.
TEST(XKBackgroundView, CountRule) {
    struct Case {
        double area, extent;
        long count;
    } cases[] = {
        {450, 200, 3},   // whole parts leave 50 over: one more
        {400, 200, 2},   // divides evenly
        {400.5, 200, 2}, // whole parts divide evenly: the last half point stays unpainted
        {200, 10, 20},
        {5, 10, 1},
        {0, 10, 0},
        {100, 0.5, 0},   // no whole point to count with
        {100, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(XKBackgroundTileCount(c.area, c.extent), c.count) << c.area << " / " << c.extent;
}

TEST(XKBackgroundView, MosaicIsTwentyByTwentyCopiesAndCoversTheBounds) {
    auto view = core::make<XKBackgroundView>(gfx::Rect{0, 0, 450, 200});
    view->setBackgroundImage(solidImage(10, 10, {255, 0, 0, 255}));
    view->makeTiledBitmap();
    ASSERT_TRUE(view->tiledImage());
    // Twenty copies of 10 points make 200 each way. Across 450 points that is two whole tiles with
    // 50 over, hence three columns; a height of 200 fits exactly one row.
    EXPECT_EQ(view->tiledImage()->size(), (gfx::Size{200, 200}));
    EXPECT_EQ(view->tiledImage()->pixel(199, 199).r, 255) << "the last copy reaches the corner";

    const auto rects = drawnRects(*view);
    ASSERT_EQ(rects.size(), 3u) << "3 columns, 1 row";
    EXPECT_EQ(rects[0], (gfx::Rect{0, 0, 200, 200}));
    // The last tile keeps its full width and runs to 600, past the bounds at 450; tiles are not
    // trimmed.
    EXPECT_EQ(rects[2], (gfx::Rect{400, 0, 200, 200}));
}

TEST(XKBackgroundView, SkinColourWinsOverTheMosaicAndTheImageWaitsForMakeTiledBitmap) {
    testskin::TestSkin skin;
    skin.color(0x10000001, 0, 0, 255);
    skin.load();
    auto view = core::make<XKBackgroundView>(gfx::Rect{0, 0, 40, 40});
    ASSERT_TRUE(view->backColor());
    view->setBackgroundImage(solidImage(4, 4, {255, 0, 0, 255}));
    // The mosaic is built even though a colour is set, so the single fill below shows that the
    // colour wins and not that there was no mosaic to draw.
    view->makeTiledBitmap();
    gfx::RecordingContext ctx;
    view->drawRect(ctx, {0, 0, 10, 10});
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_EQ(ctx.draws()[0].kind, gfx::DrawCall::Kind::FillRect);
    EXPECT_EQ(ctx.draws()[0].rect, (gfx::Rect{0, 0, 10, 10})) << "the colour fills the dirty rectangle only";

    // Without a colour the mosaic shows; a new image alone leaves the old mosaic.
    view->setBackColor(std::nullopt);
    // Holding the old mosaic keeps it alive, so the rebuilt one cannot land at the same address
    // and the later inequality means a new picture.
    auto first = view->tiledImage();
    view->setBackgroundImage(solidImage(4, 4, {0, 255, 0, 255}));
    EXPECT_EQ(view->tiledImage(), first);
    view->makeTiledBitmap();
    EXPECT_NE(view->tiledImage(), first);
    // The mosaic still exists at this point; the switch alone must stop the tiles.
    view->setCanDrawBackground(false);
    EXPECT_TRUE(drawnRects(*view).empty());
}

TEST(XKBackgroundView, KindsTakeTheirOwnSkinPieces) {
    testskin::TestSkin skin;
    skin.color(0x10000001, 10, 20, 30);
    skin.color(0x10000004, 250, 250, 250);
    skin.image("ZOR_IDC_QSG_BACKGROUND", 3, 5, {0, 255, 0, 255});
    skin.load();
    auto window = core::make<XKBackgroundView>(gfx::Rect{0, 0, 10, 10});
    auto white = core::make<XKWhiteBackgroundView>(gfx::Rect{0, 0, 10, 10});
    auto qsg = core::make<XKQSGBackgroundView>(gfx::Rect{0, 0, 100, 100});
    ASSERT_TRUE(window->backColor() && white->backColor());
    // The two skin colours are far enough apart for this tolerance: 10/255 is about 0.04 and
    // 250/255 about 0.98, so a mixed-up colour would fail.
    EXPECT_NEAR(window->backColor()->red(), 10 / 255.0, 0.01);
    EXPECT_NEAR(white->backColor()->red(), 250 / 255.0, 0.01);
    EXPECT_FALSE(qsg->backColor());
    ASSERT_TRUE(qsg->tiledImage());
    // 3 by 5 points times twenty is 60 by 100. Across 100 points one whole tile leaves 40 over, so
    // a second column is needed.
    EXPECT_EQ(qsg->tiledImage()->size(), (gfx::Size{60, 100}));
    EXPECT_EQ(drawnRects(*qsg).size(), 2u) << "two columns of 60, one row of 100";

    // A skin without the picture leaves nothing to draw.
    skin.reset();
    skin.load();
    EXPECT_FALSE(qsg->tiledImage());
    EXPECT_TRUE(drawnRects(*qsg).empty());
}

TEST(XKBackgroundView, RealRenderInAWindow) {
    // Declared first so that it is destroyed last, after the window and views made below.
    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_QSG_BACKGROUND", 2, 2, {255, 0, 0, 255});
    skin.color(0x10000001, 0, 0, 255);
    skin.load();
    auto window = session.makeWindow({0, 0, 80, 40});
    auto content = core::make<XKBackgroundView>(gfx::Rect{0, 0, 80, 40});
    auto qsg = core::make<XKQSGBackgroundView>(gfx::Rect{40, 0, 40, 40});
    content->addSubview(qsg);
    window->setContentView(content);
    session.settle();
    // The expected values read as alpha, red, green, blue: the left half is the content view's
    // opaque blue, the right half the subview's opaque red.
    EXPECT_TRUE(ui::testkit::areaIs(*window, {0, 0, 40, 40}, 0xFF0000FF));
    EXPECT_TRUE(ui::testkit::areaIs(*window, {40, 0, 40, 40}, 0xFFFF0000));
}

TEST(XKBrowseBackgroundView, LeavesVisibleMovieViewsUnpaintedWhileAsked) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 20, 10});
    auto view = core::make<XKBrowseBackgroundView>(gfx::Rect{0, 0, 20, 10});
    window->setContentView(view);
    view->setBackColor(gfx::Color::calibratedRGB(1, 0, 0));
    auto movie = core::make<MovieView>(gfx::Rect{0, 0, 10, 10});
    view->addSubview(movie);
    auto render = [&] {
        // Each call starts on a new canvas, so a pixel that drawRect skips reads alpha 0 rather
        // than paint from an earlier call.
        auto canvas = gfx::Canvas::create({20, 10});
        view->drawRect(canvas->context(), {0, 0, 20, 10});
        return canvas->image();
    };
    EXPECT_EQ(render()->pixel(5, 5).r, 255);
    // The request lasts until the include notification is posted, so the hidden case below runs
    // with exclusion still on. Pixel x = 5 lies in the movie view, x = 15 beside it.
    core::NotificationCenter::defaultCenter().post("xkExcludeMovieViewNotification");
    EXPECT_EQ(render()->pixel(5, 5).a, 0) << "the movie view is left unpainted";
    EXPECT_EQ(render()->pixel(15, 5).r, 255);
    movie->setHidden(true);
    EXPECT_EQ(render()->pixel(5, 5).r, 255) << "a hidden movie view is painted over";
    movie->setHidden(false);
    core::NotificationCenter::defaultCenter().post("xkIncludeMovieViewNotification");
    EXPECT_EQ(render()->pixel(5, 5).r, 255);
}

TEST(XKBrowseBackgroundView, AnnouncesLiveResize) {
    auto view = core::make<XKBrowseBackgroundView>(gfx::Rect{0, 0, 20, 10});
    std::vector<std::string> names;
    // Serves only as the observer's identity, for registering and for removal at the end. Passing
    // the view as sender limits the listener to that view's notifications.
    auto listener = core::make<core::Object>();
    for (const char* name : {"xkBrowseWindowStartLiveResizeNotification", "xkBrowseWindowEndLiveResizeNotification"})
        core::NotificationCenter::defaultCenter().addObserver(listener.get(), name, view, [&](const core::Notification& n) {
            names.push_back(n.name);
        });
    view->viewWillStartLiveResize();
    view->viewDidEndLiveResize();
    EXPECT_EQ(names, (std::vector<std::string>{"xkBrowseWindowStartLiveResizeNotification",
                                               "xkBrowseWindowEndLiveResizeNotification"}));
    // The closure refers to the local list of names, so it has to be unregistered before that list
    // goes out of scope.
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());
}
