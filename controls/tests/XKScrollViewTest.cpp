/*
 * Exercises a scroll view whose scrollers are skinned, along with XKPropertyScrollView, which
 * hands wheel events on instead of scrolling. The first test works on bare objects and reads
 * frames, keys and scroller flags straight back. Tests that need drawn pixels or delivered events
 * open a headless session first and put the view in one of its windows. One test builds the view
 * from an XML description, so that loading is covered as well as construction in code.
 */
#include <gtest/gtest.h>

#include "controls/XKScrollView.h"
#include "core/NotificationCenter.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"

namespace {

// The expected frames below are worked out from this default of 300 by 200.
std::shared_ptr<XKScrollView> scrollView(gfx::Rect frame = {0, 0, 300, 200}) { return core::make<XKScrollView>(frame); }

}  // namespace

TEST(XKScrollView, CreatesTwoSkinnedScrollersAcrossItsFrame) {
    auto v = scrollView();
    const double W = ui::Scroller::scrollerWidth();
    ASSERT_TRUE(v->xkHorizontalScroller() && v->xkVerticalScroller());
    EXPECT_TRUE(v->hasHorizontalScroller() && v->hasVerticalScroller());
    EXPECT_TRUE(v->xkHorizontalScroller()->isHorizontal());
    EXPECT_FALSE(v->xkVerticalScroller()->isHorizontal());
    EXPECT_FALSE(v->skinKeyForVertical()) << "no key: the platform's look until one is given";
    EXPECT_TRUE(v->isFlipped());
    EXPECT_FALSE(v->autoEraseScrollers());

    // Flipped: the horizontal scroller runs along the bottom edge, y grows downwards.
    const gfx::Rect h = v->horizontalScroller()->frame();
    EXPECT_EQ(h.y(), 200 - W);
    EXPECT_EQ(v->verticalScroller()->frame().y(), 0);

    // The horizontal scroller gets the view's width of 10 and a scroller's thickness as its
    // height. A scroller settles its orientation from its frame, so this one counts as vertical.
    auto narrow = scrollView({0, 0, 10, 200});
    EXPECT_FALSE(narrow->xkHorizontalScroller()->isHorizontal()) << "narrower than a scroller: taller than wide";

    v->setSkinKeyForVertical(std::string("ZOR_IDC_VSCRL"));
    v->setSkinKeyForHorizontal(std::string("ZOR_IDC_HSCRL"));
    EXPECT_EQ(v->skinKeyForVertical(), "ZOR_IDC_VSCRL");
    EXPECT_EQ(v->xkHorizontalScroller()->skinKey(), "ZOR_IDC_HSCRL");
}

TEST(XKScrollView, DrawsNoBackgroundOfItsOwn) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 100});
    window->setBackgroundColor(gfx::Color::calibratedRGB(1, 0, 0));
    auto v = scrollView({0, 0, 200, 100});
    // Without scrollers, only the scroll view's own content area lies between the sampled centre
    // pixel and the window's red.
    v->setHasHorizontalScroller(false);
    v->setHasVerticalScroller(false);
    window->contentView()->addSubview(v);
    EXPECT_FALSE(v->drawsBackground());
    EXPECT_FALSE(v->contentView()->isOpaque());
    window->display();
    EXPECT_EQ(window->pixelAt(100, 50), 0xFFFF0000u) << "the window shows through where no document is";

    auto platform = core::make<ui::ScrollView>(gfx::Rect{0, 0, 200, 100});
    EXPECT_TRUE(platform->drawsBackground()) << "the platform's scroll view paints its clip view";
}

TEST(XKScrollView, AutoEraseCentresADocumentThatFits) {
    struct Case {
        const char* name;
        gfx::Rect document;
        bool scrollersOn;
        // Unset means the clip frame is not compared. A document that fits is centred on each
        // axis: (300 - 101) / 2 = 99.5, rounded to 100, and (200 - 50) / 2 = 75. At 301 wide, one
        // axis too large is enough to keep both scrollers, although 50 fits the height.
        std::optional<gfx::Rect> clip;
    } cases[] = {
        {"fits, 99.5 rounds to 100", {0, 0, 101, 50}, false, gfx::Rect{100, 75, 101, 50}},
        {"exactly the bounds", {0, 0, 300, 200}, false, gfx::Rect{0, 0, 300, 200}},
        {"one point too wide", {0, 0, 301, 50}, true, std::nullopt},
        {"empty", {0, 0, 0, 0}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = scrollView();
        // The flag is set before the document, so the scrollers are decided as the document
        // arrives.
        v->setAutoEraseScrollers(true);
        v->setDocumentView(core::make<ui::View>(c.document));
        EXPECT_EQ(v->hasHorizontalScroller(), c.scrollersOn) << c.name;
        EXPECT_EQ(v->hasVerticalScroller(), c.scrollersOn) << c.name;
        if (c.clip) {
            EXPECT_EQ(v->contentView()->frame(), *c.clip) << c.name;
        }
    }
    auto off = scrollView();
    off->setDocumentView(core::make<ui::View>(gfx::Rect{0, 0, 10, 10}));
    EXPECT_TRUE(off->hasHorizontalScroller() && off->hasVerticalScroller()) << "without auto-erase nothing changes";
}

TEST(XKScrollView, DescribedScrollViewGetsSkinnedScrollers) {
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 200 100" styleMask="1">
    <view id="s" class="XKPropertyScrollView" frame="0 0 200 100" hasVerticalScroller="1"/>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto s = result.object<XKPropertyScrollView>("s");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->xkVerticalScroller());
    // Both scrollers are on after construction in code; here the description names only the
    // vertical one.
    EXPECT_FALSE(s->hasHorizontalScroller());
    EXPECT_FALSE(s->autoEraseScrollers());
}

TEST(XKScrollView, PropertyScrollViewAnnouncesTheWheelInsteadOfScrolling) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 100});
    auto s = core::make<XKPropertyScrollView>(gfx::Rect{0, 0, 200, 100});
    // At 1000 high in a view of 100 there is plenty to scroll, so an unmoved origin shows that the
    // wheel did not scroll it.
    s->setDocumentView(core::make<ui::View>(gfx::Rect{0, 0, 200, 1000}));
    window->contentView()->addSubview(s);
    const gfx::Point before = s->contentView()->bounds().origin;

    std::vector<std::shared_ptr<core::Object>> events;
    auto owner = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().addObserver(owner.get(), xkPropertyViewScrollWheelNotification,
                                                          [&](const core::Notification& n) {
                                                              EXPECT_FALSE(n.sender);
                                                              events.push_back(n.userInfo[xkPropertyViewScrollWheelDictionaryKey].object());
                                                          });
    ui::testkit::EventScript(window).at(0.1).scrollWheel({50, 50}, 0, -3).run(session);
    // The callback writes to a local vector by reference, and the default centre is shared, so the
    // observer has to go before the vector does, and before the assertions, which may return
    // early.
    core::NotificationCenter::defaultCenter().removeObserver(owner.get());
    ASSERT_EQ(events.size(), 1u);
    auto e = std::dynamic_pointer_cast<ui::Event>(events[0]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), ui::EventType::ScrollWheel);
    EXPECT_EQ(e->deltaY(), -3);
    EXPECT_EQ(s->contentView()->bounds().origin, before) << "the document does not move";
}
