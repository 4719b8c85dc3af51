// The real helper process on a private bus, in front of the camera simulator program: what a
// client sees of the helper over the link.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "VskClientImp.h"
#include "VskProtocol.h"
#include "VskSettings.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/FileHandle.h"
#include "ipc/Proxy.h"
#include "ipc/TestBus.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using core::Value;
using ipc::Arguments;

// A child process started with extra environment variables, killed if still running at the end.
class Child {
public:
    Child(const std::string& program, std::vector<std::string> args,
          const std::vector<std::string>& extraEnv) {
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        args.insert(args.begin(), program);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    pid_t pid() const { return pid_; }
    // The exit status, or -1 when it ended by a signal.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

class HelperProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_);
        char folder[] = "/tmp/zordc-helper-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(folder));
        folder_ = folder;
        socket_ = folder_ + "/camera.sock";
        camera_ = std::make_unique<Child>(std::string(ZORDC_STAGE_BIN) + "/zordc-camera-sim",
                                          std::vector<std::string>{"--socket", socket_, "--log", folder_ + "/camera.log"},
                                          std::vector<std::string>{});
        ASSERT_GT(camera_->pid(), 0);
        auto connection = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(connection);
        client_ = std::move(*connection);
        ASSERT_TRUE(client_->waitFor([&] { return std::filesystem::exists(socket_); },
                                     ipc::Connection::Clock::now() + 5s));
    }

    void TearDown() override {
        helper_.reset();
        camera_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Starts the helper and waits until it serves requests.
    void startHelper() {
        helper_ = launchHelper();
        ASSERT_GT(helper_->pid(), 0);
        ASSERT_TRUE(client_->waitFor([&] { return bool(client_->nameOwner(serviceName())); },
                                     ipc::Connection::Clock::now() + 10s))
            << "the helper never took its name";
        proxy_ = std::make_unique<ipc::Proxy>(*client_, serviceName(), vsk::kObjectPath,
                                              vsk::clientInterface(kVskBundleIdentifier));
    }

    std::unique_ptr<Child> launchHelper() {
        return std::make_unique<Child>(
            std::string(ZORDC_STAGE_LIBEXEC) + "/Vsk64", std::vector<std::string>{},
            std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + bus_.address(), "ZORDC_CAMERA_SIM=" + socket_});
    }

    static std::string serviceName() { return vsk::clientInterfaceName(kVskBundleIdentifier); }
    static std::string token() { return vsk::requestToken(kVskBundleIdentifier, kVskTokenSuffix); }

    // Sends a request by selector with the token appended; answers the result dictionary.
    ipc::Result<Arguments> send(const char* selector, Arguments args, std::chrono::milliseconds timeout = 10s) {
        const vsk::Request* r = vsk::findRequest(selector);
        EXPECT_TRUE(r) << selector;
        args.push_back(Value(token()));
        return proxy_->call(r->method, r->inSignature, args, timeout);
    }

    static std::shared_ptr<VskClientResultImp> result(const ipc::Result<Arguments>& answer) {
        if (!answer || answer->size() != 1 || !(*answer)[0].dictionary()) return nullptr;
        return VskClientResultImp::initWithCoder(*(*answer)[0].dictionary());
    }

    static Value sealedImage(const std::vector<std::uint8_t>& bytes) {
        int fd = ::memfd_create("firmware", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return {};
        if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return {};
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
        return Value(ipc::FileHandle::adopt(fd));
    }

    // Exports a progress object on the client's connection under the name the updater uses.
    std::unique_ptr<ipc::ExportedObject> vendProgress(
        std::function<ipc::Result<Arguments>(const Arguments&)> handler) {
        auto object = ipc::ExportedObject::create(
            *client_, vsk::kObjectPath, vsk::progressInterface(kVskBundleIdentifier),
            {{vsk::kProgressMethod, "uu", "i",
              [handler](const Arguments& in, const ipc::CallInfo&) { return handler(in); }}});
        EXPECT_TRUE(object);
        EXPECT_TRUE(client_->requestName(progressName()));
        return object ? std::move(*object) : nullptr;
    }
    static std::string progressName() { return std::string(kVskBundleIdentifier) + vsk::kTransferProgressSuffix; }

    ipc::TestBus bus_;
    std::string folder_, socket_;
    std::unique_ptr<Child> camera_, helper_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::Proxy> proxy_;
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
    helper_.reset();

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
    std::vector<std::pair<int64_t, int64_t>> expected{{0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(reportThread, std::this_thread::get_id());

    // Without a progress name the transfer still succeeds, with no reports.
    reports.clear();
    auto quiet = result(send(transfer, {Value(0), Value(0xB021), sealedImage(image), Value(""), Value(core::Array{})}));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->code(), 0);
    EXPECT_TRUE(reports.empty());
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
    auto other = ipc::Connection::withAddress(bus_.address());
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

TEST_F(HelperProcessTest, AnUnsealedImageIsAMalformedCall) {
    startHelper();
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    int fd = ::memfd_create("firmware", MFD_CLOEXEC);
    ASSERT_EQ(::ftruncate(fd, 100), 0);
    auto answer = send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                       {Value(0), Value(0xB021), Value(ipc::FileHandle::adopt(fd)), Value(""), Value(core::Array{})});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().name, ipc::kErrorInvalidArgs);
}

TEST_F(HelperProcessTest, KillingTheHelperMidTransferIsALinkFailureWithinASecond) {
    startHelper();
    pid_t helperPid = helper_->pid();
    auto progress = vendProgress([&](const Arguments& in) -> ipc::Result<Arguments> {
        if (*in[0].integer() >= 4096) ::kill(helperPid, SIGKILL);
        return Arguments{Value(0)};
    });
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    auto start = std::chrono::steady_clock::now();
    auto answer = send("transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
                       {Value(0), Value(0xB021), sealedImage(std::vector<std::uint8_t>(40000, 2)),
                        Value(progressName()), Value(core::Array{})});
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(helper_->wait(), -1);
}

TEST_F(HelperProcessTest, SigtermEndsTheHelperCleanlyAndReleasesItsNames) {
    startHelper();
    ASSERT_EQ(result(send("openSessionWithCameraNo:token:", {Value(0)}))->code(), 0);
    ::kill(helper_->pid(), SIGTERM);
    // A sanitizer build reports leaks through the exit status, so 0 also means nothing leaked.
    EXPECT_EQ(helper_->wait(), 0);
    EXPECT_FALSE(client_->nameOwner(serviceName()));
    EXPECT_FALSE(client_->nameOwner(kVskBundleIdentifier));
}

TEST_F(HelperProcessTest, ASecondHelperCannotTakeTheNamesAndEnds) {
    startHelper();
    auto second = launchHelper();
    EXPECT_EQ(second->wait(), 1);
    auto owner = client_->pidOfName(serviceName());
    ASSERT_TRUE(owner);
    EXPECT_EQ(*owner, helper_->pid());
}

TEST_F(HelperProcessTest, TheInterfaceIsIntrospectable) {
    startHelper();
    ipc::Proxy introspectable(*client_, serviceName(), "/", "org.freedesktop.DBus.Introspectable");
    auto xml = introspectable.call("Introspect", "", {}, 5s);
    ASSERT_TRUE(xml) << xml.error().message;
    const std::string& text = *(*xml)[0].string();
    EXPECT_NE(text.find(vsk::clientInterface(kVskBundleIdentifier)), std::string::npos);
    for (const auto& r : vsk::kRequests) {
        EXPECT_NE(text.find(std::string("\"") + r.method + "\""), std::string::npos) << r.method;
    }
}

}  // namespace
