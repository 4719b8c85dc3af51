/*
 * Tests a window that is always borderless yet can be minimized, zoomed, dragged by its inside and
 * closed. The fixture puts one on a headless screen, makes it key and settles the session before
 * each test. Drags are played as mouse scripts, and the resulting frame origin is compared with
 * worked-out positions. Closing is tried with a delegate that implements the interface, one found
 * by selector, and none at all.
 */
#include <gtest/gtest.h>

#include "controls/XKWindow.h"
#include "ui/Application.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"

namespace {

class XKWindowTest : public ::testing::Test {
protected:
    // An XKWindow at (100, 100), 200 x 150, on the headless screen of 1280 x 800.
    void SetUp() override {
        // Asks on purpose for a title bar, resizing, a retained backing and deferred creation. The
        // borderless test then shows that the window overrides all of these.
        window = core::make<XKWindow>(gfx::Rect{100, 100, 200, 150}, ui::style::Titled | ui::style::Resizable,
                                      ui::BackingStore::Retained, true);
        ASSERT_TRUE(window);
        window->setContentView(core::make<ui::View>(gfx::Rect{0, 0, 200, 150}));
        window->makeKeyAndOrderFront();
        session.settle();
    }
    // Presses at `press` and drags to `to`, both in base coordinates at the time of the press.
    void drag(gfx::Point press, gfx::Point to) {
        ui::testkit::EventScript(window).mouseDown(press).mouseDragged(to).mouseUp(to).run(session);
    }

    ui::testkit::HeadlessSession session;
    std::shared_ptr<XKWindow> window;
};

// Answers through the C++ delegate interface, in contrast to the class below, which is reached by
// selector only.
class Refusing : public core::Object, public ui::WindowDelegate {
public:
    bool windowShouldClose(ui::Window&) override { return false; }
};

// Does not implement WindowDelegate; the window has to find the method in the selector table. It
// keeps the sender it was given and refuses until answer is set to true.
class AskedBySelector : public core::Object {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("windowShouldClose:"), core::method<&AskedBySelector::shouldClose>()},
        });
        return table;
    }
    bool shouldClose(const std::shared_ptr<core::Object>& sender) {
        askedWith = sender;
        return answer;
    }
    std::shared_ptr<core::Object> askedWith;
    bool answer = false;
};

}  // namespace

TEST_F(XKWindowTest, MinimizesAndZoomsWithoutAFrame) {
    // The first responder's chain ends at the window: the menu's action reaches it so.
    ASSERT_TRUE(ui::Application::shared().sendAction(core::sel("performMiniaturize:"), nullptr, nullptr));
    EXPECT_TRUE(window->isMiniaturized());
    window->deminiaturize(nullptr);
    // The action toggles: the first call zooms and the second returns the window to its normal
    // state.
    window->performZoom(nullptr);
    EXPECT_TRUE(window->isZoomed());
    window->performZoom(nullptr);
    EXPECT_FALSE(window->isZoomed());
    EXPECT_FALSE(window->isMiniaturized());
}

TEST_F(XKWindowTest, AlwaysBorderlessWhiteOpaqueWithShadowAndCanBecomeKey) {
    EXPECT_EQ(window->styleMask(), ui::style::Borderless);
    EXPECT_EQ(window->backingType(), ui::BackingStore::Buffered);
    EXPECT_FALSE(window->isDeferred());
    EXPECT_EQ(window->backgroundColor(), gfx::Color::white());
    EXPECT_EQ(window->alphaValue(), 1.0);
    EXPECT_TRUE(window->isOpaque());
    EXPECT_TRUE(window->hasShadow());
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_TRUE(window->isKeyWindow());

    const std::string xml = R"(<?xml version="1.0"?>
<interface><window id="w" class="XKWindow" contentRect="0 0 100 80" styleMask="15"/></interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<XKWindow>("w");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->styleMask(), ui::style::Borderless) << "a titled, resizable description still gives a borderless one";
}

TEST_F(XKWindowTest, DraggingInsideMovesTheWindowButTheCornerIsLeftToThePlatform) {
    // 10 points from the right edge and 10 above the bottom: the corner.
    drag({190, 10}, {220, -10});
    // An offset of (-1, -1) marks a press that starts no move; otherwise the offset is the point
    // of the press.
    EXPECT_EQ(window->initialOffset(), (gfx::Point{-1, -1}));
    EXPECT_EQ(window->frame().origin, (gfx::Point{100, 100})) << "the platform does not move a window without a frame";

    // 20 points from the right edge: the window follows the mouse.
    drag({180, 10}, {210, -10});
    EXPECT_EQ(window->initialOffset(), (gfx::Point{180, 10}));
    // The mouse went 30 to the right and 20 down, so the origin goes from (100, 100) to (130, 80).
    EXPECT_EQ(window->frame().origin, (gfx::Point{130, 80}));

    // Just inside the corner in one direction only is no corner press.
    drag({190, 30}, {190, 40});
    EXPECT_EQ(window->frame().origin, (gfx::Point{130, 90}));
}

TEST_F(XKWindowTest, TopEdgeStaysBelowTheTopOfTheScreenWhileOtherDirectionsAreFree) {
    // Unlimited, the 750 points upwards would put the origin at y 850. The window is 150 high and
    // the screen 800, so it stops at 650.
    drag({50, 50}, {50, 800});
    EXPECT_EQ(window->frame().origin, (gfx::Point{100, 650})) << "its top edge stops at the screen's top, 800";
    // Starts from the limited position: 100 - 550 = -450 and 650 - 950 = -300.
    drag({50, 50}, {-500, -900});
    EXPECT_EQ(window->frame().origin, (gfx::Point{-450, -300})) << "sideways and down are not limited";
}

TEST_F(XKWindowTest, PerformCloseAsksTheDelegateWithTheSender) {
    auto refusing = core::make<Refusing>();
    window->setDelegate(refusing);
    EXPECT_FALSE(window->performClose(nullptr));
    EXPECT_TRUE(window->isVisible()) << "a delegate answering no leaves it open";

    auto asked = core::make<AskedBySelector>();
    auto sender = core::make<core::Object>();
    window->setDelegate(asked);
    EXPECT_FALSE(window->performClose(sender));
    EXPECT_EQ(asked->askedWith, sender);
    EXPECT_TRUE(window->isVisible());
    asked->answer = true;
    // The same request sent by selector, now with consent. The result comes back as a generic
    // value, and one that is not a boolean counts as a refusal.
    EXPECT_TRUE(window->perform(core::sel("performClose:"), core::Value(sender)).toBool().value_or(false));
    EXPECT_FALSE(window->isVisible());

    auto plain = core::make<XKWindow>(gfx::Rect{0, 0, 50, 50});
    // Shown first, so that being invisible at the end really results from the closing.
    plain->orderFront();
    EXPECT_TRUE(plain->windowShouldClose(nullptr));
    EXPECT_TRUE(plain->performClose(nullptr)) << "without a delegate it closes without asking";
    EXPECT_FALSE(plain->isVisible());
}
