// The client's transfers to a host whose name the name server never answers for: the exchange's
// attempts end at their idle time-outs, one after the other, within the exchange's bound, and a
// caller that gives up (the exchange cancelled from its invocation, a download whose session
// ended) has its thread back at once. None of them waits for the lookups, which stay behind.

#include <gtest/gtest.h>

#include "DemandFixture.h"
#include "NetFixture.h"
#include "XKNet/XKNetXMLRequest.h"
#include "core/Clock.h"
#include "net/testkit/SilentNameServer.h"

namespace {

using namespace std::chrono_literals;
using net::testkit::LookupWatchdog;
using net::testkit::SilentNameServer;

class SilentNameExchange : public NetTest {
protected:
    std::string silentURL(const std::string& path) const {
        return "http://silent.test:" + std::to_string(server_->port()) + path;
    }
    SilentNameServer names_{{"silent.test"}};
};

// The four attempts and their idle time-outs, on the test clock: each attempt ends by its own
// time-out, so the exchange gives up after the sum of them, within the twice that it promises.
TEST_F(SilentNameExchange, EveryAttemptEndsAtItsTimeOutAndTheExchangeWithinItsBound) {
    auto clock = std::make_shared<core::TestClock>();
    core::ScopedClock scoped(clock);
    auto request = XKNetXMLRequest::create();
    int invoked = 0;
    const core::TimePoint start = clock->now();
    LookupWatchdog watchdog(names_, 60s);
    const core::Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        {silentURL("/ww_inform/fcache.do")}, fixedDemand(), false, [&] { ++invoked; });
    const core::Duration took = clock->now() - start;
    EXPECT_FALSE(watchdog.stop()) << "an attempt waited for its name lookup";
    EXPECT_TRUE(answer.isNull());
    EXPECT_TRUE(request->timeoutOccur());
    EXPECT_GT(invoked, 0);
    EXPECT_EQ(names_.lookupsBegun(), std::size(XKNetXMLRequest::kAttemptTimeouts));
    EXPECT_TRUE(server_->requestLog().empty());
    core::Duration sum{};
    for (int seconds : XKNetXMLRequest::kAttemptTimeouts) sum += std::chrono::seconds(seconds);
    EXPECT_GE(took, sum);
    EXPECT_LE(took, 2 * sum);
}

TEST_F(SilentNameExchange, ACallerThatGivesUpHasItsThreadBackAtOnce) {
    struct Case {
        const char* what;
        std::function<void(XKNet&, const std::function<bool()>& lookingUp)> run;
    } cases[] = {
        {"the exchange cancelled from its invocation",
         [&](XKNet& net, const std::function<bool()>& lookingUp) {
             auto& exchange = dynamic_cast<XKNetXMLRequest&>(net);
             const core::Value answer = exchange.SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
                 {silentURL("/ww_inform/fcache.do")}, fixedDemand(), false, [&] {
                     if (lookingUp()) exchange.cancelExchange();
                 });
             EXPECT_TRUE(answer.isNull());
             EXPECT_TRUE(exchange.isCancelDownload());
         }},
        {"a download whose session ended, then ended itself",
         [&](XKNet& net, const std::function<bool()>& lookingUp) {
             EXPECT_FALSE(net.downloadSync_withoutProgressSession(silentURL("/firmware/a.bin"), [&] {
                 return lookingUp() ? -1000 : XKNet::kRunContinuesResponse;
             }));
             EXPECT_FALSE(net.isTerminateDownload());
             net.terminateDownload();
             EXPECT_TRUE(net.isTerminateDownload());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = names_.lookupsBegun();
        auto request = XKNetXMLRequest::create();
        LookupWatchdog watchdog(names_, 20s);
        c.run(*request, [&] { return names_.lookupsBegun() > before; });
        EXPECT_FALSE(watchdog.stop()) << "the end waited for the name lookup";
        EXPECT_EQ(names_.lookupsBegun(), before + 1);
        EXPECT_TRUE(server_->requestLog().empty());
        request.reset();
        core::drainOutermostPool();
        names_.letGo();
    }
}

}  // namespace
