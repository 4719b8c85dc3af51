/*
 * Builds the surroundings in which the update wizard runs under test, and takes them down again.
 * SetUp starts the simulated camera's server and the local update server, then swaps the wizard's
 * hooks for alerts, link status, request environment and clock; the wizard itself waits for
 * openWizard. From there click feeds events through the application's run loop, alerts go to
 * AlertQueue, and a test reads the outcome from the camera that attach returned and from the
 * server's request log. The hooks outlive a single test object, so TearDown has to undo them
 * before the next test.
 */
#include "WizardFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCComLib/testkit/SupportedCamera.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/testkit/TestKit.h"
#include "ui/View.h"
#include "views/XKView.h"

namespace wizardtest {

namespace {

// Packs up to four characters into one integer, the first in the lowest byte, and leaves missing
// ones zero: "ENU" (0x45, 0x4E, 0x55) gives 0x00554E45. The cast to an unsigned byte keeps a
// negative char from setting the upper bits.
std::uint32_t slot(const char* code) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && code[i]; ++i) v |= std::uint32_t(std::uint8_t(code[i])) << (8 * i);
    return v;
}

}  // namespace

void useEnglishStringTable() {
    auto table = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc");
    ASSERT_TRUE(table);
    // The lookup has to be in place before localizeObject runs, so that the language doesn't
    // follow the LANG of the machine running the tests. It stays installed after this function
    // returns; the fixture's TearDown clears it.
    XKLocalize::setEnvironmentLookup([](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") return std::string("en_US.UTF-8");
        return std::nullopt;
    });
    XKLocalize::localizeObject(*table);
}

void useWizardClassesInEnglish() {
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKUtilitiesDialogRegisterClasses();
    XKProgress2DialogRegisterClasses();
    ASSERT_NO_FATAL_FAILURE(useEnglishStringTable());
}

camsim::CameraConfig wizardCamera() {
    camsim::CameraConfig c = camtest::supportedCamera();
    c.deviceProductIds = {kBodyId, kLensId, kFlashId};
    c.inquiryProduct = "  ZD-100 SIM";
    c.firmwareUpdateMode = 1;
    c.languageLists = {{0, {slot("ENU")}},
                       {1, {slot("ENU"), slot("JPN"), slot("FRA")}},
                       {0x8000, {slot("FRA")}},
                       {0x8001, {slot("FRA"), slot("v12")}}};
    return c;
}

AlertQueue::AlertQueue() {
    // The presenter captures this object's address, so it must not stay installed after the queue
    // is gone; the destructor hands the previous one back.
    previous_ = ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) {
        // Recorded before the queue is looked at, so an alert with no prepared answer still
        // appears in shown() and texts().
        shown_.push_back(r);
        if (answers_.empty()) return false;
        Answer a = std::move(answers_.front());
        // The answer leaves the queue before its callback runs, so the callback may push answers
        // for later alerts.
        answers_.pop_front();
        if (a.before) a.before();
        return a.retry;
    });
}

AlertQueue::~AlertQueue() { ZorDCFWAlert::setPresenter(std::move(previous_)); }

std::vector<std::string> AlertQueue::texts() const {
    std::vector<std::string> t;
    for (const auto& r : shown_) t.push_back(r.message);
    return t;
}

// The argument is the description's file name without ".xml". The ui folder is created as a real
// folder and filled link by link, because a link to the whole folder would bring the left-out
// description back.
ResourcesWithout::ResourcesWithout(const std::string& description) {
    char folder[] = "/tmp/zordc-resources-XXXXXX";
    EXPECT_TRUE(::mkdtemp(folder));
    root_ = folder;
    const std::filesystem::path staged = core::Bundle::mainBundle()->resourcePath();
    for (const auto& entry : std::filesystem::directory_iterator(staged))
        if (entry.path().filename() != "ui") std::filesystem::create_symlink(entry.path(), root_ / entry.path().filename());
    std::filesystem::create_directory(root_ / "ui");
    for (const auto& entry : std::filesystem::directory_iterator(staged / "ui"))
        if (entry.path().filename() != description + ".xml")
            std::filesystem::create_symlink(entry.path(), root_ / "ui" / entry.path().filename());
    core::Bundle::setResourceRoot(root_.string());
}

ResourcesWithout::~ResourcesWithout() {
    core::Bundle::setResourceRoot(std::nullopt);
    std::error_code ignored;
    // remove_all deletes the links themselves and doesn't follow them, so the staged resources
    // stay.
    std::filesystem::remove_all(root_, ignored);
}

std::string WizardFixture::localized(const char* key) {
    return XKLocalize::getLocalizeObject()->getLocalizedString(key);
}

void WizardFixture::SetUp() {
    ASSERT_TRUE(bus_);
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/zordc-wizard-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    folder_ = folder;
    socket_ = folder_ + "/camera.sock";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
    ::setenv("ZORDC_CAMERA_SIM", socket_.c_str(), 1);
    // The exchange's download file is named after its object in the user's private temporary
    // folder; test programs running side by side (with the sanitizers' repeatable addresses) would
    // share those names, so each test gets a folder of its own.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) previousRuntimeDir_ = runtime;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    device_ = std::make_shared<camtest::SwitchableDevice>();
    cameraServer_ = std::make_unique<camtest::SimulatedCameraServer>(socket_, device_);
    ASSERT_TRUE(*cameraServer_);

    // Set after a derived fixture's constructor has filled in its options, so this limit replaces
    // one chosen there.
    serverOptions_.timeLimit = std::chrono::milliseconds(120'000);
    server_ = std::make_unique<update_server::Server>(serverOptions_);
    ASSERT_TRUE(server_->start());

    ui::Application::resetForTesting();
    ASSERT_NO_FATAL_FAILURE(useWizardClassesInEnglish());
    alerts_ = std::make_unique<AlertQueue>();
    net::LinkStatus::setCurrent(std::make_shared<LinkUp>());

    ZorDCFWRequestEnvironment env;
    // The lambda takes its own copy, since it is called after SetUp has returned and this local is
    // gone.
    const std::string base = server_->baseURL();
    env.infoDictionary = [base] {
        return core::Dictionary{{"CFBundleVersion", core::Value("1.2.0")},
                                {"TestServer", core::Array{core::Value(base + "/ww_inform/fcache.do")}}};
    };
    env.firstPreferredLocalization = [] { return std::string("English"); };
    env.environment = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") return std::string("en_US.UTF-8");
        return std::nullopt;
    };
    env.regionTable = [] { return core::Dictionary{{"US", core::Value("USA")}}; };
    env.macAddress = [] { return std::array<std::uint8_t, 6>{0x02, 0x00, 0x5E, 0x10, 0xAB, 0x0C}; };
    previousEnvironment_ = ZorDCFWMainWindowController::setRequestEnvironment(env);
    // A fixed request time, read as local time in UTC.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    CXMLDictionaryConvertor::setRequestTimeClock(
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'767'225'600)); });
}

void WizardFixture::TearDown() {
    // The wizard goes first, and the pool is drained right after it, while the servers, the hooks
    // and the alert queue still exist for anything that runs as they let go. A test that already
    // released its wizard loses nothing here.
    wizard_.reset();
    core::drainOutermostPool();
    CXMLDictionaryConvertor::setRequestTimeClock({});
    ZorDCFWMainWindowController::setRequestEnvironment(previousEnvironment_);
    net::LinkStatus::setCurrent(nullptr);
    alerts_.reset();
    XKLocalize::setEnvironmentLookup(nullptr);
    ui::Application::resetForTesting();
    server_.reset();
    cameraServer_.reset();
    ::unsetenv("ZORDC_CAMERA_SIM");
    if (previousRuntimeDir_) ::setenv("XDG_RUNTIME_DIR", previousRuntimeDir_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Puts a new simulated camera behind the running server; another call replaces it without a
// restart. The caller shares ownership, so the logs of a replaced camera can still be read.
std::shared_ptr<camsim::CameraSim> WizardFixture::attach(camsim::CameraConfig config, camsim::FaultPlan faults) {
    auto sim = std::make_shared<camsim::CameraSim>(std::move(config), std::move(faults));
    device_->set(sim);
    return sim;
}

void WizardFixture::openWizard() {
    wizard_ = core::make<ZorDCFWMainWindowController>();
    ASSERT_TRUE(wizard_);
    wizard_->showWindow(nullptr);
    ASSERT_TRUE(wizard_->window()) << wizard_->loadError();
    ASSERT_TRUE(wizard_->currentPage());
}

void WizardFixture::click(gfx::Point p) {
    ui::testkit::EventScript script(wizard_->window());
    script.at(0).click(p);
    script.start();
    auto& app = ui::Application::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The deadline is looked at only between turns. A click that opens a modal dialog can keep one
    // runOnce busy until the dialog closes, so a whole download and transfer may pass inside a
    // single turn.
    while (!script.done() && std::chrono::steady_clock::now() < deadline)
        app.runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
    ASSERT_TRUE(script.done());
    app.runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
}

void WizardFixture::clickView(const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(view);
    ASSERT_EQ(view->window(), wizard_->window().get());
    // A null target means window coordinates, which click expects.
    const gfx::Rect r = view->convertRectToView(view->bounds(), nullptr);
    click({r.midX(), r.midY()});
}

std::vector<update_server::LoggedRequest> WizardFixture::exchanges() const {
    std::vector<update_server::LoggedRequest> posts;
    // This path must match the TestServer address that SetUp puts in the info dictionary, or the
    // list stays empty.
    for (const auto& r : server_->requestLog())
        if (r.path == "/ww_inform/fcache.do") posts.push_back(r);
    return posts;
}

}  // namespace wizardtest
