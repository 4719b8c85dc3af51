#pragma once
// Shared set-up of the tests that talk to the local update server: a private temporary folder of
// the test process's own, no proxy unless a test asks for one, and a loop runner with a bound.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "update-server/UpdateServer.h"
#include "XKNet/XKNet.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/TempFiles.h"
#include "net/ProxyPreferences.h"

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder of its own (mode 0700), never one a process of the same number left.
        std::string pattern = (std::filesystem::temp_directory_path() / "xknet-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        net::setProxyPreferenceReader([] { return net::ProxyPreferences{}; });
        update_server::Options options;
        options.fileSize = 50'000;
        server_ = std::make_unique<update_server::Server>(options);
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override {
        server_.reset();
        net::setProxyPreferenceReader(nullptr);
        XKNet::setTestServerSwitchFolder(std::nullopt);
        core::drainOutermostPool();
        std::filesystem::remove_all(root_);
    }
    std::string url(const std::string& path) const { return server_->baseURL() + path; }
    std::string privateFolder() const { return *core::privateTempFolder(); }
    static std::string text(const std::optional<core::Data>& d) {
        return d ? std::string(d->begin(), d->end()) : std::string("<none>");
    }
    // Runs the loop until done() or a generous bound.
    static bool runUntil(const std::function<bool()>& done,
                         std::chrono::seconds bound = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            core::ReleasePool pool;
            core::RunLoop::current().runMode(core::RunLoopMode::Default, std::chrono::milliseconds(10), true);
        }
        return true;
    }

    std::filesystem::path root_;
    std::unique_ptr<update_server::Server> server_;
};

// Counts "DOWNLOAD_TERMINATE" from one sender, or from any.
class TerminateCounter : public core::Object {
public:
    int count = 0;
    std::function<void(const core::Notification&)> onPost;
    void observe(const std::shared_ptr<core::Object>& sender = nullptr) {
        core::NotificationCenter::defaultCenter().addObserver(this, XKNetDownloadTerminateNotification, sender,
                                                              [this](const core::Notification& n) {
                                                                  ++count;
                                                                  if (onPost) onPost(n);
                                                              });
    }
    ~TerminateCounter() override { core::NotificationCenter::defaultCenter().removeObserver(this); }
};
