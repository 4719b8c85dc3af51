// The camera detection on its own, with scripted handlers: which cameras the two sides count
// decides the alert, the retry and the handler that is switched, opened and read.

#include <gtest/gtest.h>

#include <map>

#include "WizardFixture.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWDeviceDetection.h"
#include "ZorDCFWUpdater/ZorDCFWStepDialog.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "localize/XKLocalize.h"
#include "ui/testkit/TestKit.h"

namespace {

const ZorDCFWProductLists& lists() { return ZorDCFWProductLists::build(); }

// The lists are compared by content and in this order, so the first match gives the name. The two
// sides scan with different lists for the maker's models, yet both are logged as "maker". A list
// that matches nothing becomes "other", which keeps an unexpected scan visible in the log.
std::string listName(const std::vector<std::uint32_t>& pids) {
    if (pids == lists().helperScan()) return "maker";
    if (pids == lists().ptpScan()) return "maker";
    if (pids == lists().supportedHelper || pids == lists().supportedPTP) return "supported";
    if (pids == lists().modeSwitch) return "switch";
    return "other";
}

// Counts cameras per list, and logs every call as "<side> <operation>".
class ScriptedHandler final : public ZorDCComHandler {
public:
    ScriptedHandler(std::string side, std::vector<std::string>& log) : side_(std::move(side)), log_(log) {}

    std::map<std::string, std::uint32_t> counts;  // by list: "maker", "supported", "switch"
    // While this is set, every scan of this handler fails with the code, whichever list it asks
    // for.
    std::optional<std::int32_t> scanFails;
    bool switches = true, opens = true;
    // Unset means the read gives no list at all, which is a different answer from a list with no
    // devices in it.
    std::optional<ZorDCDeviceList> records;

    std::uint32_t scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) override {
        const std::string list = listName(pids);
        // Logged before the failure check, so a scan that fails still shows up among the calls.
        log_.push_back(side_ + " scan " + list);
        if (scanFails) {
            setError(error, *scanFails);
            return 0;
        }
        // A list the test did not script is created here with a count of 0, so leaving out
        // "switch" means that no camera needs switching.
        return counts[list];
    }
    bool changeToZRPTPConnectionWithCameraNo(std::uint32_t, bool, const ZorDCPumpInvocation& pump,
                                             ZorDCErrorOut) override {
        log_.push_back(side_ + " switch");
        // Runs the caller's pump once in the middle of the switch, as a slow operation would. An
        // empty pump is skipped because calling it would throw.
        if (pump) pump();
        return switches;
    }
    bool openSessionWithCameraNo(std::uint32_t, ZorDCErrorOut) override {
        log_.push_back(side_ + " open");
        // A refusal leaves the error untouched, so the caller sees a plain false with no reason
        // attached.
        return opens;
    }
    std::optional<ZorDCDeviceList> deviceInfoWithCameraNo(std::uint32_t, const ZorDCPumpInvocation&,
                                                          ZorDCErrorOut) override {
        log_.push_back(side_ + " read");
        return records;
    }

private:
    std::string side_;
    // Both handlers write to the same vector, which is what lets a test check the order of calls
    // across the two sides. The vector has to outlive them; the fixture declares it ahead of the
    // handlers, so it is destroyed after them.
    std::vector<std::string>& log_;
};

// All records share one identifier and handler type and differ in device type alone, so the result
// of a detection depends on the mix of types passed in.
ZorDCDeviceList devices(std::initializer_list<std::int32_t> types) {
    ZorDCDeviceList list;
    for (std::int32_t t : types)
        list.push_back(ZorDCComDeviceInfo::initWithProductID("ZORE0123_SIMBODY_00000100_0042", 1, t));
    return list;
}

// Replaces the alert presenter with one that records messages and plays back scripted answers, and
// gives the detection two handlers that share one log. A test sets the counts, calls detect(),
// then compares alerts_ and log_ as whole vectors, so an extra alert or call fails as surely as a
// missing one.
class DeviceDetection : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper function returns from that function alone; the macro
        // makes it end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(wizardtest::useWizardClassesInEnglish());
        previous_ = ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) {
            EXPECT_FALSE(ui::Application::shared().modalWindow())
                << "the progress dialog is still up under " << r.message;
            alerts_.push_back(r.message);
            // With no scripted answer left the alert is declined. This also ends a detection that
            // would otherwise retry forever against the same counts.
            if (answers_.empty()) return false;
            const bool retry = answers_.front();
            answers_.erase(answers_.begin());
            return retry;
        });
        helper_ = std::make_shared<ScriptedHandler>("helper", log_);
        ptp_ = std::make_shared<ScriptedHandler>("ptp", log_);
    }
    void TearDown() override {
        // The installed presenter captures this fixture, so it has to be replaced before the
        // fixture is destroyed.
        ZorDCFWAlert::setPresenter(std::move(previous_));
        XKLocalize::setEnvironmentLookup(nullptr);
    }
    // Builds a new detection for each call, while the handlers keep their counts and the log keeps
    // growing. Without a helper the first handler slot stays empty, but the callback for the time
    // after a switch is still set.
    std::optional<ZorDCDeviceList> detect(bool withHelper = true) {
        ZorDCFWDeviceDetection::Handlers h;
        if (withHelper) h.helper = helper_;
        h.stillImage = ptp_;
        h.helperAfterSwitch = [this] {
            // Leaves a mark in the log, so a test can tell whether and when the helper was fetched
            // again after a switch.
            log_.push_back("helper asked again");
            return helper_;
        };
        return ZorDCFWDeviceDetection(std::move(h), lists()).run();
    }
    // Expected alerts are looked up by key through the localizer, so the tests depend on which
    // message is chosen and not on its wording.
    static std::string text(const char* key) { return XKLocalize::getLocalizeObject()->getLocalizedString(key); }

    ui::testkit::HeadlessSession session_;
    ZorDCFWAlert::Presenter previous_;
    std::vector<std::string> alerts_;
    // Replies to the alerts in order, true meaning retry; each is used once.
    std::vector<bool> answers_;
    std::vector<std::string> log_;
    std::shared_ptr<ScriptedHandler> helper_, ptp_;
};

// What the two sides count, and what the user is told; none of these reaches the camera.
TEST_F(DeviceDetection, TheCountsOfBothSidesDecideTheAlertAndWhetherRetryIsOffered) {
    // The scans column shows the rule for the second question: a side is asked for supported
    // models only if it counted a camera of the maker. With helper 2 and ptp 0 the ptp side is not
    // asked again; with 1 and 1 both are, and the sum of 2 supported cameras gives the plural
    // alert.
    struct Case {
        const char* name;
        std::uint32_t helperMaker, helperSupported, ptpMaker, ptpSupported;
        const char* alert;
        std::vector<std::string> scans;
    };
    const std::vector<Case> cases = {
        {"nothing attached", 0, 0, 0, 0, "IDFS_ERR_DETECT_CAMERA", {"helper scan maker", "ptp scan maker"}},
        {"another model of the maker", 1, 0, 0, 0, "IDFS_ERR_DIFFERENT_CAMERA",
         {"helper scan maker", "ptp scan maker", "helper scan supported"}},
        {"two supported through the helper", 2, 2, 0, 0, "IDFS_ERR_FIRMUP_PLURAL_CAM",
         {"helper scan maker", "ptp scan maker", "helper scan supported"}},
        {"one on each side", 1, 1, 1, 1, "IDFS_ERR_FIRMUP_PLURAL_CAM",
         {"helper scan maker", "ptp scan maker", "helper scan supported", "ptp scan supported"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_.clear();
        log_.clear();
        // Assigning the whole map drops the counts of the previous case, including entries that a
        // scan created.
        helper_->counts = {{"maker", c.helperMaker}, {"supported", c.helperSupported}};
        ptp_->counts = {{"maker", c.ptpMaker}, {"supported", c.ptpSupported}};
        EXPECT_FALSE(detect());
        EXPECT_EQ(alerts_, std::vector<std::string>{text(c.alert)});
        EXPECT_EQ(log_, c.scans);
    }
}

TEST_F(DeviceDetection, RetryRunsAWholeNewPassWithTheSameHandlers) {
    // One yes, then an empty queue: the first alert starts a second pass and the second alert is
    // declined. That makes two alerts and four scans.
    answers_ = {true};
    helper_->counts = {{"maker", 0}};
    EXPECT_FALSE(detect());
    EXPECT_EQ(alerts_, (std::vector<std::string>{text("IDFS_ERR_DETECT_CAMERA"), text("IDFS_ERR_DETECT_CAMERA")}));
    EXPECT_EQ(log_, (std::vector<std::string>{"helper scan maker", "ptp scan maker", "helper scan maker",
                                              "ptp scan maker"}));
}

TEST_F(DeviceDetection, ASupportedCameraIsSwitchedWhenItsModelNeedsItThenOpenedAndRead) {
    // onHelper says which side holds the one camera, and toSwitch how many cameras that side
    // counts in the mode-switch list.
    struct Case {
        const char* name;
        bool onHelper;
        std::uint32_t toSwitch;
        std::vector<std::string> after;  // the calls after the scans of the maker's and supported models
    };
    const std::vector<Case> cases = {
        {"helper, no switch needed", true, 0, {"helper scan switch", "helper open", "helper read"}},
        {"helper, switched first", true, 1,
         {"helper scan switch", "helper switch", "helper asked again", "helper scan supported", "helper open",
          "helper read"}},
        {"image capture, switched and read through the helper", false, 1,
         {"ptp scan switch", "ptp switch", "helper asked again", "helper scan supported", "helper open",
          "helper read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        ScriptedHandler& chosen = c.onHelper ? *helper_ : *ptp_;
        helper_->counts = {{"maker", c.onHelper ? 1u : 0u}, {"supported", c.onHelper ? 1u : 0u}};
        ptp_->counts = {{"maker", c.onHelper ? 0u : 1u}, {"supported", c.onHelper ? 0u : 1u}};
        // Has to follow the two assignments above, which replace the maps and would wipe this
        // entry.
        chosen.counts["switch"] = c.toSwitch;
        // The records sit on the helper in all rows, since a camera found by the ptp side is also
        // read through the helper once it has been switched. In that row the helper goes on
        // answering 0 to the supported scan, and the open is still expected.
        helper_->records = devices({ZorDCComDeviceInfo::kDeviceBody, ZorDCComDeviceInfo::kDeviceLens,
                                    ZorDCComDeviceInfo::kDeviceFlash});
        auto found = detect();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), 3u);
        EXPECT_TRUE(alerts_.empty());
        // The first three entries are the maker scan on each side and the supported scan on the
        // side that has the camera. The check also keeps begin() + 3 inside the vector.
        ASSERT_GE(log_.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(log_.begin() + 3, log_.end()), c.after);
    }
}

TEST_F(DeviceDetection, FailuresAfterTheChoiceEndItAndTwoLensesAskToRetry) {
    // "switch" is not scripted and so counts 0, which takes all three detections below straight to
    // the open.
    helper_->counts = {{"maker", 1}, {"supported", 1}};

    helper_->opens = false;  // refused without an error: nothing to say
    EXPECT_FALSE(detect());
    EXPECT_TRUE(alerts_.empty());

    helper_->opens = true;
    // The read succeeds but lists no device, and that is reported as a communication error.
    helper_->records = ZorDCDeviceList{};
    EXPECT_FALSE(detect());
    EXPECT_EQ(alerts_, std::vector<std::string>{text("IDFS_ERR_CAMERA_COMMUNICATION")});

    alerts_.clear();
    helper_->records = devices({ZorDCComDeviceInfo::kDeviceBody, ZorDCComDeviceInfo::kDeviceLens,
                                ZorDCComDeviceInfo::kDeviceLens});
    EXPECT_FALSE(detect());
    EXPECT_EQ(alerts_, std::vector<std::string>{text("IDFS_ERR_FIRMUP_PLURAL_LENS")});
}

TEST_F(DeviceDetection, AFailedScanShowsItsErrorAndTheOtherSideIsNotAsked) {
    helper_->scanFails = 0x42002;
    EXPECT_FALSE(detect());
    // Built with the wizard's own error text for the same domain and code, so the test pins which
    // error is shown and not how it is phrased.
    const std::string shown = ZorDCFWMainWindowController::errorText({ZorDCComHandlerErrorDomain, 0x42002});
    EXPECT_EQ(alerts_, std::vector<std::string>{shown});
    EXPECT_EQ(log_, std::vector<std::string>{"helper scan maker"});
}

// Without a helper the image-capture side still finds its camera; one that stays in PTP mode
// cannot be read, which is said rather than passed over.
TEST_F(DeviceDetection, WithoutAHelperACameraLeftInPtpModeIsReportedNotPassedOver) {
    ptp_->counts = {{"maker", 1}, {"supported", 1}, {"switch", 1}};
    // The refused switch does not stop the sequence: the open is still tried. A refused open alone
    // is silent in the test of later failures above, but here, after the failed switch, it has to
    // raise an alert.
    ptp_->switches = false;
    ptp_->opens = false;
    EXPECT_FALSE(detect(false));
    EXPECT_EQ(alerts_, std::vector<std::string>{text("IDFS_ERR_CAMERA_COMMUNICATION")});
    EXPECT_EQ(log_, (std::vector<std::string>{"ptp scan maker", "ptp scan supported", "ptp scan switch", "ptp switch",
                                              "ptp open"}));
}

// The pump a step hands out turns the dialog shown at the time of the call, and nothing once the
// dialog is closed or the step is over, however long the callee keeps it.
TEST_F(DeviceDetection, TheStepDialogsPumpTurnsTheDialogShownAndNothingAfterIt) {
    auto& app = ui::Application::shared();
    // A timer of the dialogs' mode that is due again at every turn.
    int turns = 0;
    constexpr auto kTick = std::chrono::milliseconds(1);
    auto timer = core::Timer::withCallback(kTick, true, [&](core::Timer&) { ++turns; });
    // Registered for the modal mode alone, so turns counts the passes of the loop made on behalf
    // of a dialog.
    core::RunLoop::current().addTimer(timer, core::RunLoopMode::ModalPanel);
    std::function<void()> pumpCallable;
    const auto pump = [&] {
        // Moves the test clock by one interval first; without this the timer would not be due and
        // a working pump would look idle.
        session_.clock().advance(kTick);
        pumpCallable();
    };
    {
        ZorDCFWStepDialog dialog;
        ASSERT_TRUE(dialog.show("title", "first"));
        // Taken once and kept to the end. The same callable is then used with its dialog open,
        // closed, shown again and destroyed.
        pumpCallable = dialog.invocation();
        pump();
        EXPECT_EQ(turns, 1);
        dialog.close();
        EXPECT_FALSE(dialog.isShown());
        EXPECT_FALSE(app.modalWindow());
        pump();
        EXPECT_EQ(turns, 1) << "no dialog, nothing to turn";
        ASSERT_TRUE(dialog.show("title", "second"));
        // The timer has been overdue since the pump without a dialog, yet the count goes from 1 to
        // 2 and not to 3: a missed tick is not made up.
        pump();
        EXPECT_EQ(turns, 2) << "the pump follows the dialog shown now";
    }
    EXPECT_FALSE(app.modalWindow()) << "the step's end closes its dialog";
    // The dialog object no longer exists here, so the callable must cope without it.
    pump();
    EXPECT_EQ(turns, 2);
    // The callback refers to the local counter, so the timer must be stopped before this function
    // returns and the run loop outlives it.
    timer->invalidate();
}

}  // namespace
