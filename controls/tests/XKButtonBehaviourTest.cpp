/*
 * Exercises a button over time and under events: the pulse, the tool tip lookup, the second action
 * on mouse-up, the hover state and the focus ring. Most tests open a headless session, put a
 * button into a window and drive it with the run loop or an event script, then read what is left
 * in the cell, in a recording helper or in the window's pixels. The localizer and the ring colour
 * are set through static calls and outlive a single test, so tests that depend on them first put
 * them into a known state.
 */
#include <gtest/gtest.h>

#include "XKButtonTestSupport.h"
#include "XKSkinFramework/XKSkinColorIDs.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "localize/XKLocalize.h"
#include "ui/testkit/TestKit.h"

using namespace buttontest;

namespace {

// Notes the cell's pulse count at the start of each redraw, so the vector holds one number per
// redraw, in order.
class PulseButton : public XKButton {
public:
    using XKButton::XKButton;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override {
        counts.push_back(xkCell()->animationCount());
        XKButton::drawRect(ctx, dirty);
    }
    std::vector<int> counts;
};

}  // namespace

// Follows one button through its whole life: pulsing, stopped, taken out of its window and
// destroyed. The stages share the button and its counts, so their order matters.
TEST_F(ButtonTest, PulseStepsInModalPanelModeOnlyWithOneTimer) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = core::make<PulseButton>(gfx::Rect{10, 10, 60, 20});
    content->addSubview(b);
    b->setIsDefaultButton(true);
    // Lets the first drawing of the window finish before the counts are cleared. Otherwise those
    // redraws would be taken for pulse steps.
    session.settle();
    b->counts.clear();

    // Started twice on purpose: a second timer would show up below as extra redraws or skipped
    // numbers.
    b->startAnimation();
    b->startAnimation();
    EXPECT_TRUE(b->xkCell()->isInAnimation());
    auto& loop = core::RunLoop::current();
    loop.runMode(core::RunLoopMode::EventTracking, core::durationFromSeconds(1.0));
    EXPECT_TRUE(b->counts.empty()) << "the pulse does not run while the mouse is tracked";

    // Restarted so that the steps count from now rather than catch up the tracking second.
    b->stopAnimation();
    b->startAnimation();
    b->startAnimation();
    session.settle();
    b->counts.clear();
    loop.runMode(core::RunLoopMode::ModalPanel, core::durationFromSeconds(2.0));
    std::vector<int> expected;
    // One full pulse goes 1 to 20 and then 19 down to 0, which makes 20 + 20 = 40 redraws. Over
    // the 2 seconds run above, that is one step every 0.05 seconds.
    for (int i = 1; i <= 20; ++i) expected.push_back(i);
    for (int i = 19; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(b->counts, expected) << "one redraw per step, and one timer only; " << b->counts.size() << " steps";

    b->stopAnimation();
    EXPECT_FALSE(b->xkCell()->isInAnimation());
    EXPECT_FALSE(b->isAnimating());
    b->counts.clear();
    loop.runMode(core::RunLoopMode::Default, core::durationFromSeconds(0.5));
    EXPECT_LE(b->counts.size(), 1u) << "stopped: at most the one redisplay it asked for";

    // Leaving the window stops it too; a destroyed button leaves no live timer behind.
    b->startAnimation();
    {
        core::ReleasePool pool;  // the removed view is released with the pool of this scope
        b->removeFromSuperview();
    }
    EXPECT_FALSE(b->isAnimating());
    // Taken while b still owns the button, so the end of the test can tell whether dropping b
    // destroyed it.
    std::weak_ptr<PulseButton> weak = b;
    {
        auto probe = core::make<PulseButton>(gfx::Rect{10, 10, 60, 20});
        std::weak_ptr<PulseButton> w2 = probe;
        // Starting the animation must not add an owner: the reset on the next line has to destroy
        // the button at once, without a turn of the run loop.
        probe->startAnimation();
        probe.reset();
        EXPECT_TRUE(w2.expired()) << "never in a window";
    }
    b->startAnimation();
    b.reset();
    // Lasts about four steps of 0.05 seconds, long enough for a leftover timer to fire after the
    // button is gone.
    loop.runMode(core::RunLoopMode::ModalPanel, core::durationFromSeconds(0.2));
    EXPECT_TRUE(weak.expired()) << "the timer holds its target weakly";
}

TEST_F(ButtonTest, ToolTipShowsTheKeyWhenTheLookupFails) {
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 40, 20});
    XKLocalize::localizeObject(std::nullopt);
    b->setToolTip("IDS_NO_LOCALIZER");
    EXPECT_EQ(b->toolTip(), "IDS_NO_LOCALIZER");
    // With a table path set but no file behind it, the lookup runs and fails, unlike the case
    // above where no localizer is set at all.
    XKLocalize::localizeObject(std::string("/nonexistent/table.zlc"));
    b->setToolTip("IDS_MISSING_KEY");
    EXPECT_EQ(b->toolTip(), "IDS_MISSING_KEY") << "a lookup answering _NG_ shows the key";
    // Clears the shared localizer again, so that later tests in the process do not look up keys in
    // the missing table.
    XKLocalize::localizeObject(std::nullopt);
}

namespace {
// Both methods write to one vector, so the order of the two actions can be checked and not only
// their number. The one for mouse-up also takes the sender and records a different word when it is
// null.
class MouseUpTarget : public core::Object {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("clicked:"), core::method<&MouseUpTarget::clicked>()},
            {core::sel("released:"), core::method<&MouseUpTarget::released>()},
        });
        return table;
    }
    void clicked() { order.push_back("action"); }
    void released(const std::shared_ptr<XKButton>& sender) { order.push_back(sender ? "mouse-up" : "mouse-up without sender"); }
    std::vector<std::string> order;
};
}  // namespace

TEST_F(ButtonTest, MouseUpActionFollowsTheOrdinaryAction) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = core::make<XKButton>(gfx::Rect{10, 10, 60, 20});
    content->addSubview(b);
    auto target = core::make<MouseUpTarget>();
    b->setTarget(target);
    b->setAction(core::sel("clicked:"));
    b->setMouseUpAction(core::sel("released:"));
    // The point lies inside the button, which covers x 10 to 70 and y 10 to 30.
    ui::testkit::EventScript(window).at(0.1).click({30, 20}).run(session);
    EXPECT_EQ(target->order, (std::vector<std::string>{"action", "mouse-up"}));
    b->setEnabled(false);
    ui::testkit::EventScript(window).at(0.1).click({30, 20}).run(session);
    // A disabled button sends neither action, so the two entries of the first click are still the
    // only ones.
    EXPECT_EQ(target->order.size(), 2u);
}

namespace {
std::string mouseStateOf(XKButton& b) { return b.xkCell()->mouseStateSuffix(&b); }
}  // namespace

TEST_F(ButtonTest, HoverTrackingWhileInAWindow) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 50});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 50});
    window->setContentView(content);
    auto b = keyedButton({"ZOR_IDC_PUSH_BTN", {}, 4}, {10, 10, 60, 20});
    // Hover tracking depends on the window and not on the skin key: the button already has its key
    // here, yet tracking is off until it is added to the window's content view.
    EXPECT_FALSE(b->xkCell()->showsBorderOnlyWhileMouseInside());
    content->addSubview(b);
    EXPECT_TRUE(b->xkCell()->showsBorderOnlyWhileMouseInside());

    bool insideSeen = false;
    // The pointer starts outside the button, moves into it and leaves again. The probe has to sit
    // in the middle of the script, because by the time run() returns the pointer is outside and
    // the hover is gone.
    ui::testkit::EventScript(window)
        .at(0.1).mouseMoved({5, 5})
        .after(0.05).mouseMoved({30, 20})
        .after(0.05).probe([&] { insideSeen = b->xkCell()->isMouseOnMe(); })
        .after(0.05).mouseMoved({90, 45})
        .run(session);
    EXPECT_TRUE(insideSeen);
    EXPECT_FALSE(b->xkCell()->isMouseOnMe());

    // Puts the pointer back over the button, so that the removal below has to clear the hover
    // itself, with no mouse-exit movement to do it.
    ui::testkit::EventScript(window).at(0.1).mouseMoved({30, 20}).run(session);
    ASSERT_TRUE(b->xkCell()->isMouseOnMe());
    EXPECT_EQ(mouseStateOf(*b), "_HOVER");
    b->removeFromSuperview();
    EXPECT_FALSE(b->xkCell()->showsBorderOnlyWhileMouseInside());
    EXPECT_FALSE(b->xkCell()->isMouseOnMe()) << "leaving the window clears the hover";
}

// The keyboard's ring round a focused default button: in the skin's highlight colour, and there
// through every step of the pulse.
TEST_F(ButtonTest, AFocusedPulsingButtonKeepsItsRingInTheSkinsHighlightColour) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 120, 60});
    auto b = keyedButton(CellSetup("ZOR_IDC_PUSH_BTN", std::nullopt, 4, 1, 0, true), {20, 20, 60, 20});
    window->contentView()->addSubview(b);
    b->startAnimation();
    // A skin may come without a highlight colour. The comparison is then skipped, and the pixels
    // are checked against whatever ring colour is in force.
    if (const auto& hilite = XKButtonCell::sharedHiliteColor()) {
        EXPECT_EQ(ui::Window::focusRingColor(), *hilite);
    }
    const std::uint32_t ring = ui::testkit::argb(ui::Window::focusRingColor());
    window->makeFirstResponder(b);
    // Looks at the ring after 0.25, 0.5, 0.75 and 1.0 seconds.
    for (double t = 0; t < 1.0; t += 0.25) {
        session.runFor(0.25);
        // The button starts at x = 20 and spans y 20 to 40, so this pixel is two points outside
        // its left edge and halfway up.
        EXPECT_TRUE(ui::testkit::pixelIs(*window, 18, 30, ring)) << "after " << t + 0.25 << " s of the pulse";
    }
    b->stopAnimation();
}

// The ring follows the skin: every load recolours it, also when the view with the keyboard stays
// the same, and a skin without a highlight colour gives the platform's ring back.
TEST(ButtonRingTest, TheFocusRingTakesTheHighlightColourOfEachSkinLoaded) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 120, 60});
    auto b = keyedButton(CellSetup("ZOR_IDC_PUSH_BTN"), {20, 20, 60, 20});
    window->contentView()->addSubview(b);
    window->makeFirstResponder(b);
    // Drops any colour an earlier skin has set, so the value read next is the platform's own.
    ui::Window::setFocusRingColor(std::nullopt);
    const gfx::Color platformRing = ui::Window::focusRingColor();

    testskin::TestSkin skin;
    for (const HighlightSkin& load : kHighlightSkins) {
        SCOPED_TRACE(load.name);
        loadHighlightSkin(skin, load);
        session.settle();
        // Packs the colour as alpha, red, green and blue with full alpha: components 0x12, 0x34
        // and 0x56 give 0xFF123456.
        const std::uint32_t expected =
            load.highlight ? 0xFF000000u | std::uint32_t(load.highlight->r) << 16 | std::uint32_t(load.highlight->g) << 8 |
                                 load.highlight->b
                           : ui::testkit::argb(platformRing);
        EXPECT_TRUE(ui::testkit::pixelIs(*window, 18, 30, expected)) << "left side of the ring";
        // The button fills y 20 to 40 of a window 60 high, so row 18 is two points outside it
        // whichever way y runs.
        EXPECT_TRUE(ui::testkit::pixelIs(*window, 50, 18, expected)) << "top of the ring";
    }
}
