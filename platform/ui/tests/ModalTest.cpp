#include <signal.h>

#include <gtest/gtest.h>

#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/Timer.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

struct Receiver : core::Object {
    int clicks = 0;
    std::function<void()> onClick;
    void clicked() {
        ++clicks;
        if (onClick) onClick();
    }
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("clicked:"), core::method<&Receiver::clicked>()}});
        return table;
    }
};

std::shared_ptr<Button> addButton(Window& w, gfx::Rect r, const std::shared_ptr<Receiver>& target) {
    auto b = core::make<Button>(r);
    b->setTarget(target);
    b->setAction(core::sel("clicked:"));
    w.contentView()->addSubview(b);
    return b;
}

TEST(ModalSession, ContinuesUntilStoppedThenAnswersTheStopCodeUntilEnded) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto w = session.makeWindow({100, 100, 200, 100});
    auto s = app.beginModalSession(w);
    EXPECT_EQ(app.modalWindow(), w.get());
    EXPECT_EQ(app.runModalSession(s), kRunContinuesResponse);
    EXPECT_EQ(app.runModalSession(s), kRunContinuesResponse);
    app.stopModalWithCode(7);
    EXPECT_EQ(app.runModalSession(s), 7);
    app.stopModalWithCode(9);  // the first stop code sticks
    EXPECT_EQ(app.runModalSession(s), 7);
    app.endModalSession(s);
    EXPECT_EQ(app.modalWindow(), nullptr);
}

TEST(ModalSession, OnlyTheTopmostModalWindowGetsInput) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto target = std::make_shared<Receiver>();
    auto back = session.makeWindow({0, 0, 200, 100});
    auto backButton = addButton(*back, {10, 10, 80, 30}, target);
    auto dialog = session.makeWindow({300, 0, 200, 100});
    auto dialogButton = addButton(*dialog, {10, 10, 80, 30}, target);
    dialogButton->setTag(2);

    auto s = app.beginModalSession(dialog);
    testkit::EventScript clickBack(back);
    clickBack.click({20, 20});
    clickBack.start();
    while (!clickBack.done()) app.runModalSession(s);
    EXPECT_EQ(target->clicks, 0);

    testkit::EventScript clickDialog(dialog);
    clickDialog.click({20, 20});
    clickDialog.start();
    while (!clickDialog.done()) app.runModalSession(s);
    EXPECT_EQ(target->clicks, 1);
    app.endModalSession(s);

    testkit::EventScript clickAfter(back);
    clickAfter.click({20, 20});
    clickAfter.run(session);
    EXPECT_EQ(target->clicks, 2);
}

TEST(ModalSession, RunModalForWindowReturnsTheCodeOfTheButtonThatStopsIt) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto w = session.makeWindow({0, 0, 200, 100});
    auto target = std::make_shared<Receiver>();
    target->onClick = [&] { app.stopModalWithCode(1); };
    addButton(*w, {10, 10, 80, 30}, target);
    testkit::EventScript script(w);
    script.at(0.5).click({20, 20});
    script.start();
    EXPECT_EQ(app.runModalForWindow(w), 1);
    EXPECT_EQ(app.modalWindow(), nullptr);
}

TEST(ModalSession, AnActionThatClosesAndDropsItsOwnWindowIsSafe) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto target = std::make_shared<Receiver>();
    std::shared_ptr<Window> w = session.makeWindow({0, 0, 200, 100});
    std::weak_ptr<Window> weak = w;
    std::weak_ptr<Button> weakButton = addButton(*w, {10, 10, 80, 30}, target);
    target->onClick = [&] {
        app.stopModalWithCode(5);
        w->close();
        w.reset();  // the last owner goes inside the button's own action
    };
    {
        testkit::EventScript script(weak.lock());
        script.click({20, 20});
        script.start();
        EXPECT_EQ(app.runModalForWindow(weak.lock()), 5);
    }
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakButton.expired());
}

TEST(ModalSession, APumpBetweenStepsDoesNotWaitButStillRunsDueTimers) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto w = session.makeWindow({100, 100, 200, 100});
    auto s = app.beginModalSession(w);
    int fired = 0;
    auto t = core::Timer::withCallback(std::chrono::milliseconds(0), false, [&](core::Timer&) { ++fired; });
    core::RunLoop::current().addTimer(t, core::RunLoopMode::ModalPanel);
    const core::TimePoint before = session.clock().now();
    EXPECT_EQ(app.runModalSession(s, false), kRunContinuesResponse);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(app.runModalSession(s, false), kRunContinuesResponse);
    EXPECT_EQ(session.clock().now(), before);
    // The plain turn waits a little when nothing is pending.
    app.runModalSession(s);
    EXPECT_GT(session.clock().now(), before);
    app.endModalSession(s);
}

}  // namespace

namespace {

TEST(Termination, AnOutsideRequestAbortsEverySessionAndGoesToTheDelegateOnce) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto quitter = core::make<testkit::TerminationCounter>();
    app.setDelegate(quitter);
    auto w = session.makeWindow({0, 0, 100, 100});
    auto running = app.beginModalSession(w);
    EXPECT_EQ(app.runModalSession(running), kRunContinuesResponse);

    app.requestTermination();
    EXPECT_TRUE(app.terminationRequested());
    EXPECT_EQ(quitter->requests, 1);
    EXPECT_EQ(app.runModalSession(running), kRunAbortedResponse);
    // Nothing waits for an answer any more: a session begun now ends at once (an alert's "no").
    auto later = session.makeWindow({200, 0, 100, 100});
    EXPECT_EQ(app.runModalForWindow(later), kRunAbortedResponse);
    app.requestTermination();
    EXPECT_EQ(quitter->requests, 1);
    app.endModalSession(running);
}

TEST(Termination, WithoutADelegateAnOutsideRequestTerminates) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto observer = core::make<core::Object>();
    int told = 0;
    core::NotificationCenter::defaultCenter().addObserver(observer.get(), kApplicationWillTerminateNotification,
                                                          [&](const core::Notification&) { ++told; });
    app.requestTermination();
    EXPECT_EQ(told, 1);
    core::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// The signals a session's end sends arrive on the main thread as a request, also while a modal
// session (ModalPanel mode) is being pumped.
TEST(Termination, TerminationSignalsBecomeARequestInsideAModalSession) {
    Application::handleTerminationSignals();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        testkit::HeadlessSession session;
        auto& app = session.app();
        auto quitter = core::make<testkit::TerminationCounter>();
        app.setDelegate(quitter);
        auto s = app.beginModalSession(session.makeWindow({0, 0, 100, 100}));
        ASSERT_EQ(::raise(signal), 0);
        for (int i = 0; i < 10 && quitter->requests == 0; ++i) app.runModalSession(s);
        EXPECT_EQ(quitter->requests, 1);
        EXPECT_EQ(app.runModalSession(s), kRunAbortedResponse);
        app.endModalSession(s);
    }
}

// Whatever ends the sessions, a session that was already given its code (an alert's button pressed
// in the turn before) answers that code; only the sessions that still continue are aborted.
TEST(Termination, AStopCodeGivenBeforeTheEndIsTheOneTheSessionAnswers) {
    Application::handleTerminationSignals();
    struct Way {
        const char* name;
        bool withDelegate;
        std::function<void(Application&, Window& main)> end;
    };
    const Way ways[] = {
        {"the window's close behind the sessions", false, [](Application& app, Window& main) { app.windowCloseRequested(main); }},
        {"a request to end, to the delegate", true, [](Application& app, Window&) { app.requestTermination(); }},
        {"a request to end, no delegate", false, [](Application& app, Window&) { app.requestTermination(); }},
        {"terminate", false, [](Application& app, Window&) { app.terminate(); }},
        {"SIGTERM, served by a wait that blocks the loop", true,
         [](Application& app, Window&) {
             ASSERT_EQ(::raise(SIGTERM), 0);
             EXPECT_TRUE(app.serveTerminationSignals());
         }},
        {"the close, then a request to end", true,
         [](Application& app, Window& main) {
             app.windowCloseRequested(main);
             app.requestTermination();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testkit::HeadlessSession session;
        auto& app = session.app();
        auto quitter = core::make<testkit::TerminationCounter>();
        if (way.withDelegate) app.setDelegate(quitter);
        auto main = session.makeWindow({0, 0, 400, 300});
        auto progress = app.beginModalSession(session.makeWindow({100, 100, 200, 80}));
        auto alert = app.beginModalSession(session.makeWindow({120, 120, 160, 60}));
        EXPECT_EQ(app.runModalSession(alert), kRunContinuesResponse);
        app.stopModalWithCode(7);

        way.end(app, *main);
        EXPECT_EQ(app.runModalSession(alert), 7);
        app.endModalSession(alert);
        EXPECT_EQ(app.runModalSession(progress), kRunAbortedResponse) << "a session that continued goes on";
        app.endModalSession(progress);
        core::drainOutermostPool();
    }
}

}  // namespace

namespace {

// The user closes the window behind a running dialog to get out of whatever the dialog waits for:
// the sessions end as their Cancel would end them, those that begin while the close waits as well,
// and the close follows once none runs.
TEST(WindowManagerCloseBehindASession, AbortsTheSessionsThenClosesTheWindow) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto main = session.makeWindow({0, 0, 400, 300});
    auto progress = session.makeWindow({100, 100, 200, 80});
    auto running = app.beginModalSession(progress);
    EXPECT_EQ(app.runModalSession(running), kRunContinuesResponse);
    EXPECT_FALSE(app.abortsModalSessions());

    app.windowCloseRequested(*main);
    EXPECT_TRUE(app.abortsModalSessions());
    EXPECT_EQ(app.runModalSession(running), kRunAbortedResponse);
    // What the step would ask next is answered before anybody could see it.
    auto question = session.makeWindow({120, 120, 160, 60});
    auto asked = app.beginModalSession(question);
    EXPECT_EQ(app.runModalSession(asked), kRunAbortedResponse);
    app.endModalSession(asked);
    EXPECT_TRUE(main->isVisible());

    app.endModalSession(running);
    session.settle();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(app.abortsModalSessions());
    // Carried out, the close asks nothing more of later sessions.
    auto later = app.beginModalSession(question);
    EXPECT_EQ(app.runModalSession(later), kRunContinuesResponse);
    app.endModalSession(later);
    core::drainOutermostPool();
}

struct Canceller : core::Object {
    int cancels = 0;
    void cancelOperation() { ++cancels; }
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("cancelOperation:"), core::method<&Canceller::cancelOperation>()}});
        return table;
    }
};

// Escape and the window manager's close of a dialog press its shown Cancel; a dialog without one
// leaves the way out to its delegate.
TEST(DialogCancel, EscapeAndTheWindowManagersCloseTakeTheShownCancelElseTheDelegatesWayOut) {
    for (const bool withCancel : {true, false}) {
        SCOPED_TRACE(withCancel ? "a Cancel on display" : "no Cancel");
        testkit::HeadlessSession session;
        auto& app = session.app();
        auto main = session.makeWindow({0, 0, 400, 300});
        auto dialog = session.makeWindow({100, 100, 200, 80});
        auto target = std::make_shared<Receiver>();
        auto cancel = addButton(*dialog, {10, 10, 80, 30}, target);
        cancel->cell()->setKeyEquivalent("\x1b");
        cancel->setHidden(!withCancel);
        auto delegate = std::make_shared<Canceller>();
        dialog->setDelegate(delegate);
        auto s = app.beginModalSession(dialog);
        testkit::EventScript script(dialog);
        script.key("\x1b").probe([&] { app.windowCloseRequested(*dialog); });
        script.run(session, 5);
        EXPECT_EQ(target->clicks, withCancel ? 2 : 0);
        EXPECT_EQ(delegate->cancels, withCancel ? 0 : 2);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog ends through its own answer";
        app.endModalSession(s);
        core::drainOutermostPool();
    }
}

}  // namespace
