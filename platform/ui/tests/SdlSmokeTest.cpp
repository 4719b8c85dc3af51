#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "ui/Backend.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// The SDL id of the window with this title; 0 when there is none.
Uint32 sdlWindowTitled(const char* title) {
    for (Uint32 i = 1; i < 64; ++i)
        if (SDL_Window* sw = SDL_GetWindowFromID(i); sw && std::strcmp(SDL_GetWindowTitle(sw), title) == 0) return i;
    return 0;
}

// Queues a left-button press at (x, y) of the SDL window, in its pixels.
bool pushPress(Uint32 windowID, int x, int y, int clicks) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = windowID;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = Uint8(clicks);
    press.button.x = x;
    press.button.y = y;
    return SDL_PushEvent(&press) == 1;
}

// Puts the SDL backend on the offscreen driver under the session's application; false when that
// driver cannot start.
bool useOffscreenSdl(testkit::HeadlessSession& session) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto backend = makeSdlBackend();
    if (!backend) return false;
    EXPECT_EQ(backend->name(), "sdl2");
    session.app().setBackend(std::move(backend));
    return true;
}

// Each test runs under a fresh headless session whose application uses the SDL backend on the
// offscreen driver; a machine without that driver skips them.
class SdlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        if (!useOffscreenSdl(session)) GTEST_SKIP() << "SDL's offscreen video driver is not available: " << SDL_GetError();
    }
    // What the test left to the pool goes while the session, and its backend, still stand.
    void TearDown() override { core::drainOutermostPool(); }

    testkit::HeadlessSession session;
    Application& app = session.app();
};

// The same at the desktop's scale 2.
class SdlBackendAtScaleTwo : public SdlBackend {
protected:
    void SetUp() override {
        setenv("GDK_SCALE", "2", 1);
        SdlBackend::SetUp();
        unsetenv("GDK_SCALE");
    }
};

// One real SDL window on the offscreen driver: native input arrives as ui::Events in base
// coordinates (y up), with the click count and the wheel delta.
TEST_F(SdlBackend, NativeInputArrivesAsEventsWithTheYFlip) {
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("smoke");
        w->display();  // uploads the backing store into the streaming texture
        const Uint32 id = sdlWindowTitled("smoke");
        ASSERT_NE(id, 0u);

        ASSERT_TRUE(pushPress(id, 10, 30, 2));
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = id;
        wheel.wheel.y = 2;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = id;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_EQ(SDL_PushEvent(&focus), 1);

        app.backend().pumpEvents(app);
        auto now = core::TimePoint::min();
        auto down = app.nextEventMatching(mask::LeftMouseDown, now, core::RunLoopMode::Default, true);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->windowNumber(), w->windowNumber());
        EXPECT_EQ(down->locationInWindow(), (gfx::Point{10, 70}));
        EXPECT_EQ(down->clickCount(), 2);
        auto scroll = app.nextEventMatching(mask::ScrollWheel, now, core::RunLoopMode::Default, true);
        ASSERT_TRUE(scroll);
        EXPECT_DOUBLE_EQ(scroll->deltaY(), 2);
        // Focus loss is what ends a tracking loop.
        auto lost = app.nextEventMatching(maskFor(EventType::ToolkitDefined), now, core::RunLoopMode::Default, true);
        EXPECT_TRUE(lost);
        w->orderOut();
    }
}

// An input method's composition arrives as a composition event with its caret as a byte offset;
// a long one (the extended event) arrives whole.
TEST_F(SdlBackend, CompositionsArriveWithTheirCaretInBytes) {
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("compose");
        const Uint32 id = sdlWindowTitled("compose");
        ASSERT_NE(id, 0u);

        SDL_Event edit{};
        edit.type = SDL_TEXTEDITING;
        edit.edit.windowID = id;
        std::strcpy(edit.edit.text, "a\xe3\x81\xab\xe3\x81\xbb");  // "aにほ"
        edit.edit.start = 2;
        ASSERT_EQ(SDL_PushEvent(&edit), 1);
        const std::string longText(40, 'x');
        SDL_Event ext{};
        ext.type = SDL_TEXTEDITING_EXT;
        ext.editExt.windowID = id;
        ext.editExt.text = SDL_strdup(longText.c_str());
        ext.editExt.start = -1;
        ASSERT_EQ(SDL_PushEvent(&ext), 1);

        app.backend().pumpEvents(app);
        auto now = core::TimePoint::min();
        auto first = app.nextEventMatching(mask::TextComposition, now, core::RunLoopMode::Default, true);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->windowNumber(), w->windowNumber());
        EXPECT_EQ(first->characters(), "a\xe3\x81\xab\xe3\x81\xbb");
        EXPECT_EQ(first->data1(), 4) << "after the second character: one byte, then three";
        auto second = app.nextEventMatching(mask::TextComposition, now, core::RunLoopMode::Default, true);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->characters(), longText);
        EXPECT_EQ(second->data1(), 40) << "no caret given: at the end";
        w->orderOut();
    }
}

// A view that counts the live resizes of its window it hears of.
class ResizeWatcher : public View {
public:
    using View::View;
    void viewWillStartLiveResize() override { ++started; }
    void viewDidEndLiveResize() override { ++ended; }
    int started = 0, ended = 0;
};

// Queues the window manager's report that the SDL window is now width x height pixels.
bool pushSizeChange(Uint32 windowID, int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowID;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return SDL_PushEvent(&e) == 1;
}

// A drag of the frame is one live resize: its first size change begins it, the later ones go on
// with it, and it ends once the changes have stopped for a while, the window at the last size.
// A report of the size the window gave itself is none. A window closed in the middle of one is
// left alone.
TEST_F(SdlBackend, ADragOfTheFrameIsOneLiveResizeThatEndsOnceTheChangesStop) {
    auto w = session.makeWindow({100, 100, 200, 100}, style::Titled | style::Resizable);
    w->setTitle("resize");
    const Uint32 id = sdlWindowTitled("resize");
    ASSERT_NE(id, 0u);
    auto watcher = core::make<ResizeWatcher>(gfx::Rect{0, 0, 10, 10});
    w->contentView()->addSubview(watcher);

    ASSERT_TRUE(pushSizeChange(id, 200, 100));
    session.settle();
    EXPECT_EQ(watcher->started, 0) << "the window's own size began a live resize";

    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(pushSizeChange(id, 200 + 10 * step, 100 + 5 * step));
        session.runFor(0.1);
        EXPECT_EQ(watcher->started, 1) << "step " << step;
        EXPECT_TRUE(w->inLiveResize()) << "step " << step;
        EXPECT_EQ(watcher->ended, 0) << "ended while the frame was still being dragged, step " << step;
    }
    session.runFor(1);
    EXPECT_EQ(watcher->ended, 1);
    EXPECT_FALSE(w->inLiveResize());
    EXPECT_EQ(w->frame().width(), 240);
    EXPECT_EQ(w->frame().height(), 120);

    // The next drag is a live resize of its own; the window goes before it ends.
    ASSERT_TRUE(pushSizeChange(id, 300, 150));
    session.settle();
    EXPECT_EQ(watcher->started, 2);
    w->orderOut();
    w.reset();
    core::drainOutermostPool();
    session.runFor(1);
    EXPECT_EQ(watcher->ended, 1);
}

// The window system's quit is a request to the application's delegate, which ends things in its
// own order, not an end of the application behind its back.
TEST_F(SdlBackend, TheWindowSystemsQuitGoesToTheDelegate) {
    auto quitter = core::make<testkit::TerminationCounter>();
    app.setDelegate(quitter);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    app.backend().pumpEvents(app);
    EXPECT_EQ(quitter->requests, 1);
    EXPECT_TRUE(app.terminationRequested());
}

// The keys a keyboard user drives the windows with arrive as the characters the views expect:
// function keys, Shift-Tab as the back tab, Space as text.
TEST_F(SdlBackend, TheKeysOfTheKeyboardArriveAsTheirCharacters) {
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("keys");
        const Uint32 id = sdlWindowTitled("keys");
        ASSERT_NE(id, 0u);
        struct Case {
            SDL_Keycode key;
            Uint16 mod;
            char32_t expected;
        };
        const Case cases[] = {
            {SDLK_F10, KMOD_NONE, key::F10},       {SDLK_F1, KMOD_NONE, key::F1},
            {SDLK_TAB, KMOD_LSHIFT, key::BackTab}, {SDLK_ESCAPE, KMOD_NONE, key::Escape},
            {SDLK_DOWN, KMOD_NONE, key::DownArrow}, {SDLK_PAGEDOWN, KMOD_NONE, key::PageDown},
        };
        for (const Case& c : cases) {
            SDL_Event down{};
            down.type = SDL_KEYDOWN;
            down.key.windowID = id;
            down.key.state = SDL_PRESSED;
            down.key.keysym.sym = c.key;
            down.key.keysym.mod = c.mod;
            ASSERT_EQ(SDL_PushEvent(&down), 1);
        }
        SDL_Event space{};
        space.type = SDL_TEXTINPUT;
        space.text.windowID = id;
        std::strcpy(space.text.text, " ");
        ASSERT_EQ(SDL_PushEvent(&space), 1);

        app.backend().pumpEvents(app);
        auto now = core::TimePoint::min();
        for (const Case& c : cases) {
            auto e = app.nextEventMatching(mask::KeyDown, now, core::RunLoopMode::Default, true);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->firstCharacter(), c.expected) << SDL_GetKeyName(c.key);
            EXPECT_EQ(e->windowNumber(), w->windowNumber());
        }
        auto e = app.nextEventMatching(mask::KeyDown, now, core::RunLoopMode::Default, true);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->characters(), " ");
        w->orderOut();
    }
}

// Nothing but the application's own waits pump SDL: a bare run-loop turn (what a synchronous
// wait runs) and a look at the queue each bring what SDL queued, in SDL's order.
TEST_F(SdlBackend, EveryWaitBringsWhatSdlQueuedInItsOrder) {
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("waits");
        const Uint32 id = sdlWindowTitled("waits");
        ASSERT_NE(id, 0u);
        const std::pair<const char*, std::function<void()>> waits[] = {
            {"a run-loop turn", [] { core::RunLoop::current().runMode(core::RunLoopMode::Default, core::TimePoint::min(), true); }},
            {"a look at the queue",
             [&] { (void)app.nextEventMatching(mask::Periodic, core::TimePoint::min(), core::RunLoopMode::Default, false); }},
        };
        for (const auto& [name, wait] : waits) {
            ASSERT_TRUE(pushPress(id, 10, 30, 1));
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = id;
            std::strcpy(text.text.text, "a");
            ASSERT_EQ(SDL_PushEvent(&text), 1);
            ASSERT_TRUE(pushPress(id, 20, 30, 2));

            wait();
            ASSERT_EQ(app.queuedEventCount(), 3u) << name;
            auto first = app.nextEventMatching(mask::Any, core::TimePoint::min(), core::RunLoopMode::Default, true);
            auto second = app.nextEventMatching(mask::Any, core::TimePoint::min(), core::RunLoopMode::Default, true);
            auto third = app.nextEventMatching(mask::Any, core::TimePoint::min(), core::RunLoopMode::Default, true);
            ASSERT_TRUE(first && second && third) << name;
            EXPECT_EQ(first->clickCount(), 1) << name;
            EXPECT_EQ(second->characters(), "a") << name;
            EXPECT_EQ(third->clickCount(), 2) << name;
        }
        w->orderOut();
    }
}

// The texts SDL allocates for the reader of an event (a long composition, a dropped file's name or
// text) are freed once the event is read, whether it is delivered or not.
TEST_F(SdlBackend, TheTextsSdlAllocatesForAnEventAreFreedOnceItIsRead) {
    // SDL keeps the entries of its queue for reuse: a round trip first, so that pushing and reading
    // allocate nothing more of their own.
    for (int i = 0; i < 4; ++i) {
        SDL_Event spare{};
        spare.type = SDL_USEREVENT;
        ASSERT_EQ(SDL_PushEvent(&spare), 1);
    }
    app.backend().pumpEvents(app);
    const int allocations = SDL_GetNumAllocations();
    for (Uint32 type : {Uint32(SDL_TEXTEDITING_EXT), Uint32(SDL_DROPFILE), Uint32(SDL_DROPTEXT)}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTEDITING_EXT) e.editExt.text = SDL_strdup("composed");
        else e.drop.file = SDL_strdup("/home/user/firmware.bin");
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        app.backend().pumpEvents(app);
        EXPECT_EQ(SDL_GetNumAllocations(), allocations) << "event type " << type;
    }
}

// A window's SDL window goes with it. One that outlives its backend (whose video SDL has shut down,
// taking every window with it) leaves a later backend's windows alone, calls and all.
TEST_F(SdlBackend, AWindowsSdlWindowGoesWithItAndALaterBackendsWindowsAreLeftAlone) {
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("short-lived");
        w->display();
        const Uint32 id = sdlWindowTitled("short-lived");
        ASSERT_NE(id, 0u);
        w->orderOut();
        w.reset();
        core::drainOutermostPool();
        EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    }
    auto outliving = session.makeWindow({100, 100, 200, 100});
    outliving->setTitle("outliving");
    outliving->display();
    outliving->backendWindow()->setCursor(CursorKind::IBeam);
    app.setBackend(nullptr);
    ASSERT_TRUE(useOffscreenSdl(session));
    {
        auto later = session.makeWindow({300, 100, 200, 100});
        later->setTitle("later");
        const Uint32 id = sdlWindowTitled("later");
        ASSERT_NE(id, 0u);
        BackendWindow* stale = outliving->backendWindow();
        ASSERT_TRUE(stale);
        stale->setTitle("renamed");
        stale->setCursor(CursorKind::PointingHand);
        stale->show();
        outliving->display();
        outliving->orderOut();
        outliving.reset();
        core::drainOutermostPool();
        EXPECT_EQ(sdlWindowTitled("renamed"), 0u);
        ASSERT_EQ(sdlWindowTitled("later"), id);
        ASSERT_TRUE(pushPress(id, 10, 30, 1));
        app.backend().pumpEvents(app);
        auto down = app.nextEventMatching(mask::LeftMouseDown, core::TimePoint::min(), core::RunLoopMode::Default, true);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->windowNumber(), later->windowNumber());
        later->orderOut();
    }
}

// At the desktop's scale 2 a window has twice the pixels each way, and SDL's pixel coordinates
// arrive as points.
TEST_F(SdlBackendAtScaleTwo, AWindowHasTwiceThePixelsAndInputArrivesInPoints) {
    EXPECT_EQ(app.backend().scaleFactor(), 2);
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(app.mainScreenFrame().size, (gfx::Size{double(bounds.w / 2), double(bounds.h / 2)}));
    {
        auto w = session.makeWindow({100, 100, 200, 100});
        w->setTitle("scaled");
        w->display();
        EXPECT_EQ(w->pixelWidth(), 400);
        EXPECT_EQ(w->pixelHeight(), 200);
        const Uint32 id = sdlWindowTitled("scaled");
        ASSERT_NE(id, 0u);
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(id), &width, &height);
        EXPECT_EQ(width, 400);
        EXPECT_EQ(height, 200);

        ASSERT_TRUE(pushPress(id, 20, 60, 1));
        app.backend().pumpEvents(app);
        auto down = app.nextEventMatching(mask::LeftMouseDown, core::TimePoint::min(), core::RunLoopMode::Default, true);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->locationInWindow(), (gfx::Point{10, 70}));
        w->orderOut();
    }
}

// The backend a program with windows gets: the display that the environment names, or, only when
// asked for, none at all. Without a display that can be opened the answer is none, with a reason
// that names DISPLAY, never a window nobody can see (SDL would fall back to drawing off screen).
TEST(DefaultBackend, IsTheNamedDisplayOrHeadlessOnRequestAndOtherwiseNone) {
    const char* const kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZORDC_UI_BACKEND"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* v : kVariables) {
        const char* value = std::getenv(v);
        saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
    }
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;  // the rest is unset
        const char* backend;                                   // nullptr: none
        std::vector<const char*> reasonSays;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, {"no display could be opened", "DISPLAY is not set", "ZORDC_UI_BACKEND=headless"}},
        {{{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, nullptr, {"DISPLAY is not set"}},
        {{{"DISPLAY", ":999"}}, nullptr, {"no display could be opened", "DISPLAY=:999"}},
        {{{"DISPLAY", ":999"}, {"SDL_VIDEODRIVER", ""}}, nullptr, {"DISPLAY=:999"}},
        {{{"WAYLAND_DISPLAY", "zordc-no-compositor"}}, nullptr,
         {"DISPLAY is not set", "WAYLAND_DISPLAY=zordc-no-compositor"}},
        {{{"ZORDC_UI_BACKEND", "headless"}}, "headless", {}},
        {{{"ZORDC_UI_BACKEND", "headless"}, {"DISPLAY", ":999"}}, "headless", {}},
        {{{"SDL_VIDEODRIVER", "offscreen"}}, "sdl2", {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* v : kVariables) ::unsetenv(v);
        for (const auto& [name, value] : c.set) {
            ::setenv(name, value, 1);
            trace += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        std::string why;
        auto backend = makeDefaultBackend(&why);
        if (!c.backend) {
            EXPECT_FALSE(backend) << backend->name();
            for (const char* words : c.reasonSays) EXPECT_NE(why.find(words), std::string::npos) << why;
        } else {
            ASSERT_TRUE(backend) << why;
            EXPECT_EQ(backend->name(), c.backend);
        }
    }
    for (const auto& [name, value] : saved) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

}  // namespace
