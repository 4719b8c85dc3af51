/*
 * Runs XKNet transfers against a local test server and compares what the object reports afterwards
 * (status code, error, flags, body, download file) with what the server logged. Synchronous
 * transfers go through get() or the download calls; asynchronous ones are started and then pumped
 * with runUntil until the object says it has ended. The server's log grows across the transfers of
 * a test, so tests that count requests either clear it before each case or count on from the
 * earlier entries. Several tests reuse one object on purpose, to separate what a new transfer
 * resets from what stays until the caller changes it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "NetFixture.h"
#include "core/ReleasePool.h"

using update_server::Scenario;

namespace {

// The caller keeps the object, so after an empty result it can still ask for the code, the error
// and the flags that explain it.
std::optional<core::Data> get(XKNet& net, const std::string& address) {
    return net.downloadSync_withoutProgress(address);
}

}  // namespace

TEST_F(NetTest, AddressWithoutSchemeGetsHttpInFront) {
    std::string hostAndPath = "127.0.0.1:" + std::to_string(server_->port()) + "/status/200";
    struct Case {
        std::string address;
        bool reachesServer;
    } cases[] = {
        {hostAndPath, true},
        {"http://" + hostAndPath, true},
        {"HTTP://" + hostAndPath, false},   // "http://HTTP://…" names no host of ours
        {"ftp://" + hostAndPath, false},    // "http://ftp://…" likewise
        {"httpx://" + hostAndPath, false},  // begins with "http", so it is left as it is
    };
    for (const auto& c : cases) {
        // The server outlives the cases, so without this the request of an earlier case would
        // count for a later one.
        server_->clearLog();
        auto net = XKNet::create();
        net->setTimeout(5);
        auto body = get(*net, c.address);
        EXPECT_EQ(body.has_value(), c.reachesServer) << c.address;
        // The missing body alone would not do: a server that was reached and answered with a
        // failure gives none either. The empty log shows that no request arrived.
        EXPECT_EQ(server_->requestLog().size(), c.reachesServer ? 1u : 0u) << c.address;
    }
}

// The status decides whether the caller gets a body, and a rejected status still leaves its code
// readable: "/status/400" gives no body but reports 400. Code 0 is kept for a transfer that
// received no header.
TEST_F(NetTest, StatusRule) {
    struct Case {
        std::string path;
        int code;
        bool body;
    } cases[] = {
        {"/status/200", 200, true},
        {"/status/304", 304, true},  // 3xx passes
        {"/status/400", 400, false},
        {"/status/500", 500, false},
        {"/no-answer", 0, false},    // no header at all
        {"/nowhere", 404, false},
    };
    for (const auto& c : cases) {
        auto net = XKNet::create();
        auto body = get(*net, url(c.path));
        EXPECT_EQ(net->responseCode(), c.code) << c.path;
        EXPECT_EQ(body.has_value(), c.body) << c.path;
        // Code 0 is left out here; the file of a transfer without a header is checked in the next
        // test.
        if (!c.body && net->responseCode() != 0) {
            // A failed status takes the download file with it.
            EXPECT_FALSE(std::filesystem::exists(net->responseDataFilePath())) << c.path;
        }
    }
    // One object makes both transfers, so the good one has to supply its own status line and body
    // after one that had neither.
    auto net = XKNet::create();
    get(*net, url("/no-answer"));
    EXPECT_NE(net->readStreamRefError().error, 0);
    get(*net, url("/status/200"));
    EXPECT_EQ(net->responseStatusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(text(net->responseBody()), "status 200");
}

// A transfer that ends before any header has no status code, whatever the transfer before it on
// the same object answered; so its download file goes, as that of any failed status does.
TEST_F(NetTest, AFailureBeforeAnyHeaderKeepsNeitherTheLastCodeNorItsFile) {
    // A port that nobody listens on any more.
    int port = 0;
    {
        // This socket is bound but never put into listening. Binding reserves a port that no other
        // program holds, and once the socket is closed a connection to that port is refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The braces zero the structure, so the port is 0 and the kernel picks a free one during
        // bind.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The chosen port is known only after bind, and it comes back in network byte order, hence
        // the ntohs below.
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    struct Case {
        const char* what;
        std::string address;
    } cases[] = {
        {"the server hangs up before its header", url("/no-answer")},
        {"the connection is refused", "http://127.0.0.1:" + std::to_string(port) + "/status/200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = XKNet::create();
        // The good transfer puts a 200 and a download file in place first. On a fresh object the
        // checks for code 0 and for no file could pass without anything having been cleared.
        ASSERT_TRUE(get(*net, url("/status/200")));
        ASSERT_EQ(net->responseCode(), 200);
        EXPECT_FALSE(get(*net, c.address));
        EXPECT_EQ(net->responseCode(), 0);
        EXPECT_NE(net->readStreamRefError().error, 0);
        EXPECT_FALSE(std::filesystem::exists(net->responseDataFilePath()));
    }
}

// A 1xx status is interim in HTTP, and a final header has to follow it. When none does, the caller
// gets no body, yet the transfer must still end; the five-second time-out bounds the wait if the
// connection just goes quiet.
TEST_F(NetTest, InformationalStatusIsNoAnswer) {
    auto net = XKNet::create();
    net->setTimeout(5);
    auto body = get(*net, url("/status/199"));
    EXPECT_FALSE(body.has_value());
    EXPECT_TRUE(net->isTerminateDownload());
}

// Fields and body are passed to both requests, but only the POST may carry them. The second half
// proves that the same arguments do reach the server when the method allows it, so their absence
// from the GET is the method's doing.
TEST_F(NetTest, GetSendsNeitherHeaderFieldsNorBody) {
    auto net = XKNet::create();
    core::Dictionary fields{{"X-Probe", "1"}};
    core::Data body{'a', 'b'};
    net->sendRequestMessageHTTP(url("/echo"), "GET", &fields, &body);
    net->waitUntilTerminateWithoutProgressWindow();
    auto log = server_->requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_FALSE(log[0].header("X-Probe"));
    EXPECT_TRUE(log[0].body.empty());

    // The log is not cleared in between, so this request is entry 1 and the GET stays entry 0.
    net->sendRequestMessageHTTP(url("/echo"), "POST", &fields, &body);
    net->waitUntilTerminateWithoutProgressWindow();
    log = server_->requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].header("X-Probe"), "1");
    EXPECT_EQ(log[1].body, "ab");
    // An Expect field would have the client hold back its body until the server sends an interim
    // answer.
    EXPECT_FALSE(log[1].header("Expect"));
}

TEST_F(NetTest, RedirectIsFollowedAndAddresslessRequestReusesTheLastURL) {
    auto net = XKNet::create();
    auto body = get(*net, url("/redirect?to=/detail/9.html"));
    EXPECT_EQ(net->responseCode(), 200);
    EXPECT_NE(text(body).find("<h1>9.html</h1>"), std::string::npos);

    // Without an address the object goes back to the URL that was asked for, not to the one the
    // redirect led to. Entries 0 and 1 are the first redirect and its target, so entry 2 must be
    // the redirect again.
    net->sendRequestMessageHTTP(std::nullopt, "GET", nullptr, nullptr);
    net->waitUntilTerminateWithoutProgressWindow();
    auto log = server_->requestLog();
    ASSERT_EQ(log.size(), 4u);  // the redirect and its target, twice
    EXPECT_EQ(log[2].target, "/redirect?to=/detail/9.html");
    EXPECT_EQ(net->responseCode(), 200);
}

TEST_F(NetTest, FilesArriveWhole) {
    auto net = XKNet::create();
    auto body = get(*net, url("/firmware/1234_E_1300.bin"));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), 50'000u);
    // Steps of 4999 give eleven samples, from byte 0 to byte 49990, the last one nine bytes before
    // the end. Each expected byte depends on its position, so shifted data is noticed as well as
    // missing data.
    for (std::size_t i = 0; i < body->size(); i += 4999)
        ASSERT_EQ((*body)[i], update_server::fileByte("1234_E_1300.bin", i));
    EXPECT_EQ(net->responseContentLength(), 50'000);
    EXPECT_EQ(net->responseByteRead(), 50'000);
    EXPECT_FALSE(net->isResponseIncomplete());

    // The same object and path, but now the answer breaks off. Here the caller gets no body at
    // all, unlike after an idle time-out, where the part that came is handed over.
    server_->setScenario(Scenario::Truncated);
    EXPECT_FALSE(get(*net, url("/firmware/1234_E_1300.bin")));
    EXPECT_TRUE(net->isResponseIncomplete());
    EXPECT_NE(net->readStreamRefError().error, 0);
}

// Having a body does not mean having all of it. Ten of the hundred promised bytes come, the idle
// second ends the transfer, and the caller receives those ten with code 200. Whoever needs a whole
// body must also ask isResponseIncomplete.
TEST_F(NetTest, StallAfterHeaderTimesOutWithThePartialBody) {
    auto net = XKNet::create();
    net->setTimeout(1);
    auto body = get(*net, url("/stall-after-header?length=100&sent=10"));
    EXPECT_TRUE(net->timeoutOccur());
    EXPECT_TRUE(net->isResponseIncomplete());
    EXPECT_EQ(net->responseCode(), 200);
    EXPECT_EQ(text(body), "xxxxxxxxxx");  // the status rule still passes

    // The flag stays through the next, good transfer until it is cleared.
    net->setTimeout(5);
    EXPECT_TRUE(get(*net, url("/status/200")));
    EXPECT_TRUE(net->timeoutOccur());
    // Unlike the time-out flag, the incomplete mark describes one transfer only, so the good one
    // starts without it.
    EXPECT_FALSE(net->isResponseIncomplete());
    net->setTimeoutOccur(false);
    EXPECT_FALSE(net->timeoutOccur());
}

// An object carries one transfer at a time. While the stalled download is under way, each of the
// four ways to start another is turned down, and the refusals must neither end nor replace the
// transfer that is running.
TEST_F(NetTest, BusyObjectRefusesEveryEntryPoint) {
    auto net = XKNet::create();
    net->setTimeout(1);
    core::Data body{'x'};
    EXPECT_TRUE(net->downloadAsync(core::Value(), url("/stall-after-header?length=10&sent=1")));
    EXPECT_TRUE(net->isBusy());
    EXPECT_FALSE(net->downloadSync_withoutProgress(url("/status/200")));
    EXPECT_FALSE(net->uploadSync_withoutProgressRequestBodyRequestHeaderField(url("/status/200"), body, {}));
    EXPECT_FALSE(net->downloadAsync(core::Value(), url("/status/200")));
    EXPECT_FALSE(net->uploadAsync(url("/status/200"), body, {}));
    EXPECT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    EXPECT_FALSE(net->isBusy());
    EXPECT_TRUE(net->timeoutOccur());  // the idle timer ended it
    // Only the first download reached the server; a refused call that had sent its request anyway
    // would show up here.
    EXPECT_EQ(server_->requestLog().size(), 1u);
}

// A start that cannot lead to a transfer still passes through the regular end: the object is
// terminated, no longer busy, has an error set and has posted its notification once. A caller that
// waits for the end therefore needs no separate path for a failed start.
TEST_F(NetTest, FailedStartEndsExactlyOnce) {
    struct Case {
        const char* what;
        std::function<bool(XKNet&)> start;
    } cases[] = {
        {"method other than GET and POST",
         [&](XKNet& n) { n.sendRequestMessageHTTP(url("/status/200"), "PUT", nullptr, nullptr); return true; }},
        {"no address and no earlier one",
         [](XKNet& n) { n.sendRequestMessageHTTP(std::nullopt, "GET", nullptr, nullptr); return true; }},
        {"address the HTTP library refuses", [](XKNet& n) { return n.downloadAsync(core::Value(), "http://[::1"); }},
    };
    for (const auto& c : cases) {
        std::weak_ptr<XKNet> weak;
        auto counter = core::make<TerminateCounter>();
        {
            // Declared before net, so it is destroyed after it. References that are parked in the
            // pool are gone before the weak pointer is asked below.
            core::ReleasePool pool;
            auto net = XKNet::create();
            weak = net;
            // The observer has to be in place before the start, because a failing start posts its
            // notification inside the call. The count is already 1 below, with no pumping in
            // between.
            counter->observe(net);
            EXPECT_TRUE(c.start(*net)) << c.what;  // an asynchronous start still says YES
            EXPECT_TRUE(net->isTerminateDownload()) << c.what;
            EXPECT_FALSE(net->isBusy()) << c.what;
            EXPECT_FALSE(net->timeoutOccur()) << c.what;
            EXPECT_NE(net->readStreamRefError().error, 0) << c.what;
            EXPECT_EQ(counter->count, 1) << c.what;
            // Waiting after the end must not hang: the notification has already been posted and no
            // second one will come.
            net->waitUntilTerminateWithoutProgressWindow();  // returns at once
            net->terminateDownload();                        // a second end changes nothing
            EXPECT_EQ(counter->count, 1) << c.what;
            EXPECT_FALSE(net->responseBody()) << c.what;
        }
        EXPECT_TRUE(weak.expired()) << c.what;  // the hold was given up, once
    }
}

// The caller's only reference goes away while the transfer is running. The object must stay alive
// until its end has been announced, and must then be released.
TEST_F(NetTest, DroppedObjectFinishesItsTransferFirst) {
    auto counter = core::make<TerminateCounter>();
    std::weak_ptr<XKNet> weak;
    bool aliveAtEnd = false;
    // Only the fact that there was a sender is recorded. Holding on to the sender itself could
    // keep the object alive and spoil the check that it expires.
    counter->onPost = [&](const core::Notification& n) { aliveAtEnd = n.sender != nullptr; };
    counter->observe();
    {
        auto net = XKNet::create();
        weak = net;
        ASSERT_TRUE(net->downloadAsync(core::Value(), url("/firmware/a.bin")));
    }
    EXPECT_FALSE(weak.expired());  // held by its own transfer
    // Both conditions are awaited, because the object may give up its hold on itself only after
    // the notification has gone out.
    EXPECT_TRUE(runUntil([&] { return counter->count == 1 && weak.expired(); }));
    EXPECT_TRUE(aliveAtEnd);
}

// The test server plays both the target and the proxy, so each case gets an answer and only the
// form of the request tells the route. A request to an HTTP proxy names the full URL in its
// request line, a direct one only the path. A proxy setting needs both host and port to count, and
// a proxy that is switched off in the defaults also overrules the one from the environment.
TEST_F(NetTest, ProxyPreferencesDecideTheRoute) {
    std::string self = "127.0.0.1:" + std::to_string(server_->port());
    struct Case {
        const char* what;
        net::ProxyPreferences prefs;
        bool viaProxy;
    } cases[] = {
        {"defaults name the proxy", {core::Value(true), core::Value(self), std::nullopt}, true},
        {"host without port", {core::Value(true), core::Value("127.0.0.1"), std::nullopt}, false},
        {"empty host", {core::Value(true), core::Value(":" + std::to_string(server_->port())), std::nullopt}, false},
        {"defaults off", {core::Value(false), core::Value(self), "http://" + self + "/"}, false},
        {"environment", {std::nullopt, std::nullopt, "http://" + self + "/"}, true},
    };
    for (const auto& c : cases) {
        net::setProxyPreferenceReader([&] { return c.prefs; });
        server_->clearLog();
        auto net = XKNet::create();
        EXPECT_TRUE(get(*net, url("/status/200"))) << c.what;
        auto log = server_->requestLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].absoluteTarget, c.viaProxy) << c.what;
    }
}

TEST_F(NetTest, TemporaryFilesArePrivate) {
    auto net = XKNet::create();
    ASSERT_TRUE(get(*net, url("/status/200")));
    struct stat st {};
    ASSERT_EQ(::stat(net->responseDataFilePath().c_str(), &st), 0);
    // The mask leaves only the permission bits; st_mode holds the file type as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::path(net->responseDataFilePath()).parent_path(), privateFolder());
    char expected[64];
    // The name contains the object's own address in hexadecimal, so two objects that live at the
    // same time do not write to the same file.
    std::snprintf(expected, sizeof expected, "XKNet.%lx.download.html",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(net.get())));
    EXPECT_EQ(std::filesystem::path(net->responseDataFilePath()).filename(), expected);
    ASSERT_EQ(::stat(privateFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto folder = net->getTemporalyFolderPath();
    ASSERT_TRUE(folder);
    EXPECT_EQ(std::filesystem::path(*folder).filename(), "ZORVANEPivotCameraPreTemplate");
    ASSERT_EQ(::stat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto app = net->getApplicationPath();
    ASSERT_TRUE(app);
    EXPECT_EQ(net->getApplicationPath(), app);  // existing or just made, the same path

    // The path is copied now, because the object can no longer be asked once it is released.
    std::string file = net->responseDataFilePath();
    net.reset();
    // Dropping the pointer may not be enough, as the outermost pool can still hold a reference.
    // The files go only when the object itself does.
    core::drainOutermostPool();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(*folder));
    EXPECT_FALSE(std::filesystem::exists(*app));
}

TEST_F(NetTest, LargeBodiesEqualTheirDownloadFile) {
    // Larger than one write to the file, and not a whole number of reads.
    update_server::Options options;
    // That is 3,145,728 + 4,097 = 3,149,825 bytes. The size belongs to the server's options, so
    // this test starts a server of its own.
    options.fileSize = (3u << 20) + 4097;
    update_server::Server large(options);
    ASSERT_TRUE(large.start());
    const std::string address = large.baseURL() + "/firmware/1234_E_1300.bin";
    auto fileBytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return core::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The assertions in here leave only this lambda when they fail, so the remaining ways of
    // downloading are still tried.
    auto expectWhole = [&](const std::optional<core::Data>& body, XKNet& net, const char* what) {
        ASSERT_TRUE(body) << what;
        ASSERT_EQ(body->size(), options.fileSize) << what;
        // The step is no power of two, so the samples fall at shifting offsets within the blocks
        // of a buffered read instead of hitting the same spot each time. The 49 samples check the
        // contents, and the comparison with the file below covers each byte.
        for (std::size_t i = 0; i < body->size(); i += 65521)
            ASSERT_EQ((*body)[i], update_server::fileByte("1234_E_1300.bin", i)) << what << " at " << i;
        EXPECT_TRUE(*body == fileBytes(net.responseDataFilePath())) << what;
        // Asked again, the body comes from the file.
        EXPECT_TRUE(net.responseBody() == body) << what;
    };
    {
        auto net = XKNet::create();
        expectWhole(net->downloadSync_withoutProgress(address), *net, "without progress");
        // A smaller body after a large one on the same object.
        EXPECT_EQ(text(net->downloadSync_withoutProgress(url("/status/200"))), "status 200");
    }
    {
        auto net = XKNet::create();
        expectWhole(net->downloadSync_withoutProgressSession(address, [] { return XKNet::kRunContinuesResponse; }),
                    *net, "in a session");
    }
    {
        auto net = XKNet::create();
        net->setProgressByContentOfLenght(false);
        ASSERT_TRUE(net->downloadAsync(core::Value(), address));
        ASSERT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
        expectWhole(net->responseBody(), *net, "asynchronous");
    }
}

// What one transfer found out is gone when the next one starts: after a transfer that ended
// badly, a good one on the same object reports just what it reports on a fresh object.
TEST_F(NetTest, ATransferStartsWithNoneOfTheLastOnesFindings) {
    // Comparison is defaulted, so a field added here is compared without further work. The
    // time-out flag is left out on purpose: it survives into the next transfer until the caller
    // clears it, and would make the timed-out case differ from a fresh object.
    struct Findings {
        std::optional<core::Data> body;
        int code;
        std::int64_t length;
        std::string type;
        net::StreamError error;
        bool incomplete, refused, local, cancelled, terminated;
        bool operator==(const Findings&) const = default;
    };
    // The body comes in as an argument, so the transfer is complete before the first of these
    // getters is called.
    auto findings = [](XKNet& net, std::optional<core::Data> body) {
        return Findings{std::move(body),           net.responseCode(),      net.responseContentLength(),
                        net.responseContentType(), net.readStreamRefError(), net.isResponseIncomplete(),
                        net.isResponseRefused(),   net.isLocalFailure(),    net.isCancelDownload(),
                        net.isTerminateDownload()};
    };
    const std::string good = url("/status/200?type=text/xml");
    auto fresh = XKNet::create();
    const Findings expected = findings(*fresh, get(*fresh, good));
    ASSERT_EQ(expected.code, 200);

    struct Case {
        const char* what;
        std::function<void(XKNet&)> set;     // the settings of the bad transfer
        std::string path;
        std::function<bool(const XKNet&)> left;  // what the bad transfer leaves behind
    } cases[] = {
        {"refused past the body limit", [](XKNet& n) { n.setBodyLimit(10); }, "/firmware/1234_E_1300.bin",
         [](const XKNet& n) { return n.isResponseRefused() && n.readStreamRefError().error == EFBIG; }},
        {"timed out after its header", [](XKNet& n) { n.setTimeout(1); }, "/stall-after-header?length=100&sent=10",
         [](const XKNet& n) { return n.isResponseIncomplete() && n.responseContentLength() == 100; }},
        {"answered 404 with a type of its own", nullptr, "/status/404?type=text/html",
         [](const XKNet& n) { return n.responseCode() == 404 && n.responseContentType() == "text/html"; }},
        {"truncated", [this](XKNet&) { server_->setScenario(Scenario::Truncated); }, "/firmware/1234_E_1300.bin",
         [](const XKNet& n) { return n.isResponseIncomplete() && n.readStreamRefError().error != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = XKNet::create();
        // One case has no settings of its own, and calling an empty std::function would throw.
        if (c.set) c.set(*net);
        (void)get(*net, url(c.path));
        // Makes sure that the bad transfer really left something to clear; otherwise the
        // comparison at the end could pass without proving anything.
        ASSERT_TRUE(c.left(*net));
        // Limit and time-out are settings, not findings: they stay on the object across transfers,
        // so the test puts them back to their defaults itself.
        net->setBodyLimit(XKNet::kDefaultBodyLimit);
        net->setTimeout(XKNet::kDefaultTimeoutSeconds);
        server_->setScenario(Scenario::NewFirmware);
        EXPECT_TRUE(findings(*net, get(*net, good)) == expected);
    }
}
