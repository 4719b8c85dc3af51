/*
 * Sends a fixed demand as XML through XKNetXMLRequest and checks the dictionary that comes back,
 * together with the number of requests the servers logged. The single exchange is one POST and one
 * answer; the multi-attempt exchange repeats it over a table of time-outs until an answer is good,
 * the table is used up or the caller cancels. Scenarios set on the server choose how it answers.
 * The last test follows the copies of request and response that an exchange leaves on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "DemandFixture.h"
#include "NetFixture.h"
#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLRequest.h"
#include "core/PropertyList.h"

using core::Array;
using core::Dictionary;
using core::Value;
using update_server::Scenario;
using C = CXMLDictionaryConvertor;

namespace {

std::string exchangePath() { return "/ww_inform/fcache.do"; }

// Reads in binary so that the result can be compared byte for byte with what was sent. A file that
// cannot be opened gives an empty string, which then fails the comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(NetTest, ExchangeReadsTheServersAnswer) {
    auto request = XKNetXMLRequest::create();
    Value answer = request->SendRequestSync_withoutProgressRequestDictionary(url(exchangePath()), fixedDemand());
    ASSERT_TRUE(answer.isDictionary());
    EXPECT_FALSE(C::isErrorResponse(answer));
    // "&amp;" in the licence reads as one ampersand.
    const std::string* licence = answer["firmware_result"]["license_agreement"].string();
    // Stops the test here, because the pointer is dereferenced next.
    ASSERT_NE(licence, nullptr);
    EXPECT_NE(licence->find("firmware & its"), std::string::npos);
    auto log = server_->requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].header("Content-type"), "text/xml");
    // The body on the wire has to be exactly what the codec makes of the demand, with nothing
    // added on the way.
    EXPECT_EQ(log[0].body, *XKNetXMLCodec().createXMLDataFromDictionary(fixedDemand()));

    auto tree = request->responseBodyCFXMLTreeRef();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->rootElement().name(), "firmware_result");

    // An error from the server is still an answer: it arrives as a dictionary with a code, not as
    // null. Callers need both checks, isNull for no usable answer and isErrorResponse for a
    // refusal.
    server_->setScenario(Scenario::ErrorAnswer);
    Value error = request->SendRequestSync_withoutProgressRequestDictionary(url(exchangePath()), fixedDemand());
    EXPECT_TRUE(C::isErrorResponse(error));
    EXPECT_EQ(C::errorCode(error), Value("E100"));
    // A null demand cannot be turned into a request, so the result is null as well.
    EXPECT_TRUE(request->SendRequestSync_withoutProgressRequestDictionary(url(exchangePath()), Value()).isNull());
}

// A plain download hands over the part that came before a time-out. The exchange must not, since a
// piece of an answer can read as a complete one. The one-second time-out ends the wait for the
// 4000 promised bytes.
TEST_F(NetTest, PartialAnswerIsRefusedEvenWhenItParses) {
    auto request = XKNetXMLRequest::create();
    request->setTimeout(1);
    Value answer = request->SendRequestSync_withoutProgressRequestDictionary(
        url("/stall-after-header?length=4000&xml=1"), fixedDemand());
    EXPECT_TRUE(answer.isNull());
    EXPECT_TRUE(request->timeoutOccur());
    // The part that came does pass the status rule and does parse: only the mark refuses it.
    auto body = request->responseBody();
    // The body is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(body);
    EXPECT_TRUE(XKNetXMLCodec::createDictionaryFromXMLBytes(std::string(body->begin(), body->end())).isDictionary());
}

// Every entry point of the multi-attempt exchange: four attempts with the idle time-outs 5, 10,
// 15 and 30 seconds unless the caller gives a table of its own, the addresses in turn.
TEST_F(NetTest, AttemptsTakeTheAddressesInTurn) {
    // Both servers give the error answer throughout, so no attempt ends the exchange early and the
    // whole table is used.
    update_server::Options options;
    auto second = std::make_unique<update_server::Server>(options);
    ASSERT_TRUE(second->start());
    server_->setScenario(Scenario::ErrorAnswer);
    second->setScenario(Scenario::ErrorAnswer);
    const std::vector<std::string> addresses{url(exchangePath()), second->baseURL() + exchangePath()};
    using Attempts = std::vector<std::pair<int, std::string>>;  // time-out and server of each attempt
    // The address is picked by the attempt's number modulo the count of addresses: with two
    // addresses, attempts 0 and 2 go to the first and attempts 1 and 3 to the second.
    const Attempts byDefault{{5, "first"}, {10, "second"}, {15, "first"}, {30, "second"}};
    const int timeouts[] = {3, 4, 6, 8};
    int invoked = 0;
    struct Case {
        const char* entry;
        std::function<Value(XKNetXMLRequest&)> send;
        Attempts expected;
    };
    const Case cases[] = {
        {"addresses and dictionary",
         [&](XKNetXMLRequest& r) { return r.SendRequestSyncURLArrayRequestDictionary(addresses, fixedDemand()); },
         byDefault},
        {"without progress",
         [&](XKNetXMLRequest& r) {
             return r.SendRequestSyncURLArrayRequestDictionaryWithProgress(addresses, fixedDemand(), false);
         },
         byDefault},
        {"with an invocation",
         [&](XKNetXMLRequest& r) {
             return r.SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(addresses, fixedDemand(), false,
                                                                                   [&] { ++invoked; });
         },
         byDefault},
        {"with the caller's time-outs",
         [&](XKNetXMLRequest& r) {
             return r.SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
                 addresses, fixedDemand(), false, timeouts, 4);
         },
         {{3, "first"}, {4, "second"}, {6, "first"}, {8, "second"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        server_->clearLog();
        second->clearLog();
        auto request = XKNetXMLRequest::create();
        Attempts attempts;
        // Both logs have just been cleared, so counting starts at zero.
        std::size_t firstSeen = 0, secondSeen = 0;
        auto counter = core::make<TerminateCounter>();
        // Runs at the end of each attempt and finds its server by which log has grown. After the
        // first attempt the lengths are 1 and 0, so it was "first"; after the next they are 1 and
        // 1, and as the first log did not grow, it was "second". The time-out is read at the same
        // moment, before the next attempt sets its own.
        counter->onPost = [&](const core::Notification&) {
            std::size_t a = server_->requestLog().size(), b = second->requestLog().size();
            attempts.emplace_back(request->timeout(), a > firstSeen ? "first" : b > secondSeen ? "second" : "none");
            firstSeen = a;
            secondSeen = b;
        };
        counter->observe(request);
        Value answer = c.send(*request);
        EXPECT_EQ(attempts, c.expected);
        EXPECT_EQ(C::errorCode(answer), Value("E100"));  // the last attempt's answer
        // The exchange does not restore the earlier time-out; the last attempt's value stays on
        // the object.
        EXPECT_EQ(request->timeout(), c.expected.back().first);
    }
    EXPECT_GT(invoked, 0) << "the invocation runs while an attempt waits";

    // No entries, no attempt.
    server_->clearLog();
    // Address and demand are both valid, so the null answer can only come from the count of 0.
    auto request = XKNetXMLRequest::create();
    EXPECT_TRUE(request->SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
                           {url(exchangePath())}, fixedDemand(), false, timeouts, 0)
                    .isNull());
    EXPECT_TRUE(server_->requestLog().empty());
}

// An attempt counts as failed both when the server reports an HTTP error and when it sends a
// well-formed error answer, and either one leads to the next attempt. The time-out left on the
// object confirms the count: 5 means that the first attempt was enough, 10 that a second was made.
TEST_F(NetTest, AttemptsStopAtTheFirstGoodAnswer) {
    struct Case {
        Scenario scenario;
        std::size_t posts;
        int lastTimeout;
    } cases[] = {
        {Scenario::NewFirmware, 1, 5},
        {Scenario::ErrorThenGood, 2, 10},
        {Scenario::ServerErrorFirstPost, 2, 10},
    };
    for (const auto& c : cases) {
        server_->setScenario(c.scenario);
        server_->clearLog();
        auto request = XKNetXMLRequest::create();
        int invoked = 0;
        Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
            {url(exchangePath())}, fixedDemand(), true, [&] { ++invoked; });
        EXPECT_TRUE(answer.isDictionary()) << scenarioName(c.scenario);
        EXPECT_FALSE(C::isErrorResponse(answer)) << scenarioName(c.scenario);
        EXPECT_EQ(server_->requestLog().size(), c.posts) << scenarioName(c.scenario);
        EXPECT_GT(invoked, 0);
        EXPECT_EQ(request->timeout(), c.lastTimeout);
    }
}

TEST_F(NetTest, StalledExchangeGivesNoAnswer) {
    server_->setScenario(Scenario::PostStalls);
    auto request = XKNetXMLRequest::create();
    // A table with one entry allows a single attempt, so the test takes about a second instead of
    // going through the four default time-outs.
    const int timeouts[] = {1};
    Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
        {url(exchangePath())}, fixedDemand(), false, timeouts, 1);
    EXPECT_TRUE(answer.isNull());
    EXPECT_TRUE(request->timeoutOccur());
    // The server stalls before sending any header, so there is no status code.
    EXPECT_EQ(request->responseCode(), 0);
}

// The caller cancels from inside its invocation (the session it pumps has ended): a stalled
// attempt ends then and there, and no further attempt goes out.
TEST_F(NetTest, ACancelFromTheInvocationEndsTheExchangeWhereItStands) {
    server_->setScenario(Scenario::PostStalls);
    auto request = XKNetXMLRequest::create();
    int invoked = 0;
    Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        {url(exchangePath())}, fixedDemand(), false, [&] {
            // Waiting for the third call shows that the attempt was already being pumped when the
            // cancel came. The lambda takes the request by reference and the call blocks, so the
            // object is there whenever it runs.
            if (++invoked == 3) request->cancelExchange();
        });
    EXPECT_TRUE(answer.isNull());
    EXPECT_TRUE(request->isCancelDownload());
    // Ended by the cancel, not by its idle time-out.
    EXPECT_FALSE(request->timeoutOccur());
    // Left alone, the stalled exchange would run through all four attempts, 5 + 10 + 15 + 30 = 60
    // seconds of idle time-outs. One logged request shows that it stopped at the first.
    EXPECT_EQ(server_->requestLog().size(), 1u);
}

TEST_F(NetTest, ExchangeCopiesFollowTheTestSwitch) {
    std::filesystem::path switchFolder = root_ / "app", debug = root_ / "debug";
    std::filesystem::create_directories(switchFolder);
    std::filesystem::create_directories(debug);
    // The folder is set on the class, not on one object, so it holds for each request made in the
    // loop below.
    XKNet::setTestServerSwitchFolder(switchFolder.string());
    EXPECT_FALSE(XKNet::useTestServer());
    EXPECT_EQ(XKNet::testServerURL("sw_update_DebugFolderPath"), "");  // empty text, not none

    struct Case {
        const char* what;
        // No value means that no file is written at all, which is a different case from a file
        // holding an empty dictionary.
        std::optional<Value> switchFile;
        bool debugCopies;
    } cases[] = {
        {"no switch file", std::nullopt, false},
        {"switch without the key", Value(Dictionary{}), false},
        {"switch naming a missing folder", Value(Dictionary{{"sw_update_DebugFolderPath", (root_ / "gone").string()}}), false},
        {"switch naming the debug folder", Value(Dictionary{{"sw_update_DebugFolderPath", debug.string()}}), true},
    };
    for (const auto& c : cases) {
        // Clears what the case before left behind, so that a debug copy found later was written by
        // this case. Removing a file that does not exist is no error.
        std::filesystem::remove(switchFolder / "UseTestServer.plist");
        std::filesystem::remove(debug / "request-XML.xml");
        std::filesystem::remove(debug / "response-XML.xml");
        if (c.switchFile) {
            ASSERT_TRUE(core::writePropertyList((switchFolder / "UseTestServer.plist").string(), *c.switchFile));
        }
        auto request = XKNetXMLRequest::create();
        // One demand, serialised once: the copy must be the bytes that went over the wire, which
        // the server logged. (A demand made twice carries two request times.)
        const Value sentDemand = fixedDemand();
        server_->clearLog();
        ASSERT_TRUE(request->SendRequestSync_withoutProgressRequestDictionary(url(exchangePath()), sentDemand).isDictionary());
        // Taken while the object exists, since the folder is looked for again after the object is
        // gone.
        std::string folder = *request->getTemporalyFolderPath();
        std::string sent = *XKNetXMLCodec().createXMLDataFromDictionary(sentDemand);
        auto log = server_->requestLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].body, sent) << c.what;
        EXPECT_EQ(readFile(folder + "/request-XML.xml"), sent) << c.what;
        if (c.debugCopies) {
            EXPECT_EQ(readFile((debug / "request-XML.xml").string()), sent) << c.what;
        }
        std::string response = readFile(folder + "/response-XML.xml");
        // The copy holds a placeholder where the licence has its ampersand, whereas the answer
        // read in the first test has "firmware & its" again. So this file is not a byte-for-byte
        // record of what the server sent.
        EXPECT_NE(response.find("firmware _pelmar_vostrin_ its"), std::string::npos) << c.what;
        // Checked in both directions: the copies must be there when the switch names the debug
        // folder, and must be missing in the other three cases.
        EXPECT_EQ(std::filesystem::exists(debug / "request-XML.xml"), c.debugCopies) << c.what;
        EXPECT_EQ(std::filesystem::exists(debug / "response-XML.xml"), c.debugCopies) << c.what;
        // The folder goes with the object, and the outermost pool may still hold a reference, so
        // both steps come before the check.
        request.reset();
        core::drainOutermostPool();
        // The template copies go with the object; the debug copies stay.
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.what;
        EXPECT_EQ(std::filesystem::exists(debug / "request-XML.xml"), c.debugCopies) << c.what;
    }
}
