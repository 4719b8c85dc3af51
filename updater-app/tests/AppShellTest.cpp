// The application's delegate: menu titles, the wizard's window ending the application, the About
// box, and termination that runs once and waits for a running modal session.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAboutBoxController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "TestSkin.h"
#include "WizardFixture.h"
#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "Vsk/testkit/VskHarness.h"
#include "XKSkinFramework/XKSkin.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/Timer.h"
#include "ipc/Connection.h"
#include "ipc/TestBus.h"
#include "localize/XKLocalize.h"
#include "ui/ImageView.h"
#include "ui/InterfaceLoader.h"
#include "ui/Menu.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKView.h"

namespace {

using App = ZorDCFWUpdaterAppController;

// Gives each test its own headless session and a new delegate. The environment lookup answers LANG
// with en_US.UTF-8 and reports every other variable as unset, so the language doesn't depend on
// the machine the tests run on. The session is declared before the delegate and therefore outlives
// it.
class AppShell : public ::testing::Test {
protected:
    void SetUp() override {
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        XKUtilitiesDialogRegisterClasses();
        XKProgress2DialogRegisterClasses();
        XKLocalize::setEnvironmentLookup([](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "LANG") return std::string("en_US.UTF-8");
            return std::nullopt;
        });
        app_ = core::make<App>();
        ASSERT_TRUE(app_);
    }
    void TearDown() override {
        // The delegate is released before the pool is drained, so objects its release leaves in
        // the pool go too, while the headless session still stands. A second call finds an empty
        // pointer and does no harm, which the string table test relies on.
        app_.reset();
        core::drainOutermostPool();
        XKLocalize::setEnvironmentLookup(nullptr);
    }
    // Needs a readable string table: without one the shared localize object is null, as the string
    // table test checks.
    static std::string key(const char* k) { return XKLocalize::getLocalizeObject()->getLocalizedString(k); }

    ui::testkit::HeadlessSession session_;
    std::shared_ptr<App> app_;
};

TEST_F(AppShell, MenuTitlesTakeTheNameInTheirFirstPlaceholderOnly) {
    auto menu = core::make<ui::Menu>();
    for (const char* title : {"About %@", "%@ and %@", "Quit", "100%% %@", "%d %@"}) {
        auto item = core::make<ui::MenuItem>();
        item->setTitle(title);
        menu->addItem(item);
    }
    // The name carries "%@" and "%n" of its own to show that inserted text is not expanded again.
    // "%@ and %@" keeps its second placeholder, "100%% %@" has its doubled percent sign reduced to
    // one, and "%d %@" stays whole because its first placeholder is not "%@".
    App::insertAppNameIntoMenu(*menu, "Updater %@ %n");
    std::vector<std::string> titles;
    for (const auto& item : menu->itemArray()) titles.push_back(item->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"About Updater %@ %n", "Updater %@ %n and %@", "Quit",
                                                "100% Updater %@ %n", "%d %@"}));
}

TEST_F(AppShell, LaunchLocalizesTheMenuAndOpensTheWizard) {
    ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed("MainMenu", app_);
    ASSERT_TRUE(r.ok) << r.error;
    // The menu is loaded first, with the delegate as its owner, because this call writes the
    // application's name into the titles it finds there. It loads the skin as well, which the
    // wizard needs when it opens.
    app_->applicationWillFinishLaunching();
    ASSERT_TRUE(app_->skin());
    const auto appMenu = app_->mainMenu()->itemArray().front()->submenu();
    ASSERT_TRUE(appMenu);
    const std::string name = key("IDFS_APPLICATION_NAME_RIDI_TOOL");
    EXPECT_EQ(appMenu->itemArray().front()->title(), core::format(key("IDFS_MENU_ABOUT"), {core::Value(name)}));
    // The comparison above would also pass if the table's text had no placeholder, since both
    // sides would then lack the name. This check rules that out.
    EXPECT_NE(appMenu->itemArray().front()->title().find(name), std::string::npos);
    app_->applicationDidFinishLaunching();
    ASSERT_TRUE(app_->mainWindowController());
    EXPECT_TRUE(app_->mainWindowController()->currentPage());
    // The skin reached the wizard: its logo is on the opening page.
    EXPECT_TRUE(app_->mainWindowController()->logoImage());
}

TEST_F(AppShell, TheSkinLoadsWithTheHintImageThatShipsWithTheUpdater) {
    app_->applicationWillFinishLaunching();
    ASSERT_TRUE(app_->skin());
    const auto& profile = app_->skin()->hintProfileData();
    ASSERT_TRUE(profile) << "DedadiVeru01.tiff among the updater framework's resources";
    // An ICC profile starts with a header of 128 bytes, with the colour space at offset 16 and the
    // signature "acsp" at offset 36. The size is asserted first so that the two reads below stay
    // inside the data.
    ASSERT_GT(profile->size(), 128u);
    EXPECT_EQ(std::string(profile->begin() + 16, profile->begin() + 20), "RGB ") << "an RGB profile";
    EXPECT_EQ(std::string(profile->begin() + 36, profile->begin() + 40), "acsp");
    EXPECT_EQ(app_->skin()->imageForKey("ZOR_IDC_ZORVANE_LOGO")->iccProfile(), profile) << "the skin's images carry it";
}

TEST_F(AppShell, TheWindowMenuMinimizesTheWizard) {
    ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed("MainMenu", app_);
    ASSERT_TRUE(r.ok) << r.error;
    app_->applicationWillFinishLaunching();
    app_->applicationDidFinishLaunching();
    auto window = app_->mainWindowController()->window();
    ASSERT_TRUE(window);
    // An action without a target is looked up from the key window's first responder, so the wizard
    // has to be key before the menu item is performed.
    window->makeKeyAndOrderFront();
    auto minimize = r.object<ui::MenuItem>("minimize");
    ASSERT_TRUE(minimize && minimize->menu());
    EXPECT_FALSE(minimize->target()) << "sent to the first responder";
    ASSERT_TRUE(minimize->menu()->performActionForItemAtIndex(minimize->menu()->indexOfItem(minimize.get())));
    EXPECT_TRUE(window->isMiniaturized());
}

TEST_F(AppShell, OnlyTheWizardWindowEndsTheApplicationAndItsControllerOutlivesTheClose) {
    app_->applicationDidFinishLaunching();
    auto wizard = app_->mainWindowController();
    ASSERT_TRUE(wizard && wizard->window());
    // An unrelated window is closed first, to show that the delegate tells the wizard's window
    // from others and doesn't end the application at any close.
    auto other = session_.makeWindow({0, 0, 100, 100});
    other->close();
    EXPECT_FALSE(app_->isTerminating());
    EXPECT_EQ(app_->mainWindowController(), wizard);

    std::weak_ptr<ZorDCFWMainWindowController> weak = wizard;
    // The test gives up its own reference, so what keeps the controller alive from here on is the
    // application's doing.
    wizard.reset();
    // The pointer from lock() lives only to the end of this statement. If the controller is still
    // there on the lines below, something else holds it, and draining the pool shows that it was
    // the pool.
    weak.lock()->window()->close();
    EXPECT_TRUE(app_->isTerminating());
    EXPECT_FALSE(app_->mainWindowController());
    EXPECT_FALSE(weak.expired());  // dropped after the close, not inside it
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
}

TEST_F(AppShell, TerminationRunsOnceAndWaitsForTheModalSession) {
    app_->applicationDidFinishLaunching();
    std::weak_ptr<ZorDCFWMainWindowController> weak = app_->mainWindowController();
    // Kept as a bare address and only compared with the sender, so the test doesn't prolong the
    // window's life.
    const core::Object* wizardWindow = app_->mainWindowController()->window().get();
    int closes = 0;
    auto counter = core::make<core::Object>();
    // The sender is compared because the progress dialog has a window too, and its closing must
    // not count as the wizard's.
    core::NotificationCenter::defaultCenter().addObserver(counter.get(), ui::kWindowWillCloseNotification,
                                                          [&](const core::Notification& n) {
                                                              if (n.sender.get() == wizardWindow) ++closes;
                                                          });
    auto dialog = core::make<XKProgress2DlgController>();
    ASSERT_TRUE(dialog);
    // Opens the modal session that termination has to wait for. Both requests below arrive while
    // it is running, and together they may close the wizard only once.
    auto modal = dialog->showProgressSimple();
    app_->terminate(nullptr);
    app_->terminate(nullptr);
    auto& app = ui::Application::shared();
    // Five turns of the session give a termination that fails to wait the chance to show itself,
    // before the checks that the wizard is still there.
    for (int i = 0; i < 5; ++i) app.runModalSession(modal);
    // The wizard is untouched while the session runs.
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(app_->mainWindowController());
    app.endModalSession(modal);
    dialog->CloseProgress();
    // The postponed termination needs a running loop to go ahead, so the loop is turned for half a
    // second after the session has ended.
    session_.runFor(0.5);
    EXPECT_FALSE(app_->mainWindowController());
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(closes, 1);
    // The observer's block refers to local variables of this test, so it has to be removed before
    // they go out of scope.
    core::NotificationCenter::defaultCenter().removeObserver(counter.get());
}

// The application's resources with the string table replaced: every other resource a link to
// the staged one.
class BrokenStringTable {
public:
    // Calls make with the path where the string table would be; a make that does nothing leaves
    // the table missing. The new root takes effect only after that, once the folder is complete,
    // and holds until this object is destroyed. One such object at a time, since the resource root
    // is shared by the whole process.
    explicit BrokenStringTable(const std::function<void(const std::filesystem::path&)>& make) {
        char folder[] = "/tmp/zordc-strings-XXXXXX";
        EXPECT_TRUE(::mkdtemp(folder));
        root_ = folder;
        // Read before the root is switched: afterwards the main bundle would answer with the new
        // folder instead of the staged one.
        const std::filesystem::path staged = core::Bundle::mainBundle()->resourcePath();
        for (const auto& entry : std::filesystem::directory_iterator(staged))
            if (entry.path().filename() != "localizeStrings.zlc")
                std::filesystem::create_symlink(entry.path(), root_ / entry.path().filename());
        table_ = root_ / "localizeStrings.zlc";
        make(table_);
        core::Bundle::setResourceRoot(root_.string());
    }
    ~BrokenStringTable() {
        // The root goes back to the default before the folder is deleted, so the bundle never
        // points at a folder that is gone. Deleting removes the links themselves and leaves the
        // staged files they lead to.
        core::Bundle::setResourceRoot(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& table() const { return table_; }

private:
    std::filesystem::path root_, table_;
};

// A wizard whose first page cannot be made would stand as an empty window: the application says
// which description is missing and ends.
TEST_F(AppShell, AWizardWhoseFirstPageCannotBeMadeEndsTheApplication) {
    wizardtest::ResourcesWithout missing(ZorDCFWUpPageOpening::kNibFileName);
    ::testing::internal::CaptureStderr();
    app_->applicationDidFinishLaunching();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app_->isTerminating());
    EXPECT_FALSE(app_->mainWindowController());
    EXPECT_NE(said.find(ZorDCFWUpPageOpening::kNibFileName), std::string::npos) << said;
}

TEST_F(AppShell, AMissingOrUnreadableStringTableRefusesToStartWithoutTouchingTheCamera) {
    using Make = std::function<void(const std::filesystem::path&)>;
    // The garbage is built with an explicit length because it contains a zero byte: read as a C
    // string it would stop after 8 bytes, while 17 takes in the whole literal with its terminator.
    const std::vector<std::pair<const char*, Make>> cases = {
        // Without a table every text of the wizard would be empty, its warnings included.
        {"missing", [](const std::filesystem::path&) {}},
        {"garbage", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\xff\xfe junk", 17); }},
        {"empty", [](const std::filesystem::path& p) { std::ofstream{p}; }},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Every case needs a delegate that isn't terminating yet, so the fixture is set up and
        // torn down by hand in each pass. The framework's own SetUp has already run, and its
        // TearDown follows after the last case.
        SetUp();
        BrokenStringTable broken(make);
        std::vector<ZorDCFWAlertRequest> shown;
        // Records the alert instead of showing it, so the launch doesn't stop to wait for a
        // button.
        auto previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& r) {
            shown.push_back(r);
            return false;
        });
        app_->applicationWillFinishLaunching();
        app_->applicationDidFinishLaunching();
        // Put back before the first assertion, since a failed one leaves the test at once and the
        // presenter would go on writing to a list that no longer exists.
        ZorDCFWAlert::setPresenter(previous);

        // Both launch callbacks have run by now, and the refusal must still have been shown only
        // once.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, ZorDCFWAlertRequest::Kind::Message);
        EXPECT_EQ(shown[0].message, App::unreadableStringTableMessage(broken.table().string()));
        EXPECT_NE(shown[0].message.find(broken.table().string()), std::string::npos);
        EXPECT_EQ(shown[0].rightTitle, "OK");
        EXPECT_FALSE(app_->mainWindowController());
        EXPECT_FALSE(ZorDCFWMainWindowController::latestWindowController());
        // With no localize object there is no table to take texts from, so the alert's message and
        // its "OK" have to come from elsewhere.
        EXPECT_FALSE(XKLocalize::getLocalizeObject());
        EXPECT_TRUE(app_->isTerminating());
        EXPECT_EQ(app_->exitStatus(), 1);
        TearDown();
    }
}

// The program itself: the refusal on standard error, a non-zero status once its alert is gone (here
// through SIGTERM, nobody being there to press OK), and no helper ever started.
TEST_F(AppShell, TheProgramWithAMissingOrUnreadableStringTableSaysSoAndExitsWithoutAHelper) {
    using Make = std::function<void(const std::filesystem::path&)>;
    const std::vector<std::pair<const char*, Make>> cases = {
        {"missing", [](const std::filesystem::path&) {}},
        {"empty", [](const std::filesystem::path& p) { std::ofstream{p}; }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // A private bus for each case keeps a running updater on the desktop out of the way, and
        // the second connection can see which names the program and anything it starts have
        // claimed.
        ipc::TestBus bus;
        ASSERT_TRUE(bus);
        auto observer = ipc::Connection::withAddress(bus.address());
        ASSERT_TRUE(observer);
        BrokenStringTable broken(make);
        const std::filesystem::path root = broken.table().parent_path();
        // The test process returns to its own resources; only the launched program gets the broken
        // ones, through ZORDC_RESOURCE_ROOT.
        core::Bundle::setResourceRoot(std::nullopt);
        // Placed in the temporary folder, so the output is deleted together with it.
        const std::string errPath = (root / "output").string();
        const dev::Process program = vsk::launch(ZORDC_UPDATER_PROGRAM, {},
                                                 {"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "ZORDC_UI_BACKEND=headless",
                                                  "ZORDC_RESOURCE_ROOT=" + root.string()},
                                                 errPath);
        ASSERT_TRUE(program);
        auto readErr = [&] {
            std::ifstream err(errPath);
            std::stringstream text;
            text << err.rdbuf();
            return text.str();
        };
        bool said = false;
        // Looks every 10 milliseconds, at most 3000 times, which makes about 30 seconds. The loop
        // also stops when the program ends, and the output isn't read in that turn, so the message
        // counts only if it appears while the program is still running with its alert up.
        for (int i = 0; i < 3000 && !said && !program.waitFor(std::chrono::milliseconds(10)); ++i)
            said = readErr().find("cannot read the string table") != std::string::npos;
        if (!program.hasEnded()) (void)program.terminate();
        const auto status = program.waitFor(std::chrono::seconds(10));
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(said);
        const std::string text = readErr();
        EXPECT_NE(text.find("cannot read the string table " + broken.table().string()), std::string::npos) << text;
        // The program has to leave through its own exit path even when told to terminate; death by
        // the signal itself would fail here.
        ASSERT_TRUE(WIFEXITED(*status)) << text;
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        // The helper would own this name on the bus, so a name without an owner shows that none is
        // running.
        EXPECT_FALSE((*observer)->nameOwner(vsk::clientInterfaceName(kVskBundleIdentifier)));
    }
}

// The program without a display it can open says so, naming DISPLAY, and exits 1 at once, before
// any helper is started; asked to run headless it runs without one until it is ended.
TEST_F(AppShell, TheProgramWithoutADisplaySaysSoAndExits) {
    ipc::TestBus bus;
    ASSERT_TRUE(bus);
    auto observer = ipc::Connection::withAddress(bus.address());
    ASSERT_TRUE(observer);
    char folder[] = "/tmp/zordc-no-display-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string errPath = std::string(folder) + "/output";
    struct Case {
        const char* display;
        const char* said;  // nullptr: it runs
    };
    // Two cases that must be refused, an unset DISPLAY and one that names no display, and then an
    // unset DISPLAY with the headless backend, which must run.
    for (const Case& c : {Case{"", "(DISPLAY is not set)"}, Case{":999", "(DISPLAY=:999)"}, Case{"", nullptr}}) {
        SCOPED_TRACE(std::string("DISPLAY=") + c.display + (c.said ? "" : ", headless"));
        // An empty variable is one that is not set; the first settings given win over ours.
        const dev::Process program =
            vsk::launch(ZORDC_UPDATER_PROGRAM, {},
                        {"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), std::string("DISPLAY=") + c.display,
                         "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                         std::string("ZORDC_UI_BACKEND=") + (c.said ? "" : "headless"),
                         std::string("XDG_RUNTIME_DIR=") + folder},
                        errPath);
        ASSERT_TRUE(program);
        // A refusal must come within 2 seconds. The headless program must still be running after 1
        // second, in which case the wait returns no status.
        auto status = program.waitFor(c.said ? std::chrono::seconds(2) : std::chrono::seconds(1));
        std::ifstream err(errPath);
        std::stringstream text;
        text << err.rdbuf();
        if (c.said) {
            ASSERT_TRUE(status) << "the program runs on without a display\n" << text.str();
            ASSERT_TRUE(WIFEXITED(*status)) << text.str();
            EXPECT_EQ(WEXITSTATUS(*status), 1);
            // Searching backwards from position 0 can match only at the very start, so this also
            // checks that nothing was printed before the message.
            EXPECT_EQ(text.str().rfind(std::string("zordc-fwupdater: no display could be opened ") + c.said, 0), 0u)
                << text.str();
        } else {
            EXPECT_FALSE(status) << text.str();
            EXPECT_TRUE(program.terminate());
            EXPECT_TRUE(program.waitFor(std::chrono::seconds(10)));
        }
        EXPECT_FALSE((*observer)->nameOwner(vsk::clientInterfaceName(kVskBundleIdentifier)));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The alert shows which button Return presses as the wizard shows its default button: with the
// application's skin, that button takes on the blue of the skin's highlight colour, where the
// button beside it stays grey.
TEST_F(AppShell, TheAlertsDefaultButtonStandsOutAsTheWizardsDoes) {
    // The skin has to be loaded before the wizard and the alert are made, or their buttons would
    // have no highlight colour to show.
    app_->applicationWillFinishLaunching();
    ASSERT_TRUE(app_->skin());
    app_->applicationDidFinishLaunching();
    auto wizard = app_->mainWindowController();
    ASSERT_TRUE(wizard && wizard->window());
    auto opening = std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard->currentPage());
    ASSERT_TRUE(opening && opening->nextButton());

    // How much bluer than red a button's face is, left of its title.
    const auto blueness = [](ui::Button& b) {
        // Converting to no view gives window coordinates, which is what the pixel lookup takes.
        // The sample lies 12 to the right of the button's left edge at half its height.
        const gfx::Rect r = b.convertRectToView(b.bounds(), nullptr);
        const std::uint32_t p = b.window()->pixelAt(int(r.minX()) + 12, int(r.midY()));
        // Blue is in the lowest byte and red in bits 16 to 23. A pixel of 0x204080 gives 128 - 32
        // = 96, and any grey gives 0.
        return int(p & 0xFF) - int((p >> 16) & 0xFF);
    };
    auto next = opening->nextButton();
    const gfx::Color highlight = next->xkCell()->defaultButtonColor();
    // Guards the measurement: with a highlight that isn't clearly blue, the differences below
    // would say nothing.
    ASSERT_GT(highlight.blue() - highlight.red(), 0.5) << "the skin's highlight colour is a blue";

    // The wizard's: Next, lit by its pulse, against Next unlit.
    ASSERT_TRUE(next->xkCell()->isInAnimation()) << "the opening page pulses its Next button";
    // Setting the count by hand fixes the pulse at a chosen point before each drawing, so the two
    // readings don't depend on how much time has passed.
    next->xkCell()->setAnimationCount(20);
    next->display();
    const int lit = blueness(*next);
    next->xkCell()->setAnimationCount(0);
    next->display();
    const int unlit = blueness(*next);
    EXPECT_GT(lit - unlit, 10);

    // The alert's: Yes, which Return presses, against No.
    auto alert = XKUtilitiesDialog::loadDialogType(XKUtilitiesDialog::kAlertDialogType);
    ASSERT_TRUE(alert);
    // Left empty until the timer below has run, which tells an alert that never ran from one whose
    // buttons look alike.
    std::optional<int> yes, no;
    // The alert blocks until it is answered, so its buttons are measured from a one-shot timer
    // that fires while it is up and then ends the modal loop.
    auto look = core::Timer::withCallback(std::chrono::milliseconds(10), false, [&](core::Timer&) {
        alert->window()->display();
        yes = blueness(*alert->rightButton());
        no = blueness(*alert->centerButton());
        ui::Application::shared().stopModalWithCode(0);
    });
    // Added to the common modes so that the timer also fires while the run loop is in the alert's
    // modal mode.
    core::RunLoop::current().addTimer(look, core::kCommonModes);
    alert->doAlertWithYESorNO(key("IDFS_MSG_CONFIRM_UPDATE_CAMERA"));
    ASSERT_TRUE(yes && no) << "the alert did not run";
    EXPECT_EQ(alert->rightButton()->keyEquivalent(), "\r");
    EXPECT_GT(*yes - *no, 10) << "Yes, which Return presses, looks like No";
    // The unlit Next button serves as the reference: No must match it exactly, as both are plain
    // buttons of the same skin.
    EXPECT_EQ(*no, unlit) << "No looks like a button at rest";
}

TEST_F(AppShell, AboutBoxEndsWithOneByOKCloseOrEscapeAndPlacesTheLogo) {
    testskin::TestSkin skin;
    // A logo of known size, 50 by 16, lets the expected frame further down be worked out exactly.
    skin.image("ZOR_IDC_ZORVANE_LOGO", 50, 16, {0, 0, 255, 255});
    skin.load();
    struct Way {
        const char* name;
        std::function<void(ZorDCFWUpdaterAboutBoxController&)> end;
    };
    // The first two ways call the box or its window directly. Escape is posted as a key event
    // instead, so it passes through the modal loop and the window's own key handling.
    const Way ways[] = {
        {"OK", [](ZorDCFWUpdaterAboutBoxController& b) { b.doOK(nullptr); }},
        {"the close", [](ZorDCFWUpdaterAboutBoxController& b) { b.window()->performClose(); }},
        {"Escape",
         [](ZorDCFWUpdaterAboutBoxController& b) {
             auto& app = ui::Application::shared();
             app.postEvent(ui::Event::keyEvent(ui::EventType::KeyDown, "\x1b", 0, app.currentTime(),
                                               b.window()->windowNumber()));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto box = core::make<ZorDCFWUpdaterAboutBoxController>();
        ASSERT_TRUE(box);
        // Runs inside runModal, the only time the box has a modal session. Each way of ending has
        // to be tried from there.
        auto stop = core::Timer::withCallback(std::chrono::milliseconds(10), false, [&](core::Timer&) {
            EXPECT_TRUE(box->modalSession());
            way.end(*box);
        });
        core::RunLoop::current().addTimer(stop, core::kCommonModes);
        // A way that ends nothing ends the loop here, with a code of its own.
        auto guard = core::Timer::withCallback(std::chrono::seconds(5), false,
                                               [](core::Timer&) { ui::Application::shared().stopModalWithCode(-7); });
        core::RunLoop::current().addTimer(guard, core::kCommonModes);
        // Every way ends with the same code, 1. A way that fails to end the box shows up as -7
        // from the guard after 5 seconds, and not as a test that hangs.
        EXPECT_EQ(box->runModal(), 1);
        // A guard left on the run loop could fire in a later pass and stop that box with -7.
        guard->invalidate();
        EXPECT_FALSE(box->modalSession());
        EXPECT_FALSE(box->window()->isVisible());
        auto logo = box->logoView();
        ASSERT_TRUE(logo);
        const gfx::Rect content = box->window()->contentView()->frame();
        // The logo keeps its own size and sits 8 in from the content's right edge and 8 from the
        // edge where y is greatest: in a content of 400 by 300 its origin would be (342, 276).
        EXPECT_EQ(logo->frame(), (gfx::Rect{content.width() - 50 - 8, content.height() - 16 - 8, 50, 16}));
        // The staged application's icon, the one its Info.plist names, fills the box.
        ASSERT_TRUE(box->iconBox()->image());
        EXPECT_EQ(box->iconBox()->image()->size(), (gfx::Size{128, 128}));
        const core::Value& version = core::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
        ASSERT_TRUE(version.string());
        EXPECT_EQ(box->appVersionField()->stringValue(), "Ver. " + *version.string());
        // The window is held beyond its controller to check that it doesn't keep a delegate that
        // has been destroyed.
        auto window = box->window();
        box.reset();
        EXPECT_FALSE(window->delegate());
    }
}

}  // namespace
