/*
 * Checks windows, their controllers and the main menu strip in headless sessions: closing,
 * stacking, geometry, cursors, loading from a description, minimizing and zooming. Windows made by
 * the session are already shown, while those made with core::make are not until they are ordered
 * in. Input is queued on an EventScript and takes effect in run(), with probes recording the state
 * between steps. Window frames are in screen coordinates and event points in the window's own,
 * both with y growing upward, so a strip above the content adds to the frame's height and leaves
 * the content's origin at 0, 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/Utf8.h"
#include "ui/Button.h"
#include "ui/InterfaceLoader.h"
#include "ui/Menu.h"
#include "ui/TextField.h"
#include "ui/WindowController.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Refuses to close until allow is set, and writes down the calls in the order they arrive.
struct Delegate : core::Object, WindowDelegate {
    bool allow = false;
    std::vector<std::string> log;
    bool windowShouldClose(Window&) override {
        log.push_back("should");
        return allow;
    }
    void windowWillClose(Window&) override { log.push_back("will"); }
};

TEST(Window, DelegateMayVetoCloseAndTheWillCloseNotificationPrecedesIt) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 100, 100});
    auto d = std::make_shared<Delegate>();
    w->setDelegate(d);
    // This object serves merely as the observer's identity. The callback writes to the log of d,
    // so that the notice and the delegate's calls end up in one list and their order can be
    // compared.
    auto observer = std::make_shared<Delegate>();
    core::NotificationCenter::defaultCenter().addObserver(observer.get(), kWindowWillCloseNotification, w,
                                                          [&](const core::Notification&) { d->log.push_back("notice"); });
    EXPECT_FALSE(w->performClose());
    EXPECT_TRUE(w->isVisible());
    d->allow = true;
    EXPECT_TRUE(w->performClose());
    EXPECT_FALSE(w->isVisible());
    // The first "should" belongs to the refused attempt, which goes no further. The second is
    // followed by the notice and then by the delegate's "will".
    EXPECT_EQ(d->log, (std::vector<std::string>{"should", "should", "notice", "will"}));
    EXPECT_EQ(session.app().keyWindow(), nullptr);
}

TEST(Window, LevelsOrderWindowsAndChildrenFollowTheirParent) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto floating = session.makeWindow({0, 0, 50, 50});
    floating->setLevel(level::Floating);
    auto normal = session.makeWindow({0, 0, 50, 50});
    auto panel = session.makeWindow({0, 0, 50, 50});
    panel->setLevel(windowLevelForKey(WindowLevelKey::ModalPanel));
    normal->orderFront();  // brought forward, still below the higher levels
    auto order = app.orderedWindows();
    // The list runs from back to front. It is asserted to hold three windows before its elements
    // are read.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], normal);
    EXPECT_EQ(order[1], floating);
    EXPECT_EQ(order[2], panel);
    EXPECT_EQ(panel->level(), level::ModalPanel);

    auto child = core::make<Window>(gfx::Rect{10, 10, 20, 20}, style::Borderless);
    normal->addChildWindow(child);
    child->orderFront();
    // The parent moves from 0, 0 by (100, 50), and the child must move by the same amount: (10,
    // 10) becomes (110, 60).
    normal->setFrameOrigin({100, 50});
    EXPECT_EQ(child->frame().origin, (gfx::Point{110, 60}));
    EXPECT_FALSE(child->canBecomeKeyWindow());
}

TEST(Window, CenterAndScreenCoordinatesAreYUp) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    w->center();
    gfx::Rect s = session.app().mainScreenFrame();
    EXPECT_DOUBLE_EQ(w->frame().midX(), s.midX());
    EXPECT_GT(w->frame().midY(), s.midY());  // a little above the middle
    EXPECT_EQ(w->convertBaseToScreen({5, 5}), (gfx::Point{w->frame().x() + 5, w->frame().y() + 5}));
    w->setContentSize({300, 50});  // the top edge stays where it was
    // Centring puts two thirds of the free height below the window, rounded down. On a screen 900
    // points high that would be floor(800 * 2 / 3) = 533 below and 267 above, with the top edge at
    // 633. The new height of 50 must not move that edge.
    EXPECT_DOUBLE_EQ(w->frame().maxY(), s.y() + std::floor((s.height() - 100) * 2 / 3) + 100);
}

TEST(Window, CursorRectsFollowTheMouse) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto field = core::make<TextField>(gfx::Rect{10, 10, 100, 22});
    w->contentView()->addSubview(field);
    std::vector<CursorKind> seen;
    testkit::EventScript script(w);
    // The first point lies inside the field's frame, the second outside it. The cursor is read in
    // probes because after the script only the last one could be seen.
    script.mouseMoved({20, 20}).probe([&] { seen.push_back(w->currentCursor()); })
        .mouseMoved({150, 80}).probe([&] { seen.push_back(w->currentCursor()); });
    script.run(session);
    EXPECT_EQ(seen, (std::vector<CursorKind>{CursorKind::IBeam, CursorKind::Arrow}));
}

class Controller : public WindowController {
public:
    using WindowController::WindowController;
    // Counts the loads, so that a second load of the description would show.
    int loaded = 0;
    void windowDidLoad() override { ++loaded; }
};

TEST(WindowController, LoadsItsDescriptionOnceOnFirstUse) {
    testkit::HeadlessSession session;
    std::string path = testkit::failurePngPath("controller") + ".xml";
    {
        // The inner scope closes the stream, so the description is completely written before the
        // controller reads it.
        std::ofstream out(path);
        // The owner is the controller that loads the description. The outlet hands it the window,
        // and the button sends "close:" to it and not to the window.
        out << "<interface><window id=\"w\" contentRect=\"0 0 120 80\" title=\"Dialog\">"
               "<view id=\"b\" class=\"Button\" frame=\"10 10 60 24\" action=\"close:\" target=\"owner\"/></window>"
               "<connections><outlet source=\"owner\" name=\"window\" destination=\"w\"/></connections></interface>";
    }
    auto c = core::make<Controller>("Dialog");
    c->setDescriptionPath(path);
    // Setting the path reads nothing yet; the call to window() below triggers the load.
    EXPECT_FALSE(c->isWindowLoaded());
    auto w = c->window();
    ASSERT_TRUE(w) << c->loadError();
    EXPECT_EQ(w->title(), "Dialog");
    // A second request returns the same window, and the count of 1 confirms that the description
    // was not loaded again.
    EXPECT_EQ(c->window(), w);
    EXPECT_EQ(c->loaded, 1);
    c->showWindow(nullptr);
    EXPECT_TRUE(w->isKeyWindow());
    // The button's action closes the window through its controller.
    testkit::EventScript script(w);
    script.click({20, 20});
    script.run(session);
    EXPECT_FALSE(w->isVisible());
}

struct Counter : core::Object {
    int count = 0;
    void fired(const std::shared_ptr<core::Object>&) { ++count; }
    // Menu items and buttons send their action by name, so "fired:" has to be listed here.
    // Chaining to the table of core::Object keeps the inherited selectors answered.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("fired:"), core::method<&Counter::fired>()}});
        return table;
    }
};

// A main menu with two submenus whose first items count their actions.
struct MenuFixture {
    std::shared_ptr<Menu> menu = std::make_shared<Menu>("Main");
    std::shared_ptr<Menu> file = std::make_shared<Menu>("File");
    std::shared_ptr<Menu> edit = std::make_shared<Menu>("Edit");
    std::shared_ptr<Counter> opened = std::make_shared<Counter>();
    std::shared_ptr<Counter> copied = std::make_shared<Counter>();
    MenuFixture() {
        // The fixture holds the counters as well as making them targets, so a test can read the
        // counts at the end. The letters are the key equivalents, which the strip test uses as
        // Control-o.
        file->addItemWithTitle("Open", core::sel("fired:"), "o")->setTarget(opened);
        edit->addItemWithTitle("Copy", core::sel("fired:"), "c")->setTarget(copied);
        // The titles in the main menu carry an empty selector: they open a submenu and send no
        // action of their own.
        menu->addItemWithTitle("File", core::Selector(), "")->setSubmenu(file);
        menu->addItemWithTitle("Edit", core::Selector(), "")->setSubmenu(edit);
    }
};

// The button takes y 170 to 200 of content 200 points high, so it reaches the content's top edge.
// A strip laid over the content, and not above it, would cover the button.
const char* const kMainWindowDescription = R"(<interface>
  <window id="main" class="Window" contentRect="100 100 300 200" styleMask="3" title="Main" menuStrip="YES">
    <view id="top" class="Button" frame="0 170 300 30" title="Top"/>
  </window>
</interface>)";

TEST(MenuStrip, TheMainWindowShowsItAboveItsContentAndOtherWindowsShowNone) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    MenuFixture m;
    app.setMainMenu(m.menu);
    InterfaceLoadResult r = InterfaceLoader::loadString(kMainWindowDescription, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    auto w = r.object<Window>("main");
    auto top = r.object<Button>("top");
    ASSERT_TRUE(w && top);
    w->makeKeyAndOrderFront();
    // The content keeps the size the description gives; the frame grows by the strip above it.
    EXPECT_EQ(w->contentSize(), (gfx::Size{300, 200}));
    // The strip adds 22 points to the height of 200, and the origin stays at 100, 100.
    EXPECT_EQ(w->frame(), (gfx::Rect{100, 100, 300, 222}));
    EXPECT_EQ(w->contentView()->frame(), (gfx::Rect{0, 0, 300, 200}));
    auto strip = w->menuStripView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame(), (gfx::Rect{0, 200, 300, 22}));
    w->display();
    // Nothing covers the content's top row: the button's pixels are its own, the strip's above.
    const std::uint32_t button = w->pixelAt(150, 195), stripPixel = w->pixelAt(150, 210);
    EXPECT_NE(button, stripPixel);
    // This point is near the strip's right end, past the two titles, so it shows the bare
    // background.
    EXPECT_TRUE(testkit::pixelIs(*w, 290, 210, testkit::argb(gfx::Color::calibratedRGB(0.96, 0.96, 0.96))));
    auto clicks = std::make_shared<Counter>();
    top->setTarget(clicks);
    top->setAction(core::sel("fired:"));
    // The strip begins at y 200, so 199 is the last row that belongs to the content.
    testkit::EventScript(w).at(0.1).click({150, 199}).run(session);
    EXPECT_EQ(clicks->count, 1) << "the top row of the content takes its clicks";

    // A press on a title opens its submenu below the strip.
    bool opened = false;
    // The strip spans y 200 to 222, so 211 is its middle, and x 20 falls on the first title. The
    // probe looks while the menu is open, and Escape then closes it before the dialog is tried.
    testkit::EventScript(w).at(0.1).mouseDown({20, 211}).after(0.1).probe([&] { opened = m.file->popUpWindow() != nullptr; })
        .key("\x1b").run(session);
    EXPECT_TRUE(opened);

    // A dialog over it has no strip and no window of its own over its content, and the menu's
    // keys work from it as from the main window.
    auto dialog = session.makeWindow({150, 150, 200, 100});
    dialog->makeKeyAndOrderFront();
    EXPECT_FALSE(dialog->menuStripView());
    // With no strip, the content is as large as the frame.
    EXPECT_EQ(dialog->contentSize(), dialog->frame().size);
    for (auto& other : app.orderedWindows()) EXPECT_NE(other->parentWindow(), dialog.get());
    // The script is bound to the dialog, so Control-o arrives there and must still reach the Open
    // item of the main menu.
    testkit::EventScript(dialog).at(0.1).key("o", modifier::Control).run(session);
    EXPECT_EQ(m.opened->count, 1);
}

// A menu strip tracks as menu bars do: with one menu open, the pointer over another title opens
// that one, and a press on another title switches at once.
TEST(MenuStrip, WithOneMenuOpenThePointerOverAnotherTitleOpensThatOne) {
    // The strip stands above the 200-point content; its titles from 6 points in, each as wide
    // as its text and 16 points.
    const auto titleAt = [](const Menu& main, int i) {
        gfx::TextAttributes a;
        a.font = main.font();
        double x = 6;
        // Adds up the titles in front of the wanted one, each rounded up to whole points. If
        // "File" measured 20.3, "Edit" would begin at 6 + 21 + 16 = 43, and the point returned
        // would be 5 further in, at 48.
        for (int k = 0; k < i; ++k) x += std::ceil(gfx::textMeasurer().measure(main.itemAtIndex(k)->title(), a).width) + 16;
        return gfx::Point{x + 5, 211};
    };
    enum Open { None, File, Edit };
    struct Case {
        const char* what;
        // Appends the input of a case to the script. The two points are worked out for each run
        // from the menu's font and passed in.
        std::function<void(testkit::EventScript&, gfx::Point file, gfx::Point edit)> steps;
        Open open;  // at the probe, the last step
        int copied;
    };
    // The copied count tells opening from choosing: it stays 0 while a menu is merely open and
    // becomes 1 when the drag is released on an item. That release also closes the menu, hence
    // None.
    const std::vector<Case> cases = {
        {"a click opens File, the pointer over Edit opens Edit",
         [](auto& s, gfx::Point f, gfx::Point e) { s.click(f).after(0.1).mouseMoved({e.x + 3, e.y}); }, Edit, 0},
        {"a press on Edit while File is open switches at once",
         [](auto& s, gfx::Point f, gfx::Point e) { s.click(f).after(0.1).mouseDown(e); }, Edit, 0},
        {"and the quick release on Edit leaves Edit open",
         [](auto& s, gfx::Point f, gfx::Point e) { s.click(f).after(0.1).click(e); }, Edit, 0},
        {"a drag from File over Edit opens Edit",
         [](auto& s, gfx::Point f, gfx::Point e) { s.mouseDown(f).after(0.1).mouseDragged(e); }, Edit, 0},
        {"and the release on its item chooses it",
         [](auto& s, gfx::Point f, gfx::Point e) {
             // The strip's lower edge is at y 200, so 188 is 12 points down, on the first item of
             // the open submenu. The pointer is dragged there before the button is let go.
             s.mouseDown(f).after(0.1).mouseDragged(e).after(0.1).mouseDragged({e.x, 188}).after(0.1).mouseUp({e.x, 188});
         },
         None, 1},
        {"a menu that F10 opened hands over too",
         [](auto& s, gfx::Point, gfx::Point e) { s.key(core::encodeUtf8(key::F10)).after(0.1).mouseMoved(e); }, Edit, 0},
        {"over its own title or beside the titles the menu stays",
         [](auto& s, gfx::Point f, gfx::Point) { s.click(f).after(0.1).mouseMoved({f.x + 4, f.y}).after(0.1).mouseMoved({280, 211}); },
         File, 0},
    };
    // Each case has its own session and menus, so neither an open menu nor a count carries over to
    // the next.
    for (const Case& c : cases) {
        testkit::HeadlessSession session;
        MenuFixture m;
        session.app().setMainMenu(m.menu);
        auto w = session.makeWindow({100, 100, 300, 200});
        w->setShowsMenuStrip(true);
        w->makeKeyAndOrderFront();
        Open open = None;
        testkit::EventScript script(w);
        script.at(0.1);
        c.steps(script, titleAt(*m.menu, 0), titleAt(*m.menu, 1));
        script.after(0.1).probe([&] {
            // A closed menu's window may wait for the release pool; what shows is what is open.
            const auto up = [](const Menu& menu) { auto w = menu.popUpWindow(); return w && w->isVisible(); };
            const bool file = up(*m.file), edit = up(*m.edit);
            open = file && edit ? Open(-1) : file ? File : edit ? Edit : None;
        });
        // Escape comes after the probe has recorded what is open, so every case ends with its menu
        // closed.
        script.after(0.1).key("\x1b").run(session);
        EXPECT_EQ(open, c.open) << c.what;
        EXPECT_EQ(m.copied->count, c.copied) << c.what;
        // Stricter than the probe, which also accepts a hidden window: once the script is done
        // there must be no pop-up window at all.
        EXPECT_FALSE(m.file->popUpWindow() || m.edit->popUpWindow()) << c.what << ": Escape closes the menu";
    }
}

TEST(MenuStrip, FollowsTheMainMenuAndTheWindowsSizeAndKeepsTheContent) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    MenuFixture m;
    auto w = session.makeWindow({100, 100, 300, 200});
    // The wish for a strip is remembered. It has no effect while there is no main menu, and is
    // honoured as soon as one is set below.
    w->setShowsMenuStrip(true);
    EXPECT_FALSE(w->menuStripView()) << "no main menu, no strip";
    EXPECT_EQ(w->frame(), (gfx::Rect{100, 100, 300, 200}));
    app.setMainMenu(m.menu);
    ASSERT_TRUE(w->menuStripView());
    EXPECT_EQ(w->frame(), (gfx::Rect{100, 100, 300, 222}));
    // Resizing keeps the strip along the whole top edge, above the content.
    w->setContentSize({400, 250});
    // The top edge stays at 100 + 222 = 322. The new height is 250 + 22 = 272, so the origin drops
    // to 322 - 272 = 50.
    EXPECT_EQ(w->frame(), (gfx::Rect{100, 50, 400, 272}));
    EXPECT_EQ(w->contentView()->frame(), (gfx::Rect{0, 0, 400, 250}));
    EXPECT_EQ(w->menuStripView()->frame(), (gfx::Rect{0, 250, 400, 22}));
    // The two conversions are opposites: one takes the 22 points of the strip off the height, the
    // other adds them, as in 10 + 22 = 32. The origin is the same either way.
    EXPECT_EQ(w->contentRectForFrameRect(w->frame()), (gfx::Rect{100, 50, 400, 250}));
    EXPECT_EQ(w->frameRectForContentRect({0, 0, 10, 10}), (gfx::Rect{0, 0, 10, 32}));
    // Without a menu, or switched off, the room goes back and the content stays.
    app.setMainMenu(nullptr);
    EXPECT_FALSE(w->menuStripView());
    // This time the bottom edge stays at 50, and the top comes down by the 22 points that the
    // strip took.
    EXPECT_EQ(w->frame(), (gfx::Rect{100, 50, 400, 250}));
    app.setMainMenu(m.menu);
    // The menu is back, so it is the window's own setting that removes the strip here.
    w->setShowsMenuStrip(false);
    EXPECT_FALSE(w->menuStripView());
    EXPECT_EQ(w->contentView()->frame(), (gfx::Rect{0, 0, 400, 250}));
    EXPECT_EQ(w->frame().size, (gfx::Size{400, 250}));
}

}  // namespace

namespace {

TEST(Window, AMovableWindowFollowsADragOnItsBackground) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 200, 100}, style::Borderless);
    w->setMovableByWindowBackground(true);
    // The button covers x 150 to 190, so the press at (10, 10) lands on bare background and begins
    // a move of the window.
    auto button = core::make<Button>(gfx::Rect{150, 10, 40, 20});
    w->contentView()->addSubview(button);
    testkit::EventScript script(w);
    // Locations are in the window's base coordinates as it was when each event was made.
    script.mouseDown({10, 10}).after(0.1).mouseDragged({40, 30}).after(0.1).mouseUp({40, 30});
    script.run(session);
    // The pointer travelled (30, 20) between press and release, and the origin goes from (100,
    // 100) to (130, 120).
    EXPECT_EQ(w->frame().origin, (gfx::Point{130, 120}));
}

}  // namespace

namespace {

TEST(Window, MinimizingAndZoomingAskTheWindowManagerAndOnlyFramedWindowsOfferThem) {
    testkit::HeadlessSession session;
    auto framed = session.makeWindow({0, 0, 100, 100}, style::Titled | style::Resizable);
    EXPECT_FALSE(framed->isMiniaturized());
    // The perform variant acts like the button in the window's frame, so it depends on the style.
    // The plain miniaturize() used further down skips that condition.
    framed->performMiniaturize(nullptr);
    EXPECT_TRUE(framed->isMiniaturized());
    framed->deminiaturize(nullptr);
    EXPECT_FALSE(framed->isMiniaturized());
    framed->performZoom(nullptr);
    EXPECT_TRUE(framed->isZoomed());
    // Zooming is a toggle, so there is no separate call to undo it.
    framed->zoom(nullptr);
    EXPECT_FALSE(framed->isZoomed()) << "zooming a zoomed window restores it";
    framed->perform(core::sel("performMiniaturize:"));
    EXPECT_TRUE(framed->isMiniaturized()) << "answered by name, as a menu sends it";

    // Titled but not resizable: the window has a frame, yet zooming would change its size.
    auto fixed = session.makeWindow({0, 0, 100, 100}, style::Titled);
    fixed->performZoom(nullptr);
    EXPECT_FALSE(fixed->isZoomed()) << "a window that cannot be resized cannot zoom";

    auto bare = session.makeWindow({0, 0, 100, 100}, style::Borderless);
    bare->performMiniaturize(nullptr);
    EXPECT_FALSE(bare->isMiniaturized()) << "no frame, no minimize button";
    bare->miniaturize(nullptr);
    EXPECT_TRUE(bare->isMiniaturized()) << "asked directly, any window goes";

    // Made directly and not by the session, so it has never been on screen. It has a title bar,
    // which leaves being unshown as the reason for the refusal.
    auto unshown = core::make<Window>(gfx::Rect{0, 0, 100, 100}, style::Titled);
    unshown->performMiniaturize(nullptr);
    EXPECT_FALSE(unshown->isMiniaturized()) << "nothing to minimize before the window is shown";
}

}  // namespace
