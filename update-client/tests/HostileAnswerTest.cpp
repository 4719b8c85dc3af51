// The client against a server that plays foul: answers nested without end, with endless or
// oversized bodies, dripped a byte at a time, with endless headers. Each must end in no answer,
// soon, with the spooled body gone; downloads keep their own rules (idle time-out, expected size).
#include <gtest/gtest.h>

#include <filesystem>

#include "HookGuard.h"
#include "HostileServer.h"
#include "NetFixture.h"
#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/ProgressWindowController.h"
#include "XKNet/XKNetXMLRequest.h"

using core::Dictionary;
using core::Value;
using Answer = HostileServer::Answer;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string okHead(std::optional<std::uint64_t> length) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
    if (length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
    return head;
}

Answer sized(std::string body) {
    Answer a;
    a.head = okHead(body.size());
    a.body = std::move(body);
    return a;
}

Value request() { return Value(Dictionary{{"banner_demand", Value(Dictionary{{"time", "1"}})}}); }

const std::string kSmallAnswer =
    kDecl + "<errors><error_info><error_code>E100</error_code></error_info></errors>";

}  // namespace

class HostileAnswerTest : public NetTest {};

TEST_F(HostileAnswerTest, ExchangeEndsWithoutAnAnswer) {
    struct Case {
        const char* what;
        Answer answer;
        bool refused;   // stopped by the size cap, its file removed
        bool timedOut;  // stopped by the exchange's overall limit
    } cases[] = {
        {"nested far deeper than any answer",
         sized(kDecl + repeated("<a>", 300'000) + repeated("</a>", 300'000)), false, false},
        {"endless body", Answer{okHead(std::nullopt), repeated("<a>", 20'000), true}, true, false},
        {"announced above the cap",
         sized(kDecl + "<r>" + std::string(XKNetXMLRequest::kMaxAnswerBytes, 'x') + "</r>"), true, false},
        {"above the cap without an announcement",
         Answer{okHead(std::nullopt), kDecl + "<r>" + std::string(XKNetXMLRequest::kMaxAnswerBytes, 'x') + "</r>"},
         true, false},
        {"dripped below the idle time-out", [] {
             Answer a = sized(kSmallAnswer);
             a.drip = std::chrono::milliseconds(100);
             return a;
         }(), false, true},
    };
    for (auto& c : cases) {
        HostileServer hostile(c.answer);
        ASSERT_TRUE(hostile.listening());
        auto net = XKNetXMLRequest::create();
        net->setTimeout(1);
        Value answer = net->SendRequestSync_withoutProgressRequestDictionary(hostile.url(), request());
        EXPECT_TRUE(answer.isNull()) << c.what;
        EXPECT_EQ(net->isResponseRefused(), c.refused) << c.what;
        EXPECT_EQ(net->timeoutOccur(), c.timedOut) << c.what;
        if (c.timedOut) {
            EXPECT_FALSE(hostile.finishedAnAnswer()) << c.what;  // cut off, not waited out
        }
        if (c.refused) {
            EXPECT_EQ(net->readStreamRefError(), (net::StreamError{net::kStreamErrorDomainPOSIX, EFBIG})) << c.what;
            EXPECT_FALSE(std::filesystem::exists(net->responseDataFilePath())) << c.what;
            EXPECT_LT(hostile.sent(), 4 * XKNetXMLRequest::kMaxAnswerBytes) << c.what;
        }
        // The exchange's limits were its own: the object's settings are as they were.
        EXPECT_EQ(net->bodyLimit(), XKNet::kDefaultBodyLimit) << c.what;
        EXPECT_FALSE(net->transferDeadline()) << c.what;
    }
}

TEST_F(HostileAnswerTest, EndlessHeaderFailsTheTransfer) {
    Answer endless;
    endless.head = okHead(std::nullopt);
    endless.endlessHeader = true;
    HostileServer hostile(endless);
    auto net = XKNetXMLRequest::create();
    net->setTimeout(5);
    EXPECT_TRUE(net->SendRequestSync_withoutProgressRequestDictionary(hostile.url(), request()).isNull());
    EXPECT_NE(net->readStreamRefError().error, 0);
    EXPECT_LT(hostile.sent(), std::uint64_t(4) << 20);
}

TEST_F(HostileAnswerTest, WideAnswerReadsWhole) {
    constexpr std::size_t count = 100'000;
    HostileServer hostile(sized(kDecl + "<contents_result><contents>" + repeated("<contents_info/>", count) +
                                "</contents></contents_result>"));
    auto net = XKNetXMLRequest::create();
    net->setTimeout(5);
    Value answer = net->SendRequestSync_withoutProgressRequestDictionary(hostile.url(), request());
    const core::Array* items = answer["contents_result"]["contents"]["contents_info"].array();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), count);
}

TEST_F(HostileAnswerTest, WellFormedDripStillCountsAsAnAnswerWithinTheLimit) {
    // The overall limit is twice the idle time-out: a slow answer that ends within it counts.
    Answer slow = sized(kSmallAnswer);
    slow.drip = std::chrono::milliseconds(1);
    HostileServer hostile(slow);
    auto net = XKNetXMLRequest::create();
    net->setTimeout(5);
    Value answer = net->SendRequestSync_withoutProgressRequestDictionary(hostile.url(), request());
    EXPECT_EQ(CXMLDictionaryConvertor::errorCode(answer), Value("E100"));
    EXPECT_EQ(XKNetXMLRequest::attemptDeadline(5), std::chrono::seconds(10));
}

TEST_F(HostileAnswerTest, DownloadStopsAtTheExpectedOrTheLimit) {
    std::string thousand(1000, 'b');
    struct Case {
        const char* what;
        Answer answer;
        std::optional<std::uint64_t> expected;
        std::uint64_t limit;
        bool refused;
    } cases[] = {
        {"announced above what is expected", sized(thousand), 100, XKNet::kDefaultBodyLimit, true},
        {"brings more than expected", Answer{okHead(std::nullopt), thousand}, 100, XKNet::kDefaultBodyLimit, true},
        {"exactly what is expected", sized(thousand), 1000, 10, false},
        {"endless, without an expectation", Answer{okHead(std::nullopt), thousand, true}, std::nullopt, 1 << 20,
         true},
        {"within the limit", Answer{okHead(std::nullopt), thousand}, std::nullopt, 1000, false},
    };
    for (auto& c : cases) {
        HostileServer hostile(c.answer);
        auto net = XKNet::create();
        net->setTimeout(5);
        net->setExpectedBodyLength(c.expected);
        net->setBodyLimit(c.limit);
        std::optional<core::Data> body = net->downloadSync_withoutProgress(hostile.url("/f.bin"));
        EXPECT_EQ(net->isResponseRefused(), c.refused) << c.what;
        EXPECT_EQ(!body, c.refused) << c.what;
        EXPECT_EQ(std::filesystem::exists(net->responseDataFilePath()), !c.refused) << c.what;
        if (body) {
            EXPECT_EQ(body->size(), thousand.size()) << c.what;
        }
        if (c.refused) {
            EXPECT_LT(hostile.sent(), std::uint64_t(8) << 20) << c.what;
        }
    }
}

TEST_F(HostileAnswerTest, DownloadKeepsItsIdleTimeoutAndNoOverallLimit) {
    // Twenty bytes over about two seconds against a one-second idle time-out: a download is
    // only ever ended by silence (or its cancel), not by its length in time.
    Answer slow = sized(std::string(20, 'd'));
    slow.drip = std::chrono::milliseconds(100);
    HostileServer hostile(slow);
    auto net = XKNet::create();
    net->setTimeout(1);
    std::optional<core::Data> body = net->downloadSync_withoutProgress(hostile.url("/f.bin"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), 20u);
    EXPECT_FALSE(net->timeoutOccur());
}

TEST_F(HostileAnswerTest, CountsPassTwoGibibytes) {
    constexpr std::uint64_t announced = 5ull << 30;
    Answer huge{okHead(announced), std::string(1000, 'h')};
    HostileServer hostile(huge);
    auto net = XKNet::create();
    net->setTimeout(5);
    net->setBodyLimit(8ull << 30);
    EXPECT_FALSE(net->downloadSync_withoutProgress(hostile.url("/f.bin")));
    EXPECT_EQ(net->responseContentLength(), std::int64_t(announced));
    EXPECT_TRUE(net->isResponseIncomplete());

    auto counting = XKNet::create();
    counting->updateProgressWindow(std::int64_t(3) << 30);
    counting->updateProgressWindow(std::int64_t(3) << 30);
    EXPECT_EQ(counting->responseByteRead(), std::int64_t(6) << 30);
}

namespace {

// A window whose session always continues, so that a windowed wait runs until the transfer ends.
class QuietWindow : public ProgressWindowController {
public:
    void showWindow(bool) override {}
    int runModalSessionOnce() override { return XKNet::kRunContinuesResponse; }
};

}  // namespace

TEST_F(HostileAnswerTest, MultiFileDownloadWritesNoIncompleteFile) {
    std::filesystem::path whole = root_ / "whole.bin", cut = root_ / "cut.bin";
    // The multi-file download makes its own object; its window is where the test reaches it.
    HookGuard factory(&XKNet::setProgressWindowFactory, XKNet::ProgressWindowFactory([](XKNet& n) {
                          n.setTimeout(1);
                          return core::make<QuietWindow>();
                      }));
    core::Array items{Value(Dictionary{{"url", url("/firmware/a.bin")}, {"path", whole.string()}}),
                      Value(Dictionary{{"url", url("/stall-after-header?length=100&sent=10")},
                                       {"path", cut.string()}})};
    EXPECT_EQ(XKNet::downloadSyncMultiFileHideProgress(items, true), 1);
    EXPECT_EQ(std::filesystem::file_size(whole), 50'000u);
    EXPECT_FALSE(std::filesystem::exists(cut));
}

// A deliberate difference: a synchronous call that returns while its transfer still runs (here:
// no window to wait in) leaves the download file alone, even for a transfer about to fail; it is
// judged when the transfer ends, not before.
TEST_F(HostileAnswerTest, DownloadFileIsKeptWhileTheTransferRuns) {
    HookGuard factory(&XKNet::setProgressWindowFactory, XKNet::ProgressWindowFactory());
    auto net = XKNet::create();
    net->setTimeout(5);
    EXPECT_FALSE(net->downloadSync(url("/status/500")));
    EXPECT_TRUE(net->isBusy());
    EXPECT_TRUE(std::filesystem::exists(net->responseDataFilePath()));
    EXPECT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    EXPECT_EQ(net->responseCode(), 500);
    EXPECT_FALSE(net->responseBody());
}
