// The progress relay against a progress object on a private bus, served on a thread of its own as
// the client process would serve it.

#include <atomic>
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
                  std::lock_guard lock(mutex_);
                  seen_.push_back(*in[0].integer());
                  if (failAt_ >= 0 && *in[0].integer() == failAt_) return ipc::Error{"org.zordc.Test.Error", "broken"};
                  return Arguments{Value(std::int32_t(*in[0].integer() + 100))};
              }}});
        ASSERT_TRUE(object);
        object_ = std::move(*object);
        ASSERT_TRUE(client_->requestName(kName));
        serving_ = std::thread([this] {
            while (!stop_) client_->waitOnce(5ms);
        });
    }
    void TearDown() override {
        stop_ = true;
        if (serving_.joinable()) serving_.join();
    }
    std::unique_ptr<VskProgressRelay> relay() {
        return std::make_unique<VskProgressRelay>([this] { return ipc::Connection::withAddress(bus_.address()); },
                                                  kName, kInterface, 2s);
    }
    std::vector<std::int64_t> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    ipc::TestBus bus_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::ExportedObject> object_;
    std::thread serving_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::int64_t> seen_;
    std::int64_t failAt_ = -1;
};

// Each report answers with the previous report's answer (it is still on its way otherwise), and
// after flush every report has reached the client, in order.
TEST_F(VskProgressRelayTest, ReportsArriveInOrderAndFlushWaitsForTheLast) {
    auto r = relay();
    std::vector<std::optional<std::int32_t>> answers;
    for (std::uint32_t done = 0; done <= 50; ++done) answers.push_back(r->doProgressWithCurrentValue(done, 50));
    EXPECT_TRUE(r->flush());
    std::vector<std::int64_t> expected;
    for (std::int64_t done = 0; done <= 50; ++done) expected.push_back(done);
    EXPECT_EQ(seen(), expected);
    EXPECT_EQ(answers[0], std::optional<std::int32_t>(0));
    for (std::size_t i = 1; i < answers.size(); ++i) EXPECT_EQ(answers[i], std::optional<std::int32_t>(std::int32_t(i - 1 + 100))) << i;
}

// A report that fails stops the relay: the next report answers empty and is not sent.
TEST_F(VskProgressRelayTest, AFailedReportIsTheLastOneSent) {
    failAt_ = 3;
    auto r = relay();
    std::optional<std::int32_t> answer = 0;
    std::uint32_t done = 0;
    for (; done < 10 && answer; ++done) answer = r->doProgressWithCurrentValue(done, 10);
    EXPECT_FALSE(answer);
    EXPECT_EQ(done, 5u);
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
