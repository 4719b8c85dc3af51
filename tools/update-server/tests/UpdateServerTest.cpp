/*
 * Runs the update server inside the test process and talks to it over real HTTP with libcurl. Most
 * tests choose a scenario, send a request through fetch() and check the transport result, the
 * status and the body; answers to a demand are first parsed as XML and reduced to short strings
 * that compare easily. The fixture starts a new server for each of its tests, while tests needing
 * special options build their own. Within a test the scenario stays in force until it is set
 * again, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <set>

#include "core/Owned.h"
#include "update-server/UpdateServer.h"
#include "net/XmlDocument.h"

using update_server::Options;
using update_server::Scenario;
using update_server::Server;

namespace {

// Keeps two outcomes apart: code tells whether the transfer worked, status what the server
// answered. A connection closed without an answer leaves status at 0 and shows only in code,
// whereas a 404 still comes with CURLE_OK.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

// libcurl may call this many times for one body, so it appends. The data has no terminating null,
// and returning any count other than the one received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Sends a POST when postBody is given and a GET otherwise; contentType is a complete header line
// and is used only for a POST. Redirects are reported as they are unless follow is set.
Reply fetch(const std::string& url, const std::string* postBody = nullptr,
            const char* contentType = "Content-type: text/xml", const char* proxy = "",
            bool follow = false) {
    Reply r;
    core::Owned<CURL, curl_easy_cleanup> owned(curl_easy_init());
    CURL* c = owned.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // An empty string switches proxies off, including one named in the environment, which could
    // otherwise catch the requests to the local server.
    curl_easy_setopt(c, CURLOPT_PROXY, proxy);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    // libcurl keeps only a pointer to the list, so its owner is declared outside the if block and
    // lives until the transfer is over.
    core::Owned<curl_slist, curl_slist_free_all> headers;
    if (postBody) {
        headers.reset(curl_slist_append(nullptr, contentType));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // The body is not copied either, and its length is taken up to the first null byte. The
        // caller's string must outlive curl_easy_perform().
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->c_str());
    }
    r.code = curl_easy_perform(c);
    // After followed redirects this is the status of the last answer, so a 302 that leads to a
    // file reads as 200.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    return r;
}

// A demand for a body (product identifier "ZORE1234…", version 1200) and a lens, as the updater
// writes it.
const std::string kDemand =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<firmware_demand>\n\t<hardwares>"
    "\n\t\t<hardware_info>\n\t\t\t<hard_code>ZORE1234AAAAAAAA</hard_code>"
    "\n\t\t\t<firmware_version>00001200</firmware_version>\n\t\t\t<serial_no>42</serial_no>"
    "\n\t\t\t<default_languages>\n\t\t\t\t<code>ENG</code>\n\t\t\t\t<code>ITA</code>"
    "\n\t\t\t</default_languages>\n\t\t</hardware_info>"
    "\n\t\t<hardware_info>\n\t\t\t<hard_code>ZORL5678BBBBBBBB</hard_code>"
    "\n\t\t\t<firmware_version>00000300</firmware_version>\n\t\t\t<serial_no></serial_no>"
    "\n\t\t</hardware_info>\n\t\t<firmup_mode>1</firmup_mode>\n\t</hardwares>"
    "\n\t<revision>0001</revision>\n</firmware_demand>";

struct Offers {
    std::string root;
    std::vector<std::string> firmware;  // "kind version" of each firmware offer
    std::vector<std::string> languages;
    std::string errorCode;
};

// Reduces an answer to what the tests compare. Text that does not parse gives an empty Offers, so
// its empty root then fails a comparison with "firmware_result".
Offers readOffers(const std::string& xml) {
    Offers o;
    auto doc = net::XmlDocument::parse(xml);
    if (!doc) return o;
    o.root = doc->rootElement().name();
    // Gives the text of the first child with this name that has content. A missing and an empty
    // element both come back as an empty string.
    auto text = [](net::XmlNode n, std::string_view name) {
        for (net::XmlNode c = n.firstChild(); c; c = c.nextSibling())
            if (c.name() == name && c.firstChild()) return std::string(c.firstChild().text());
        return std::string();
    };
    for (net::XmlNode c = doc->rootElement().firstChild(); c; c = c.nextSibling()) {
        if (c.name() == "error_info") o.errorCode = text(c, "error_code");
        if (c.name() != "firmwares") continue;
        for (net::XmlNode f = c.firstChild(); f; f = f.nextSibling()) {
            // The exact number of entries is part of the check: an offer with one too few or too
            // many is left out, and the test sees a shorter list than it expects.
            std::size_t entries = f.childCount();
            if (f.name() == "firmware_info" && entries == 13)
                o.firmware.push_back(text(f, "hardware_kind") + " " + text(f, "version"));
            if (f.name() == "additional_info" && entries == 14)
                o.languages.push_back(text(f, "language_code"));
        }
    }
    return o;
}

// Looks at direct children only and returns the first match. Without one it returns an empty node,
// which tests as false.
net::XmlNode childNamed(net::XmlNode n, std::string_view name) {
    for (net::XmlNode c = n.firstChild(); c; c = c.nextSibling())
        if (c.kind() == net::XmlNodeKind::Element && c.name() == name) return c;
    return {};
}

// GoogleTest builds a new fixture object for each test, so every test begins with its own server,
// port and request log, and no scenario carries over from another test.
class UpdateServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options options;
        // Small enough to fetch quickly, and the base of the sizes expected below: 50,000 when cut
        // short and 104,096 when oversized.
        options.fileSize = 100'000;
        server_ = std::make_unique<Server>(options);
        ASSERT_TRUE(server_->start());
        ASSERT_NE(server_->port(), 0);
    }
    std::string url(const std::string& path) const { return server_->baseURL() + path; }
    Reply post(const std::string& body = kDemand) { return fetch(url("/ww_inform/fcache.do"), &body); }
    std::unique_ptr<Server> server_;
};

}  // namespace

TEST_F(UpdateServerTest, ExchangeAnswersFromTheDevicesInTheRequest) {
    // Each row pairs a scenario with the offers expected for the two devices in kDemand. They
    // report versions 1200 and 300, so new firmware reads "E 1300" and "L 0400", while an
    // up-to-date answer repeats "E 1200" and "L 0300".
    struct Case {
        Scenario scenario;
        std::vector<std::string> firmware;
        std::vector<std::string> languages;
        std::string errorCode;
    } cases[] = {
        {Scenario::NewFirmware, {"E 1300", "L 0400"}, {}, ""},
        {Scenario::UpToDate, {"E 1200", "L 0300"}, {}, ""},
        {Scenario::LanguageOnOffer, {"E 1200", "L 0300"}, {"DAN"}, ""},  // ENG and ITA it has
        {Scenario::LanguageAndFirmware, {"E 1300", "L 0400"}, {"DAN"}, ""},
        {Scenario::ErrorAnswer, {}, {}, "E100"},
    };
    for (const auto& c : cases) {
        server_->setScenario(c.scenario);
        Reply r = post();
        // scenarioName needs no namespace here because its argument's type belongs to
        // update_server. It names the failing row in the test output.
        ASSERT_EQ(r.status, 200) << scenarioName(c.scenario);
        Offers o = readOffers(r.body);
        EXPECT_EQ(o.root, c.errorCode.empty() ? "firmware_result" : "errors");
        EXPECT_EQ(o.firmware, c.firmware) << scenarioName(c.scenario);
        EXPECT_EQ(o.languages, c.languages) << scenarioName(c.scenario);
        EXPECT_EQ(o.errorCode, c.errorCode);
    }
    auto log = server_->requestLog();
    // One request for each row; switching through setScenario() is a direct call and adds no
    // entry.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].body, kDemand);
    // The client sends the name as "Content-type", so this lookup must ignore case.
    EXPECT_EQ(log[0].header("CONTENT-TYPE"), "text/xml");
}

TEST_F(UpdateServerTest, FirstExchangeFailsThenSucceeds) {
    // Both scenarios run on one server, so the third post it receives must again count as a first
    // one after the switch.
    for (Scenario s : {Scenario::ErrorThenGood, Scenario::ServerErrorFirstPost}) {
        server_->setScenario(s);
        // The two are initialised from left to right, so the failing exchange is certain to be the
        // one kept in first.
        Reply first = post(), second = post();
        if (s == Scenario::ErrorThenGood) {
            EXPECT_EQ(readOffers(first.body).errorCode, "E100");
        } else {
            EXPECT_EQ(first.status, 500);
        }
        EXPECT_EQ(readOffers(second.body).firmware.size(), 2u) << scenarioName(s);
    }
}

// Three ways to be refused: XML with another root element gives 400, a good demand under the wrong
// content type gives 415, and a GET without a body gives 400.
TEST_F(UpdateServerTest, ExchangeRefusesWhatIsNoDemand) {
    std::string other = "<contents_demand/>";
    EXPECT_EQ(post(other).status, 400);
    EXPECT_EQ(fetch(url("/ww_inform/fcache.do"), &kDemand, "Content-type: text/plain").status, 415);
    EXPECT_EQ(fetch(url("/ww_inform/fcache.do")).status, 400);  // GET
}

TEST_F(UpdateServerTest, FilesHaveTheirSizeAndRecognisableBytes) {
    Reply r = fetch(url("/firmware/1234_E_1300.bin"));
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.body.size(), 100'000u);
    // Checks the first byte, one beyond the first 4096 and the last. The expected value depends on
    // name and offset, so shifted or repeated blocks can be noticed.
    for (std::size_t i : {std::size_t(0), std::size_t(4097), std::size_t(99'999)})
        EXPECT_EQ(std::uint8_t(r.body[i]), update_server::fileByte("1234_E_1300.bin", i));
    // Another file name must give other content, so that a mix-up of two downloads shows.
    EXPECT_NE(fetch(url("/language/1234_DAN.bin")).body, r.body);

    server_->setScenario(Scenario::SlowDownload);
    Reply slow = fetch(url("/firmware/1234_E_1300.bin"));
    EXPECT_EQ(slow.body, r.body);  // slow, in small pieces, but whole

    server_->setScenario(Scenario::NotFound);
    EXPECT_EQ(fetch(url("/firmware/a.bin")).status, 404);
    server_->setScenario(Scenario::Truncated);
    Reply cut = fetch(url("/firmware/a.bin"));
    // libcurl reports this when fewer bytes arrive than the answer announced: here the connection
    // ends after 50,000, half of the file.
    EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body.size(), 50'000u);
    server_->setScenario(Scenario::Oversized);
    Reply longer = fetch(url("/firmware/1234_E_1300.bin"));
    ASSERT_EQ(longer.body.size(), 100'000u + 4096u);
    // The surplus 4096 bytes come after the complete file, whose own bytes are unchanged.
    EXPECT_EQ(longer.body.substr(0, 100'000), r.body);
    server_->setScenario(Scenario::Redirect);
    EXPECT_EQ(fetch(url("/firmware/a.bin")).status, 302);
    // The same address is fetched twice: without following, the 302 itself is visible, and with
    // following, the file it leads to.
    Reply followed = fetch(url("/firmware/a.bin"), nullptr, "", "", true);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body.size(), 100'000u);
}

TEST_F(UpdateServerTest, FilesThatAreNoFirmwareOrFailOneOfTwo) {
    server_->setScenario(Scenario::CaptivePortal);
    Reply portal = fetch(url("/firmware/1234_E_1300.bin"));
    EXPECT_EQ(portal.status, 200);
    EXPECT_EQ(portal.body.size(), 100'000u);  // padded to the size on offer
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(portal.body.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(fetch(url("/status/200?type=text/html")).status, 200);

    // Both scenarios offer the same firmware and language, and differ only in which download then
    // fails. Fetching both files each time shows that the other one is still served.
    for (Scenario s : {Scenario::LanguageNotFound, Scenario::FirmwareNotFound}) {
        server_->setScenario(s);
        const Offers o = readOffers(post().body);
        EXPECT_EQ(o.firmware, (std::vector<std::string>{"E 1300", "L 0400"})) << scenarioName(s);
        EXPECT_EQ(o.languages, std::vector<std::string>{"DAN"}) << scenarioName(s);
        const bool languageMissing = s == Scenario::LanguageNotFound;
        EXPECT_EQ(fetch(url("/language/1234_DAN.bin")).status, languageMissing ? 404 : 200);
        EXPECT_EQ(fetch(url("/firmware/1234_E_1300.bin")).status, languageMissing ? 200 : 404);
    }
}

TEST(UpdateServer, DripSendsTheWholeFileAByteAtATime) {
    Options options;
    // With a pause of 1 ms for each byte, 20 bytes finish far inside the 20 second limit set in
    // fetch().
    options.fileSize = 20;
    options.dripPause = std::chrono::milliseconds(1);
    options.scenario = Scenario::Drip;
    Server server(options);
    ASSERT_TRUE(server.start());
    Reply r = fetch(server.baseURL() + "/firmware/a.bin");
    EXPECT_EQ(r.code, CURLE_OK);
    ASSERT_EQ(r.body.size(), 20u);
    EXPECT_EQ(std::uint8_t(r.body[19]), update_server::fileByte("a.bin", 19));
}

TEST(UpdateServer, AnswersWithoutSizesOrAddressesAndWithALongLicence) {
    Options options;
    options.longLicenceBytes = 10'000;
    Server server(options);
    ASSERT_TRUE(server.start());
    // Switches the scenario and posts the demand in one step. The result may be empty when the
    // answer does not parse, so each use below asserts it before dereferencing.
    const auto answer = [&](Scenario s) {
        server.setScenario(s);
        return net::XmlDocument::parse(fetch(server.baseURL() + "/ww_inform/fcache.do", &kDemand).body);
    };
    // For each firmware offer: its url, or "-" when it has none; and whether it has a file_size.
    const auto offers = [](const net::XmlDocument& doc) {
        std::vector<std::string> urls;
        for (net::XmlNode f = childNamed(doc.rootElement(), "firmwares").firstChild(); f; f = f.nextSibling()) {
            if (f.name() != "firmware_info") continue;
            net::XmlNode u = childNamed(f, "url");
            // Keeps three cases apart: "-" for no url element, an empty string for an element
            // without text, and otherwise the address. An empty address with a size therefore
            // reads " sized", and a missing one "- sized".
            urls.push_back(!u ? "-" : u.firstChild() ? std::string(u.firstChild().text()) : "");
            if (childNamed(f, "file_size")) urls.back() += " sized";
        }
        return urls;
    };
    auto plain = answer(Scenario::NoFileSize);
    ASSERT_TRUE(plain);
    // Offered addresses must point back at this server, whatever port it received. The file name
    // joins number, kind and version: ZORE1234 at 1300 becomes 1234_E_1300.bin.
    const std::string base = server.baseURL();
    EXPECT_EQ(offers(*plain), (std::vector<std::string>{base + "/firmware/1234_E_1300.bin",
                                                         base + "/firmware/5678_L_0400.bin"}));
    auto unaddressed = answer(Scenario::NoAddress);
    ASSERT_TRUE(unaddressed);
    // One answer mixes an empty address, a usable one and a missing one, and the comparison fixes
    // their order too.
    EXPECT_EQ(offers(*unaddressed),
              (std::vector<std::string>{" sized", base + "/firmware/1234_E_1300.bin sized", "- sized"}));
    auto licensed = answer(Scenario::LongLicence);
    ASSERT_TRUE(licensed);
    net::XmlNode licence = childNamed(licensed->rootElement(), "license_agreement");
    const std::string text(licence.firstChild().text());
    EXPECT_EQ(text.size(), 10'000u);
    // Looks for a backslash followed by the letter n, not for a line break: the licence must not
    // contain the escape as plain text.
    EXPECT_EQ(text.find("\\n"), std::string::npos);
    EXPECT_EQ(offers(*licensed).size(), 2u);
}

TEST_F(UpdateServerTest, CheckPageAndFailureRoutes) {
    EXPECT_EQ(fetch(url("/soft/pv20/check/index.html")).status, 200);
    server_->setScenario(Scenario::CheckPageDown);
    // This code means that the connection closed before a single byte of an answer arrived, which
    // differs from any HTTP error status.
    EXPECT_EQ(fetch(url("/soft/pv20/check/index.html")).code, CURLE_GOT_NOTHING);
    EXPECT_EQ(fetch(url("/no-answer")).code, CURLE_GOT_NOTHING);
    EXPECT_EQ(fetch(url("/status/304")).status, 304);
    EXPECT_EQ(fetch(url("/status/400")).status, 400);
    EXPECT_EQ(fetch(url("/detail/1234.html")).status, 200);
    EXPECT_EQ(fetch(url("/nowhere")).status, 404);
}

TEST_F(UpdateServerTest, ControlRoutesAndProxyRequests) {
    EXPECT_EQ(fetch(url("/control/scenario?name=up-to-date")).status, 200);
    EXPECT_EQ(server_->scenario(), Scenario::UpToDate);
    EXPECT_EQ(fetch(url("/control/scenario?name=nonsense")).status, 400);
    // Asked as a proxy for another host, the server_ answers for it and notes the full address.
    std::string proxy = "127.0.0.1:" + std::to_string(server_->port());
    // Names under .invalid never resolve, so an answer can come only through the proxy. The empty
    // content type is unused, as this is a GET.
    Reply r = fetch("http://updates.invalid/soft/pv20/check/index.html", nullptr, "", proxy.c_str());
    EXPECT_EQ(r.status, 200);
    auto log = server_->requestLog();
    // Guards the back() calls below, which are undefined on an empty log.
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.back().absoluteTarget);
    EXPECT_EQ(log.back().path, "/soft/pv20/check/index.html");
    Reply text = fetch(url("/control/log"));
    EXPECT_NE(text.body.find("GET http://updates.invalid/soft/pv20/check/index.html 0"), std::string::npos);
}

TEST(UpdateServer, StopsByItselfAfterItsTimeLimit) {
    Options options;
    // Far below the 20 seconds fetch() allows. Had the client given up first, the code would be
    // CURLE_OPERATION_TIMEDOUT instead of the one expected below.
    options.timeLimit = std::chrono::milliseconds(200);
    options.scenario = Scenario::AllStall;
    Server server(options);
    ASSERT_TRUE(server.start());
    // A stalled request ends with the server, not with the client's own limit.
    Reply r = fetch(server.baseURL() + "/soft/pv20/check/index.html");
    EXPECT_EQ(r.code, CURLE_GOT_NOTHING);
    // Waits for the stop to be complete; otherwise the next request could still reach a server
    // that is closing.
    server.waitUntilStopped();
    EXPECT_NE(fetch(server.baseURL() + "/status/200").code, CURLE_OK);
}

// The program's usage gives every scenario a line of what it serves: a scenario added without one
// would be listed blank.
TEST(UpdateServer, EveryScenarioIsNamedAndDescribed) {
    const auto names = update_server::scenarioNames();
    // A set drops duplicates, so the sizes agree only when no name occurs twice.
    EXPECT_EQ(names.size(), std::set<std::string_view>(names.begin(), names.end()).size());
    for (std::string_view name : names) {
        auto scenario = update_server::scenarioFromName(name);
        ASSERT_TRUE(scenario) << name;
        // Going from name to scenario and back must give the same name, which fails if two names
        // lead to one scenario.
        EXPECT_EQ(scenarioName(*scenario), name);
        EXPECT_FALSE(scenarioDescription(*scenario).empty()) << name;
    }
}
