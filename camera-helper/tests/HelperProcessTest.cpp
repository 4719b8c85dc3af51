// The real helper process on a private bus, in front of the camera simulator program: what a
// client sees of the helper over the link.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include "Vsk/VskClientImp.h"
#include "Vsk/VskProtocol.h"
#include "Vsk/VskSealedFile.h"
#include "Vsk/VskSettings.h"
#include "Vsk/testkit/VskHarness.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/testkit/CameraFixture.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/FileHandle.h"
#include "ipc/Proxy.h"

namespace {

using namespace std::chrono_literals;
using core::Value;
using ipc::Arguments;

constexpr std::int64_t kLongImage = 40 * 4096 + 123;

// Reports are a state: the caller hears a strictly rising selection of the ones made (`made`, in
// order), always with the last of them.
bool inOrderAndEndingWith(const std::vector<std::int64_t>& heard, const std::vector<std::int64_t>& made) {
    if (heard.empty() || heard.back() != made.back()) return false;
    auto next = made.begin();
    for (std::int64_t h : heard) {
        next = std::find(next, made.end(), h);
        if (next == made.end()) return false;
        ++next;
    }
    return true;
}

class HelperProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h_.ready()) << "no private bus or camera simulator"; }

    void startHelper() { ASSERT_TRUE(h_.startHelper()) << "the helper never took its name"; }
    ipc::Result<Arguments> send(const char* selector, Arguments args) { return h_.send(selector, std::move(args)); }
    static std::shared_ptr<VskClientResultImp> result(const ipc::Result<Arguments>& a) { return vsk::Harness::result(a); }
    static Value sealedImage(const std::vector<std::uint8_t>& bytes) { return vsk::Harness::sealedImage(bytes); }
    std::unique_ptr<ipc::ExportedObject> vendProgress(std::function<ipc::Result<Arguments>(const Arguments&)> handler) {
        auto object = h_.vendProgress(std::move(handler));
        EXPECT_TRUE(object);
        return object;
    }
    static std::string serviceName() { return vsk::Harness::serviceName(); }
    static std::string progressName() { return vsk::Harness::progressName(); }
    static std::string token() { return vsk::Harness::token(); }

    vsk::Harness h_;
};

// The same requests through the helper process and through the engine in-process, each in front of
// a simulated camera of the same make, answer the same.
TEST_F(HelperProcessTest, EachRequestAnswersWhatTheLibraryAnswersInProcess) {
    startHelper();
    struct Step {
        const char* selector;
        Arguments args;
    };
    const std::vector<Step> steps = {
        {"cameraCountWithPidArray:token:", {Value(core::Data{})}},
        {"inquiryWithCameraNo:token:", {Value(0)}},
        {"inquiryWithCameraNo:requestSize:token:", {Value(0), Value(36)}},
        {"openSessionWithCameraNo:token:", {Value(0)}},
        {"openSessionWithCameraNo:token:", {Value(0)}},
        {"deviceInfoWithCameraNo:requestSize:token:", {Value(0), Value(2048)}},
        {"modelNameWithCameraNo:requestSize:token:", {Value(0), Value(64)}},
        {"storageIDsWithCameraNo:requestSize:token:", {Value(0), Value(64)}},
        {"firmwareUpdateModeWithCameraNo:token:", {Value(0)}},
        {"versionsWithCameraNo:requestSize:token:", {Value(0), Value(128)}},
        {"languageCodeWithCameraNo:type:requestSize:token:", {Value(0), Value(0), Value(1024)}},
        {"languageCodeWithCameraNo:type:requestSize:token:", {Value(0), Value(1), Value(1024)}},
        {"languageCodeWithCameraNo:type:requestSize:token:", {Value(0), Value(2), Value(1024)}},
        {"supportCommandWithCameraNo:requestSize:token:", {Value(0), Value(512)}},
        {"deviceStatusWithCameraNo:requestSize:token:", {Value(0), Value(64)}},
        {"firmwareStatusWithCameraNo:token:", {Value(0)}},
        {"deviceInfoWithCameraNo:requestSize:token:", {Value(5), Value(64)}},
        {"closeSessionWithCameraNo:closeMode:token:", {Value(0), Value(0)}},
    };
    std::vector<std::shared_ptr<VskClientResultImp>> overTheBus;
    for (const auto& s : steps) {
        auto answer = send(s.selector, s.args);
        ASSERT_TRUE(answer) << s.selector << ": " << answer.error().message;
        overTheBus.push_back(result(answer));
        ASSERT_TRUE(overTheBus.back()) << s.selector;
    }
    // The helper really found the simulated camera, so the comparison below means something.
    EXPECT_EQ(overTheBus[0]->object(), Value(1));
    EXPECT_EQ(overTheBus[5]->code(), 0);
    h_.stopHelper();

    // In-process: the engine over the library, in front of the same camera.
    struct InProcess : CameraFixture {
        void TestBody() override {}
        using CameraFixture::SetUp;
        using CameraFixture::TearDown;
        using CameraFixture::attach;
    } fixture;
    fixture.SetUp();
    fixture.attach();
    auto engine = core::make<VskClientImp>(kVskBundleIdentifier, kVskTokenSuffix);
    ASSERT_TRUE(engine);
    auto t = token();
    auto i32 = [](const Value& v) { return static_cast<std::int32_t>(*v.integer()); };
    for (size_t k = 0; k < steps.size(); ++k) {
        const auto& a = steps[k].args;
        std::string sel = steps[k].selector;
        std::shared_ptr<VskClientResultImp> local;
        if (sel == "cameraCountWithPidArray:token:") local = engine->cameraCountWithPidArray(*a[0].data(), t);
        else if (sel == "inquiryWithCameraNo:token:") local = engine->inquiryWithCameraNo(i32(a[0]), t);
        else if (sel == "inquiryWithCameraNo:requestSize:token:") local = engine->inquiryWithCameraNoRequestSize(i32(a[0]), i32(a[1]), t);
        else if (sel == "openSessionWithCameraNo:token:") local = engine->openSessionWithCameraNo(i32(a[0]), t);
        else if (sel == "deviceInfoWithCameraNo:requestSize:token:") local = engine->deviceInfoWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "modelNameWithCameraNo:requestSize:token:") local = engine->modelNameWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "storageIDsWithCameraNo:requestSize:token:") local = engine->storageIDsWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "firmwareUpdateModeWithCameraNo:token:") local = engine->firmwareUpdateModeWithCameraNo(i32(a[0]), t);
        else if (sel == "versionsWithCameraNo:requestSize:token:") local = engine->versionsWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "languageCodeWithCameraNo:type:requestSize:token:") local = engine->languageCodeWithCameraNo(i32(a[0]), i32(a[1]), i32(a[2]), t);
        else if (sel == "supportCommandWithCameraNo:requestSize:token:") local = engine->supportCommandWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "deviceStatusWithCameraNo:requestSize:token:") local = engine->deviceStatusWithCameraNo(i32(a[0]), i32(a[1]), t);
        else if (sel == "firmwareStatusWithCameraNo:token:") local = engine->firmwareStatusWithCameraNo(i32(a[0]), t);
        else if (sel == "closeSessionWithCameraNo:closeMode:token:") local = engine->closeSessionWithCameraNo(i32(a[0]), i32(a[1]), t);
        ASSERT_TRUE(local) << sel;
        SCOPED_TRACE(sel);
        EXPECT_EQ(overTheBus[k]->code(), local->code());
        EXPECT_EQ(overTheBus[k]->object(), local->object());
    }
    engine.reset();
    fixture.TearDown();
}

TEST_F(HelperProcessTest, ATransferReportsProgressToTheCallerBeforeItsAnswer) {
    startHelper();
    std::vector<std::pair<int64_t, int64_t>> reports;
    std::thread::id reportThread;
    auto progress = vendProgress([&](const Arguments& in) -> ipc::Result<Arguments> {
        reports.emplace_back(*in[0].integer(), *in[1].integer());
        reportThread = std::this_thread::get_id();
        return Arguments{Value(0)};
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    std::vector<std::uint8_t> image(10000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i);
    const char* transfer =
        "transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:";
    auto answer = send(transfer, {Value(0), Value(0xB021), sealedImage(image), Value(progressName()),
                                  Value(core::Array{Value(0x9125), Value("not a number")})});
    auto r = result(answer);
    ASSERT_TRUE(r) << (answer ? "" : answer.error().message);
    EXPECT_EQ(r->code(), 0);
    // Before the first chunk and after each: of those made while the caller was behind (the
    // relay still connecting, a report still out), only the latest; the last always.
    std::vector<std::int64_t> sent;
    for (const auto& [done, total] : reports) {
        EXPECT_EQ(total, 10000);
        sent.push_back(done);
    }
    EXPECT_TRUE(inOrderAndEndingWith(sent, {0, 4096, 8192, 10000})) << ::testing::PrintToString(sent);
    EXPECT_EQ(reportThread, std::this_thread::get_id());

    // Without a progress name the transfer still succeeds, with no reports.
    reports.clear();
    auto quiet = result(send(transfer, {Value(0), Value(0xB021), sealedImage(image), Value(""), Value(core::Array{})}));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->code(), 0);
    EXPECT_TRUE(reports.empty());
}

// The helper relays reports with one in flight while the camera takes the next chunk; the caller
// hears them in order, each at the end of a chunk, the whole image last, and all of them before
// the transfer's answer.
TEST_F(HelperProcessTest, TheReportsOfALongTransferArriveInOrderAndWholeBeforeItsAnswer) {
    startHelper();
    std::vector<std::int64_t> reports;
    bool answered = false;
    int afterAnswer = 0;
    auto progress = vendProgress([&](const Arguments& in) -> ipc::Result<Arguments> {
        if (answered) ++afterAnswer;
        if (*in[1].integer() == kLongImage) reports.push_back(*in[0].integer());
        // Answers vary: the helper ignores them, and must not mistake one for a failure.
        return Arguments{Value(std::int32_t(reports.size() % 3))};
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    auto r = result(send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                         {Value(0), Value(0xB021), sealedImage(std::vector<std::uint8_t>(kLongImage, 5)),
                          Value(progressName()), Value(core::Array{})}));
    answered = true;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), 0);
    // Anything the bus had delivered by now would be handled here.
    h_.client().dispatchPending();
    EXPECT_EQ(afterAnswer, 0);
    std::vector<std::int64_t> chunkEnds{0};
    for (std::int64_t done = 4096; done < kLongImage; done += 4096) chunkEnds.push_back(done);
    chunkEnds.push_back(kLongImage);
    EXPECT_TRUE(inOrderAndEndingWith(reports, chunkEnds)) << ::testing::PrintToString(reports);
}

TEST_F(HelperProcessTest, AFailingProgressObjectIsDroppedAndTheTransferCompletes) {
    startHelper();
    int calls = 0;
    auto progress = vendProgress([&](const Arguments&) -> ipc::Result<Arguments> {
        ++calls;
        return ipc::Error{"org.zordc.Test.Error.Broken", "progress broke"};
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    std::vector<std::uint8_t> image(10000, 9);
    auto r = result(send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                         {Value(0), Value(0xB021), sealedImage(image), Value(progressName()), Value(core::Array{})}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(HelperProcessTest, ProgressGoesOnlyToANameTheCallerOwns) {
    startHelper();
    // Someone else vends an object under a name and the caller passes that name.
    auto other = ipc::Connection::withAddress(h_.bus().address());
    ASSERT_TRUE(other);
    int calls = 0;
    auto object = ipc::ExportedObject::create(
        **other, vsk::kObjectPath, vsk::progressInterface(kVskBundleIdentifier),
        {{vsk::kProgressMethod, "uu", "i", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              ++calls;
              return Arguments{Value(0)};
          }}});
    ASSERT_TRUE(object);
    ASSERT_TRUE((*other)->requestName("org.zordc.Test.Stranger"));
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop) (*other)->waitOnce(5ms);
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    auto r = result(send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                         {Value(0), Value(0xB021), sealedImage(std::vector<std::uint8_t>(5000, 1)),
                          Value("org.zordc.Test.Stranger"), Value(core::Array{})}));
    stop = true;
    serving.join();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code(), 0);
    EXPECT_EQ(calls, 0);
}

// Only a file that carries every seal the client puts on it is taken: one the sender could still
// change, shrink, grow or seal further is refused before a byte reaches the camera.
TEST_F(HelperProcessTest, AnUnsealedImageIsAMalformedCall) {
    startHelper();
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    const struct Case {
        const char* name;
        unsigned flags;
        int seals;
    } cases[] = {
        {"no seals possible", MFD_CLOEXEC, 0},
        {"no seals", MFD_CLOEXEC | MFD_ALLOW_SEALING, 0},
        {"still writable", MFD_CLOEXEC | MFD_ALLOW_SEALING, vsk::kFirmwareSeals & ~F_SEAL_WRITE},
        {"may still shrink", MFD_CLOEXEC | MFD_ALLOW_SEALING, vsk::kFirmwareSeals & ~F_SEAL_SHRINK},
        {"may still grow", MFD_CLOEXEC | MFD_ALLOW_SEALING, vsk::kFirmwareSeals & ~F_SEAL_GROW},
        {"seals may still be added", MFD_CLOEXEC | MFD_ALLOW_SEALING, vsk::kFirmwareSeals & ~F_SEAL_SEAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::FileDescriptor fd(::memfd_create("firmware", c.flags));
        ASSERT_TRUE(fd);
        ASSERT_EQ(::ftruncate(fd.get(), 100), 0);
        if (c.seals) {
            ASSERT_EQ(::fcntl(fd.get(), F_ADD_SEALS, c.seals), 0);
        }
        auto answer = send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                           {Value(0), Value(0xB021), Value(ipc::FileHandle::adopt(std::move(fd))), Value(""),
                            Value(core::Array{})});
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().name, ipc::kErrorInvalidArgs);
    }
    // The same image sealed as the client seals it goes through.
    auto sealed = result(send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                              {Value(0), Value(0xB021), sealedImage(std::vector<std::uint8_t>(100, 3)), Value(""),
                               Value(core::Array{})}));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->code(), 0);
}

TEST_F(HelperProcessTest, KillingTheHelperMidTransferIsALinkFailureBeforeTheCallsTimeOut) {
    startHelper();
    pid_t helperPid = h_.helper().pid();
    auto progress = vendProgress([&](const Arguments& in) -> ipc::Result<Arguments> {
        if (*in[0].integer() >= 4096) ::kill(helperPid, SIGKILL);
        return Arguments{Value(0)};
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    auto answer = send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                       {Value(0), Value(0xB021), sealedImage(std::vector<std::uint8_t>(40000, 2)),
                        Value(progressName()), Value(core::Array{})});
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    // The bus tells of the helper's end; the caller does not wait out the call's time-out for it.
    EXPECT_NE(answer.error().name, ipc::kErrorTimedOut) << answer.error().message;
    EXPECT_EQ(h_.helper().waitForExit(), -1);
}

TEST_F(HelperProcessTest, SigtermEndsTheHelperCleanlyAndReleasesItsNames) {
    startHelper();
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    ASSERT_TRUE(h_.helper().terminate());
    // A sanitizer build reports leaks through the exit status, so 0 also means nothing leaked.
    EXPECT_EQ(h_.helper().waitForExit(), 0);
    EXPECT_FALSE(h_.client().nameOwner(serviceName()));
    EXPECT_FALSE(h_.client().nameOwner(kVskBundleIdentifier));
}

TEST_F(HelperProcessTest, TheSessionBusEndingEndsTheHelperCleanlyWithALogLine) {
    char path[] = "/tmp/zordc-helper-err-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string log = path;
    ASSERT_TRUE(h_.startHelper(log)) << "the helper never took its name";
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    h_.bus().stop();
    // Not an abort from the bus's dispatch: an ordinary end, which in a sanitizer build also says
    // nothing leaked.
    const auto ended = h_.helper().waitFor(5s);
    ASSERT_TRUE(ended) << "the helper runs on without its bus";
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("the session bus has gone"), std::string::npos) << text.str();
    std::remove(log.c_str());
}

TEST_F(HelperProcessTest, ASecondHelperCannotTakeTheNamesAndEnds) {
    startHelper();
    auto second = h_.launchHelper();
    EXPECT_EQ(second.waitForExit(), 1);
    auto owner = h_.client().pidOfName(serviceName());
    ASSERT_TRUE(owner);
    EXPECT_EQ(*owner, h_.helper().pid());
}

// Over the bus the list is screened before it is read: what the engine answers for the token and
// the size, whatever the list holds.
TEST_F(HelperProcessTest, AnOverlongProductListIsRefusedBeforeItIsRead) {
    startHelper();
    ipc::Proxy proxy(h_.client(), serviceName(), vsk::kObjectPath, vsk::clientInterface(kVskBundleIdentifier));
    // A well-formed list of the camera's own id, one id longer than a list may be.
    const std::uint32_t n = vsk::kMaximumProductIds + 1;
    core::Data overlong(vsk::pidArrayBytes(n));
    std::memcpy(overlong.data(), &n, 4);
    const std::uint32_t pid = zorcam::kProductIds[0];
    for (std::uint32_t i = 0; i < n; ++i) std::memcpy(overlong.data() + 4 + 4 * i, &pid, 4);
    struct Case {
        std::string token;
        std::int32_t code;
    };
    const Case cases[] = {{"foreign", 0x42000}, {token(), 0x4201D}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auto answer = proxy.call("CameraCountWithPidArray", "ays", {Value(overlong), Value(c.token)}, 10s);
        ASSERT_TRUE(answer) << answer.error().message;
        auto r = result(answer);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->code(), c.code);
        EXPECT_EQ(r->object(), Value(0));
    }
}

// The wire contract gives the answer's code 32 bits ("i" inside its variant).
TEST_F(HelperProcessTest, TheAnswersCodeTravelsAsA32BitInteger) {
    startHelper();
    auto raw = sdbus::createSessionBusConnectionWithAddress(h_.bus().address());
    auto proxy = sdbus::createProxy(*raw, serviceName(), vsk::kObjectPath);
    for (const char* tokenSent : {"foreign", ""}) {
        std::string t = *tokenSent ? std::string(tokenSent) : token();
        SCOPED_TRACE(t);
        auto call = proxy->createMethodCall(vsk::clientInterface(kVskBundleIdentifier), "OpenSessionWithCameraNo");
        call << std::int32_t(0) << t;
        auto reply = proxy->callMethod(call, 5000000);
        std::map<std::string, sdbus::Variant> archive;
        reply >> archive;
        ASSERT_EQ(archive.count("code"), 1u);
        EXPECT_EQ(archive["code"].peekValueType(), "i");
    }
}

TEST_F(HelperProcessTest, TheInterfaceIsIntrospectable) {
    startHelper();
    ipc::Proxy introspectable(h_.client(), serviceName(), "/", "org.freedesktop.DBus.Introspectable");
    auto xml = introspectable.call("Introspect", "", {}, 5s);
    ASSERT_TRUE(xml) << xml.error().message;
    const std::string& text = *(*xml)[0].string();
    EXPECT_NE(text.find(vsk::clientInterface(kVskBundleIdentifier)), std::string::npos);
    for (const auto& r : vsk::kRequests) {
        EXPECT_NE(text.find(std::string("\"") + r.method + "\""), std::string::npos) << r.method;
    }
}

}  // namespace
