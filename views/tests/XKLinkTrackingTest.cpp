#include <gtest/gtest.h>

#include "dev/Workspace.h"
#include "ui/testkit/TestKit.h"
#include "views/XKLinkView.h"

namespace {

class OpenedURLs {
public:
    OpenedURLs() {
        dev::Workspace::setOpenerForTesting([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedURLs() { dev::Workspace::setOpenerForTesting(nullptr); }
    std::vector<std::string> urls;
};

// The logo view drops its tracking rectangle whenever it moves, to another window, out of its
// window, or to another superview of the same one, and installs a new one where it lands. (Only
// dropping it when the view leaves every window would leave a dead rectangle behind in the
// window it came from, still sending entered and exited events to a view that is elsewhere.)
TEST(XKQMLogoView, EveryMoveDropsTheTrackingRectangleAndTheNewWindowGetsOne) {
    ui::testkit::HeadlessSession session;
    auto first = session.makeWindow({0, 0, 200, 100});
    auto second = session.makeWindow({300, 0, 200, 100});
    const std::size_t firstBefore = first->trackingRectCount(), secondBefore = second->trackingRectCount();
    auto logo = core::make<XKQMLogoView>(gfx::Rect{10, 10, 40, 40});

    first->contentView()->addSubview(logo);
    EXPECT_EQ(first->trackingRectCount(), firstBefore + 1);
    const int firstTag = logo->trackingRectTag();
    EXPECT_NE(firstTag, -1);

    auto box = core::make<ui::View>(gfx::Rect{50, 0, 100, 100});
    first->contentView()->addSubview(box);
    box->addSubview(logo);  // another superview in the same window
    EXPECT_EQ(first->trackingRectCount(), firstBefore + 1);
    EXPECT_NE(logo->trackingRectTag(), -1);

    second->contentView()->addSubview(logo);
    EXPECT_EQ(first->trackingRectCount(), firstBefore) << "nothing is left behind in the old window";
    EXPECT_EQ(second->trackingRectCount(), secondBefore + 1);

    logo->removeFromSuperview();
    EXPECT_EQ(second->trackingRectCount(), secondBefore);
    EXPECT_EQ(logo->trackingRectTag(), -1);
}

// Link views track through the platform's tracking loop: the press ends when the window loses
// the focus, and the release that follows opens nothing.
TEST(XKLinkView, FocusLossEndsThePressWithoutOpening) {
    ui::testkit::HeadlessSession session;
    OpenedURLs opened;
    auto window = session.makeWindow({0, 0, 200, 100});
    auto link = core::make<XKLinkView>(gfx::Rect{20, 20, 100, 20});
    window->contentView()->addSubview(link);
    link->setString("Open the page");
    link->setURL("https://example.test/page");
    auto logo = core::make<XKQMLogoView>(gfx::Rect{130, 20, 40, 40});
    window->contentView()->addSubview(logo);
    logo->setURL("https://example.test/logo");

    ui::testkit::EventScript script(window);
    script.at(0.1).mouseDown({30, 25}).after(0.1).focusLost().after(0.1).mouseUp({30, 25})
        .after(0.1).mouseDown({140, 30}).after(0.1).focusLost().after(0.1).mouseUp({140, 30})
        .after(0.1).click({30, 25});
    script.run(session);
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.test/page"}) << "only the last, whole click";
}

}  // namespace
