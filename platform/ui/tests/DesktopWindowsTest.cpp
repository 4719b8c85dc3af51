// Windows as a window manager sees them: dialogs and the window they serve, close requests that
// wait for a modal session, the application brought forward, and the display's scale factor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "core/ReleasePool.h"
#include "gfx/Text.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Named apart from the other test files' targets: GCC gives the handler that core::method makes for
// a member of a type in an unnamed namespace a weak symbol, which one of the same name elsewhere
// would take the place of.
struct PressCounter : core::Object {
    int clicks = 0;
    void clicked() { ++clicks; }
    const core::SelectorTable& selectorTable() const override {
        // Chained to the base's table, so that selectors of core::Object are still found.
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("clicked:"), core::method<&PressCounter::clicked>()}});
        return table;
    }
};

// Counts the closes a window's delegate is asked about, and what the backend had presented then.
struct CloseWatcher : core::Object, WindowDelegate {
    // May be left empty, as in the test that only counts. It runs before the answer is given, so
    // it sees the state before the window closes.
    std::function<void()> onShouldClose;
    int asked = 0;
    bool windowShouldClose(Window&) override {
        ++asked;
        if (onShouldClose) onShouldClose();
        // Agrees to each close, so a window that stays open was kept by the application and not by
        // its delegate.
        return true;
    }
};

// Makes the window without showing it, since the tests look at what showing or running it does.
// The default style has no close button, which decides how a close request is answered.
std::shared_ptr<Window> hiddenWindow(gfx::Rect r, unsigned style = style::Titled) { return core::make<Window>(r, style); }

TEST(Dialogs, AWindowRunModallyServesTheWindowInFrontOfWhichItRuns) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto main = session.makeWindow({100, 100, 600, 400});
    ASSERT_TRUE(main->isMainWindow());
    auto progress = hiddenWindow({0, 0, 300, 120});
    auto alert = hiddenWindow({0, 0, 280, 100});

    // Neither setDialog() nor setTransientParent() was called before: starting the session does
    // both, and makes the window key.
    auto outer = app.beginModalSession(progress);
    EXPECT_TRUE(progress->isDialog());
    EXPECT_EQ(progress->transientParent(), main.get());
    EXPECT_TRUE(progress->isKeyWindow());
    EXPECT_TRUE(main->isMainWindow()) << "a dialog never becomes the main window";
    EXPECT_EQ(main->transientParent(), nullptr);

    // An alert of the step serves the step's dialog, not the window behind both.
    auto inner = app.beginModalSession(alert);
    // The chain is now alert, progress, main: a nested session serves the dialog that was running
    // when it began.
    EXPECT_EQ(alert->transientParent(), progress.get());
    // Sessions end from the inside out, each before its window is closed.
    app.endModalSession(inner);
    alert->close();
    app.endModalSession(outer);
    progress->close();

    // Shown again later it finds its window again: now the main window.
    auto again = app.beginModalSession(alert);
    // The parent is chosen anew on each run: progress, which the alert served before, is closed by
    // now.
    EXPECT_EQ(alert->transientParent(), main.get());
    app.endModalSession(again);
    alert->close();
    // Being a dialog outlasts the session and the closing.
    EXPECT_TRUE(alert->isDialog());
    core::drainOutermostPool();
}

TEST(Dialogs, PanelsAndDescribedDialogsServeTheMainWindowAndAChosenWindowWins) {
    testkit::HeadlessSession session;
    auto main = session.makeWindow({100, 100, 600, 400});
    auto other = session.makeWindow({800, 100, 300, 300});
    // Brings main forward again after the second window, so that it is the main window the panel
    // should find.
    main->makeKeyAndOrderFront();

    auto panel = core::make<Panel>(gfx::Rect{0, 0, 200, 100});
    EXPECT_TRUE(panel->isDialog());
    // Showing is enough for a panel: it is a dialog from the start and takes the main window as
    // its parent without a modal session.
    panel->orderFront();
    EXPECT_EQ(panel->transientParent(), main.get());
    EXPECT_TRUE(main->isMainWindow());

    auto chosen = hiddenWindow({0, 0, 200, 100});
    chosen->setDialog(true);
    // Set before the window is shown, so that showing it finds a parent already there and does not
    // replace it with the main window.
    chosen->setTransientParent(other);
    chosen->makeKeyAndOrderFront();
    EXPECT_EQ(chosen->transientParent(), other.get());
    EXPECT_TRUE(main->isMainWindow());

    // Two dialogs never serve each other round in a circle.
    panel->setTransientParent(chosen);
    // The panel already serves chosen, so this would close the circle. It is refused, and chosen
    // is left with no parent at all, its earlier one included.
    chosen->setTransientParent(panel);
    EXPECT_EQ(panel->transientParent(), chosen.get());
    EXPECT_EQ(chosen->transientParent(), nullptr);

    chosen->setDialog(false);
    EXPECT_EQ(chosen->transientParent(), nullptr);
    core::drainOutermostPool();
}

TEST(Dialogs, ADialogIsCentredOnTheWindowItServesAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        gfx::Rect main;
        gfx::Point expected;  // the dialog's origin (300 x 100)
    };
    // The screen is 1280 x 800; the dialog's middle is the window's middle.
    const Case cases[] = {
        {"inside the screen", {100, 100, 600, 400}, {250, 250}},
        {"at the right edge", {1100, 300, 600, 400}, {980, 450}},
        {"below the bottom", {200, -350, 600, 400}, {350, 0}},
        {"a window smaller than the dialog", {500, 500, 100, 60}, {400, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so that no window of the case before can be taken for the
        // main window.
        testkit::HeadlessSession session;
        auto main = session.makeWindow(c.main);
        auto dialog = hiddenWindow({0, 0, 300, 100});
        dialog->setDialog(true);
        // Centred before it is shown, as the alert does.
        dialog->center();
        // In the first case the window's middle is 400, 300, less half the dialog 250, 250. At the
        // right edge x would be 1250 and is held at 1280 - 300 = 980. Below the bottom y would be
        // -200 and is held at 0.
        EXPECT_EQ(dialog->frame().origin, c.expected);
        EXPECT_EQ(dialog->transientParent(), main.get());
        core::drainOutermostPool();
    }
    // With no window to serve, a dialog stands where any window is centred: on the screen.
    testkit::HeadlessSession session;
    auto lone = hiddenWindow({0, 0, 300, 100});
    lone->setDialog(true);
    lone->center();
    // Across, (1280 - 300) / 2 = 490. Upwards, the 700 free points are split one third above and
    // two thirds below: 466.67, cut to 466.
    EXPECT_EQ(lone->frame().origin, (gfx::Point{490, 466}));
    EXPECT_EQ(lone->transientParent(), nullptr);
}

TEST(Dialogs, WindowsStayInTheWorkAreaAndOneLargerThanItKeepsItsTopLeftCornerThere) {
    struct Case {
        const char* name;
        std::optional<gfx::Rect> main;  // the window the dialog serves, if any
        gfx::Size size;
        gfx::Point expected;
    };
    // The screen is 1280 x 800, a panel takes its top 40 points.
    const Case cases[] = {
        {"a window alone", std::nullopt, {300, 100}, {490, 440}},
        {"a window alone larger than the work area", std::nullopt, {1400, 900}, {0, -140}},
        {"a dialog over a window standing under the panel", gfx::Rect{100, 600, 600, 400}, {300, 100}, {250, 660}},
        {"a dialog taller than the work area", gfx::Rect{100, 100, 600, 400}, {300, 900}, {250, -140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::HeadlessSession session;
        // Set before a window is made or centred. The work area is now y 0 to 760, with the panel
        // above it.
        static_cast<HeadlessBackend&>(session.app().backend()).setVisibleScreenFrame({0, 0, 1280, 760});
        std::shared_ptr<Window> main;
        if (c.main) main = session.makeWindow(*c.main);
        auto w = hiddenWindow({{0, 0}, c.size});
        // Only the cases that have a main window make this one a dialog; the others centre a plain
        // window on the work area.
        w->setDialog(main != nullptr);
        w->center();
        // Alone, two thirds of the 660 free points give y 440. Under the panel y would be 750 and
        // is held at 760 - 100 = 660. A height of 900 cannot fit, so the top edge is kept at 760
        // and the bottom falls to -140.
        EXPECT_EQ(w->frame().origin, c.expected);
        core::drainOutermostPool();
    }
}

TEST(WindowManagerClose, WaitsForTheSessionsAndComesOnceTheirEndHasBeenDrawn) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto& backend = static_cast<HeadlessBackend&>(app.backend());
    auto main = session.makeWindow({100, 100, 600, 400});
    auto watcher = std::make_shared<CloseWatcher>();
    main->setDelegate(watcher);
    // Stays -1 until the delegate is asked, which no real count can be.
    int presentedAtClose = -1;
    watcher->onShouldClose = [&] { presentedAtClose = backend.presentCount(); };
    auto progress = hiddenWindow({0, 0, 300, 120});

    auto s = app.beginModalSession(progress);
    // The request is for the window behind the dialog, so it is kept until the session is over.
    app.windowCloseRequested(*main);
    app.windowCloseRequested(*main);  // asked twice, closed once
    EXPECT_TRUE(app.hasPendingWindowCloses());
    // Both ways of turning the loop are tried, the session's own here and the main loop's next;
    // neither may let the kept request through.
    for (int i = 0; i < 3; ++i) app.runModalSession(s, false);
    session.settle();  // a main-loop turn while the step runs changes nothing
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(watcher->asked, 0);

    // The step ends, and what it leaves on the main window (the next page) is drawn first.
    app.endModalSession(s);
    progress->close();
    // Gives the main window something to draw, so that there is a picture to present before the
    // close is handled.
    main->setViewsNeedDisplay({0, 0, 600, 400});
    // Read after the marking and before settle(), so a higher count in the delegate proves that a
    // picture was presented in between.
    const int presentedBefore = backend.presentCount();
    session.settle();
    // Two requests for the same window end in one question to the delegate.
    EXPECT_EQ(watcher->asked, 1);
    EXPECT_GT(presentedAtClose, presentedBefore);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(app.hasPendingWindowCloses());
    core::drainOutermostPool();
}

TEST(WindowManagerClose, WithoutASessionTheWindowClosesAtOnce) {
    testkit::HeadlessSession session;
    auto main = session.makeWindow({100, 100, 600, 400});
    auto watcher = std::make_shared<CloseWatcher>();
    main->setDelegate(watcher);
    session.app().windowCloseRequested(*main);
    // Checked without settling first: the close must be finished when the call returns.
    EXPECT_EQ(watcher->asked, 1);
    EXPECT_FALSE(main->isVisible());
    core::drainOutermostPool();
}

TEST(WindowManagerClose, ADialogWithoutACloseButtonPressesItsShownCancelAndClosesNothing) {
    struct Case {
        const char* name;
        bool cancel;
        bool hidden;
        bool enabled;
        bool pressed;
    };
    const Case cases[] = {
        {"a cancel button on display", true, false, true, true},
        {"a hidden cancel button (the transfer)", true, true, true, false},
        {"a disabled cancel button", true, false, false, false},
        {"no cancel button", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::HeadlessSession session;
        auto& app = session.app();
        auto main = session.makeWindow({100, 100, 600, 400});
        auto dialog = hiddenWindow({0, 0, 300, 120});
        auto target = std::make_shared<PressCounter>();
        // Both buttons share one target and action and differ by place and key, so a press of
        // either one would be counted.
        auto button = [&](gfx::Rect frame, const char* key) {
            auto b = core::make<Button>(frame);
            b->setTarget(target);
            b->setAction(core::sel("clicked:"));
            b->cell()->setKeyEquivalent(key);
            return b;
        };
        // Present in each case: where 0 clicks are expected, it shows that the request does not
        // fall back on the button for Return.
        dialog->contentView()->addSubview(button({200, 10, 80, 30}, "\r"));
        auto cancel = button({100, 10, 80, 30}, "\x1b");
        cancel->setHidden(c.hidden);
        cancel->setEnabled(c.enabled);
        // In the last case the button is made but stays outside the window, so there is no cancel
        // button to find.
        if (c.cancel) dialog->contentView()->addSubview(cancel);

        auto s = app.beginModalSession(dialog);
        // The dialog's default style has no close button, so the request is turned into a press of
        // the button whose key is Escape, provided that it is shown and enabled.
        app.windowCloseRequested(*dialog);
        EXPECT_EQ(target->clicks, c.pressed ? 1 : 0);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog ends through its buttons only";
        // Also holds where nothing was pressed: the request is dropped, not kept for the end of
        // the session.
        EXPECT_FALSE(app.hasPendingWindowCloses());
        app.endModalSession(s);
        dialog->close();
        // Gives a close that had been put off the turn it would need, so the check on main is not
        // made too early.
        session.settle();
        EXPECT_TRUE(main->isVisible()) << "the window the dialog served stays";
        core::drainOutermostPool();
    }
}

TEST(WindowManagerClose, ADialogWithACloseButtonClosesItselfAlone) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto main = session.makeWindow({100, 100, 600, 400});
    // The Closable style makes the difference here: the request closes the window itself instead
    // of looking for a cancel button.
    auto about = hiddenWindow({0, 0, 300, 200}, style::Titled | style::Closable);
    auto s = app.beginModalSession(about);
    app.windowCloseRequested(*about);
    // Closed while its session is still running; a request for the session's own window does not
    // wait.
    EXPECT_FALSE(about->isVisible());
    EXPECT_FALSE(app.hasPendingWindowCloses());
    app.endModalSession(s);
    session.settle();
    EXPECT_TRUE(main->isVisible());
    core::drainOutermostPool();
}

TEST(Activate, BringsTheMainWindowBackAndTheRunningDialogInFront) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto main = session.makeWindow({100, 100, 600, 400});
    auto other = session.makeWindow({300, 300, 300, 300});
    main->makeKeyAndOrderFront();
    main->miniaturize(nullptr);
    // Puts the other window in front while main is away, so that activate() has both to restore
    // main and to raise it.
    other->orderFront();
    ASSERT_TRUE(main->isMiniaturized());

    app.activate();
    EXPECT_FALSE(main->isMiniaturized());
    // The list runs from back to front, so its last entry is the frontmost window.
    EXPECT_EQ(app.orderedWindows().back(), main);
    EXPECT_TRUE(main->isKeyWindow());

    auto dialog = hiddenWindow({0, 0, 300, 120});
    auto s = app.beginModalSession(dialog);
    // The same start as before, but with a dialog running: main has to come back without covering
    // it.
    main->miniaturize(nullptr);
    other->orderFront();
    app.activate();
    EXPECT_FALSE(main->isMiniaturized());
    auto ordered = app.orderedWindows();
    // Must stop the test when there are fewer than two windows: the size is unsigned, so size() -
    // 2 would wrap round.
    ASSERT_GE(ordered.size(), 2u);
    EXPECT_EQ(ordered.back(), dialog);
    // Main stands directly below its dialog, so the other window, which was raised last, is behind
    // both.
    EXPECT_EQ(ordered[ordered.size() - 2], main);
    EXPECT_TRUE(dialog->isKeyWindow());
    app.endModalSession(s);
    core::drainOutermostPool();
}

// The rows of the window (device pixels, from the bottom) that hold a dark pixel.
std::pair<int, int> inkRows(const Window& w) {
    // Both stay -1 when no row has a dark pixel, which the caller checks. Only the lowest byte of
    // a pixel is compared, which is enough for dark text on white.
    int low = -1, high = -1;
    for (int y = 0; y < w.pixelHeight(); ++y)
        for (int x = 0; x < w.pixelWidth(); ++x)
            if ((w.pixelAt(x, y) & 0xff) < 0x80) {
                if (low < 0) low = y;
                // Overwritten by each later row with ink, so it ends on the topmost one, while low
                // keeps the first.
                high = y;
                // One dark pixel settles the row; this leaves the loop over x and goes on with the
                // next y.
                break;
            }
    return {low, high};
}

TEST(Scale, TheBackingStoreHasTheDisplaysPixelsAndTextIsDrawnAtItsResolution) {
    // Indexed by the scale itself, so slot 0 stays unused.
    int inkHeight[3] = {0, 0, 0};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        testkit::HeadlessSession session;
        // Exchanged before the window is made, because its backing store takes its size from the
        // display's scale.
        session.app().setBackend(std::make_unique<HeadlessBackend>(gfx::Rect{0, 0, 1280, 800}, scale));
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setBackgroundColor(gfx::Color::white());
        EXPECT_EQ(w->backingScaleFactor(), scale);
        auto text = core::make<TextField>(gfx::Rect{10, 30, 180, 40});
        text->setStringValue("Hg");
        // Bezel, border and background are turned off so that inkRows() measures the letters and
        // not the frame of the field.
        text->setBezeled(false);
        text->setBordered(false);
        text->setDrawsBackground(false);
        text->setFont(gfx::Font::systemFont(24));
        w->contentView()->addSubview(text);
        w->display();
        EXPECT_EQ(w->pixelWidth(), 200 * scale);
        EXPECT_EQ(w->pixelHeight(), 100 * scale);
        auto [low, high] = inkRows(*w);
        ASSERT_GE(low, 0) << "no text drawn";
        // The text stays where it was put, in points.
        EXPECT_GE(low, 30 * scale);
        EXPECT_LE(high, 70 * scale);
        inkHeight[scale] = high - low + 1;
        core::drainOutermostPool();
    }
    // Text that ignored the scale would have about the same height twice and fail; the two pixels
    // allow for rounding at the edges of the letters.
    EXPECT_NEAR(inkHeight[2], 2 * inkHeight[1], 2) << "at scale 1: " << inkHeight[1];
}

TEST(Scale, TheDesktopsScaleComesFromGdkScaleElseFromXftDpi) {
    struct Case {
        const char* name;
        // Null stands for a variable that is not set, which leaves the choice to the resources.
        const char* gdkScale;
        const char* resources;
        int expected;
    };
    const Case cases[] = {
        {"nothing said", nullptr, "", 1},
        {"GDK_SCALE", "2", "", 2},
        {"GDK_SCALE before Xft.dpi", "1", "Xft.dpi:\t192\n", 1},
        {"Xft.dpi 192", nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {"Xft.dpi 144 rounds up", nullptr, "Xft.dpi: 144\n", 2},
        {"Xft.dpi 120 rounds down", nullptr, "Xft.dpi:\t120", 1},
        {"Xft.dpi 96", nullptr, "Xft.dpi:\t96\n", 1},
        {"the last definition wins", nullptr, "Xft.dpi:\t96\nXft.dpi:\t288\n", 3},
        {"a GDK_SCALE that is no whole number", "1.5", "Xft.dpi:\t192\n", 2},
        {"GDK_SCALE 0", "0", "", 1},
        {"a dpi that is no number", nullptr, "Xft.dpi:\tlarge\n", 1},
        {"another resource's dpi", nullptr, "Foo.Xft.dpi:\t192\n", 1},
        {"a tiny dpi", nullptr, "Xft.dpi:\t10\n", 1},
    };
    // The dpi is divided by 96, rounded and never taken below 1: 144 gives 1.5 and so 2, 120 gives
    // 1.25 and so 1, 10 gives 1. A GDK_SCALE of "1.5" is passed over, so the 192 dpi decide and
    // give 2.
    for (const Case& c : cases) EXPECT_EQ(desktopScaleFactor(c.gdkScale, c.resources), c.expected) << c.name;
}

}  // namespace
