/*
 * Checks how views are initialised, placed, owned and painted. Most tests build a small tree under
 * the content view of a headless window and compare coordinates, recorded hooks, draw counts or
 * single pixels with values worked out by hand. Coordinates pass from a view through each ancestor
 * to the window, and flips, scrolled bounds and clipping act at every step of that path. Painting
 * follows marks: a view is marked first and painted in a later pass, so the drawing tests settle
 * the session or ask for display before they look.
 */
#include <gtest/gtest.h>

#include "core/Object.h"
#include "core/ReleasePool.h"
#include "gfx/GraphicsContext.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// The constructor only stores its arguments; core::make then calls initWithFrame(), where the
// virtual call reaches this override. The base class goes first, and its failure ends the
// initialisation before the flag is set.
class RecordingInit : public View {
public:
    explicit RecordingInit(gfx::Rect f, bool ok) : View(f), ok_(ok) {}
    bool initWithFrame(const gfx::Rect& f) override {
        if (!View::initWithFrame(f)) return false;
        ranOverride = true;
        return ok_;
    }
    bool ranOverride = false;

private:
    bool ok_;
};

TEST(ViewInit, TwoStepInitialisationRunsTheOverrideAndCanFail) {
    auto ok = core::make<RecordingInit>(gfx::Rect{1, 2, 3, 4}, true);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ranOverride);
    EXPECT_EQ(ok->frame(), (gfx::Rect{1, 2, 3, 4}));
    // A false result from the override makes core::make drop the object and return null.
    EXPECT_EQ(core::make<RecordingInit>(gfx::Rect{}, false), nullptr);
}

struct ConversionCase {
    const char* name;
    bool outerFlipped;
    bool innerFlipped;
    gfx::Point local;     // in the inner view
    gfx::Point expected;  // in the window
};

// outer (0,0,200,100) in the window; inner (10,20,50,30) in outer.
TEST(ViewGeometry, ConversionsFollowEachViewsFlip) {
    // A flip turns y into height minus y. With only the inner view flipped, its origin is its top
    // edge, at 20 + 30 = 50. With only the outer one flipped, the inner view starts 20 below the
    // top and its own origin is 30 further down, so y is 100 - 50 = 50. With both flipped, the
    // origin is at 100 - 20 = 80.
    const ConversionCase cases[] = {
        {"both unflipped", false, false, {0, 0}, {10, 20}},
        {"both unflipped, top right", false, false, {50, 30}, {60, 50}},
        {"inner flipped: its origin is the top-left", false, true, {0, 0}, {10, 50}},
        {"inner flipped, bottom", false, true, {0, 30}, {10, 20}},
        {"outer flipped: frame measured from the top", true, false, {0, 0}, {10, 50}},
        {"outer flipped, inner top", true, false, {0, 30}, {10, 80}},
        {"both flipped", true, true, {5, 0}, {15, 80}},
    };
    testkit::HeadlessSession session;
    for (const auto& c : cases) {
        auto w = session.makeWindow({0, 0, 200, 100});
        std::shared_ptr<View> outer = c.outerFlipped ? std::shared_ptr<View>(core::make<FlippedView>(gfx::Rect{0, 0, 200, 100}))
                                                     : core::make<View>(gfx::Rect{0, 0, 200, 100});
        std::shared_ptr<View> inner = c.innerFlipped ? std::shared_ptr<View>(core::make<FlippedView>(gfx::Rect{10, 20, 50, 30}))
                                                     : core::make<View>(gfx::Rect{10, 20, 50, 30});
        w->contentView()->addSubview(outer);
        outer->addSubview(inner);
        // A null view stands for the window's own coordinates, here and in the reverse conversion.
        gfx::Point inWindow = inner->convertPointToView(c.local, nullptr);
        EXPECT_EQ(inWindow, c.expected) << c.name;
        EXPECT_EQ(inner->convertPointFromView(inWindow, nullptr), c.local) << c.name;
        // Between siblings' coordinate systems through a common ancestor.
        EXPECT_EQ(outer->convertPointFromView(c.local, inner.get()),
                  outer->convertPointFromView(inWindow, nullptr)) << c.name;
    }
}

TEST(ViewGeometry, ScrolledBoundsShiftConversionsAndHitTesting) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 100, 100});
    auto clip = core::make<View>(gfx::Rect{0, 0, 100, 100});
    // Lies above the clip view's visible 100 points until the bounds are scrolled.
    auto child = core::make<View>(gfx::Rect{0, 150, 20, 20});
    w->contentView()->addSubview(clip);
    clip->addSubview(child);
    EXPECT_EQ(w->contentView()->hitTest({5, 5}), clip.get());
    // The visible part now starts at y 140, so the child at 150 appears at 10 and covers window y
    // 10 to 30, where the next hit at 15 finds it.
    clip->setBoundsOrigin({0, 140});
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (gfx::Point{0, 10}));
    EXPECT_EQ(w->contentView()->hitTest({5, 15}), child.get());
    child->setHidden(true);
    // A hidden view takes no hits, so the point falls through to the view behind it.
    EXPECT_EQ(w->contentView()->hitTest({5, 15}), clip.get());
}

TEST(ViewTree, MovingBetweenWindowsRunsTheHooksAndBackLinksDoNotOwn) {
    testkit::HeadlessSession session;
    struct Hooked : View {
        using View::View;
        std::vector<std::string> log;
        void viewWillMoveToWindow(Window* w) override { log.push_back(w ? "will:window" : "will:none"); }
        void viewDidMoveToWindow() override { log.push_back(window() ? "did:window" : "did:none"); }
    };
    auto w = session.makeWindow({0, 0, 100, 100});
    auto container = core::make<View>(gfx::Rect{0, 0, 50, 50});
    auto v = core::make<Hooked>(gfx::Rect{0, 0, 10, 10});
    container->addSubview(v);
    // The container is in no window yet, so joining it changes nothing for the hooks.
    EXPECT_TRUE(v->log.empty());
    w->contentView()->addSubview(container);
    // The view hears of the move although it was its container that was added, and each hook runs
    // once.
    EXPECT_EQ(v->log, (std::vector<std::string>{"will:window", "did:window"}));
    EXPECT_EQ(v->window(), w.get());
    container->removeFromSuperview();
    EXPECT_EQ(v->window(), nullptr);
    EXPECT_EQ(v->log.back(), "did:none");

    std::weak_ptr<View> weakContainer = container;
    container.reset();
    // Lets go of references still waiting in the release pool, which would keep the container
    // alive past the reset.
    core::drainOutermostPool();
    EXPECT_TRUE(weakContainer.expired());
    // The child is still held by the test and outlives its superview. Its link upwards reads as
    // null and does not dangle.
    EXPECT_EQ(v->superview(), nullptr);
}

TEST(ViewTree, AViewHearsOfItsWindowOnceItIsInPlace) {
    testkit::HeadlessSession session;
    // What a view installs when it enters a window (tracking rectangles, observations of its
    // ancestors) needs its superview and its place in window coordinates.
    struct Placing : View {
        using View::View;
        View* superviewSeen = nullptr;  // the superview holds this view
        // Starts at a value the test does not expect, so a hook that never ran cannot pass for a
        // correct place.
        gfx::Point originInWindow{-1, -1};
        void viewDidMoveToWindow() override {
            // The hook also runs when a view leaves its window, and then there is no place to
            // record.
            if (!window()) return;
            superviewSeen = superview().get();
            originInWindow = convertPointToView({0, 0}, nullptr);
        }
    };
    auto w = session.makeWindow({0, 0, 100, 100});
    auto box = core::make<View>(gfx::Rect{30, 20, 50, 50});
    w->contentView()->addSubview(box);
    auto v = core::make<Placing>(gfx::Rect{5, 6, 10, 10});
    box->addSubview(v);
    EXPECT_EQ(v->superviewSeen, box.get());
    // The origins add up along the path: 30 + 5 and 20 + 6.
    EXPECT_EQ(v->originInWindow, (gfx::Point{35, 26}));
    EXPECT_EQ(v->nextResponder(), box);
}

TEST(ViewTree, SortAndOrderedInsertionKeepTheStackingOrder) {
    auto parent = core::make<View>(gfx::Rect{0, 0, 100, 100});
    auto a = core::make<View>(gfx::Rect{0, 0, 1, 1});
    auto b = core::make<View>(gfx::Rect{0, 0, 2, 2});
    auto c = core::make<View>(gfx::Rect{0, 0, 3, 3});
    parent->addSubview(a);
    parent->addSubview(c);
    // Later subviews lie in front, so going in below c puts b between a and c.
    parent->addSubview(b, WindowOrderingMode::Below, c.get());
    ASSERT_EQ(parent->subviews().size(), 3u);
    EXPECT_EQ(parent->subviews()[1], b);
    // Sorts by falling width, 3, 2, 1, which reverses the order from a, b, c to c, b, a.
    parent->sortSubviews([](const View& x, const View& y) { return x.frame().width() > y.frame().width(); });
    EXPECT_EQ(parent->subviews().front(), c);
    EXPECT_EQ(parent->subviews().back(), a);
    // A view cannot become its own ancestor.
    a->addSubview(parent);
    EXPECT_TRUE(a->subviews().empty());
}

TEST(ViewTree, AutoresizingSharesGrowthAmongFlexibleParts) {
    auto parent = core::make<View>(gfx::Rect{0, 0, 100, 100});
    auto right = core::make<View>(gfx::Rect{80, 10, 10, 10});
    right->setAutoresizingMask(autoresize::MinXMargin);
    auto wide = core::make<View>(gfx::Rect{10, 10, 80, 10});
    wide->setAutoresizingMask(autoresize::WidthSizable | autoresize::MinYMargin);
    parent->addSubview(right);
    parent->addSubview(wide);
    // The parent gains 40 in width and 20 in height. The flexible left margin of the first view
    // takes all 40, so x goes from 80 to 120. The second puts the 40 into its width, 80 to 120,
    // and the 20 into its bottom margin, 10 to 30.
    parent->setFrameSize({140, 120});
    EXPECT_EQ(right->frame(), (gfx::Rect{120, 10, 10, 10}));
    EXPECT_EQ(wide->frame(), (gfx::Rect{10, 30, 120, 10}));
}

class Painter : public View {
public:
    Painter(gfx::Rect f, gfx::Color c) : View(f), color(c) {}
    // Fills the whole bounds whatever part was asked for; clipping keeps the paint inside the
    // view.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        ++draws;
        ctx.setFillColor(color);
        ctx.fillRect(bounds());
        // A marker in the view's own lower-left 2x2 corner (top-left when flipped).
        ctx.setFillColor(gfx::Color::black());
        ctx.fillRect({0, 0, 2, 2});
    }
    gfx::Color color;
    int draws = 0;
};

class FlippedPainter : public Painter {
public:
    using Painter::Painter;
    bool isFlipped() const override { return true; }
};

TEST(ViewDrawing, ViewsPaintInTheirOwnCoordinatesClippedToTheirFrame) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 60, 40});
    auto red = core::make<Painter>(gfx::Rect{10, 10, 20, 20}, gfx::Color::calibratedRGB(1, 0, 0));
    auto blue = core::make<FlippedPainter>(gfx::Rect{35, 10, 20, 20}, gfx::Color::calibratedRGB(0, 0, 1));
    // Its frame is in red's coordinates, so in the window it starts at 25 and would reach 45, but
    // red ends at 30.
    auto inner = core::make<Painter>(gfx::Rect{15, 15, 20, 20}, gfx::Color::calibratedRGB(0, 1, 0));
    w->contentView()->addSubview(red);
    w->contentView()->addSubview(blue);
    red->addSubview(inner);  // sticks out of red: clipped at red's edges
    session.settle();
    const auto black = testkit::argb(gfx::Color::black());
    EXPECT_TRUE(testkit::pixelIs(*w, 10, 10, black));           // red's marker, bottom-left
    EXPECT_TRUE(testkit::pixelIs(*w, 20, 20, testkit::argb(gfx::Color::calibratedRGB(1, 0, 0))));
    // The two marker rows are the topmost ones, 28 and 29, because the view's y runs down from its
    // upper edge at 30.
    EXPECT_TRUE(testkit::pixelIs(*w, 35, 29, black));           // flipped marker, top-left
    EXPECT_TRUE(testkit::pixelIs(*w, 35, 10, testkit::argb(gfx::Color::calibratedRGB(0, 0, 1))));
    // The inner view's own marker covers pixels 25 and 26, so 27 is the first one that shows its
    // green.
    EXPECT_TRUE(testkit::pixelIs(*w, 27, 27, testkit::argb(gfx::Color::calibratedRGB(0, 1, 0))));
    EXPECT_TRUE(testkit::pixelIs(*w, 31, 31, testkit::argb(w->backgroundColor())));  // clipped away
}

TEST(ViewDrawing, MarkedViewsRepaintOncePerTurnAndDisplayInsidePaintOnlyMarks) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 40, 40});
    struct Nested : Painter {
        using Painter::Painter;
        std::shared_ptr<View> other;
        void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& d) override {
            Painter::drawRect(ctx, d);
            // The base class has already counted this paint, so the request is made during the
            // first one only. Without that limit each paint of this view would mark the other
            // again.
            if (other && draws == 1) other->display();  // must not paint re-entrantly
        }
    };
    auto a = core::make<Nested>(gfx::Rect{0, 0, 10, 10}, gfx::Color::white());
    auto b = core::make<Painter>(gfx::Rect{20, 20, 10, 10}, gfx::Color::white());
    a->other = b;
    w->contentView()->addSubview(a);
    w->contentView()->addSubview(b);
    // One pass paints both views, and the mark set during it is left for the next.
    w->displayIfNeeded();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    EXPECT_TRUE(w->viewsNeedDisplay());  // b's display() during a's paint only left a mark
    session.settle();
    EXPECT_EQ(a->draws, 1);  // the next pass covers b's rectangle only
    EXPECT_EQ(b->draws, 2);
    a->setNeedsDisplay(true);
    // Marking twice before the turn ends still gives a single repaint.
    a->setNeedsDisplay(true);
    session.settle();
    EXPECT_EQ(a->draws, 2);
    // The second paint of a no longer asks b to display, so b's count stays as it was.
    EXPECT_EQ(b->draws, 2);
}

}  // namespace

namespace {

TEST(ViewGeometry, VisibleRectIsTheBoundsClippedByEveryAncestor) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 100, 100});
    auto outer = core::make<View>(gfx::Rect{10, 10, 50, 50});
    auto inner = core::make<View>(gfx::Rect{30, -10, 40, 40});  // sticks out right and below
    w->contentView()->addSubview(outer);
    outer->addSubview(inner);
    // In outer's coordinates the view covers x 30 to 70 and y -10 to 30, of which 30 to 50 and 0
    // to 30 are visible. Less its origin of (30, -10) that is (0, 10), 20 wide and 30 high.
    EXPECT_EQ(inner->visibleRect(), (gfx::Rect{0, 10, 20, 30}));
    // Outer now shows y 50 to 100, while inner ends at 30.
    outer->setBoundsOrigin({0, 50});  // scrolled: inner is out of sight
    EXPECT_TRUE(inner->visibleRect().isEmpty());
    inner->removeFromSuperview();
    EXPECT_TRUE(inner->visibleRect().isEmpty());  // in no window
}

}  // namespace
