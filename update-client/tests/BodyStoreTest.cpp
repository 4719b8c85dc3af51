// Where a body goes: the download file, whose every failure fails the transfer as this computer's
// own, or memory alone, which needs no folder at all.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "XKNet/XKNetXMLRequest.h"

namespace {

// Files of the process may grow to `bytes` and no further while the guard lives: a write past it
// fails with EFBIG, as a write to a full disk fails with ENOSPC. Only regular files are limited.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Past the limit the kernel also sends SIGXFSZ, which would end the test program.
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = previous_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

std::vector<std::string> downloadFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
        if (e.path().filename().string().find(".download.") != std::string::npos)
            names.push_back(e.path().filename().string());
    return names;
}

bool wholeFile(const std::optional<core::Data>& body, std::size_t size, const char* name) {
    if (!body || body->size() != size) return false;
    for (std::size_t i = 0; i < size; ++i)
        if ((*body)[i] != update_server::fileByte(name, i)) return false;
    return true;
}

}  // namespace

class BodyStoreTest : public NetTest {
protected:
    // A file of several writes' worth, so that a write fails in the middle of the transfer.
    void SetUp() override {
        NetTest::SetUp();
        update_server::Options options;
        options.fileSize = kLarge;
        large_ = std::make_unique<update_server::Server>(options);
        ASSERT_TRUE(large_->start());
    }
    void TearDown() override {
        large_.reset();
        NetTest::TearDown();
    }
    std::string largeURL() const { return large_->baseURL() + "/firmware/large.bin"; }

    static constexpr std::size_t kLarge = (5u << 20) + 123;
    std::unique_ptr<update_server::Server> large_;
};

TEST_F(BodyStoreTest, InMemoryNoFileIsMadeAndTheBodyIsHandedOver) {
    auto net = XKNet::create();
    net->setKeepsBodyInMemory(true);
    std::optional<core::Data> body = net->downloadSync_withoutProgress(largeURL());
    EXPECT_TRUE(wholeFile(body, kLarge, "large.bin"));
    EXPECT_TRUE(net->responseDataFilePath().empty());
    EXPECT_EQ(downloadFiles(privateFolder()), std::vector<std::string>{});
    // The one copy went to the caller.
    EXPECT_FALSE(net->responseBody());

    // Asynchronously the body waits in the object, and responseBody() answers a copy of it.
    ASSERT_TRUE(net->downloadAsync(core::Value(), url("/firmware/a.bin")));
    EXPECT_FALSE(net->responseBody());  // not before the transfer has ended
    ASSERT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    EXPECT_TRUE(wholeFile(net->responseBody(), 50'000, "a.bin"));
    EXPECT_TRUE(wholeFile(net->responseBody(), 50'000, "a.bin"));
}

TEST_F(BodyStoreTest, InMemoryTheLimitsAndTheStatusRuleStillHold) {
    auto net = XKNet::create();
    net->setKeepsBodyInMemory(true);
    net->setExpectedBodyLength(kLarge - 1);
    EXPECT_FALSE(net->downloadSync_withoutProgress(largeURL()));
    EXPECT_TRUE(net->isResponseRefused());
    net->setExpectedBodyLength(std::nullopt);
    net->setBodyLimit(1 << 20);
    EXPECT_FALSE(net->downloadSync_withoutProgress(largeURL()));
    EXPECT_TRUE(net->isResponseRefused());
    net->setBodyLimit(XKNet::kDefaultBodyLimit);
    EXPECT_FALSE(net->downloadSync_withoutProgress(url("/status/404")));
    server_->setScenario(update_server::Scenario::Truncated);
    EXPECT_FALSE(net->downloadSync_withoutProgress(url("/firmware/a.bin")));
    EXPECT_TRUE(net->isResponseIncomplete());
    EXPECT_FALSE(net->isLocalFailure());
}

TEST_F(BodyStoreTest, SwitchedToMemoryTheEarlierDownloadFileGoes) {
    auto net = XKNet::create();
    ASSERT_TRUE(net->downloadSync_withoutProgress(url("/firmware/a.bin")));
    const std::string file = net->responseDataFilePath();
    ASSERT_TRUE(std::filesystem::exists(file));
    net->setKeepsBodyInMemory(true);
    EXPECT_TRUE(wholeFile(net->downloadSync_withoutProgress(url("/firmware/a.bin")), 50'000, "a.bin"));
    EXPECT_FALSE(std::filesystem::exists(file));
    // And back: the file is made again.
    net->setKeepsBodyInMemory(false);
    EXPECT_TRUE(wholeFile(net->downloadSync_withoutProgress(url("/firmware/a.bin")), 50'000, "a.bin"));
    EXPECT_TRUE(std::filesystem::exists(net->responseDataFilePath()));
}

// What the download file holds is read back when asked for: a file that can no longer be read
// whole is no body, not the part that could be read.
TEST_F(BodyStoreTest, ADownloadFileThatDoesNotReadBackWholeIsNoBody) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        bool body;
    } cases[] = {
        {"left alone", [](const std::string&) {}, true},
        {"gone", [](const std::string& file) { std::filesystem::remove(file); }, false},
        // Opened as the file was, but every read of it fails.
        {"a folder in its place",
         [](const std::string& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = XKNet::create();
        ASSERT_TRUE(net->downloadAsync(core::Value(), url("/firmware/a.bin")));
        ASSERT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
        const std::string file = net->responseDataFilePath();
        ASSERT_FALSE(file.empty());
        c.spoil(file);
        const std::optional<core::Data> body = net->responseBody();
        EXPECT_EQ(body.has_value(), c.body);
        EXPECT_EQ(wholeFile(body, 50'000, "a.bin"), c.body);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

TEST_F(BodyStoreTest, AWriteThatFailsPartWayFailsTheTransferInsteadOfAnsweringTheShortFile) {
    const FileSizeLimit limit(3u << 20);
    struct Case {
        const char* what;
        std::function<std::optional<core::Data>(XKNet&)> run;
    } cases[] = {
        {"without progress", [&](XKNet& n) { return n.downloadSync_withoutProgress(largeURL()); }},
        {"in a session",
         [&](XKNet& n) {
             return n.downloadSync_withoutProgressSession(largeURL(), [] { return XKNet::kRunContinuesResponse; });
         }},
        {"asynchronous",
         [&](XKNet& n) -> std::optional<core::Data> {
             n.setProgressByContentOfLenght(false);
             if (!n.downloadAsync(core::Value(), largeURL()) || !runUntil([&] { return n.isTerminateDownload(); }))
                 return core::Data{'?'};
             return n.responseBody();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = XKNet::create();
        net->setTimeout(5);
        EXPECT_FALSE(c.run(*net));
        EXPECT_TRUE(net->isTerminateDownload());
        EXPECT_TRUE(net->isLocalFailure());
        EXPECT_EQ(net->readStreamRefError(), (net::StreamError{net::kStreamErrorDomainPOSIX, EFBIG}));
        EXPECT_FALSE(net->responseBody());
        EXPECT_EQ(downloadFiles(privateFolder()), std::vector<std::string>{});
    }
    // The same transfer in memory has nothing to write.
    auto net = XKNet::create();
    net->setKeepsBodyInMemory(true);
    EXPECT_TRUE(wholeFile(net->downloadSync_withoutProgress(largeURL()), kLarge, "large.bin"));
    EXPECT_FALSE(net->isLocalFailure());
}

TEST_F(BodyStoreTest, ADownloadFileThatCannotBeMadeFailsAtOnceWithoutAsking) {
    struct Case {
        const char* what;
        std::function<void(XKNet&)> spoil;
    } cases[] = {
        // Something else where the object's file belongs.
        {"a folder in the way",
         [&](XKNet& n) {
             char name[64];
             std::snprintf(name, sizeof name, "XKNet.%lx.download.html",
                           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&n)));
             std::filesystem::create_directory(privateFolder() + "/" + name);
         }},
        // No private folder can be made where it belongs.
        {"a file where the private folder goes",
         [&](XKNet&) {
             const std::string folder = privateFolder();
             std::filesystem::remove_all(folder);
             std::ofstream(folder) << "in the way";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->clearLog();
        auto net = XKNet::create();
        c.spoil(*net);
        EXPECT_FALSE(net->downloadSync_withoutProgress(url("/firmware/a.bin")));
        EXPECT_TRUE(net->isLocalFailure());
        EXPECT_EQ(net->readStreamRefError().domain, net::kStreamErrorDomainPOSIX);
        EXPECT_NE(net->readStreamRefError().error, 0);
        EXPECT_FALSE(net->isBusy());
        EXPECT_TRUE(server_->requestLog().empty());
        // In memory, the same object needs no file.
        net->setKeepsBodyInMemory(true);
        EXPECT_TRUE(wholeFile(net->downloadSync_withoutProgress(url("/firmware/a.bin")), 50'000, "a.bin"));
        EXPECT_FALSE(net->isLocalFailure());
        net.reset();
        core::drainOutermostPool();
        std::filesystem::remove_all(root_);
        std::filesystem::create_directory(root_);
    }
}

TEST_F(BodyStoreTest, AnExchangeThatCannotKeepItsAnswerStopsAfterOneAttempt) {
    const FileSizeLimit limit(0);
    auto exchange = XKNetXMLRequest::create();
    const core::Value request(core::Dictionary{{"banner_demand", core::Value(core::Dictionary{{"time", "1"}})}});
    const core::Value answer = exchange->SendRequestSyncURLArrayRequestDictionaryWithProgress(
        {url("/echo"), url("/echo")}, request, false);
    EXPECT_TRUE(answer.isNull());
    EXPECT_TRUE(exchange->isLocalFailure());
    EXPECT_EQ(server_->requestLog().size(), 1u);
}
