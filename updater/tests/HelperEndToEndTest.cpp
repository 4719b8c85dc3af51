// The helper-service handler against the real helper process on a private bus, in front of a
// simulated camera served from this process: start and quit of the helper, reading, transfer,
// unplugging, and the switch of a camera found in PTP mode.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "ZorDCComLib/testkit/SimulatedCameraServer.h"
#include "ZorDCComLib/testkit/SupportedCamera.h"
#include "ZorDCComLib/testkit/WatchedCamera.h"
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"
#include "ZorDCFWUpdater/ZorDCComQivHandler.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "camsim/CameraSim.h"
#include "core/Clock.h"
#include "dev/Process.h"
#include "dev/PtpCodes.h"
#include "dev/PtpContainer.h"
#include "dev/testkit/IdleTracer.h"
#include "ipc/ExportedObject.h"
#include "ipc/Proxy.h"
#include "ipc/TestBus.h"
#include "ui/Application.h"

namespace {

using namespace std::chrono_literals;
using Info = ZorDCComDeviceInfo;

std::uint32_t slot(const char* code) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && code[i]; ++i) v |= std::uint32_t(std::uint8_t(code[i])) << (8 * i);
    return v;
}

// Product identifiers as the camera spells them: hardware kind at 3, full version at 21 to 24.
const std::string kBodyId = "ZORE0123_SIMBODY_00000100_0042";
const std::string kLensId = "ZORL0456_SIMLENS_00000110_0043";
const std::string kFlashId = "ZORF0789_SIMFLSH_00000101_0044";

camsim::CameraConfig updaterCamera(std::uint32_t firmUpMode) {
    camsim::CameraConfig c = camtest::supportedCamera();
    c.deviceProductIds = {kBodyId, kLensId, kFlashId};
    c.inquiryProduct = "  ZD-100 SIM";
    c.firmwareUpdateMode = firmUpMode;
    c.languageLists = {{0, {slot("eng")}},
                       {1, {slot("eng"), slot("jpn"), slot("fra"), slot("deu")}},
                       {0x8000, {slot("fra")}},
                       {0x8001, {slot("fra"), slot("v12"), slot("deu"), slot("v7")}}};
    c.firmwareStatus = {{0x2001, 1}, {0x2001, 1}, {0x2001, 1}, {0x2001, 2}};
    return c;
}

class HelperEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_);
        char folder[] = "/tmp/zordc-updater-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        folder_ = folder;
        socket_ = folder_ + "/camera.sock";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
        ::setenv("ZORDC_CAMERA_SIM", socket_.c_str(), 1);
        device_ = std::make_shared<camtest::SwitchableDevice>();
        server_ = std::make_unique<camtest::SimulatedCameraServer>(socket_, device_);
        ASSERT_TRUE(*server_);
        auto connection = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(connection);
        observer_ = std::move(*connection);
    }
    void TearDown() override {
        handler_.reset();
        server_.reset();
        ::unsetenv("ZORDC_CAMERA_SIM");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::shared_ptr<camsim::CameraSim> attach(camsim::CameraConfig config, camsim::FaultPlan faults = {}) {
        auto sim = std::make_shared<camsim::CameraSim>(std::move(config), std::move(faults));
        device_->set(sim);
        return sim;
    }
    void startHandler(ZorDCComQivLaunchOptions options = {}) {
        handler_ = ZorDCComQivHandler::create(options);
        ASSERT_TRUE(handler_);
    }
    // The updater's camera behind a watch that holds its n-th chunk for pause(n) before it goes on.
    std::shared_ptr<camsim::CameraSim> attachSlow(std::function<std::chrono::milliseconds(std::size_t chunk)> pause) {
        auto sim = std::make_shared<camsim::CameraSim>(updaterCamera(1));
        auto watched = std::make_shared<camtest::WatchedCamera>(sim);
        watched->watch([pause = std::move(pause), seen = std::size_t(0)](const camsim::CameraSim& camera) mutable {
            if (camera.chunks().size() == seen) return;
            seen = camera.chunks().size();
            std::this_thread::sleep_for(pause(seen));
        });
        device_->set(watched);
        return sim;
    }
    static ZorDCComQivLaunchOptions chunkBound(std::chrono::milliseconds bound) {
        ZorDCComQivLaunchOptions options;
        options.bounds.chunk = bound;
        return options;
    }
    // Scan, session and reading as the detection does it.
    std::optional<ZorDCDeviceList> detect() {
        std::optional<ZorDCError> error;
        EXPECT_EQ(handler_->scanDevicesWithPIDs({zorcam::kProductIds.begin(), zorcam::kProductIds.end()}, &error), 1u);
        EXPECT_TRUE(handler_->openSessionWithCameraNo(0, &error));
        auto records = handler_->deviceInfoWithCameraNo(0, {}, &error);
        EXPECT_FALSE(error) << (error ? error->code : 0);
        return records;
    }
    pid_t helperPid() {
        auto pid = observer_->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier));
        return pid ? *pid : -1;
    }
    static std::vector<std::uint16_t> codes(const std::vector<camsim::OperationRecord>& ops) {
        std::vector<std::uint16_t> c;
        for (const auto& o : ops) c.push_back(o.code);
        return c;
    }

    ipc::TestBus bus_;
    std::string folder_, socket_;
    std::shared_ptr<camtest::SwitchableDevice> device_;
    std::unique_ptr<camtest::SimulatedCameraServer> server_;
    std::unique_ptr<ipc::Connection> observer_;
    std::shared_ptr<ZorDCComQivHandler> handler_;
};

TEST_F(HelperEndToEnd, ReadsTheCameraThroughTheHelper) {
    struct Case {
        std::uint32_t mode;
        ZorDCLanguageCodes optional, defaults;
        std::optional<ZorDCLanguageCodes> versions;
    };
    const std::vector<Case> cases = {
        {0, {}, {"eng", "jpn", "fra", "deu"}, std::nullopt},
        {1, {"fra"}, {"eng", "jpn", "deu"}, std::nullopt},
        {2, {"fra", "deu"}, {"eng", "jpn"}, ZorDCLanguageCodes{"v12", "v7"}},
    };
    startHandler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto sim = attach(updaterCamera(c.mode));
        auto records = detect();
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), 3u);
        const std::vector<std::tuple<std::int32_t, std::string, std::string>> expected = {
            {Info::kDeviceBody, kBodyId, "0100"}, {Info::kDeviceLens, kLensId, "0110"},
            {Info::kDeviceFlash, kFlashId, "0101"}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ((*records)[i]->deviceType(), std::get<0>(expected[i]));
            EXPECT_EQ((*records)[i]->productID(), std::get<1>(expected[i]));
            EXPECT_EQ((*records)[i]->deviceFullVersion(), std::get<2>(expected[i]));
            EXPECT_EQ((*records)[i]->firmUpMode(), c.mode);
            EXPECT_TRUE((*records)[i]->supportedOperationsArray());
        }
        auto body = (*records)[0];
        EXPECT_EQ(body->modelName(), "ZD-100 SIM");
        EXPECT_EQ(body->devicePublicVersion(), "01");
        EXPECT_EQ(body->devicePrivateVersion(), "00");
        EXPECT_EQ(body->languageCodeArray(), (ZorDCLanguageCodes{"eng", "jpn", "fra", "deu"}));
        EXPECT_EQ(body->optionalLanguageCodeArray(), c.optional);
        EXPECT_EQ(body->defaultLanguageCodeArray(), c.defaults);
        EXPECT_EQ(body->optionalLanguageCodeVersArray(), c.versions);
        EXPECT_EQ((*records)[1]->modelName(), "---");

        // What reached the camera: the session, versions twice, the device information, one mode
        // request per device, and for each of the three lists the installed list twice plus, in
        // the modes that have one, the optional list twice.
        std::vector<std::uint16_t> operations = {0x1002, 0x9120, 0x9120, 0x1001, 0x911C, 0x911C, 0x911C};
        const std::size_t languageRequests = c.mode == 0 ? 6 : 10;
        operations.insert(operations.end(), languageRequests, 0x9124);
        EXPECT_EQ(codes(sim->operations()), operations);
    }
}

TEST_F(HelperEndToEnd, TransfersFirmwareAndLanguageData) {
    auto sim = std::make_shared<camsim::CameraSim>(updaterCamera(1));
    auto watched = std::make_shared<camtest::WatchedCamera>(sim);
    device_->set(watched);
    startHandler();
    auto records = detect();
    ASSERT_TRUE(records && !records->empty());
    sim->clearLogs();

    core::Data firmware(10000), language(3000);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < language.size(); ++i) language[i] = std::uint8_t(i * 13 + 1);
    // At each pump of the dialog: the chunks the camera has, and its last operation.
    std::vector<std::size_t> chunksAtPump;
    std::mutex lock;
    std::condition_variable pumped;
    std::size_t pumpsInTheTransfer = 0;
    ZorDCPumpInvocation pump = [&] {
        chunksAtPump.push_back(sim->chunks().size());
        const auto ops = sim->operations();
        std::lock_guard guard(lock);
        pumpsInTheTransfer += !ops.empty() && (ops.back().code == 0x9125 || ops.back().code == 0x9119);
        pumped.notify_all();
    };
    // The camera takes its n-th chunk only once n reports (the one before the first chunk and one
    // after each chunk before it) have pumped the dialog: a camera slower than the dialog, so the
    // updater keeps up and hears every report.
    watched->watch([&, seen = std::size_t(0)](const camsim::CameraSim& camera) mutable {
        const std::size_t chunks = camera.chunks().size();
        if (chunks == seen) return;
        seen = chunks;
        std::unique_lock guard(lock);
        pumped.wait_for(guard, 10s, [&] { return pumpsInTheTransfer >= chunks; });
    });

    core::ScopedClock clock(std::make_shared<core::TestClock>());
    std::optional<ZorDCError> error;
    ASSERT_TRUE(handler_->transferFWData(firmware, language, (*records)[0], pump, &error));
    EXPECT_FALSE(error);
    EXPECT_FALSE(handler_->isSessionOpened());

    const std::vector<std::uint16_t> expected = {0x1001, 0x1004, 0x911C, 0x9120, 0x9124, 0x9125, 0x9119, 0x9119,
                                                 0x9119, 0x9119, 0x9121, 0x9122, 0x9122, 0x9122, 0x9122, 0x9123};
    EXPECT_EQ(codes(sim->operations()), expected);
    core::Data payload = firmware;
    payload.insert(payload.end(), language.begin(), language.end());
    EXPECT_EQ(sim->receivedImage(), payload);
    ASSERT_EQ(sim->objectInfos().size(), 1u);
    EXPECT_EQ(sim->objectInfos()[0].format, 0xB021);
    EXPECT_TRUE(sim->installed());
    // The helper's progress reports reached the dialog while the transfer request waited, in
    // order: each of the five (before the first chunk and after each of the four) pumped it once
    // after the camera had the image's information and before the firmware check, as did the
    // check's own step.
    watched->watch(nullptr);
    EXPECT_TRUE(std::is_sorted(chunksAtPump.begin(), chunksAtPump.end()));
    EXPECT_EQ(pumpsInTheTransfer, 5u + 1u);
}

TEST_F(HelperEndToEnd, UnpluggingDuringTheTransferFailsWithTheHelpersCode) {
    camsim::FaultPlan faults;
    faults.unplugAfterChunk = 3;
    auto sim = attach(updaterCamera(1), faults);
    startHandler();
    auto records = detect();
    ASSERT_TRUE(records && !records->empty());
    core::ScopedClock clock(std::make_shared<core::TestClock>());
    std::optional<ZorDCError> error;
    EXPECT_FALSE(handler_->transferFWData(core::Data(6 * 4096, 1), std::nullopt, (*records)[0], {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, ZorDCComHandlerErrorDomain);
    EXPECT_NE(error->code, 0);
    EXPECT_EQ(error->code & 0xF0000, 0x40000) << std::hex << error->code;
    EXPECT_FALSE(handler_->isSessionOpened());
    EXPECT_EQ(sim->chunks().size(), 3u);
    EXPECT_FALSE(sim->installed());
}

// A slow camera that takes every chunk within the chunk bound is waited for however long the whole
// image takes: the helper's report after each chunk moves the bound on. Where the reports cannot
// reach the handler (another process holds the progress name), the whole image's chunks count.
TEST_F(HelperEndToEnd, ASlowCameraIsWaitedForChunkByChunk) {
    constexpr auto kChunkBound = 600ms;
    for (const bool reportsReachUs : {true, false}) {
        SCOPED_TRACE(reportsReachUs ? "with the reports" : "without the reports");
        // Each chunk takes a third of the bound; the eight of them take four bounds' time.
        auto sim = attachSlow([&](std::size_t) { return kChunkBound / 3; });
        const std::string progressName = std::string(kVskBundleIdentifier) + vsk::kTransferProgressSuffix;
        if (!reportsReachUs) {
            ASSERT_TRUE(observer_->requestName(progressName));
        }
        ASSERT_NO_FATAL_FAILURE(startHandler(chunkBound(kChunkBound)));
        auto records = detect();
        ASSERT_TRUE(records && !records->empty());
        core::ScopedClock clock(std::make_shared<core::TestClock>());
        std::optional<ZorDCError> error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(handler_->transferFWData(core::Data(8 * 4096, 5), std::nullopt, (*records)[0], {}, &error));
        EXPECT_FALSE(error) << (error ? error->code : 0);
        EXPECT_GT(std::chrono::steady_clock::now() - start, 2 * kChunkBound);
        EXPECT_EQ(sim->chunks().size(), 8u);
        EXPECT_TRUE(sim->installed());
        handler_.reset();
        if (!reportsReachUs) observer_->releaseName(progressName);
    }
}

// A report whose pump holds the main thread past the chunk bound (a busy machine) is no silence of
// the helper's: the bound counts from the end of the pump, and the next report, which comes later
// than the bound after the held one began, still finds the transfer waited for.
TEST_F(HelperEndToEnd, ABoundCountsFromTheEndOfAReportsPump) {
    // A tenth of a second a chunk; the fourth takes 1.8 s, so the report after it comes 1.8 s
    // after the third.
    auto sim = attachSlow([](std::size_t chunk) { return std::chrono::milliseconds(chunk == 4 ? 1800 : 100); });
    ASSERT_NO_FATAL_FAILURE(startHandler(chunkBound(std::chrono::milliseconds(1000))));
    auto records = detect();
    ASSERT_TRUE(records && !records->empty());
    // The third report's pump holds the thread for 1.5 s: past the bound, within the 2 s the
    // helper waits for the answer.
    bool held = false;
    ZorDCPumpInvocation pump = [&] {
        if (held || sim->chunks().size() < 3) return;
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    core::ScopedClock clock(std::make_shared<core::TestClock>());
    std::optional<ZorDCError> error;
    EXPECT_TRUE(handler_->transferFWData(core::Data(6 * 4096, 3), std::nullopt, (*records)[0], pump, &error));
    EXPECT_FALSE(error) << (error ? error->code : 0);
    EXPECT_TRUE(held);
    EXPECT_EQ(sim->chunks().size(), 6u);
}

// Holds the main thread inside a request's wait, as a stopped process or a swapping machine
// would: a call to a connection of the main thread's loop (which every wait of the link serves),
// sent from the camera's thread at the moment the test chooses. The call holds the thread until
// the link has something to read and `bound` has passed since the hold began; the camera waits
// until the hold has begun, so the helper's answer comes while the thread is held.
class MainThreadHold {
public:
    MainThreadHold(const std::string& address, const ipc::Connection& link, std::chrono::milliseconds bound)
        : link_(link), bound_(bound) {
        auto holder = ipc::Connection::withAddress(address);
        auto trigger = ipc::Connection::withAddress(address);
        if (!holder || !trigger) return;
        holder_ = std::move(*holder);
        trigger_ = std::move(*trigger);
        auto object = ipc::ExportedObject::create(
            *holder_, "/hold", "org.zordc.Test.Hold",
            {{"Hold", "", "", [this](const ipc::Arguments&, const ipc::CallInfo&) -> ipc::Result<ipc::Arguments> {
                  hold();
                  return ipc::Arguments{};
              }}});
        if (!object) return;
        object_ = std::move(*object);
        holder_->attach(core::RunLoop::current());
        proxy_ = std::make_unique<ipc::Proxy>(*trigger_, holder_->uniqueName(), "/hold", "org.zordc.Test.Hold");
    }
    ~MainThreadHold() {
        if (holder_) holder_->detach();
    }
    explicit operator bool() const { return bool(proxy_); }

    // From the camera's thread: holds the main thread, once; returns when the hold has begun.
    void holdOnce() {
        std::unique_lock lock(mutex_);
        if (asked_) return;
        asked_ = true;
        (void)proxy_->send("Hold", "", {});
        changed_.wait_for(lock, 10s, [&] { return began_; });
    }
    // The hold happened, and the link had something to read before it ended.
    bool heldWithTheAnswerThere() {
        std::lock_guard lock(mutex_);
        return began_ && answerThere_;
    }

private:
    void hold() {
        const auto start = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex_);
            began_ = true;
        }
        changed_.notify_all();
        pollfd answer{link_.pollFd(), POLLIN, 0};
        const bool there = ::poll(&answer, 1, 10000) == 1;
        std::this_thread::sleep_until(start + bound_ + 1ms);
        std::lock_guard lock(mutex_);
        answerThere_ = there;
    }

    const ipc::Connection& link_;
    const std::chrono::milliseconds bound_;
    std::unique_ptr<ipc::Connection> holder_, trigger_;
    std::unique_ptr<ipc::ExportedObject> object_;
    std::unique_ptr<ipc::Proxy> proxy_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false, began_ = false, answerThere_ = false;
};

// The updater held past a request's bound with the helper's answer already in its socket takes
// that answer: in the camera search (its reading of the versions) and in the firmware check (a
// status request). Only a request with no answer counts as lost, so the camera is read, and it
// installs.
TEST_F(HelperEndToEnd, AnAnswerThatArrivedWhileTheUpdaterWasHeldPastItsBoundIsTaken) {
    constexpr auto kBound = 300ms;
    struct Case {
        const char* name;
        std::uint16_t operation;  // the camera operation of the request that the hold falls into
    };
    for (const Case& c : {Case{"reading the versions", 0x9120}, Case{"asking the firmware status", 0x9122}}) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_shared<camsim::CameraSim>(updaterCamera(1));
        auto watched = std::make_shared<camtest::WatchedCamera>(sim);
        device_->set(watched);
        ZorDCComQivLaunchOptions options;
        options.bounds.reading = kBound;
        ASSERT_NO_FATAL_FAILURE(startHandler(options));
        auto* link = dynamic_cast<ZorDCComQivBusLink*>(handler_->link());
        ASSERT_TRUE(link);
        MainThreadHold hold(bus_.address(), link->connection(), kBound);
        ASSERT_TRUE(hold);
        const auto watchFor = [&](std::uint16_t code) {
            watched->watch([&, code](const camsim::CameraSim& camera) {
                const auto ops = camera.operations();
                if (!ops.empty() && ops.back().code == code) hold.holdOnce();
            });
        };
        if (c.operation == 0x9120) watchFor(c.operation);
        auto records = detect();
        ASSERT_TRUE(records && !records->empty());
        if (c.operation == 0x9122) {
            watchFor(c.operation);
            core::ScopedClock clock(std::make_shared<core::TestClock>());
            std::optional<ZorDCError> error;
            EXPECT_TRUE(handler_->transferFWData(core::Data(3 * 4096, 4), std::nullopt, (*records)[0], {}, &error));
            EXPECT_FALSE(error) << (error ? error->code : 0);
            EXPECT_TRUE(sim->installed());
        }
        watched->watch(nullptr);
        EXPECT_TRUE(hold.heldWithTheAnswerThere());
        EXPECT_FALSE(handler_->hasLostLink());
        handler_.reset();
    }
}

// A helper that the kernel keeps after SIGKILL (held by a tracer that never collects it, as a
// device's uninterruptible wait would hold it) is ended once, whichever way it is ended on the
// spot: abandoned as the process ends at once, quit as the application is asked to end, or stuck
// past a request's bound. Each takes the helper's patience (0.3 s) and a moment more, well within
// the two seconds an end of the session has, and the helper is collected once the kernel lets go.
TEST_F(HelperEndToEnd, AHelperTheKernelKeepsIsEndedOnceOnTheSpot) {
    constexpr auto kBound = 300ms;
    constexpr auto kPatience = 300ms;  // a helper ended on the spot, between SIGTERM and SIGKILL
    enum class Way { Abandoned, QuitAsTheApplicationEnds, StuckPastItsBound };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case& c : {Case{"abandoned", Way::Abandoned},
                          Case{"quit as the application ends", Way::QuitAsTheApplicationEnds},
                          Case{"stuck past a request's bound", Way::StuckPastItsBound}}) {
        SCOPED_TRACE(c.name);
        attach(updaterCamera(0));
        ZorDCComQivLaunchOptions options;
        options.bounds.reading = kBound;
        ASSERT_NO_FATAL_FAILURE(startHandler(options));
        auto* link = dynamic_cast<ZorDCComQivBusLink*>(handler_->link());
        ASSERT_TRUE(link);
        const pid_t helper = link->helperPid();
        dev::testkit::IdleTracer tracer(helper);
        if (!tracer.attached() && ::geteuid() != 0)
            GTEST_SKIP() << "the kernel's ptrace scope lets only root trace another child of this process";
        ASSERT_TRUE(tracer.attached()) << "the tracer could not seize the process";
        // Traced, the helper stops at the first signal it gets, SIGTERM included, and stays stopped.
        if (c.way == Way::StuckPastItsBound) {
            ASSERT_TRUE(dev::signalProcess(helper, SIGSTOP));
        }
        const auto began = std::chrono::steady_clock::now();
        switch (c.way) {
            case Way::Abandoned: handler_->abandon(); break;
            case Way::QuitAsTheApplicationEnds:
                ui::Application::resetForTesting();
                ui::Application::shared().requestTermination();
                handler_.reset();
                ui::Application::resetForTesting();
                break;
            case Way::StuckPastItsBound:
                EXPECT_EQ(handler_->scanDevicesWithPIDs({zorcam::kProductIds.begin(), zorcam::kProductIds.end()},
                                                        nullptr),
                          0u);
                EXPECT_TRUE(handler_->hasLostLink());
                break;
        }
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_LT(took, (c.way == Way::StuckPastItsBound ? kBound : 0ms) + kPatience + 500ms);
        EXPECT_TRUE(dev::signalProcess(helper, 0)) << "the kernel handed the helper back before the tracer let go";
        handler_.reset();
        tracer.letGo();
        EXPECT_TRUE(observer_->waitFor([&] { return !dev::signalProcess(helper, 0); },
                                       ipc::Connection::Clock::now() + 5s))
            << "the helper is never collected";
    }
}

TEST_F(HelperEndToEnd, AHelperLeftRunningIsQuitBeforeTheLaunch) {
    attach(updaterCamera(0));
    startHandler();
    auto* first = dynamic_cast<ZorDCComQivBusLink*>(handler_->link());
    ASSERT_TRUE(first);
    const pid_t old = helperPid();
    ASSERT_GT(old, 0);
    // A second handler, as after a crash of the first updater: the old helper goes first.
    auto second = ZorDCComQivHandler::create();
    ASSERT_TRUE(second);
    const pid_t fresh = helperPid();
    EXPECT_GT(fresh, 0);
    EXPECT_NE(fresh, old);
    // The old helper has given up its names; its process may still be on its way out (a
    // sanitizer build checks for leaks after the bus is closed), so it gets a bounded while to end.
    // The first link, its owner, sees it end and collects it.
    EXPECT_TRUE(observer_->waitFor([&] { return first->isLost(); }, ipc::Connection::Clock::now() + 5s))
        << "the old helper is still running";
    EXPECT_FALSE(dev::signalProcess(old, 0));
    second.reset();
    EXPECT_TRUE(observer_->waitFor([&] { return helperPid() < 0; }, ipc::Connection::Clock::now() + 5s))
        << "destroying the handler quits its helper";
}

// An old helper that ignores the request to quit would still hold the camera and its names when
// the new one starts: it is killed, and the new helper is reached.
TEST_F(HelperEndToEnd, AHelperThatWillNotQuitIsKilled) {
    attach(updaterCamera(0));
    const dev::Process stubborn = dev::Process::launch(
        ZORDC_STUBBORN_HELPER, {kVskBundleIdentifier, vsk::clientInterfaceName(kVskBundleIdentifier)});
    ASSERT_TRUE(stubborn);
    ASSERT_TRUE(observer_->waitFor([&] { return helperPid() == stubborn.pid(); }, ipc::Connection::Clock::now() + 5s));

    startHandler();
    EXPECT_NE(helperPid(), stubborn.pid());
    // Its name is gone, so it is on its way out; the kernel makes short work of a killed process.
    const auto status = stubborn.waitFor(1s);
    ASSERT_TRUE(status) << "the stubborn helper is still running";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_EQ(handler_->scanDevicesWithPIDs({zorcam::kProductIds.begin(), zorcam::kProductIds.end()}, nullptr), 1u);
}

TEST_F(HelperEndToEnd, TheMachineNameChoosesTheHelper) {
    attach(updaterCamera(0));
    for (const char* machine : {"x86_64", "i686"}) {
        ZorDCComQivLaunchOptions options;
        options.machine = machine;
        auto handler = ZorDCComQivHandler::create(options);
        ASSERT_TRUE(handler) << machine;
        auto* link = dynamic_cast<ZorDCComQivBusLink*>(handler->link());
        ASSERT_TRUE(link);
        const std::string expected = std::string(machine) == "x86_64" ? "Vsk64" : "Vsk";
        EXPECT_EQ(std::filesystem::path(link->helperPath()).filename(), expected);
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(helperPid()) + "/exe").filename(), expected);
    }
}

// The processes whose environment holds `entry` ("NAME=value").
std::vector<pid_t> processesWithEnvironment(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& d : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = d.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(d.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(in, variable, '\0')) {
            if (variable == entry) {
                found.push_back(pid_t(std::stol(name)));
                break;
            }
        }
    }
    return found;
}

// Ten attempts 0.2 s apart, and then the helper launched in vain is killed rather than left
// running behind the caller's back.
TEST_F(HelperEndToEnd, AHelperThatNeverRegistersGivesNoHandlerAndIsKilled) {
    const std::string script = folder_ + "/Vsk64";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nexec sleep 60\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The helper inherits our environment: a mark in it finds the helper, whatever it runs.
    const std::string mark = "ZORDC_TEST_UNREGISTERED_HELPER=" + folder_;
    ::setenv("ZORDC_TEST_UNREGISTERED_HELPER", folder_.c_str(), 1);
    ZorDCComQivLaunchOptions options;
    options.machine = "x86_64";
    options.helperFolder = folder_;
    auto testClock = std::make_shared<core::TestClock>();
    core::ScopedClock clock(testClock);
    const auto start = core::now();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ZorDCComQivHandler::create(options));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::unsetenv("ZORDC_TEST_UNREGISTERED_HELPER");
    EXPECT_EQ(said, "zordc-fwupdater: the camera helper " + script + " did not take " +
                        vsk::clientInterfaceName(kVskBundleIdentifier) + " on the session bus in time; it is ended\n");
    const double waited = core::toSeconds(core::now() - start);
    EXPECT_GE(waited, 1.99);
    EXPECT_LE(waited, 2.01);
    // Killed: nothing of it runs on.
    EXPECT_TRUE(processesWithEnvironment(mark).empty());
}

// A helper that cannot even be started is not waited for: the ten attempts are skipped.
TEST_F(HelperEndToEnd, AHelperThatCannotBeLaunchedGivesNoHandlerAtOnce) {
    for (const char* folder : {"/missing", "/not-executable"}) {
        SCOPED_TRACE(folder);
        const std::string helperFolder = folder_ + folder;
        if (std::string(folder) == "/not-executable") {
            std::filesystem::create_directories(helperFolder);
            std::ofstream(helperFolder + "/Vsk64") << "#!/bin/sh\nexit 0\n";
        }
        ZorDCComQivLaunchOptions options;
        options.machine = "x86_64";
        options.helperFolder = helperFolder;
        auto testClock = std::make_shared<core::TestClock>();
        core::ScopedClock clock(testClock);
        const auto start = core::now();
        EXPECT_FALSE(ZorDCComQivHandler::create(options));
        EXPECT_EQ(core::toSeconds(core::now() - start), 0.0);
    }
}

// The camera is attached as a still-image device: the image-capture handler finds it, tells it
// to switch, and waits until the helper counts it in updater mode.
class StillImageCamera final : public ZorDCStillImageDevice {
public:
    explicit StillImageCamera(std::shared_ptr<camsim::CameraSim> sim) : sim_(std::move(sim)) {}
    std::optional<std::uint16_t> vendorId() const override { return zorcam::kVendorId; }
    std::optional<std::uint16_t> productId() const override { return sim_->currentProductId(); }
    std::unique_ptr<ZorDCPtpTransport> open() override { return std::make_unique<Transport>(*this); }
    std::vector<dev::ptp::Container> commands;

private:
    // Containers go to the simulator's still-image side, the connection change among them.
    class Transport final : public ZorDCPtpTransport {
    public:
        explicit Transport(StillImageCamera& camera) : camera_(camera) {}
        int bulkOut(const core::Data& bytes) override {
            auto c = dev::ptp::unpack(bytes);
            if (!c) return -1;
            camera_.commands.push_back(*c);
            auto answer = camera_.sim_->ptpTransaction({c->code, c->transactionId, c->params, {}});
            if (!answer) return -4;  // the camera is not reachable as a still-image device
            pending_ = dev::ptp::pack({dev::ptp::ContainerType::Response, answer->response, c->transactionId, {}, {}});
            return 0;
        }
        int bulkIn(core::Data& bytes) override {
            bytes = pending_;
            return 0;
        }

    private:
        StillImageCamera& camera_;
        core::Data pending_;
    };
    std::shared_ptr<camsim::CameraSim> sim_;
};

class OneCameraService final : public ZorDCStillImageService {
public:
    explicit OneCameraService(std::shared_ptr<ZorDCStillImageDevice> camera) : camera_(std::move(camera)) {}
    std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& devices) override {
        devices = {camera_};
        return 0;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() override {
        return {{0x1d6b, 0x0002}, {zorcam::kVendorId, *camera_->productId()}};
    }

private:
    std::shared_ptr<ZorDCStillImageDevice> camera_;
};

std::shared_ptr<camsim::CameraSim> cameraInPtpMode() {
    auto config = camtest::supportedCamera();
    auto sim = std::make_shared<camsim::CameraSim>(config);
    std::uint8_t cdb[12] = {0xDF};
    for (int i = 0; i < 4; ++i) cdb[6 + i] = std::uint8_t(config.ptpMode >> (8 * i));
    dev::ScsiCommand command;
    command.cdb = cdb;
    (void)sim->execute(command);
    while (!sim->probeAttached()) {
    }
    return sim;
}

TEST_F(HelperEndToEnd, ACameraInPtpModeIsSwitchedAndFoundByTheHelper) {
    auto sim = cameraInPtpMode();
    ASSERT_EQ(sim->personality(), dev::UsbPersonality::Ptp);
    device_->set(sim);  // the helper sees the same camera, and after the switch finds it as a disk
    auto camera = std::make_shared<StillImageCamera>(sim);
    startHandler();

    ZorDCComPTPHandler ptp(std::make_shared<OneCameraService>(camera), [this] { return handler_; });
    std::optional<ZorDCError> error;
    const std::vector<std::uint32_t> pids(zorcam::kProductIds.begin(), zorcam::kProductIds.end());
    ASSERT_EQ(ptp.scanDevicesWithPIDs(pids, &error), 1u);
    EXPECT_FALSE(error);
    EXPECT_EQ(handler_->scanDevicesWithPIDs(pids, nullptr), 0u) << "the helper cannot see a camera in PTP mode";

    core::ScopedClock clock(std::make_shared<core::TestClock>());
    const auto start = core::now();
    int pumps = 0;
    EXPECT_TRUE(ptp.changeToZRPTPConnectionWithCameraNo(0, true, [&] { ++pumps; }, &error));
    EXPECT_FALSE(error);
    const double waited = core::toSeconds(core::now() - start);
    EXPECT_GE(waited, 2.0);
    EXPECT_LT(waited, 10.0);
    EXPECT_GE(pumps, 3);
    ASSERT_EQ(camera->commands.size(), 2u);
    EXPECT_EQ(camera->commands[0].code, dev::ptp::operation::kOpenSession);
    EXPECT_EQ(camera->commands[1].code, dev::ptp::operation::kChangeConnection);
    EXPECT_EQ(camera->commands[1].params, std::vector<std::uint32_t>{0});
    EXPECT_EQ(handler_->scanDevicesWithPIDs({zorcam::kUpdaterProductId}, nullptr), 1u);
    EXPECT_EQ(sim->personality(), dev::UsbPersonality::MassStorage);
    ASSERT_FALSE(sim->operations().empty());
    EXPECT_EQ(sim->operations().back().code, 0x902F);
    EXPECT_EQ(sim->operations().back().response, 0x2001);
}

TEST_F(HelperEndToEnd, ASecondUpdaterCannotTakeOver) {
    auto first = ipc::Connection::withAddress(bus_.address());
    auto second = ipc::Connection::withAddress(bus_.address());
    ASSERT_TRUE(first && second);
    auto guard = ZorDCFWUpdaterInstance::acquire(**first);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(ZorDCFWUpdaterInstance::acquire(**second));
    guard.reset();
    EXPECT_TRUE(ZorDCFWUpdaterInstance::acquire(**second));
}

}  // namespace
