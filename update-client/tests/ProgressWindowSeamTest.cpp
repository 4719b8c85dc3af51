/*
 * Runs XKNet transfers against the local server with a recording window in place of the real one,
 * so what the engine asks of its window can be compared with literal lists and numbers. The
 * fixture installs a factory that makes the fake and keeps the latest one, which a test reads
 * after the transfer has returned. Two tests put in a factory of their own, or none, to reach the
 * cancel path and the path without a window. The factory is process-wide, so the fixture puts the
 * earlier one back before the server goes.
 */
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "XKNet/ProgressWindowController.h"
#include "core/ReleasePool.h"

namespace {

// Stands in for the real window: records what the engine asks of it.
class FakeWindow : public ProgressWindowController {
public:
    std::vector<std::string> calls;
    bool cancelHidden = false;
    // Minus one means no range or value has arrived yet, which differs from the 0 that
    // initProgress() sets.
    double maximum = -1, value = -1;
    int updates = 0;
    int sessionAnswer = XKNet::kRunContinuesResponse;
    std::function<void(FakeWindow&)> onSession;

    void setIsCancelButtonHidden(bool hidden) override {
        cancelHidden = cancelHidden || hidden;  // a hidden button never comes back
        calls.push_back(hidden ? "hideCancel" : "keepCancel");
    }
    void setWindowTitle(const std::optional<std::string>& t) override { calls.push_back("title:" + t.value_or("-")); }
    void setMessage(const std::optional<std::string>& m) override { calls.push_back("message:" + m.value_or("-")); }
    void startProgress() override { calls.push_back("start"); }
    void initProgress(double max) override {
        maximum = max;
        value = 0;
        calls.push_back("init:" + std::to_string(long(max)));
    }
    void updateProgress(double v) override {
        value = v;
        ++updates;
    }
    void showWindow(bool visible) override { calls.push_back(visible ? "show" : "zero-frame"); }
    void close() override {
        // Fills the bar as a determinate one does at its end: a range of 50,000 last updated to
        // 49,000 closes at 50,000. Without a range the value stays as it was.
        if (maximum > 0) value = maximum;
        calls.push_back("close");
    }
    int runModalSessionOnce() override {
        // Runs inside the engine's wait, so a test can act on the window while downloadSync() has
        // not yet returned.
        if (onSession) onSession(*this);
        return sessionAnswer;
    }
};

class ProgressWindowTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        previousFactory_ = XKNet::setProgressWindowFactory([this](XKNet&) {
            // Shared with the engine, so the recorded calls can still be read if the XKNet lets
            // its window go.
            last_ = core::make<FakeWindow>();
            return last_;
        });
    }
    void TearDown() override {
        XKNet::setProgressWindowFactory(std::move(previousFactory_));
        last_.reset();
        NetTest::TearDown();
    }
    std::shared_ptr<FakeWindow> last_;
    XKNet::ProgressWindowFactory previousFactory_;
};

}  // namespace

TEST_F(ProgressWindowTest, VisibleWindowFollowsTheBytes) {
    auto net = XKNet::create();
    net->setWindowTitle("Title");
    net->setMessage("Downloading");
    net->setIsCancelButtonHidden(true);
    auto body = net->downloadSync(url("/firmware/a.bin"));
    ASSERT_TRUE(body);
    ASSERT_TRUE(last_);
    // Compares the opening calls alone, since the range, the updates and the close come after
    // them.
    EXPECT_EQ(std::vector<std::string>(last_->calls.begin(), last_->calls.begin() + 5),
              (std::vector<std::string>{"title:Title", "message:Downloading", "hideCancel", "show", "start"}));
    EXPECT_EQ(last_->maximum, 50'000);  // the header's length, once known
    EXPECT_GT(last_->updates, 1);
    EXPECT_EQ(last_->value, 50'000);  // filled, then closed at the end
    EXPECT_EQ(last_->calls.back(), "close");
    EXPECT_TRUE(last_->cancelHidden);
}

TEST_F(ProgressWindowTest, InvisibleWindowCountsButLeavesTheBarAlone) {
    auto net = XKNet::create();
    net->invisibleProgressWindow();
    ASSERT_TRUE(net->downloadSync(url("/firmware/a.bin")));
    ASSERT_TRUE(last_);
    // The showing call is at index 2 here and at 3 in the visible test, where hideCancel was
    // recorded before it.
    EXPECT_EQ(last_->calls[2], "zero-frame");
    EXPECT_EQ(net->responseByteRead(), 50'000);
    EXPECT_EQ(last_->updates, 0);  // only the header's range reached the bar
}

TEST_F(ProgressWindowTest, CancelDropsTheWindowAfterItsOwnActionAndEndsTheTransfer) {
    auto net = XKNet::create();
    // Five idle seconds end the stalled transfer well within the twenty that runUntil() allows.
    net->setTimeout(5);
    std::weak_ptr<FakeWindow> weakWindow;
    bool aliveAfterCancel = false;
    XKNet::setProgressWindowFactory([&](XKNet&) {
        auto w = core::make<FakeWindow>();
        weakWindow = w;
        // The hook gets the window as its argument instead of capturing w: a window owning itself
        // through its own callback would never expire.
        w->onSession = [&](FakeWindow& self) {
            if (self.calls.back() == "close") return;
            self.cancel();  // the window's own action drops the window
            aliveAfterCancel = !weakWindow.expired();
        };
        return w;
    });
    {
        // The dropped window is held until a pool drains, so this scope has to end before
        // weakWindow can be expected to have expired.
        core::ReleasePool pool;
        auto body = net->downloadSync(url("/stall-after-header?length=100&sent=10"));
        EXPECT_FALSE(body);
        EXPECT_TRUE(net->isCancelDownload());
        EXPECT_FALSE(net->progressWindowController());
    }
    EXPECT_TRUE(aliveAfterCancel);
    EXPECT_TRUE(weakWindow.expired());
    // The cancelled transfer ends at its next event or by the idle timer, not before.
    EXPECT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    EXPECT_FALSE(net->responseBody());
}

TEST_F(ProgressWindowTest, CancelFromAnotherSenderKeepsTheWindow) {
    auto net = XKNet::create();
    net->createProgressWindow();
    ASSERT_TRUE(net->progressWindowController());
    // The sender is a window this XKNet does not hold, so the request is cancelled but its own
    // window is not dropped.
    net->cancelProgressWindow(core::make<FakeWindow>());
    EXPECT_TRUE(net->isCancelDownload());
    EXPECT_TRUE(net->progressWindowController());
}

TEST_F(ProgressWindowTest, WithoutAWindowTheWindowedCallReturnsAtOnce) {
    // With no window there is no session to wait in, so the empty result below is no failure: the
    // 50,000 bytes arrive once the loop has run.
    XKNet::setProgressWindowFactory(nullptr);
    auto net = XKNet::create();
    EXPECT_FALSE(net->downloadSync(url("/firmware/a.bin")));
    EXPECT_TRUE(net->isBusy());  // the transfer goes on in the background
    EXPECT_TRUE(runUntil([&] { return net->isTerminateDownload(); }));
    EXPECT_EQ(net->responseBody()->size(), 50'000u);
}
