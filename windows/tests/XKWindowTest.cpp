/*
 * Tests the skinned windows through their public behaviour: wrapping of content, loss of the
 * frame, key status, typing and dragging. Some tests load a small interface description, so that
 * lookup by name, construction and waking run through the loader; others make a window directly
 * and call awakeFromNib themselves where they need the background. Session and Movable bring up a
 * headless session and register the classes before any window is made. Movable also scripts the
 * mouse, since a press runs a tracking loop that lives on the events after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSkin.h"
#include "XKWindow/XKBorderless.h"
#include "XKWindow/XKSkinWindow.h"
#include "core/ReleasePool.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/InterfaceLoader.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKBackgroundView.h"

namespace {

struct Owner : core::Object {
    int presses = 0;
    void pressed(const std::shared_ptr<core::Object>&) { ++presses; }
    const core::SelectorTable& selectorTable() const override {
        // Extends the base class's table, so inherited selectors still resolve; as a local static
        // it is built once, at the first lookup.
        static const core::SelectorTable table(core::Object::selectorTable(), {
            {core::sel("pressed:"), core::method<&Owner::pressed>()},
        });
        return table;
    }
};

struct Session {
    // The session member is built before this body runs, so the classes are registered with the
    // headless session already up.
    Session() {
        XKWindowRegisterClasses();
        XKViewRegisterClasses();
    }
    ui::testkit::HeadlessSession session;
};

// A window of the given class with three controls, their outlets and an action on the owner.
std::string describe(const std::string& windowClass, const std::string& extra = {}) {
    // The style mask is not zero, so a borderless class has something to drop. Back covers x 10 to
    // 110 and y 10 to 40, front x 50 to 150 and y 20 to 50; they overlap, so a hit at (60, 25)
    // shows which one lies on top.
    return R"(<?xml version="1.0"?>
<interface>
  <window id="w" class=")" + windowClass + R"(" contentRect="100 100 300 200" styleMask="15" )" + extra + R"(>
    <view id="back" class="Button" frame="10 10 100 30" title="Back"/>
    <view id="field" class="TextField" frame="10 60 200 22" title=""/>
    <view id="front" class="Button" frame="50 20 100 30" title="Front" action="pressed:" target="owner"/>
  </window>
  <connections>
    <outlet source="front" name="nextKeyView" destination="field"/>
  </connections>
</interface>)";
}

TEST(Backgrounded, TheWrapKeepsOrderFramesAndConnectionsAndDropsTheOldContent) {
    struct Case {
        const char* windowClass;
        bool qsg;
        bool floating;
    };
    for (const Case& c : {Case{"XKBackgroundedWindow", false, false}, Case{"XKQSGBackgroundedWindow", true, false},
                          Case{"XKBackgroundedPanel", false, true}, Case{"XKBorderlessBackgroundedWindow", false, false},
                          Case{"XKBorderlessBackgroundedMovableWindow", false, false}}) {
        SCOPED_TRACE(c.windowClass);
        Session s;
        auto owner = core::make<Owner>();
        auto result = ui::InterfaceLoader::loadString(describe(c.windowClass), owner);
        ASSERT_TRUE(result.ok) << result.error;
        auto w = result.object<ui::Window>("w");
        ASSERT_TRUE(w);
        auto content = w->contentView();
        ASSERT_TRUE(content);
        // A cast to XKBackgroundView would also accept a class derived from it, so the plain case
        // rules out the other background as well.
        if (c.qsg)
            EXPECT_TRUE(std::dynamic_pointer_cast<XKQSGBackgroundView>(content));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<XKBackgroundView>(content) &&
                        !std::dynamic_pointer_cast<XKQSGBackgroundView>(content));
        EXPECT_EQ(w->isFloatingPanel(), c.floating);

        const auto back = result.object<ui::Button>("back");
        const auto field = result.object<ui::TextField>("field");
        const auto front = result.object<ui::Button>("front");
        ASSERT_EQ(content->subviews().size(), 3u);
        EXPECT_EQ(content->subviews()[0], back);
        EXPECT_EQ(content->subviews()[1], field);
        EXPECT_EQ(content->subviews()[2], front);
        EXPECT_EQ(back->frame(), (gfx::Rect{10, 10, 100, 30}));
        EXPECT_EQ(front->frame(), (gfx::Rect{50, 20, 100, 30}));
        // The origin is zero and not the window's (100, 100): the background has the frame of the
        // old content view, which lies in the window's own coordinates.
        EXPECT_EQ(content->frame(), (gfx::Rect{0, 0, 300, 200}));
        EXPECT_EQ(back->window(), w.get());
        EXPECT_EQ(front->target(), owner);
        front->performClick(nullptr);
        EXPECT_EQ(owner->presses, 1);
        EXPECT_EQ(front->nextKeyView(), field);
        // The front button still lies over the back one where they overlap.
        EXPECT_EQ(content->hitTest({60, 25}), front.get());
    }
}

TEST(Backgrounded, TheWrapHoldsEveryViewWhileMovingIt) {
    Session s;
    // Made directly, so the wrap waits for the awakeFromNib call below and the weak pointers can
    // be taken first.
    auto w = core::make<XKBackgroundedWindow>(gfx::Rect{0, 0, 200, 100}, unsigned(ui::style::Titled));
    ASSERT_TRUE(w);
    std::weak_ptr<ui::View> old = w->contentView();
    std::vector<std::weak_ptr<ui::View>> moved;
    for (int i = 0; i < 4; ++i) {
        // Nothing but the old content view owns these.
        auto v = core::make<ui::View>(gfx::Rect{double(10 * i), 0, 10, 10});
        w->contentView()->addSubview(v);
        moved.push_back(v);
    }
    w->awakeFromNib();
    // References still waiting in the release pool would keep the old content view alive; only
    // after the drain does expired() tell whether anything else holds it.
    core::drainOutermostPool();
    EXPECT_TRUE(old.expired());
    ASSERT_EQ(w->contentView()->subviews().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_FALSE(moved[i].expired());
        EXPECT_EQ(w->contentView()->subviews()[i], moved[i].lock());
        EXPECT_EQ(moved[i].lock()->superview(), w->contentView());
    }
}

TEST(Backgrounded, TheBackgroundPaintsTheSkinColourBehindTheControls) {
    Session s;
    testskin::TestSkin skin;
    skin.color(0x10000001, 0x20, 0x80, 0x40);
    skin.load();
    auto result = ui::InterfaceLoader::loadString(describe("XKBackgroundedWindow"), core::make<Owner>());
    ASSERT_TRUE(result.ok) << result.error;
    auto w = result.object<ui::Window>("w");
    w->orderFront();
    w->display();
    // x 280 is to the right of all the controls, the furthest of which ends at 210, so the
    // background must have painted this pixel. The value is alpha ff followed by the skin colour's
    // 20, 80 and 40.
    EXPECT_TRUE(ui::testkit::pixelIs(*w, 280, 180, 0xff208040));
}

TEST(Borderless, EveryBorderlessClassDropsTheFrameAndCanBecomeKey) {
    for (const char* name : {"XKBorderlessWindow", "XKBorderlessBackgroundedWindow",
                             "XKBorderlessBackgroundedMovableWindow", "XKBorderlessAboutWindow"}) {
        SCOPED_TRACE(name);
        Session s;
        // The classes turn the shadow on while they initialise and the description turns it off,
        // so the check below shows which has the last word.
        auto result = ui::InterfaceLoader::loadString(describe(name, R"(hasShadow="NO")"), core::make<Owner>());
        ASSERT_TRUE(result.ok) << result.error;
        auto w = result.object<ui::Window>("w");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->styleMask(), ui::style::Borderless);
        EXPECT_TRUE(w->canBecomeKeyWindow());
        // The description's own setting comes after the class's construction.
        EXPECT_FALSE(w->hasShadow());
        // This second window skips the loader, so what the class itself sets comes to light: a
        // shadow, and no style although Titled is asked for.
        auto made = std::dynamic_pointer_cast<ui::Window>(ui::ClassRegistry::shared().create(name));
        ASSERT_TRUE(made && made->initWithContentRect({0, 0, 50, 50}, ui::style::Titled, ui::BackingStore::Buffered, false));
        EXPECT_TRUE(made->hasShadow());
        EXPECT_EQ(made->styleMask(), ui::style::Borderless);
    }
}

TEST(Borderless, ABorderlessWindowTakesTypingInItsTextField) {
    Session s;
    auto result = ui::InterfaceLoader::loadString(describe("XKBorderlessWindow"), core::make<Owner>());
    ASSERT_TRUE(result.ok) << result.error;
    auto w = result.object<ui::Window>("w");
    auto field = result.object<ui::TextField>("field");
    w->makeKeyAndOrderFront();
    EXPECT_TRUE(w->isKeyWindow());
    ui::testkit::EventScript script(w);
    // (20, 70) lies in the field, which covers x 10 to 210 and y 60 to 82. The return key ends the
    // entry before the text is read.
    script.click({20, 70}).after(0.1).key("o").key("k").key("\r");
    script.run(s.session);
    EXPECT_EQ(field->stringValue(), "ok");
}

TEST(SkinWindows, PlainWindowsAndPanelsPassTheirArgumentsOnAndCanBecomeKey) {
    Session s;
    auto w = core::make<XKSkinWindow>(gfx::Rect{5, 6, 70, 80}, unsigned(ui::style::Titled | ui::style::Closable),
                                      ui::BackingStore::Retained, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->styleMask(), ui::style::Titled | ui::style::Closable);
    EXPECT_EQ(w->backingType(), ui::BackingStore::Retained);
    EXPECT_TRUE(w->isDeferred());
    EXPECT_EQ(w->frame(), (gfx::Rect{5, 6, 70, 80}));
    EXPECT_TRUE(w->canBecomeKeyWindow());
    EXPECT_EQ(w->initialLocation(), (gfx::Point{0, 0}));
    auto p = core::make<XKSkinPanel>(gfx::Rect{0, 0, 70, 80}, unsigned(ui::style::Titled));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isFloatingPanel());
    EXPECT_TRUE(p->canBecomeKeyWindow());
}

TEST(AboutWindow, IsBufferedUndeferredClearAndAtTheModalPanelLevel) {
    Session s;
    // Style, backing and deferral are all the opposite of what the class insists on, so each of
    // the checks below proves an override.
    auto w = core::make<XKBorderlessAboutWindow>(gfx::Rect{0, 0, 120, 90}, unsigned(ui::style::Titled),
                                                 ui::BackingStore::Retained, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->styleMask(), ui::style::Borderless);
    EXPECT_EQ(w->backingType(), ui::BackingStore::Buffered);
    EXPECT_FALSE(w->isDeferred());
    EXPECT_EQ(w->level(), ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    EXPECT_EQ(w->backgroundColor().alpha(), 0.0);
    EXPECT_EQ(w->alphaValue(), 1.0);
    EXPECT_FALSE(w->isOpaque());
    EXPECT_TRUE(w->hasShadow());
    // Nothing is drawn where no view paints: the window stays see-through.
    w->orderFront();
    w->display();
    EXPECT_EQ(w->pixelAt(60, 45) >> 24, 0u);
}

// The movable window on a 1280 x 800 screen (or none), 200 x 100 at (100, 100).
struct Movable {
    explicit Movable(gfx::Rect screen = {0, 0, 1280, 800}) {
        XKWindowRegisterClasses();
        // Replaces the session's backend, so it comes before the window is made and shown on that
        // screen.
        ui::Application::shared().setBackend(std::make_unique<ui::HeadlessBackend>(screen));
        w = core::make<XKBorderlessBackgroundedMovableWindow>(gfx::Rect{100, 100, 200, 100},
                                                              unsigned(ui::style::Titled));
        // No loader is involved, so the window is woken by hand to get its background.
        w->awakeFromNib();
        w->orderFront();
    }
    // The whole gesture is scripted before it runs, because mouseDown stays in its tracking loop
    // until the release. With no moves the release falls on the press point.
    gfx::Point drag(gfx::Point press, std::vector<gfx::Point> moves) {
        ui::testkit::EventScript script(w);
        script.mouseDown(press);
        for (gfx::Point m : moves) script.after(0.02).mouseDragged(m);
        script.after(0.02).mouseUp(moves.empty() ? press : moves.back());
        script.run(s);
        return w->frame().origin;
    }
    ui::testkit::HeadlessSession s;
    std::shared_ptr<XKBorderlessBackgroundedMovableWindow> w;
};

TEST(MovableWindow, DraggingTheBackgroundMovesTheWindowAndOnlyTheTopEdgeIsHeld) {
    {
        // The press is at (110, 110) on the screen, 10 x 10 from the window's origin. The drag
        // point (60, 30) is (160, 130) on the screen; less that offset, the origin becomes (150,
        // 120).
        Movable m;
        // Press 10 x 10 into the window; the drag points are in the window's base coordinates
        // at the time of the press.
        EXPECT_EQ(m.drag({10, 10}, {{60, 30}}), (gfx::Point{150, 120}));
        EXPECT_EQ(m.w->initialLocation(), (gfx::Point{10, 10}));
    }
    {
        // Screen y 2100 less 10 would put the origin at 2090 and the top edge at 2190, past the
        // screen's 800.
        Movable m;
        // Upwards past the top: the top edge stops at the screen's top (800 - 100).
        EXPECT_EQ(m.drag({10, 10}, {{10, 2000}}), (gfx::Point{100, 700}));
    }
    {
        // The drag point is (-400, -300) on the screen; taking off 10 each way gives the origin
        // expected here.
        Movable m;
        // Sideways and downwards past the screen's edges: not held.
        EXPECT_EQ(m.drag({10, 10}, {{-500, -400}}), (gfx::Point{-410, -310}));
    }
    {
        // Without a screen nothing holds the top edge.
        Movable m(gfx::Rect{0, 0, 0, 0});
        // An empty screen skips the top-edge check, so the origin stays at 2100 less 10.
        EXPECT_EQ(m.drag({10, 10}, {{10, 2000}}), (gfx::Point{100, 2090}));
    }
}

TEST(MovableWindow, ADragOutsideTheWindowStillMovesIt) {
    Movable m;
    // Far outside the 200 x 100 window, in one quick drag: the captured mouse still arrives.
    EXPECT_EQ(m.drag({10, 10}, {{900, -300}}), (gfx::Point{990, -210}));
}

TEST(MovableWindow, ADragWithoutAPressStartsFromAZeroOffset) {
    Movable m;
    // The event goes straight to mouseDragged, with no press to set the offset. The origin
    // therefore lands on the pointer itself: (30, 40) in the window is (130, 140) on the screen.
    ui::Event::MouseInit drag;
    drag.type = ui::EventType::LeftMouseDragged;
    drag.location = {30, 40};
    drag.windowNumber = m.w->windowNumber();
    auto e = ui::Event::mouse(drag);
    m.w->mouseDragged(*e);
    EXPECT_EQ(m.w->frame().origin, (gfx::Point{130, 140}));
}

}  // namespace
