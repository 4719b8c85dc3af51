// Transfers whose host, or whose proxy, the name server never answers for: whatever ends them (the
// client's close, the lowest rate, a stop of the page fetch) ends them while the lookup is still
// held, and never waits for it. The lookup that gives up later, once the transfer is gone, harms
// nothing.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "core/Clock.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "net/HttpReadStream.h"
#include "net/PageFetch.h"
#include "net/testkit/SilentNameServer.h"
#include "update-server/UpdateServer.h"

namespace {

using namespace std::chrono_literals;
using net::HttpReadStream;
using net::StreamEvent;
using net::testkit::LookupWatchdog;
using net::testkit::SilentNameServer;

// Far above what ending a transfer takes on a loaded machine; a transfer that waits for the
// lookup would wait for ever.
constexpr auto kBound = 10s;

class SilentNames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    std::string silentURL(const std::string& path) const {
        return "http://silent.test:" + std::to_string(server_.port()) + path;
    }
    // The stream's lookup has begun: the stream is inside its name lookup now.
    std::unique_ptr<HttpReadStream> resolvingStream(const std::string& url, std::optional<net::HttpProxy> proxy,
                                                   std::optional<StreamEvent>* last) {
        auto stream = HttpReadStream::create({url, "GET", {}, {}});
        if (!stream) return nullptr;
        stream->setProxy(std::move(proxy));
        stream->setLowestRate(1024, 60s);
        stream->setClient(HttpReadStream::kAllEvents, [last](HttpReadStream&, StreamEvent e) {
            if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) *last = e;
        });
        if (!stream->scheduleAndOpen(core::RunLoop::current(), core::kCommonModes)) return nullptr;
        const std::size_t before = names_.lookupsBegun();
        const auto end = std::chrono::steady_clock::now() + kBound;
        // On a test clock the turns do not move it: the rate counts from the open.
        const core::Duration wait = core::Clock::current()->sleeps() ? core::Duration(10ms) : core::Duration::zero();
        while (names_.lookupsBegun() == before && std::chrono::steady_clock::now() < end) {
            core::ReleasePool pool;
            core::RunLoop::current().runMode(core::RunLoopMode::Default, wait, true);
        }
        if (names_.lookupsBegun() == before) return nullptr;
        return stream;
    }

    update_server::Server server_{update_server::Options{}};
    SilentNameServer names_{{"silent.test", "silent-proxy.test"}};
};

TEST_F(SilentNames, AStreamEndsWithoutWaitingForItsLookup) {
    enum class End { Close, Destroy, LowestRate };
    struct Case {
        const char* name;
        End end;
        bool throughProxy;
    } cases[] = {
        {"closed", End::Close, false},
        {"destroyed", End::Destroy, false},
        {"closed, its proxy's name unanswered", End::Close, true},
        {"cut by the lowest rate", End::LowestRate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lowest rate is judged on the loop's clock: a minute of it passes at once.
        std::optional<core::ScopedClock> clock;
        if (c.end == End::LowestRate) clock.emplace(std::make_shared<core::TestClock>());
        std::optional<StreamEvent> last;
        const auto url = c.throughProxy ? server_.baseURL() + "/soft/pv20/check/index.html" : silentURL("/firmware/a.bin");
        std::optional<net::HttpProxy> proxy;
        if (c.throughProxy) proxy = net::HttpProxy{"silent-proxy.test", server_.port()};
        const core::TimePoint opened = core::now();
        auto stream = resolvingStream(url, proxy, &last);
        ASSERT_TRUE(stream) << "no lookup began";
        LookupWatchdog watchdog(names_, kBound);
        switch (c.end) {
            case End::Close: stream->close(); break;
            case End::Destroy: stream.reset(); break;
            case End::LowestRate: {
                // The library looks in on its resolver every millisecond or so of its own clock,
                // which hardly moves: many short turns of the test clock make up the minute.
                const auto end = std::chrono::steady_clock::now() + kBound * 2;
                while (!last && std::chrono::steady_clock::now() < end)
                    core::RunLoop::current().runMode(core::RunLoopMode::Default, 10min, true);
                break;
            }
        }
        EXPECT_FALSE(watchdog.stop()) << "the end waited for the name lookup";
        EXPECT_EQ(names_.lookupsHeld(), 1u) << "the lookup did not stay behind";
        if (c.end == End::LowestRate) {
            ASSERT_TRUE(last);
            EXPECT_EQ(*last, StreamEvent::ErrorOccurred);
            EXPECT_EQ(stream->error(), (net::StreamError{net::kStreamErrorDomainTransfer, CURLE_OPERATION_TIMEDOUT}));
            EXPECT_EQ(core::now() - opened, core::Duration(60s));
        }
        // The name server gives up after the transfer has gone.
        stream.reset();
        names_.letGo();
    }
}

// A page fetch told to stop is no page reached, whatever it was waiting for; one that waits in a
// name lookup stops as soon as one that waits for a server.
TEST_F(SilentNames, AStoppedPageFetchIsNoPageReachedAndNeverWaitsForItsLookup) {
    enum class Stop { Before, OnceTheServerHasTheRequest, OnceTheLookupBegan };
    struct Case {
        const char* name;
        std::string address;
        std::optional<net::HttpProxy> proxy;
        Stop stop;
    } cases[] = {
        {"stopped before it began", server_.baseURL() + "/soft/pv20/check/index.html", std::nullopt, Stop::Before},
        {"a server that stalls", server_.baseURL() + "/stall-after-header", std::nullopt, Stop::OnceTheServerHasTheRequest},
        {"its host's name unanswered", silentURL("/soft/pv20/check/index.html"), std::nullopt, Stop::OnceTheLookupBegan},
        {"its proxy's name unanswered", server_.baseURL() + "/soft/pv20/check/index.html",
         net::HttpProxy{"silent-proxy.test", server_.port()}, Stop::OnceTheLookupBegan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearLog();
        std::atomic<bool> stop{c.stop == Stop::Before};
        const std::size_t lookups = names_.lookupsBegun();
        std::thread stopper([&] {
            const auto end = std::chrono::steady_clock::now() + kBound;
            if (c.stop == Stop::OnceTheLookupBegan) names_.waitForLookups(lookups + 1, kBound);
            while (c.stop == Stop::OnceTheServerHasTheRequest && server_.requestLog().empty() &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(5ms);
            stop = true;
        });
        LookupWatchdog watchdog(names_, kBound * 2);
        const bool reached = net::fetchPage(c.address, 60, c.proxy, &stop);
        const bool waited = watchdog.stop();
        stopper.join();
        EXPECT_FALSE(reached);
        EXPECT_FALSE(waited) << "the stop waited for the name lookup";
        names_.letGo();
    }
}

// The fetch's own time-out covers its name lookup: a lookup that outlasts it is left behind.
TEST_F(SilentNames, APageFetchWhoseLookupOutlastsItsTimeOutEndsAtTheTimeOut) {
    LookupWatchdog watchdog(names_, kBound);
    EXPECT_FALSE(net::fetchPage(silentURL("/soft/pv20/check/index.html"), 1, std::nullopt));
    EXPECT_FALSE(watchdog.stop()) << "the fetch waited for its name lookup";
    EXPECT_EQ(names_.lookupsHeld(), 1u);
}

}  // namespace
