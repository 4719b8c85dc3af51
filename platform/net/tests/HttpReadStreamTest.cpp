#include <gtest/gtest.h>

#include <chrono>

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
