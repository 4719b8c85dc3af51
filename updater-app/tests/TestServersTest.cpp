// --test-server: the addresses it accepts, and how they take the place of the Info.plist's
// "TestServer" entry for the exchange and the network check.

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterTestServers.h"
#include "core/ReleasePool.h"

namespace {

using W = ZorDCFWMainWindowController;

TEST(TestServers, AnAddressWithoutAPathAsksTheExchange) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://127.0.0.1:4321", "http://127.0.0.1:4321/ww_inform/fcache.do"},
        {"http://127.0.0.1:4321/", "http://127.0.0.1:4321/ww_inform/fcache.do"},
        {"http://localhost/ww_inform/fcache.do", "http://localhost/ww_inform/fcache.do"},
        {"HTTPS://updates.example.invalid/other/path.do", "HTTPS://updates.example.invalid/other/path.do"},
        {"127.0.0.1:4321", std::nullopt},
        {"ftp://127.0.0.1/", std::nullopt},
        {"http://", std::nullopt},
        {"http:///ww_inform/fcache.do", std::nullopt},
        {"http://:4321", std::nullopt},
        {"http://127.0.0.1:4321/a b", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, address] : cases) EXPECT_EQ(ZorDCFWUpdaterTestServerAddress(text), address) << text;
}

// The request environment is shared through static functions, so each test swaps it in SetUp and
// puts the old one back in TearDown, which gtest runs even after a failed ASSERT.
class TestServersInUse : public ::testing::Test {
protected:
    void SetUp() override {
        ZorDCFWRequestEnvironment env = W::requestEnvironment();
        // Only the dictionary is replaced; the rest of the copied environment stays in force.
        env.infoDictionary = [] {
            return core::Dictionary{{"CFBundleVersion", core::Value("1.2.0")},
                                    {"TestServer", core::Array{core::Value("http://127.0.0.1:9/from-plist")}}};
        };
        previous_ = W::setRequestEnvironment(env);
    }
    void TearDown() override {
        W::setRequestEnvironment(previous_);
        core::drainOutermostPool();
    }
    ZorDCFWRequestEnvironment previous_;
};

TEST_F(TestServersInUse, TheyReplaceTheInfoPlistEntryAndKeepTheRestOfIt) {
    auto controller = core::make<W>();
    ASSERT_TRUE(controller);
    // An empty list leaves the plist's entry in use.
    ZorDCFWUpdaterUseTestServers({});
    EXPECT_EQ(controller->serverURLStringArray(), std::vector<std::string>{"http://127.0.0.1:9/from-plist"});

    const std::vector<std::string> servers = {"http://127.0.0.1:4321/ww_inform/fcache.do",
                                              "http://127.0.0.1:4322/ww_inform/fcache.do"};
    ZorDCFWUpdaterUseTestServers(servers);
    // The same controller answers with the new list, so the servers may be set after it was made.
    EXPECT_EQ(controller->serverURLStringArray(), servers);
    // Scheme, host and port come from the first server; its path is replaced.
    EXPECT_EQ(controller->updateCheckPageAddress(), "http://127.0.0.1:4321/soft/pv20/check/index.html");
    EXPECT_EQ(W::applicationVersion(), "1200");
}

}  // namespace
