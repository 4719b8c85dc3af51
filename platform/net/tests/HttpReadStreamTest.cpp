#include <gtest/gtest.h>

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

#include "update-server/UpdateServer.h"
#include "core/Clock.h"
#include "core/FileDescriptor.h"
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

namespace {

// An HTTP peer on 127.0.0.1 played from the test's own thread: it takes one connection, reads its
// request, and sends what it is told when it is told, nothing in between. `turn` runs one turn of
// the client's loop while the peer waits for the client.
class ScriptedPeer {
public:
    using Turn = std::function<void()>;

    ScriptedPeer() {
        listener_ = core::FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (!listener_ || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_.get(), 1) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    int port() const { return port_; }

    // Takes the client's connection and its request.
    bool accept(const Turn& turn) {
        return within(turn, [&] {
            if (!peer_) peer_ = core::FileDescriptor(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            char buffer[4096];
            while (peer_) {
                const ssize_t n = ::recv(peer_.get(), buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request_.append(buffer, std::size_t(n));
            }
            return request_.find("\r\n\r\n") != std::string::npos;
        });
    }

    // Sends bytes and waits until the client's side has them all (the client's kernel has
    // acknowledged them), turning the client's loop only when `turn` is given: without, the bytes
    // wait in the client's socket unread.
    bool send(std::string_view bytes, const Turn& turn) {
        std::size_t sent = 0;
        return within(turn, [&] {
            while (sent < bytes.size()) {
                const ssize_t n = ::send(peer_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return false;
                sent += std::size_t(n);
            }
            int unacknowledged = 0;
            return ::ioctl(peer_.get(), TIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
        });
    }

private:
    // Until done() answers true, turning the client's loop in between; bounded far above what a
    // loaded machine needs on the loopback.
    static bool within(const Turn& turn, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (turn) turn();
            else std::this_thread::yield();
        }
        return true;
    }

    core::FileDescriptor listener_;
    core::FileDescriptor peer_;
    std::string request_;
    int port_ = 0;
};

// The lowest rate the downloads keep to, judged on the loop's test clock while the peer sends
// exactly when the script says: fewer than 1 KiB in any minute fails the transfer at the moment
// the window falls short, however the bytes before were spread; a peer that keeps above it
// finishes. The window is the oldest arrival still needed, not the latest one; a window held up
// while the stream held the network back for its reader starts anew when the reader reads again;
// and bytes that reached the socket while the loop was held past the deadline count.
TEST(StreamLowestRate, OnTheTestClockTheWindowSlidesOverTheArrivals) {
    using std::chrono::seconds;
    constexpr std::uint64_t kRate = 1024;
    constexpr seconds kWindow{60};
    struct Step {
        int at;             // seconds after the open
        std::size_t bytes;  // sent then
        // The loop does not turn from the send until then (the application was busy): the bytes
        // wait in the socket meanwhile.
        std::optional<int> loopHeldUntil = std::nullopt;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<int> failsAt;  // seconds after the open; none: the body arrives whole
        std::optional<int> readerHeldUntil = std::nullopt;  // the reader reads nothing until then
    };
    const std::size_t kHeldBack = std::size_t(1) << 20;  // what the stream holds for a reader
    const Case cases[] = {
        {"a kibibyte at once, then a byte every 59 s", {{0, 1024}, {59, 1}, {118, 1}, {177, 1}, {236, 1}}, 60},
        {"a byte every 59 s from the start", {{0, 1}, {59, 1}, {118, 1}, {177, 1}}, 60},
        {"two kibibytes, then a minute and a second of nothing", {{0, 2048}, {61, 2048}}, 60},
        {"half a kibibyte every 29 s", {{0, 512}, {29, 512}, {58, 512}, {87, 512}, {116, 512}}, std::nullopt},
        {"a kibibyte that reached the socket while the loop was held past the deadline",
         {{0, 1024}, {50, 1024, 61}, {100, 1024}}, std::nullopt},
        {"held back for a reader that read nothing for a minute and a half",
         {{0, kHeldBack}, {0, 10}, {120, 1014}}, std::nullopt, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<core::TestClock>();
        core::ScopedClock scoped(clock);
        core::RunLoop& loop = core::RunLoop::current();
        ScriptedPeer peer;
        ASSERT_NE(peer.port(), 0);
        std::size_t length = 0;
        for (const Step& s : c.steps) length += s.bytes;

        auto stream = HttpReadStream::create({"http://127.0.0.1:" + std::to_string(peer.port()) + "/f", "GET", {}, {}});
        ASSERT_TRUE(stream);
        stream->setLowestRate(kRate, kWindow);
        const core::TimePoint opened = clock->now();
        std::size_t got = 0;
        std::optional<StreamEvent> last;
        core::TimePoint endedAt{};
        stream->setClient(HttpReadStream::kAllEvents, [&](HttpReadStream& s, StreamEvent e) {
            if (e == StreamEvent::BytesAvailable && (!c.readerHeldUntil || clock->now() >= opened + seconds(*c.readerHeldUntil))) {
                std::uint8_t buffer[8192];
                while (true) {
                    const long n = s.read(buffer, sizeof buffer);
                    if (n <= 0) break;
                    got += std::size_t(n);
                }
            }
            if (e == StreamEvent::EndEncountered || e == StreamEvent::ErrorOccurred) {
                last = e;
                endedAt = clock->now();
            }
        });
        // A turn that does not move the test clock: the bytes that are there are handled now.
        const ScriptedPeer::Turn turn = [&] { loop.runMode(core::RunLoopMode::Default, core::Duration::zero()); };
        // Turns until the loop finds nothing more to do, with the clock standing still.
        const auto settle = [&] {
            for (int idle = 0; idle < 3;)
                idle = loop.runMode(core::RunLoopMode::Default, core::Duration::zero(), true) ==
                               core::RunLoop::RunResult::Handled
                           ? 0
                           : idle + 1;
        };
        ASSERT_TRUE(stream->scheduleAndOpen(loop, core::kCommonModes));
        ASSERT_TRUE(peer.accept(turn));
        ASSERT_TRUE(peer.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n", turn));
        settle();
        for (const Step& s : c.steps) {
            // Time passes as the loop lets it: timers due on the way fire at their moment.
            loop.runMode(core::RunLoopMode::Default, opened + seconds(s.at));
            if (last) break;
            if (s.loopHeldUntil) {
                ASSERT_TRUE(peer.send(std::string(s.bytes, 'x'), nullptr));
                clock->advanceTo(opened + seconds(*s.loopHeldUntil));
            } else {
                ASSERT_TRUE(peer.send(std::string(s.bytes, 'x'), turn));
            }
            settle();
        }
        if (!last) loop.runMode(core::RunLoopMode::Default, clock->now() + 3 * kWindow);
        ASSERT_TRUE(last);
        if (c.failsAt) {
            EXPECT_EQ(*last, StreamEvent::ErrorOccurred);
            EXPECT_EQ(stream->error(), (net::StreamError{net::kStreamErrorDomainTransfer, CURLE_OPERATION_TIMEDOUT}));
            EXPECT_EQ(endedAt - opened, core::Duration(seconds(*c.failsAt)));
        } else {
            EXPECT_EQ(*last, StreamEvent::EndEncountered) << "failed after " << std::chrono::duration_cast<seconds>(endedAt - opened).count() << " s";
            EXPECT_EQ(got, length);
        }
    }
}

}  // namespace
