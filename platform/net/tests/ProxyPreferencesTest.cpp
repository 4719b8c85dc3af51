/*
 * Checks how a proxy is chosen, from the text of one host setting up to the reader that gathers
 * the settings. The first two tests hand their input straight to splitProxyHostText and
 * resolveProxy; the last two go through currentProxy, which asks the installed reader. That
 * reader, the standard defaults path and http_proxy belong to the whole process, so a test that
 * changes them must undo it before it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/UserDefaults.h"
#include "net/ProxyPreferences.h"

using net::HttpProxy;
using net::ProxyPreferences;

// The port is the number at the front of what follows the first colon: "8080abc" gives 8080 and
// "h:1:2" gives 1. No digits, or 0, falls back to 80, while 99999 is above the highest port,
// 65535, and leaves no proxy at all.
TEST(ProxyPreferences, SplitsHostText) {
    struct Case {
        const char* text;
        std::optional<HttpProxy> want;
    } cases[] = {
        {"proxy.example:3128", HttpProxy{"proxy.example", 3128}},
        {"proxy.example", std::nullopt},  // a host without a port is not used
        {"proxy.example:", HttpProxy{"proxy.example", 80}},
        {"proxy.example:0", HttpProxy{"proxy.example", 80}},
        {"proxy.example:8080abc", HttpProxy{"proxy.example", 8080}},
        {"proxy.example:abc", HttpProxy{"proxy.example", 80}},
        {"h:1:2", HttpProxy{"h", 1}},
        {":8080", std::nullopt},
        {"h:99999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(net::splitProxyHostText(c.text), c.want) << c.text;
}

// A use flag that is present settles the matter: off, or on without a host, answers no proxy
// although the environment names env:1. The two sources also differ on a missing port:
// "env.example" from the environment gets 80, where host text without a colon is refused.
TEST(ProxyPreferences, UserDefaultsWinOverTheEnvironment) {
    struct Case {
        const char* name;
        ProxyPreferences prefs;
        std::optional<HttpProxy> want;
    } cases[] = {
        {"nothing set", {}, std::nullopt},
        {"defaults on", {core::Value(true), core::Value("p:3128"), "http://env:1/"}, HttpProxy{"p", 3128}},
        {"defaults off hide the environment", {core::Value(0), core::Value("p:3128"), "http://env:1/"}, std::nullopt},
        {"on without a host", {core::Value(1), std::nullopt, "http://env:1/"}, std::nullopt},
        {"host of another type", {core::Value(1), core::Value(5), std::nullopt}, std::nullopt},
        {"use flag of another type", {core::Value("yes"), core::Value("p:1"), std::nullopt}, std::nullopt},
        {"environment URL", {std::nullopt, std::nullopt, "http://user:pw@env.example:8123/x"}, HttpProxy{"env.example", 8123}},
        {"environment without port", {std::nullopt, std::nullopt, "env.example"}, HttpProxy{"env.example", 80}},
        {"environment empty", {std::nullopt, std::nullopt, ""}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(net::resolveProxy(c.prefs), c.want) << c.name;
}

TEST(ProxyPreferences, ReaderIsAskedForEveryRequest) {
    int calls = 0;
    // The lambda holds calls by reference, so it must be uninstalled before this test returns.
    net::setProxyPreferenceReader([&] {
        ++calls;
        return ProxyPreferences{core::Value(true), core::Value(calls == 1 ? "a:1" : "b:2"), {}};
    });
    EXPECT_EQ(net::currentProxy(), (HttpProxy{"a", 1}));
    // An answer kept from the first call would still be a:1 here.
    EXPECT_EQ(net::currentProxy(), (HttpProxy{"b", 2}));
    net::setProxyPreferenceReader(nullptr);
}

TEST(ProxyPreferences, DefaultReaderTakesUserDefaultsThenEnvironment) {
    // The process id keeps test processes running side by side off each other's file.
    std::string path = ::testing::TempDir() + "proxy-defaults-" + std::to_string(::getpid()) + ".plist";
    core::UserDefaults::setStandardPath(path);
    ::setenv("http_proxy", "http://env.example:3128/", 1);
    EXPECT_EQ(net::currentProxy(), (HttpProxy{"env.example", 3128}));
    auto& defaults = core::UserDefaults::standardUserDefaults();
    defaults.setBool("UseHTTPProxy", true);
    defaults.setObject("HTTPProxyHost", core::Value("prefs.example:8080"));
    EXPECT_EQ(net::currentProxy(), (HttpProxy{"prefs.example", 8080}));
    defaults.setBool("UseHTTPProxy", false);
    // The flag is now false rather than absent, so http_proxy, still set, stays hidden.
    EXPECT_EQ(net::currentProxy(), std::nullopt);
    ::unsetenv("http_proxy");
    core::UserDefaults::setStandardPath("");
    std::remove(path.c_str());
}
