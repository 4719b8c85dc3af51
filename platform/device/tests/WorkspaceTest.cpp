#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dev/Workspace.h"

TEST(Workspace, OnlyWebAddressesReachTheOpener) {
    std::vector<std::string> opened;
    dev::Workspace::setOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.test/path?q=1", true},
        {"http://example.test", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"ftp://example.test/", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://example.test/a b", false},
        {"http://example.test/\nrm", false},
        {" http://example.test/", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(dev::Workspace::openURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.url);
        }
    }
    dev::Workspace::setOpenerForTesting(nullptr);
}

TEST(Workspace, OnlyLocalFileAddressesReachTheFileOpener) {
    std::vector<std::string> opened;
    dev::Workspace::setOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"file:///opt/app/help/index.html", true},
        {"file:///opt/app/help/a%20b.html", true},
        {"file://", false},
        {"file:///", false},
        {"file://host/share/x.html", false},
        {"https://example.test/", false},
        {"file:///opt/app/help/a b.html", false},
        {"file:///opt/app/help/x.html\r", false},
        {"file:///opt/app/help/\xC3\xA9.html", false},
        {"FILE:///opt/x", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(dev::Workspace::openFileURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    EXPECT_FALSE(dev::Workspace::openURL("file:///opt/app/help/index.html")) << "the web opener still refuses files";
    dev::Workspace::setOpenerForTesting(nullptr);
}
