#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <optional>

#include "update-server/UpdateServer.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "net/HttpReadStream.h"

using net::HttpReadStream;
using net::StreamEvent;

namespace {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        update_server::Options options;
        options.fileSize = 8 << 20;
        server_ = std::make_unique<update_server::Server>(options);
        ASSERT_TRUE(server_->start());
    }
    std::unique_ptr<HttpReadStream> open(const std::string& path, const HttpReadStream::Client& client) {
        auto stream = HttpReadStream::create({server_->baseURL() + path, "GET", {}, {}});
        if (!stream) return nullptr;
        stream->setAutoRedirect(true);
        stream->setClient(HttpReadStream::kAllEvents, client);
        if (!stream->scheduleAndOpen(core::RunLoop::current(), core::kCommonModes)) return nullptr;
        return stream;
    }
    static bool runUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) {
            core::ReleasePool pool;
            core::RunLoop::current().runMode(core::RunLoopMode::Default, std::chrono::milliseconds(10), true);
        }
        return done();
    }
    std::unique_ptr<update_server::Server> server_;
};

}  // namespace

TEST_F(StreamTest, BodyComesInSmallReadsWhileTheNetworkIsHeldBack) {
    std::string body;
    std::vector<StreamEvent> events;
    bool ended = false;
    auto stream = open("/firmware/big.bin", [&](HttpReadStream& s, StreamEvent e) {
        if (events.empty() || events.back() != e) events.push_back(e);
        if (e == StreamEvent::BytesAvailable) {
            std::uint8_t buf[8192];
            long n = s.read(buf, sizeof buf);
            if (n > 0) body.append(reinterpret_cast<char*>(buf), std::size_t(n));
        }
        if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) ended = true;
    });
    ASSERT_TRUE(stream);
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_EQ(events, (std::vector<StreamEvent>{StreamEvent::OpenCompleted, StreamEvent::BytesAvailable,
                                                StreamEvent::EndEncountered}));
    ASSERT_EQ(body.size(), std::size_t(8 << 20));
    for (std::size_t i = 0; i < body.size(); i += 65537)
        ASSERT_EQ(std::uint8_t(body[i]), update_server::fileByte("big.bin", i)) << i;
    EXPECT_EQ(stream->responseHeader()->statusCode, 200);
    EXPECT_EQ(stream->responseHeader()->field("content-LENGTH"), std::to_string(8 << 20));
    EXPECT_EQ(stream->error(), net::StreamError{});
}

TEST_F(StreamTest, ReaderThatStopsReadingStillSeesTheEnd) {
    // A client that reads only now and then: the stream must come back to it without more
    // network events once it has held the network back.
    std::size_t got = 0;
    bool ended = false;
    int calls = 0;
    auto stream = open("/firmware/big.bin", [&](HttpReadStream& s, StreamEvent e) {
        if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) ended = true;
        if (e != StreamEvent::BytesAvailable || ++calls % 3 == 0) return;  // skips every third
        std::uint8_t buf[8192];
        long n = s.read(buf, sizeof buf);
        if (n > 0) got += std::size_t(n);
    });
    ASSERT_TRUE(stream);
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_EQ(got, std::size_t(8 << 20));
}

TEST_F(StreamTest, ClientMayDestroyTheStreamInsideItsCallback) {
    std::unique_ptr<HttpReadStream> stream;
    int bytesEvents = 0;
    stream = open("/firmware/big.bin", [&](HttpReadStream& s, StreamEvent e) {
        if (e != StreamEvent::BytesAvailable) return;
        std::uint8_t buf[100];
        s.read(buf, sizeof buf);
        ++bytesEvents;
        stream.reset();
    });
    ASSERT_TRUE(stream);
    ASSERT_TRUE(runUntil([&] { return !stream; }));
    // A few more turns: nothing may reach the gone stream or its client.
    for (int i = 0; i < 5; ++i) core::RunLoop::current().runMode(core::RunLoopMode::Default, std::chrono::milliseconds(5));
    EXPECT_EQ(bytesEvents, 1);
}

TEST_F(StreamTest, FailuresAndRedirects) {
    struct Case {
        std::string path;
        StreamEvent last;
        int status;
    } cases[] = {
        {"/no-answer", StreamEvent::ErrorOccurred, 0},
        {"/redirect?to=/status/304", StreamEvent::EndEncountered, 304},
        {"/status/500", StreamEvent::EndEncountered, 500},
    };
    for (const auto& c : cases) {
        std::optional<StreamEvent> last;
        auto stream = open(c.path, [&](HttpReadStream& s, StreamEvent e) {
            std::uint8_t buf[8192];
            if (e == StreamEvent::BytesAvailable) s.read(buf, sizeof buf);
            if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) last = e;
        });
        ASSERT_TRUE(stream) << c.path;
        ASSERT_TRUE(runUntil([&] { return last.has_value(); })) << c.path;
        EXPECT_EQ(*last, c.last) << c.path;
        auto header = stream->responseHeader();
        EXPECT_EQ(header ? header->statusCode : 0, c.status) << c.path;
        EXPECT_EQ(stream->error().error != 0, c.last == StreamEvent::ErrorOccurred) << c.path;
    }
    EXPECT_FALSE(HttpReadStream::create({"ftp://127.0.0.1/x", "GET", {}, {}}));
    EXPECT_FALSE(HttpReadStream::create({"not a url", "GET", {}, {}}));
}

// A lowest rate of 1000 bytes in any second: a file that keeps above it arrives, whether it comes
// steadily or in bursts; one that stays below it fails within a turn of the second's end, in
// bursts that would average above the rate as well as in a trickle.
TEST(StreamLowestRate, FewerBytesThanTheRateInAnyWindowEndTheTransfer) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kWindow = std::chrono::seconds(1);
    struct Case {
        const char* name;
        std::size_t bytes;
        std::chrono::milliseconds pause;
        bool arrives;
    };
    const Case cases[] = {
        {"steady above", 200, std::chrono::milliseconds(50), true},
        {"bursts above", 1500, std::chrono::milliseconds(400), true},
        {"bursts averaging above, with a second short", 2500, std::chrono::milliseconds(1500), false},
        {"a trickle", 10, std::chrono::milliseconds(100), false},
    };
    update_server::Options options;
    options.fileSize = 4500;
    options.scenario = update_server::Scenario::Drip;
    update_server::Server server(options);
    ASSERT_TRUE(server.start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setDrip(c.bytes, c.pause);
        auto stream = HttpReadStream::create({server.baseURL() + "/firmware/slow.bin", "GET", {}, {}});
        ASSERT_TRUE(stream);
        stream->setLowestRate(1000, kWindow);
        std::size_t got = 0;
        std::optional<StreamEvent> last;
        stream->setClient(HttpReadStream::kAllEvents, [&](HttpReadStream& s, StreamEvent e) {
            std::uint8_t buf[8192];
            if (e == StreamEvent::BytesAvailable)
                if (long n = s.read(buf, sizeof buf); n > 0) got += std::size_t(n);
            if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) last = e;
        });
        const auto start = Clock::now();
        ASSERT_TRUE(stream->scheduleAndOpen(core::RunLoop::current(), core::kCommonModes));
        while (!last && Clock::now() - start < std::chrono::seconds(20)) {
            core::ReleasePool pool;
            core::RunLoop::current().runMode(core::RunLoopMode::Default, std::chrono::milliseconds(10), true);
        }
        const auto took = Clock::now() - start;
        ASSERT_TRUE(last);
        if (c.arrives) {
            EXPECT_EQ(*last, StreamEvent::EndEncountered);
            EXPECT_EQ(got, options.fileSize);
        } else {
            EXPECT_EQ(*last, StreamEvent::ErrorOccurred);
            EXPECT_EQ(stream->error(), (net::StreamError{net::kStreamErrorDomainTransfer, CURLE_OPERATION_TIMEDOUT}));
            EXPECT_LT(got, options.fileSize);
            EXPECT_GE(took, kWindow);
            EXPECT_LT(took, kWindow + std::chrono::milliseconds(500));
        }
    }
}
