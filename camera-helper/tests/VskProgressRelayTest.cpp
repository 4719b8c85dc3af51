// The progress relay against a progress object on a private bus, served on a thread of its own as
// the client process would serve it. The object can keep one report waiting, as a client whose
// main thread is busy does.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Vsk/VskProtocol.h"
#include "VskProgressRelay.h"
#include "ipc/ExportedObject.h"
#include "ipc/TestBus.h"

namespace {

using namespace std::chrono_literals;
using core::Value;
using ipc::Arguments;

constexpr const char* kName = "org.zordc.Test.Progress";
constexpr const char* kInterface = "org.zordc.Test.VskProgress";

class VskProgressRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_);
        auto c = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(c);
        client_ = std::move(*c);
        auto object = ipc::ExportedObject::create(
            *client_, vsk::kObjectPath, kInterface,
            {{vsk::kProgressMethod, "uu", "i", [this](const Arguments& in, const ipc::CallInfo&) -> ipc::Result<Arguments> {
                  const std::int64_t value = *in[0].integer();
                  std::unique_lock lock(mutex_);
                  seen_.push_back(value);
                  changed_.notify_all();
                  if (value == holdAt_) {
                      // Busy elsewhere: the answer comes once the test lets it go, or after a while.
                      holding_ = true;
                      changed_.notify_all();
                      changed_.wait_for(lock, holdFor_, [&] { return released_; });
                      holding_ = false;
                  }
                  if (failAt_ >= 0 && value == failAt_) return ipc::Error{"org.zordc.Test.Error", "broken"};
                  return Arguments{Value(std::int32_t(value + 100))};
              }}});
        ASSERT_TRUE(object);
        object_ = std::move(*object);
        ASSERT_TRUE(client_->requestName(kName));
        serving_ = std::thread([this] {
            while (!stop_) client_->waitOnce(5ms);
        });
    }
    void TearDown() override {
        release();
        stop_ = true;
        if (serving_.joinable()) serving_.join();
    }
    std::unique_ptr<VskProgressRelay> relay(std::chrono::milliseconds timeout = 2s) {
        return std::make_unique<VskProgressRelay>([this] { return ipc::Connection::withAddress(bus_.address()); },
                                                  kName, kInterface, timeout);
    }
    std::vector<std::int64_t> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Waits (bounded) until the client has seen `value`, or is holding a report when asked.
    bool waitUntilSeen(std::int64_t value) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return !seen_.empty() && seen_.back() == value; });
    }
    bool waitUntilHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return holding_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    ipc::TestBus bus_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::ExportedObject> object_;
    std::thread serving_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int64_t> seen_;
    std::int64_t failAt_ = -1;
    std::int64_t holdAt_ = -1;
    std::chrono::milliseconds holdFor_{10'000};
    bool holding_ = false;
    bool released_ = false;
};

// A client that keeps up (each report answered before the next is made) hears every report, in
// order, and after flush the last of them.
TEST_F(VskProgressRelayTest, AClientThatKeepsUpHearsEveryReport) {
    auto r = relay();
    std::vector<std::int64_t> expected;
    for (std::uint32_t done = 0; done <= 20; ++done) {
        EXPECT_TRUE(r->doProgressWithCurrentValue(done, 20));
        ASSERT_TRUE(waitUntilSeen(done)) << done;
        expected.push_back(done);
    }
    EXPECT_TRUE(r->flush());
    EXPECT_EQ(seen(), expected);
}

// Reports made faster than the client answers them reach it in order, the last among them once
// flush returns; each report answers the client's latest answer.
TEST_F(VskProgressRelayTest, ReportsArriveInOrderAndFlushWaitsForTheLast) {
    auto r = relay();
    std::vector<std::optional<std::int32_t>> answers;
    for (std::uint32_t done = 0; done <= 50; ++done) answers.push_back(r->doProgressWithCurrentValue(done, 50));
    EXPECT_TRUE(r->flush());
    const auto s = seen();
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(std::adjacent_find(s.begin(), s.end(), std::greater_equal<>()) == s.end())
        << ::testing::PrintToString(s);
    EXPECT_EQ(s.back(), 50);
    EXPECT_EQ(answers[0], std::optional<std::int32_t>(0));
    for (std::size_t i = 1; i < answers.size(); ++i) {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_TRUE(*answers[i] == 0 || (*answers[i] >= 100 && *answers[i] < std::int32_t(100 + i))) << *answers[i];
        EXPECT_GE(*answers[i], answers[i - 1].value_or(0)) << i;
    }
}

// While the client takes its time over one report (within the time-out), the reports made
// meanwhile are handed over at once: the transfer does not wait on the client. Progress is a
// state, so of those only the latest follows once it answers, and flush waits for that one alone.
TEST_F(VskProgressRelayTest, AReportStillOutHoldsNoReportBack) {
    holdAt_ = 1;
    auto r = relay(10s);
    EXPECT_TRUE(r->doProgressWithCurrentValue(0, 9));
    ASSERT_TRUE(waitUntilSeen(0));
    EXPECT_TRUE(r->doProgressWithCurrentValue(1, 9));
    ASSERT_TRUE(waitUntilHolding());
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t done = 2; done <= 9; ++done)
        EXPECT_EQ(r->doProgressWithCurrentValue(done, 9), std::optional<std::int32_t>(100)) << done;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the reports waited for the client";
    release();
    EXPECT_TRUE(r->flush());
    EXPECT_EQ(seen(), (std::vector<std::int64_t>{0, 1, 9}));
}

// A client that answers a report late (after the relay's time-out) is still there: the reports go
// on, the last one reaches it, and of those made meanwhile no backlog follows.
TEST_F(VskProgressRelayTest, ALateAnswerDoesNotStopTheReports) {
    holdAt_ = 1;
    holdFor_ = 1s;
    auto r = relay(100ms);
    EXPECT_TRUE(r->doProgressWithCurrentValue(0, 9));
    ASSERT_TRUE(waitUntilSeen(0));
    EXPECT_TRUE(r->doProgressWithCurrentValue(1, 9));
    ASSERT_TRUE(waitUntilHolding());
    for (std::uint32_t done = 2; done <= 8; ++done) EXPECT_TRUE(r->doProgressWithCurrentValue(done, 9)) << done;
    ASSERT_TRUE(waitUntilSeen(8));
    EXPECT_TRUE(r->doProgressWithCurrentValue(9, 9));
    EXPECT_TRUE(r->flush());
    const auto s = seen();
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 1);
    EXPECT_EQ(s.back(), 9);
    // The seven made while the client held one go as one call, or as few more as the relay's
    // time-outs ran out while they were being made: never one call each.
    EXPECT_LT(s.size(), 10u) << ::testing::PrintToString(s);
}

// A report the client refuses stops the relay: the next report answers empty and is not sent.
TEST_F(VskProgressRelayTest, ARefusedReportIsTheLastOneSent) {
    failAt_ = 3;
    auto r = relay();
    std::uint32_t done = 0;
    for (; done < 10; ++done) {
        if (!r->doProgressWithCurrentValue(done, 10)) break;
        if (!r->flush()) {
            ++done;
            break;
        }
    }
    EXPECT_EQ(done, 4u);
    EXPECT_FALSE(r->doProgressWithCurrentValue(done, 10));
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(seen(), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

// Nobody under the name: the first report fails, and flush says so.
TEST_F(VskProgressRelayTest, AMissingProgressObjectFailsTheFirstReport) {
    VskProgressRelay r([this] { return ipc::Connection::withAddress(bus_.address()); }, "org.zordc.Test.Nobody",
                       kInterface, 2s);
    EXPECT_EQ(r.doProgressWithCurrentValue(0, 10), std::optional<std::int32_t>(0));
    EXPECT_FALSE(r.flush());
    EXPECT_FALSE(r.doProgressWithCurrentValue(1, 10));
    EXPECT_TRUE(seen().empty());
}

}  // namespace
