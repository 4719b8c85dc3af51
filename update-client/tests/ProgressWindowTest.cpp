// The real download progress window: its description, its texts, its bar, its cancel button, and
// an XKNet transfer driving it. Windows are headless; the controller-only tests run on the test
// clock, the transfers on the real one against the local server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HookGuard.h"
#include "NetFixture.h"
#include "XKNet/ProgressWindowController.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/InterfaceLoader.h"
#include "ui/ProgressIndicator.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

namespace {

// Gives the middle of the view's frame as a click target: a frame at 20, 10 of size 80 by 24 gives
// 60, 22. The point is worked out once, when the script is written, so the view must not move
// before the click is due.
gfx::Point centreOf(const ui::View& view) {
    gfx::Rect f = view.frame();
    return {f.x() + f.width() / 2, f.y() + f.height() / 2};
}

// A missing path comes back as an empty string, which SetUp() turns into one clear failure before
// the test body runs.
std::string nibPath() { return ProgressWindowController::defaultNibPath().value_or(""); }

// Needs no server: these tests create XKNet objects for their windows but start no transfer. The
// default factory is installed explicitly, so the outcome does not depend on a factory set
// elsewhere in the process.
class ProgressWindowUITest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFactory_ = XKNet::setProgressWindowFactory(XKNet::defaultProgressWindowFactory());
        ASSERT_FALSE(nibPath().empty()) << "the XKNet bundle's description is not staged";
    }
    void TearDown() override {
        // Lets go of objects still waiting in the outermost pool, so that they do not live on into
        // the next test.
        core::drainOutermostPool();
        XKNet::setProgressWindowFactory(std::move(previousFactory_));
    }
    XKNet::ProgressWindowFactory previousFactory_;
};

}  // namespace

TEST_F(ProgressWindowUITest, DescriptionIsTranslatedAndEarlyTextsAppearOnceLoaded) {
    ui::testkit::HeadlessSession session;
    // Hides the real environment, so variables of the machine running the test have no say in the
    // localisation.
    XKLocalize::setEnvironmentLookup([](const char*) -> std::optional<std::string> { return std::nullopt; });
    // The process number in the name keeps test processes running side by side from overwriting
    // each other's table.
    std::filesystem::path table = std::filesystem::temp_directory_path() /
                                  ("xknet-window-" + std::to_string(::getpid()) + ".zlc");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before localizeObject() reads it. The two empty fields after the key stand under REM and
    // MEM, which puts "Stop now" under ENU.
    std::ofstream(table, std::ios::binary) << "title\r\nKEY\tREM\tMEM\tENU\r\nIDFS_CANCEL\t\t\tStop now\r\n";
    ASSERT_TRUE(XKLocalize::localizeObject(table.string()));

    auto controller = core::make<ProgressWindowController>();
    // No outlet is connected yet, so the controller has to keep both texts and put them on the
    // screen once the load below has connected the window and the text field.
    controller->setWindowTitle("Firmware");
    controller->setMessage("IDS_NOT_IN_THE_TABLE");
    ui::InterfaceLoadResult loaded = ui::InterfaceLoader::loadFile(nibPath(), controller);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_TRUE(controller->window() && controller->bar() && controller->cancelButton() &&
                controller->messageTextField());
    EXPECT_EQ(controller->cancelButton()->title(), "Stop now");
    EXPECT_EQ(controller->window()->title(), "Firmware");
    EXPECT_EQ(controller->messageTextField()->stringValue(), "IDS_NOT_IN_THE_TABLE");  // no key: as is

    // None clears the kept text and leaves the screen alone.
    controller->setMessage(std::nullopt);
    EXPECT_FALSE(controller->message());
    EXPECT_EQ(controller->messageTextField()->stringValue(), "IDS_NOT_IN_THE_TABLE");

    // The table and the lookup belong to the whole process, so both are taken back before another
    // test can meet them.
    XKLocalize::localizeObject(std::nullopt);
    XKLocalize::setEnvironmentLookup(nullptr);
    std::filesystem::remove(table);
}

TEST_F(ProgressWindowUITest, DescriptionThatDoesNotLoadGivesNoWindow) {
    ui::testkit::HeadlessSession session;
    auto net = XKNet::create();
    std::filesystem::path bad = std::filesystem::temp_directory_path() /
                                ("xknet-bad-" + std::to_string(::getpid()) + ".xml");
    // The cases fail at different points: there is no file to read, a connection names an outlet
    // the controller does not have, and a description connects nothing as the controller's window.
    // Each has to end in a null controller, not in one that is half connected.
    struct Case {
        const char* what;
        std::string path;
        std::string text;
    } cases[] = {
        {"no such file", bad.string() + ".missing", ""},
        {"an unknown outlet", bad.string(),
         "<interface><window id=\"w\" class=\"Window\" contentRect=\"0 0 10 10\"/><connections>"
         "<outlet source=\"owner\" name=\"gauge\" destination=\"w\"/></connections></interface>"},
        {"no window outlet", bad.string(), "<interface><window id=\"w\" class=\"Window\" contentRect=\"0 0 10 10\"/></interface>"},
    };
    for (const auto& c : cases) {
        // An empty text marks the case whose file must not exist. The other two share one path,
        // which works because opening it for output discards what the case before wrote.
        if (!c.text.empty()) std::ofstream(c.path) << c.text;
        EXPECT_FALSE(ProgressWindowController::createProgressWindow(net, c.path)) << c.what;
    }
    std::filesystem::remove(bad);
}

TEST_F(ProgressWindowUITest, VisibleAndInvisibleWindows) {
    struct Case {
        bool visible;
        bool shown;
        bool zeroSize;
        // In the invisible case the window is neither shown nor given a size, and the bar stays at
        // 0 although the bytes are still counted.
        bool barMoves;
    } cases[] = {{true, true, false, true}, {false, false, true, false}};
    for (const auto& c : cases) {
        // Each case gets a session of its own, so no window or event of the case before is left in
        // the application.
        ui::testkit::HeadlessSession session;
        auto net = XKNet::create();
        // Has to come before createProgressWindow(), which applies the visibility, the title and
        // the message to the window it makes.
        if (!c.visible) net->invisibleProgressWindow();
        net->setWindowTitle("Title");
        net->setMessage("Downloading");
        net->createProgressWindow();
        auto controller = net->progressWindowController();
        ASSERT_TRUE(controller);
        auto window = controller->window();
        EXPECT_EQ(window->isVisible(), c.shown) << c.visible;
        EXPECT_EQ(window->frame().width() == 0 && window->frame().height() == 0, c.zeroSize) << c.visible;
        EXPECT_EQ(window->title(), "Title");
        EXPECT_EQ(controller->messageTextField()->stringValue(), "Downloading");
        EXPECT_EQ(controller->bar()->isAnimating(), c.visible);

        controller->initProgress(1000);  // as the response header does, whatever the visibility
        // The XKNet takes the size of each new piece, not the total: 300 and then 200 give a count
        // of 500. The visible bar therefore ends at 500 of 1000, not at 200.
        net->updateProgressWindow(300);
        net->updateProgressWindow(200);
        EXPECT_EQ(net->responseByteRead(), 500);
        EXPECT_EQ(controller->bar()->doubleValue(), c.barMoves ? 500 : 0) << c.visible;

        // A modal session runs on either; the invisible window stays without a size.
        EXPECT_EQ(controller->runModalSessionOnce(), ui::kRunContinuesResponse);
        // Holds in both cases: running the session turns the invisible window's flag from false to
        // true, so its zero size is what keeps it from being seen.
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->frame().width() == 0, c.zeroSize);
        controller->endModalSession();
    }
}

TEST_F(ProgressWindowUITest, HiddenCancelButtonNeverComesBack) {
    ui::testkit::HeadlessSession session;
    auto net = XKNet::create();
    net->setIsCancelButtonHidden(true);
    net->createProgressWindow();
    auto controller = net->progressWindowController();
    ASSERT_TRUE(controller);
    auto button = controller->cancelButton();
    // Hiding takes the button out of its parent view, so a missing superview is the sign that it
    // is hidden.
    EXPECT_FALSE(button->superview());
    EXPECT_EQ(controller->cancelButton(), button);  // kept by the controller

    net->setIsCancelButtonHidden(false);
    net->createProgressWindow();  // resets the existing window
    // Asks the controller directly as well, after the request through the XKNet, because neither
    // way may put the button back.
    controller->setIsCancelButtonHidden(false);
    EXPECT_EQ(net->progressWindowController(), controller);
    EXPECT_FALSE(button->superview());
}

TEST_F(ProgressWindowUITest, CloseFillsOnlyADeterminateBar) {
    struct Case {
        const char* what;
        bool determinate;
        // Closing takes the determinate bar from 120 up to its maximum of 800. The indeterminate
        // bar was given no range, so there is nothing to fill and it stays at 0.
        double valueAfterClose;
    } cases[] = {{"determinate", true, 800}, {"indeterminate", false, 0}};
    for (const auto& c : cases) {
        ui::testkit::HeadlessSession session;
        auto net = XKNet::create();
        net->createProgressWindow();
        auto controller = net->progressWindowController();
        ASSERT_TRUE(controller);
        if (c.determinate) {
            // Giving the bar a range is what makes it determinate; the other case leaves this call
            // out.
            controller->initProgress(800);
            controller->updateProgress(120);
            EXPECT_EQ(controller->bar()->doubleValue(), 120) << c.what;
        } else {
            controller->updateProgress(120);  // an indeterminate bar keeps no value
        }
        controller->close();
        EXPECT_EQ(controller->bar()->doubleValue(), c.valueAfterClose) << c.what;
        EXPECT_FALSE(controller->bar()->isAnimating()) << c.what;
        EXPECT_FALSE(controller->window()->isVisible()) << c.what;
        EXPECT_EQ(net->progressWindowController(), controller) << c.what;  // kept for the next transfer
    }
}

TEST_F(ProgressWindowUITest, CancelByButtonOrEscapeDropsTheWindowAfterItsAction) {
    struct Case {
        const char* what;
        bool escape;
    } cases[] = {{"click", false}, {"Escape", true}};
    for (const auto& c : cases) {
        ui::testkit::HeadlessSession session;
        auto net = XKNet::create();
        net->createProgressWindow();
        // The weak pointer shows later whether the controller has gone. The strong one beside it
        // serves the set-up alone and is reset before the session starts, as it would otherwise
        // keep the controller alive and defeat the check.
        std::weak_ptr<ProgressWindowController> weak = net->progressWindowController();
        auto controller = weak.lock();
        ASSERT_TRUE(controller);
        // Held strongly, so the window can still be asked about its visibility after its
        // controller has been released.
        auto window = controller->window();
        ui::testkit::EventScript script(window);
        if (c.escape) script.at(0.1).key("\x1b");
        else script.at(0.1).click(centreOf(*controller->cancelButton()));
        script.start();
        controller.reset();

        // The session is the application's own here, so nothing but the XKNet holds the
        // controller while its button's action runs.
        auto modal = session.app().beginModalSession(window);
        // The turns are bounded, so a cancel that never arrives fails the expectations below
        // instead of hanging the test. The loop stops at the first turn after which the XKNet
        // reports the cancel.
        for (int i = 0; i < 2000 && !net->isCancelDownload(); ++i) session.app().runModalSession(modal);
        session.app().endModalSession(modal);
        EXPECT_TRUE(net->isCancelDownload()) << c.what;
        EXPECT_FALSE(net->progressWindowController()) << c.what;
        EXPECT_FALSE(window->isVisible()) << c.what;
        // Released with the turn's pool, once the action had returned.
        EXPECT_TRUE(weak.expired()) << c.what;
        // The next transfer of the object gets a window of its own again.
        net->createProgressWindow();
        ASSERT_TRUE(net->progressWindowController()) << c.what;
        EXPECT_TRUE(net->progressWindowController()->window()->isVisible()) << c.what;
    }
}

// Transfers on the real clock, the windows on the headless backend.
class ProgressWindowTransferTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        previousFactory_ = XKNet::setProgressWindowFactory(XKNet::defaultProgressWindowFactory());
        // Starts from a fresh application and gives it the headless backend before a transfer can
        // create a window. HeadlessSession is not used here, because the transfers need the real
        // clock.
        ui::Application::resetForTesting();
        ui::Application::shared().setBackend(std::make_unique<ui::HeadlessBackend>());
        // The measurer is process-wide too, so the earlier one is kept for TearDown() to put back.
        previousMeasurer_ = gfx::setTextMeasurer(std::make_shared<gfx::FixedTextMeasurer>());
    }
    void TearDown() override {
        XKNet::setProgressWindowFactory(std::move(previousFactory_));
        ui::Application::resetForTesting();
        gfx::setTextMeasurer(previousMeasurer_);
        NetTest::TearDown();
    }
    std::shared_ptr<const gfx::TextMeasurer> previousMeasurer_;
    XKNet::ProgressWindowFactory previousFactory_;
    // Keeps each script alive after the factory call that made it has returned, since its click is
    // due later, during the transfer.
    std::vector<std::shared_ptr<ui::testkit::EventScript>> scripts_;
};

TEST_F(ProgressWindowTransferTest, DownloadFillsTheBarAndClosesTheWindow) {
    auto net = XKNet::create();
    net->setMessage("Downloading");
    auto body = net->downloadSync(url("/firmware/a.bin"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), 50'000u);
    // A finished download closes its window but leaves the controller with the XKNet, whereas a
    // cancel drops it. That is why the bar can still be read here.
    auto controller = net->progressWindowController();
    ASSERT_TRUE(controller);
    // The bar turned determinate when the response header gave the length, which is the 50,000
    // bytes the fixture sets as the server's file size.
    EXPECT_FALSE(controller->bar()->isIndeterminate());
    EXPECT_EQ(controller->bar()->maxValue(), 50'000);
    EXPECT_EQ(controller->bar()->doubleValue(), 50'000);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->messageTextField()->stringValue(), "Downloading");
}

TEST_F(ProgressWindowTransferTest, CancelButtonEndsAStalledDownload) {
    auto net = XKNet::create();
    // The click is due after 0.2 seconds, so the window's cancel comes long before the idle timer.
    // The ten seconds also stay under runUntil()'s bound of twenty, which leaves time for the
    // stalled transfer to end afterwards.
    net->setTimeout(10);
    // The window is held strongly and the controller weakly: the first must still be there to be
    // checked after the cancel, while the second must be free to go.
    std::shared_ptr<ui::Window> window;
    std::weak_ptr<ProgressWindowController> weak;
    // The factory captures this test's locals: it must not outlive them.
    HookGuard factory(&XKNet::setProgressWindowFactory, XKNet::ProgressWindowFactory([&](XKNet& n) {
        // Wraps the default factory, so the transfer drives the real window; the wrapper adds just
        // the references and the scripted click.
        auto made = XKNet::defaultProgressWindowFactory()(n);
        weak = made;
        // The default factory may return no controller, and then there is neither a window nor a
        // button to script.
        if (made) {
            window = made->window();
            auto script = std::make_shared<ui::testkit::EventScript>(window);
            script->at(0.2).click(centreOf(*made->cancelButton()));
            script->start();
            scripts_.push_back(script);
        }
        return made;
    }));
    std::optional<core::Data> body;
    {
        // Gives the references released during the call a pool that ends with this scope, before
        // the checks on what is left.
        core::ReleasePool pool;
        body = net->downloadSync(url("/stall-after-header?length=100&sent=10"));
    }
    EXPECT_FALSE(body);
    EXPECT_TRUE(net->isCancelDownload());
    EXPECT_FALSE(net->progressWindowController());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    // Empties the outermost pool as well, so that a reference waiting there cannot keep the
    // controller alive when weak is checked.
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    // The ten bytes that did arrive are not handed out as a body, even after the transfer has come
    // to its end.
    EXPECT_FALSE(net->responseBody());
}
