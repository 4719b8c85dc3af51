/*
 * Tests which addresses Workspace hands to the opener and how the opener's outcome is reported.
 * The first two tests install an opener that records what reaches it, and take it out again at the
 * end, because the setting is shared by the whole process. The last test needs the ordinary
 * opener: it puts a scripted xdg-open on PATH and waits for the callback to tell how the script
 * ended.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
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
        // The size check above does not stop the test, so an empty list must not be indexed here.
        if (c.opens && !opened.empty()) {
            EXPECT_EQ(opened[0], c.url);
        }
    }
    // The recording opener refers to the local list, so it must go before the list does.
    dev::Workspace::setOpenerForTesting(nullptr);
}

TEST(Workspace, OnlyLocalFileAddressesReachTheFileOpener) {
    std::vector<std::string> opened;
    dev::Workspace::setOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Only a path on this machine passes: a host after the slashes is refused, and so is the bare
    // root. A space must come as %20, raw bytes beyond ASCII are refused, and unlike the web
    // schemes, "FILE" in capitals does not count.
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

namespace {

// A folder of its own on PATH, holding the xdg-open of a test (or none), for as long as it lives.
class OpenerOnPath {
public:
    explicit OpenerOnPath(const std::optional<std::string>& script) {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char name[] = "/tmp/workspace-test-XXXXXX";
        dir_ = ::mkdtemp(name);
        if (script) {
            // The script stores its first argument without a newline, then runs the case's own
            // line, which sets the exit status.
            const std::string path = dir_ + "/xdg-open";
            // PATH holds this folder alone: the script uses the shell's own commands only.
            std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << dir_ << "/address'\n" << *script << "\n";
            ::chmod(path.c_str(), 0755);
        }
        // Copied before setenv can invalidate the pointer; no value means that PATH was unset,
        // which the destructor restores as such.
        if (const char* p = std::getenv("PATH")) path_ = p;
        ::setenv("PATH", dir_.c_str(), 1);
    }
    ~OpenerOnPath() {
        if (path_) ::setenv("PATH", path_->c_str(), 1);
        else ::unsetenv("PATH");
        std::filesystem::remove_all(dir_);
    }
    std::string address() const {
        std::ifstream in(dir_ + "/address");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string dir_;
    std::optional<std::string> path_;
};

}  // namespace

// The opener's end is told: xdg-open ending well opened the page, one that ends with a failure
// (it found no browser) did not, and one that is not there does not start.
TEST(Workspace, TheOpenersEndIsToldWhetherItOpenedThePage) {
    struct Case {
        const char* what;
        std::optional<std::string> script;
        bool starts;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"a browser took it", "exit 0", true, true},
        {"no browser to start", "exit 3", true, false},
        {"no xdg-open at all", std::nullopt, false, false},
    };
    // A shell would end the command at the "&", so the address arrives whole only if it is passed
    // as a single argument.
    const std::string url = "https://example.test/notes?model=0100&lang=en";
    for (const Case& c : cases) {
        OpenerOnPath opener(c.script);
        std::mutex m;
        std::condition_variable cv;
        std::optional<bool> told;
        const bool started = dev::Workspace::openURL(url, [&](bool opened) {
            std::lock_guard<std::mutex> lock(m);
            told = opened;
            // Notifying under the lock keeps the waiting test from returning and destroying cv
            // while this call is still running.
            cv.notify_all();
        });
        EXPECT_EQ(started, c.starts) << c.what;
        std::unique_lock<std::mutex> lock(m);
        if (!c.starts) {
            EXPECT_FALSE(told) << c.what << ": nothing started, so nothing ends";
            continue;
        }
        // The predicate also covers a callback that came before the wait; the limit turns one that
        // never comes into a failure instead of a hang.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return told.has_value(); })) << c.what;
        EXPECT_EQ(*told, c.opened) << c.what;
        EXPECT_EQ(opener.address(), url) << c.what << ": the address as one argument";
    }
}
