#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/FileHandle.h"
#include "ipc/Proxy.h"
#include "ipc/TestBus.h"
#include "ipc/TypedValue.h"

namespace {

using namespace std::chrono_literals;
using core::Value;
using ipc::Arguments;

constexpr const char* kInterface = "org.zordc.Test";
constexpr const char* kPath = "/org/zordc/Test";

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_) << "dbus-daemon did not start";
        auto a = ipc::Connection::withAddress(bus_.address());
        auto b = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(a) << a.error().message;
        ASSERT_TRUE(b) << b.error().message;
        client_ = std::move(*a);
        server_ = std::move(*b);
    }

    // Serves the server connection on a thread of its own, as the peer process would.
    void serveInBackground() {
        serving_ = std::thread([this] {
            while (!stop_) server_->waitOnce(5ms);
        });
    }

    void TearDown() override {
        stop_ = true;
        if (serving_.joinable()) serving_.join();
    }

    ipc::TestBus bus_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::Connection> server_;
    std::thread serving_;
    std::atomic<bool> stop_{false};
};

ipc::Method echo(std::string signature) {
    return {"Echo", signature, signature,
            [](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> { return in; }};
}

TEST_F(LinkTest, ValuesKeepTheirContentsAcrossTheBus) {
    struct Case {
        const char* signature;
        Value value;
    };
    core::Dictionary answer{{"code", Value(0x4201D)}, {"object", Value(core::Data{1, 2, 3})}};
    const Case cases[] = {
        {"i", Value(-2)},
        {"u", Value(0xFFFFFFFFu)},
        {"x", Value(int64_t(-1) << 40)},
        {"s", Value("camera")},
        {"ay", Value(core::Data{0, 255, 7})},
        {"ay", Value(core::Data{})},
        {"b", Value(true)},
        {"d", Value(0.25)},
        {"a{sv}", Value(answer)},
        // Element types survive inside variants: a receiver can still tell numbers from text.
        {"av", Value(core::Array{Value(0x9125), Value("x"), Value(core::Data{9})})},
        {"ai", Value(core::Array{Value(1), Value(-1)})},
        {"(is)", Value(core::Array{Value(5), Value("five")})},
    };
    std::vector<ipc::Method> methods;
    for (const auto& c : cases) {
        auto m = echo(c.signature);
        m.name = std::string("Echo") + std::to_string(methods.size());
        methods.push_back(m);
    }
    auto object = ipc::ExportedObject::create(*server_, kPath, kInterface, methods);
    ASSERT_TRUE(object) << object.error().message;
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].signature);
        auto answer = proxy.call(methods[i].name, cases[i].signature, {cases[i].value}, 2s);
        ASSERT_TRUE(answer) << answer.error().message;
        ASSERT_EQ(answer->size(), 1u);
        EXPECT_EQ((*answer)[0], cases[i].value);
    }
}

TEST_F(LinkTest, ValuesThatDoNotFitTheSignatureAreRefusedBeforeSending) {
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    struct Case {
        const char* signature;
        Arguments args;
    };
    const Case cases[] = {
        {"i", {Value(int64_t(1) << 33)}},
        {"s", {Value(3)}},
        {"ay", {Value("text")}},
        {"ii", {Value(1)}},
        {"a{", {Value(1)}},
    };
    for (const auto& c : cases) {
        auto answer = proxy.call("Echo", c.signature, c.args, 1s);
        ASSERT_FALSE(answer) << c.signature;
        EXPECT_EQ(answer.error().name, ipc::kErrorInvalidArgs);
        EXPECT_FALSE(answer.error().isLinkFailure());
    }
}

// A peer whose contract says "i" inside a variant gets "i"; a reader of ours sees the plain number.
TEST_F(LinkTest, ATypedValueTravelsUnderItsOwnTypeAndReadsAsThePlainValue) {
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Answer", "", "a{sv}", [](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              core::Dictionary d{{"code", ipc::TypedValue::make("i", Value(0x4201D))}, {"plain", Value(5)}};
              return Arguments{Value(d)};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();

    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto answer = proxy.call("Answer", "", {}, 2s);
    ASSERT_TRUE(answer) << answer.error().message;
    const core::Dictionary* d = (*answer)[0].dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(*d->find("code"), Value(0x4201D));

    auto raw = sdbus::createSessionBusConnectionWithAddress(bus_.address());
    auto rawProxy = sdbus::createProxy(*raw, server_->uniqueName(), kPath);
    auto call = rawProxy->createMethodCall(kInterface, "Answer");
    auto reply = rawProxy->callMethod(call, 2000000);
    std::map<std::string, std::string> wireTypes;
    reply.enterContainer("{sv}");
    for (;;) {
        std::string type, contents;
        reply.peekType(type, contents);
        if (type.empty() || type[0] == '\0') break;
        reply.enterDictEntry("sv");
        std::string key;
        reply >> key;
        reply.peekType(type, contents);
        wireTypes[key] = contents;
        sdbus::Variant skipped;
        reply >> skipped;
        reply.exitDictEntry();
    }
    EXPECT_EQ(wireTypes["code"], "i");
    EXPECT_EQ(wireTypes["plain"], "x");
}

// A screen decides on what a call carries without any container being read: it sees the basic
// arguments and the lengths of arrays of fixed-size elements; an answer of its own keeps the
// handler (and the conversion of the arguments) from running.
TEST_F(LinkTest, AScreenAnswersFromThePreviewBeforeTheArgumentsAreConverted) {
    std::vector<ipc::CallPreview> previews;
    int handled = 0;
    ipc::Method count{"Count", "avsau", "i",
                      [&](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
                          ++handled;
                          return Arguments{Value(std::int64_t(in[2].array()->size()))};
                      }};
    count.screen = [&](const ipc::CallPreview& p, const ipc::CallInfo&) -> std::optional<ipc::Result<Arguments>> {
        previews.push_back(p);
        if (p.basics[1] == Value("refuse")) return ipc::Result<Arguments>(Arguments{Value(-1)});
        return std::nullopt;
    };
    auto object = ipc::ExportedObject::create(*server_, kPath, kInterface, {count});
    ASSERT_TRUE(object);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    core::Array many(100000, Value(7));
    const core::Array some{Value(0x9125), Value("x")};

    auto refused = proxy.call("Count", "avsau", {Value(some), Value("refuse"), Value(many)}, 5s);
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_EQ((*refused)[0], Value(-1));
    EXPECT_EQ(handled, 0);

    auto served = proxy.call("Count", "avsau", {Value(some), Value("go"), Value(core::Array{Value(1), Value(2)})}, 5s);
    ASSERT_TRUE(served) << served.error().message;
    EXPECT_EQ((*served)[0], Value(2));
    EXPECT_EQ(handled, 1);

    stop_ = true;
    serving_.join();
    ASSERT_EQ(previews.size(), 2u);
    const ipc::CallPreview& first = previews[0];
    ASSERT_EQ(first.basics.size(), 3u);
    EXPECT_TRUE(first.basics[0].isNull());
    EXPECT_EQ(first.basics[1], Value("refuse"));
    EXPECT_TRUE(first.basics[2].isNull());
    EXPECT_EQ(first.arrayLengths, (std::vector<std::optional<size_t>>{std::nullopt, std::nullopt, 100000u}));
    EXPECT_EQ(previews[1].arrayLengths[2], std::optional<size_t>(2));
}

TEST_F(LinkTest, AHandlerErrorReachesTheCallerAsThatError) {
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Fail", "", "i", [](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              return ipc::Error{"org.zordc.Error.Refused", "no"};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto answer = proxy.call("Fail", "", {}, 2s);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().name, "org.zordc.Error.Refused");
    EXPECT_FALSE(answer.error().isLinkFailure());
}

TEST_F(LinkTest, AFileDescriptorTravelsAndKeepsItsContents) {
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Size", "h", "t", [](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              auto handle = std::dynamic_pointer_cast<ipc::FileHandle>(in[0].object());
              off_t size = ::lseek(handle->fd(), 0, SEEK_END);
              return Arguments{Value(int64_t(size))};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    int fd = ::memfd_create("payload", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 10000), 0);
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto answer = proxy.call("Size", "h", {Value(ipc::FileHandle::adopt(fd))}, 2s);
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ((*answer)[0], Value(10000));
}

TEST_F(LinkTest, NamesAreOwnedOnceAndTheirOwnerIsKnown) {
    ASSERT_TRUE(server_->requestName("org.zordc.Test.Service"));
    // No queueing: a second owner is refused at once.
    EXPECT_FALSE(client_->requestName("org.zordc.Test.Service"));

    auto owner = client_->nameOwner("org.zordc.Test.Service");
    ASSERT_TRUE(owner);
    EXPECT_EQ(*owner, server_->uniqueName());
    auto pid = client_->pidOfName("org.zordc.Test.Service");
    ASSERT_TRUE(pid);
    EXPECT_EQ(*pid, ::getpid());
    EXPECT_FALSE(client_->nameOwner("org.zordc.Test.Nobody"));

    std::vector<std::string> owners;
    auto watch = client_->watchNameOwner("org.zordc.Test.Service",
                                         [&](const std::string& o) { owners.push_back(o); });
    server_->releaseName("org.zordc.Test.Service");
    server_->dispatchPending();
    EXPECT_TRUE(client_->waitFor([&] { return !owners.empty(); },
                                 ipc::Connection::Clock::now() + 2s));
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0], "");
}

TEST_F(LinkTest, TheHandlerLearnsWhoCalled) {
    std::string sender;
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Who", "", "", [&](const Arguments&, const ipc::CallInfo& call) -> ipc::Result<Arguments> {
              sender = call.sender;
              return Arguments{};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    ASSERT_TRUE(proxy.call("Who", "", {}, 2s));
    stop_ = true;
    serving_.join();
    EXPECT_EQ(sender, client_->uniqueName());
}

// The caller's wait serves the calls that the peer makes back into it while it works, on the
// caller's own thread, before the answer arrives.
TEST_F(LinkTest, AWaitingCallerServesCallsBackFromThePeer) {
    std::vector<std::pair<int64_t, int64_t>> reports;
    std::thread::id reportThread;
    auto progress = ipc::ExportedObject::create(
        *client_, "/progress", kInterface,
        {{"DoProgress", "uu", "i",
          [&](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              reports.emplace_back(*in[0].integer(), *in[1].integer());
              reportThread = std::this_thread::get_id();
              return Arguments{Value(0)};
          }}});
    ASSERT_TRUE(progress);
    std::string caller = client_->uniqueName();
    auto work = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Transfer", "u", "i",
          [&](const Arguments& in, const ipc::CallInfo& call) -> ipc::Result<Arguments> {
              ipc::Proxy back(*server_, call.sender, "/progress", kInterface);
              int64_t total = *in[0].integer();
              for (int64_t done = 0; done <= total; done += 4096) {
                  int64_t sent = std::min(done, total);
                  auto r = back.callBlocking("DoProgress", "uu", {Value(sent), Value(total)}, 1s);
                  if (!r) return r.error();
                  if (sent == total) break;
                  if (done + 4096 > total) done = total - 4096;
              }
              return Arguments{Value(0)};
          }}});
    ASSERT_TRUE(work);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto answer = proxy.call("Transfer", "u", {Value(10000)}, 5s);
    ASSERT_TRUE(answer) << answer.error().message;
    std::vector<std::pair<int64_t, int64_t>> expected{
        {0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(reportThread, std::this_thread::get_id());
}

TEST_F(LinkTest, APeerThatDiesMidCallIsALinkFailureWithinASecond) {
    std::string address = bus_.address();
    // The peer is this program forked, so it is ours to end and collect however the test goes.
    struct Peer {
        pid_t pid = ::fork();
        ~Peer() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    } peer;
    const pid_t child = peer.pid;
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The peer process: it takes the call off the bus and dies without answering.
        auto connection = ipc::Connection::withAddress(address);
        if (!connection) ::_exit(2);
        auto object = ipc::ExportedObject::create(
            **connection, kPath, kInterface,
            {{"Hang", "", "", [](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
                  ::_exit(0);
              }}});
        if (!object || !(*connection)->requestName("org.zordc.Test.Dying")) ::_exit(3);
        for (;;) (*connection)->waitOnce(100ms);
    }
    ASSERT_TRUE(client_->waitFor([&] { return bool(client_->nameOwner("org.zordc.Test.Dying")); },
                                 ipc::Connection::Clock::now() + 5s));
    ipc::Proxy proxy(*client_, "org.zordc.Test.Dying", kPath, kInterface);
    auto start = std::chrono::steady_clock::now();
    auto answer = proxy.call("Hang", "", {}, 30s);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// The wait of a call ends where the caller's deadline says, asked again as the wait goes on: a
// peer that keeps reporting is waited for past the first deadline, one that stops reporting is
// given up a deadline after its last report, and a deadline brought nearer ends the wait at once.
TEST_F(LinkTest, AMovingDeadlineEndsTheWaitWhereItStandsAtTheTime) {
    using Clock = std::chrono::steady_clock;
    std::atomic<int> stopReportingAfter{0};
    std::atomic<bool> done{false};  // the peer stops working at once
    Clock::time_point lastReport{};
    auto progress = ipc::ExportedObject::create(
        *client_, "/progress", kInterface,
        {{"DoProgress", "u", "i", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              lastReport = Clock::now();
              return Arguments{Value(0)};
          }}});
    ASSERT_TRUE(progress);
    // Twelve reports 50 ms apart, or silence from the report it is told to stop at.
    auto work = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Work", "", "", [&](const Arguments&, const ipc::CallInfo& call) -> ipc::Result<Arguments> {
              ipc::Proxy back(*server_, call.sender, "/progress", kInterface);
              for (int i = 0; i < 12 && !done; ++i) {
                  if (stopReportingAfter && i >= stopReportingAfter) {
                      for (int t = 0; t < 60 && !done; ++t) std::this_thread::sleep_for(10ms);
                      break;
                  }
                  (void)back.callBlocking("DoProgress", "u", {Value(i)}, 200ms);
                  std::this_thread::sleep_for(50ms);
              }
              return Arguments{};
          }}});
    ASSERT_TRUE(work);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto sinceLastReport = [&] { return lastReport + 250ms; };

    lastReport = Clock::now();
    auto answer = proxy.call("Work", "", {}, 10s, sinceLastReport);
    EXPECT_TRUE(answer) << "a peer that reports is waited for however long it works: " << answer.error().message;

    stopReportingAfter = 3;
    lastReport = Clock::now();
    auto start = Clock::now();
    answer = proxy.call("Work", "", {}, 10s, sinceLastReport);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_GE(Clock::now() - lastReport, 250ms);
    EXPECT_LT(Clock::now() - start, 900ms) << "given up a deadline after the last report, not at the peer's answer";

    // While the peer is still silent, a deadline that moves into the past ends the wait within a
    // turn of it.
    start = Clock::now();
    const auto nearer = start + 100ms;
    answer = proxy.call("Work", "", {}, 10s, [&] { return Clock::now() < nearer ? start + 10s : start; });
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_LT(Clock::now() - start, 400ms);
    done = true;
}

// A caller held past its deadline by another source of its run loop (a busy machine) still serves
// what arrived meanwhile before it gives up: the reports waiting there move the deadline on, and
// the call goes on to its answer.
TEST_F(LinkTest, WhatArrivedWhileTheCallerWasHeldIsServedBeforeTheWaitGivesUp) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastReport{};
    int reports = 0;
    auto progress = ipc::ExportedObject::create(
        *client_, "/progress", kInterface,
        {{"DoProgress", "u", "i", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              lastReport = Clock::now();
              ++reports;
              return Arguments{Value(0)};
          }}});
    ASSERT_TRUE(progress);
    // Reports 50 ms apart; one the caller is slow to answer is given up after 100 ms.
    auto work = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Work", "", "", [&](const Arguments&, const ipc::CallInfo& call) -> ipc::Result<Arguments> {
              ipc::Proxy back(*server_, call.sender, "/progress", kInterface);
              for (int i = 0; i < 8; ++i) {
                  (void)back.callBlocking("DoProgress", "u", {Value(i)}, 100ms);
                  std::this_thread::sleep_for(50ms);
              }
              return Arguments{};
          }}});
    ASSERT_TRUE(work);
    serveInBackground();
    auto& loop = core::RunLoop::current();
    client_->attach(loop);
    // Something else of the caller's loop holds its thread for twice the deadline, once.
    int busy[2];
    ASSERT_EQ(::pipe(busy), 0);
    ASSERT_EQ(::write(busy[1], "x", 1), 1);
    const auto source = loop.addFdSource(busy[0], POLLIN, core::kCommonModes, [&](int fd, short) {
        char c;
        if (::read(fd, &c, 1) == 1) std::this_thread::sleep_for(500ms);
    });
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    lastReport = Clock::now();
    auto answer = proxy.call("Work", "", {}, 10s, [&] { return lastReport + 250ms; });
    loop.removeFdSource(source);
    client_->detach();
    ::close(busy[0]);
    ::close(busy[1]);
    EXPECT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(reports, 8);
}

// A caller held past its call's time-out (a stopped process, a swapping machine) while the answer
// already lies in its socket takes that answer: only a call with no answer there has failed.
TEST_F(LinkTest, AnAnswerInTheSocketOnceTheTimeOutHasPassedIsTaken) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kTimeOut = 100ms;
    // The service answers only once the caller's thread is held, so that the answer lands in the
    // socket while nothing reads it, whichever source the caller's loop happens to serve first.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Echo", "s", "s", [&](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              std::unique_lock<std::mutex> guard(lock);
              changed.wait_for(guard, 30s, [&] { return held; });
              return in;
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    // What the bus sent this connection when it was made comes before the answer to a call of its
    // own; read, it leaves the socket to the answer alone.
    ASSERT_TRUE(client_->nameOwner(server_->uniqueName()));
    client_->dispatchPending();
    auto& loop = core::RunLoop::current();
    client_->attach(loop);
    // Something else of the caller's loop holds its thread, once, until the answer is in the
    // socket and the time-out has passed.
    int busy[2];
    ASSERT_EQ(::pipe(busy), 0);
    ASSERT_EQ(::write(busy[1], "x", 1), 1);
    Clock::time_point sent{};
    bool answerWaited = false;
    const auto source = loop.addFdSource(busy[0], POLLIN, core::kCommonModes, [&](int fd, short) {
        char c;
        if (::read(fd, &c, 1) != 1) return;
        {
            std::lock_guard<std::mutex> guard(lock);
            held = true;
        }
        changed.notify_all();
        pollfd answer{client_->pollFd(), POLLIN, 0};
        answerWaited = ::poll(&answer, 1, 30000) == 1;
        std::this_thread::sleep_until(sent + kTimeOut + 1ms);
    });
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    sent = Clock::now();
    auto answer = proxy.call("Echo", "s", {Value("here")}, kTimeOut);
    loop.removeFdSource(source);
    client_->detach();
    ::close(busy[0]);
    ::close(busy[1]);
    EXPECT_TRUE(answerWaited) << "the answer never came";
    ASSERT_TRUE(answer) << answer.error().name << ": " << answer.error().message;
    EXPECT_EQ(*answer, Arguments{Value("here")});
}

// Attached to the run loop, a waiting call lets the loop's timers run and still gets its answer.
TEST_F(LinkTest, AWaitOnTheRunLoopKeepsTheLoopsTimersGoing) {
    std::mutex lock;
    std::condition_variable changed;
    int ticks = 0;
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"AfterTicks", "", "", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              std::unique_lock<std::mutex> guard(lock);
              changed.wait_for(guard, 5s, [&] { return ticks >= 3; });
              return Arguments{};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    auto& loop = core::RunLoop::current();
    client_->attach(loop);
    auto timer = core::Timer::withCallback(std::chrono::milliseconds(5), true, [&](core::Timer&) {
        std::lock_guard<std::mutex> guard(lock);
        ++ticks;
        changed.notify_all();
    });
    loop.addTimer(timer, core::RunLoopMode::Default);
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto answer = proxy.call("AfterTicks", "", {}, 5s);
    timer->invalidate();
    client_->detach();
    ASSERT_TRUE(answer) << answer.error().message;
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_GE(ticks, 3);
}

// A thread that waits on a connection kept off its loop (for a peer that does not answer), or
// pauses without turning its loop, still answers the calls made to the connections attached to
// that loop: a caller elsewhere is not kept waiting behind it.
TEST_F(LinkTest, WaitsOffTheLoopServeTheConnectionsAttachedToIt) {
    auto attached = ipc::Connection::withAddress(bus_.address());
    ASSERT_TRUE(attached) << attached.error().message;
    auto ping = ipc::ExportedObject::create(**attached, kPath, kInterface, {echo("s")});
    ASSERT_TRUE(ping);
    (*attached)->attach(core::RunLoop::current());
    // The peer of the long wait takes its calls off the bus and never answers them.
    auto silent = ipc::ExportedObject::create(*server_, kPath, kInterface, {echo("s")});
    ASSERT_TRUE(silent);

    enum class Wait { ACallOfItsOwn, APause };
    for (const Wait wait : {Wait::ACallOfItsOwn, Wait::APause}) {
        SCOPED_TRACE(wait == Wait::ACallOfItsOwn ? "a call of its own" : "a pause");
        std::atomic<bool> answered{false};
        std::optional<ipc::Status> status;
        std::thread caller([&] {
            auto c = ipc::Connection::withAddress(bus_.address());
            if (!c) return;
            ipc::Proxy proxy(**c, (*attached)->uniqueName(), kPath, kInterface);
            auto r = proxy.call("Echo", "s", {Value("here?")}, 5s);
            status = r ? ipc::Status{} : ipc::Status(r.error());
            answered = true;
        });
        const auto limit = std::chrono::steady_clock::now() + 10s;
        if (wait == Wait::ACallOfItsOwn) {
            ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
            auto r = proxy.call("Echo", "s", {Value("x")}, 30s,
                                [&] { return answered ? std::chrono::steady_clock::now() : limit; });
            EXPECT_FALSE(r) << "the silent peer answered";
        } else {
            while (!answered && std::chrono::steady_clock::now() < limit) ipc::Connection::serveAttachedFor(20ms);
        }
        caller.join();
        ASSERT_TRUE(status);
        EXPECT_TRUE(*status) << status->error().message;
    }
    (*attached)->detach();
}

// A call that one connection of the loop serves may take another connection off the loop or
// destroy it (a handler that ends a link): the pump that served it leaves that one alone after it,
// even with a call of its own waiting there.
TEST_F(LinkTest, AConnectionDroppedByAnotherOnesHandlerIsNotServedAfterIt) {
    enum class Drop { Detached, Destroyed };
    auto& loop = core::RunLoop::current();
    for (const Drop drop : {Drop::Detached, Drop::Destroyed}) {
        SCOPED_TRACE(drop == Drop::Detached ? "detached" : "destroyed");
        auto first = ipc::Connection::withAddress(bus_.address());
        auto second = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(first && second);
        std::unique_ptr<ipc::Connection> dropped = std::move(*second);
        std::unique_ptr<ipc::ExportedObject> droppedObject;
        int servedByDropped = 0;
        auto counter = ipc::ExportedObject::create(
            *dropped, kPath, kInterface,
            {{"Count", "", "", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
                  ++servedByDropped;
                  return Arguments{};
              }}});
        ASSERT_TRUE(counter);
        droppedObject = std::move(*counter);
        auto dropper = ipc::ExportedObject::create(
            **first, kPath, kInterface,
            {{"Drop", "", "", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
                  if (drop == Drop::Detached) {
                      dropped->detach();
                  } else {
                      droppedObject.reset();
                      dropped.reset();
                  }
                  return Arguments{};
              }}});
        ASSERT_TRUE(dropper);
        (*first)->attach(loop);
        dropped->attach(loop);

        ipc::Proxy toDropped(*client_, dropped->uniqueName(), kPath, kInterface);
        ipc::Proxy toFirst(*client_, (*first)->uniqueName(), kPath, kInterface);
        ASSERT_TRUE(toDropped.send("Count", "", {}));
        ASSERT_TRUE(toFirst.send("Drop", "", {}));
        // The daemon answers in order: once it has answered the sender, it has passed both calls
        // on; a call of each receiver's own then reads them into its queue, where the pump's
        // first round finds them before it polls.
        ASSERT_TRUE(client_->nameOwner((*first)->uniqueName()));
        ASSERT_TRUE(dropped->nameOwner(client_->uniqueName()));
        ASSERT_TRUE((*first)->nameOwner(client_->uniqueName()));

        server_->waitOnce(0ms);
        EXPECT_EQ(servedByDropped, 0);
        if (drop == Drop::Detached) {
            // Its call was there all along: its owner serves it now.
            ASSERT_TRUE(dropped);
            EXPECT_TRUE(dropped->dispatchPending());
            EXPECT_EQ(servedByDropped, 1);
        } else {
            EXPECT_FALSE(dropped);
        }
        (*first)->detach();
        droppedObject.reset();
    }
}

}  // namespace

// The bus itself going away (the session ends) is a state of the connection, never an exception
// out of the dispatch: pumping goes on answering, calls answer a link failure, and the owner hears
// of it once.
TEST_F(LinkTest, TheBusGoingAwayEndsTheConnectionQuietly) {
    auto& loop = core::RunLoop::current();
    client_->attach(loop);
    int told = 0;
    client_->setDisconnectHandler([&] { ++told; });
    auto object = ipc::ExportedObject::create(*server_, kPath, kInterface, {echo("s")});
    ASSERT_TRUE(object);
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    EXPECT_TRUE(client_->isConnected());

    bus_.stop();
    // The loop notices on its own: the connection's source fires, reports, and leaves the loop.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (told == 0 && std::chrono::steady_clock::now() < deadline)
        loop.runMode(core::RunLoopMode::Default, std::chrono::milliseconds(10), true);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(client_->isConnected());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(client_->dispatchPending());
        client_->waitOnce(1ms);
    }
    auto start = std::chrono::steady_clock::now();
    auto answer = proxy.call("Echo", "s", {Value("x")}, 30s);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(proxy.send("Echo", "s", {Value("x")}));
    EXPECT_FALSE(client_->nameOwner(server_->uniqueName()));
    // The other connection, never attached, learns it at its next pump.
    server_->waitOnce(10ms);
    EXPECT_FALSE(server_->isConnected());
    EXPECT_EQ(told, 1);
    client_->detach();
}

TEST_F(LinkTest, ACallWaitingWhenTheBusGoesAwayAnswersALinkFailure) {
    // The peer takes the call and never answers; the bus ends while the caller waits.
    auto object = ipc::ExportedObject::create(
        *server_, kPath, kInterface,
        {{"Hang", "", "", [&](const Arguments&, const ipc::CallInfo&) -> ipc::Result<Arguments> {
              bus_.stop();
              return Arguments{};
          }}});
    ASSERT_TRUE(object);
    serveInBackground();
    ipc::Proxy proxy(*client_, server_->uniqueName(), kPath, kInterface);
    auto start = std::chrono::steady_clock::now();
    auto answer = proxy.call("Hang", "", {}, 30s);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().isLinkFailure()) << answer.error().name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The caller's next pump finds the bus gone.
    client_->waitOnce(10ms);
    EXPECT_FALSE(client_->isConnected());
}
