/*
 * Checks the link views: a text link, its icon variants and a logo that opens an address.
 * OpenedURLs replaces the workspace's opener for its lifetime, so clicks are recorded and no
 * browser starts; ActionTarget records who sent the action. LinkFixture puts a link into a
 * headless window, and event scripts press, drag and release on it. The cases then compare the
 * recorded addresses, senders and notifications with what a click should cause, while the drawing
 * cases read a recording context.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "dev/Workspace.h"
#include "gfx/RecordingContext.h"
#include "ui/testkit/TestKit.h"
#include "views/XKLinkView.h"

namespace {

// Counts what would have been handed to the browser.
class OpenedURLs {
public:
    // The opener keeps a plain pointer to this object, so the object has to stay in place while it
    // is installed. Returning true reports the address as opened.
    OpenedURLs() {
        dev::Workspace::setOpenerForTesting([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    // Takes the opener out again; a later call would otherwise write into a destroyed list.
    ~OpenedURLs() { dev::Workspace::setOpenerForTesting(nullptr); }
    std::vector<std::string> urls;
};

class ActionTarget : public core::Object {
public:
    // Links the selector name given to setAction with the method; without this entry the action
    // would find nothing to call.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(),
                                               {{core::sel("linkClicked:"), core::method<&ActionTarget::linkClicked>()}});
        return table;
    }
    void linkClicked(const std::shared_ptr<XKLinkView>& sender) { senders.push_back(sender); }
    // Holds the senders strongly, so a link stays alive as long as the target that recorded it.
    std::vector<std::shared_ptr<XKLinkView>> senders;
};

struct LinkFixture {
    // Declared first because the window's initializer uses it; members are built in this order and
    // destroyed in reverse.
    ui::testkit::HeadlessSession session;
    std::shared_ptr<ui::Window> window = session.makeWindow({0, 0, 200, 100});
    std::shared_ptr<XKLinkView> link = core::make<XKLinkView>(gfx::Rect{20, 20, 100, 20});
    LinkFixture() {
        // Starts at 0, 0, so window points can be used directly: the link covers x 20 to 120 and y
        // 20 to 40.
        auto content = core::make<ui::View>(gfx::Rect{0, 0, 200, 100});
        window->setContentView(content);
        content->addSubview(link);
        link->setString("Open the page");
        link->setURL("https://example.test/page");
    }
};

}  // namespace

TEST(XKLinkView, StartsEnabledInUnderlinedLinkBlue) {
    auto link = core::make<XKLinkView>(gfx::Rect{0, 0, 100, 20});
    const auto& attrs = link->textAttributes();
    EXPECT_TRUE(link->isEnabled());
    EXPECT_TRUE(attrs.underline);
    EXPECT_EQ(attrs.font, gfx::Font::named("Helvetica", 11.0));
    EXPECT_EQ(attrs.color, gfx::Color::calibratedRGB(0.0, 0.16, 1.0, 1.0));
    link->setEnabled(false);
    // Disabling keeps the blue and lowers only the alpha, from 1.0 to 0.3.
    EXPECT_EQ(link->textAttributes().color, gfx::Color::calibratedRGB(0.0, 0.16, 1.0, 0.3));
    link->setTextColor(std::nullopt);
    EXPECT_EQ(link->textAttributes().color, gfx::Color::calibratedRGB(0.0, 0.16, 1.0, 0.3)) << "nil keeps the colour";
}

TEST(XKLinkView, TextPlacementByAlignment) {
    ui::testkit::HeadlessSession session;  // fixed text metrics: 5.5 points a character at 11
    // Alignment 1 places the text at the right, and the other values listed place it at the left.
    // Four characters are 22 wide, which gives x 78. Thirty are 165 wide, which would give -65, so
    // the lower limit of 2 applies.
    auto link = core::make<XKLinkView>(gfx::Rect{0, 0, 100, 20});
    struct Case {
        int alignment;
        std::string text;
        double x;
    } cases[] = {
        {0, "abcd", 0}, {2, "abcd", 0}, {20, "abcd", 0},
        {1, "abcd", 100 - 22},
        {1, std::string(30, 'w'), 2.0},  // wider than the view: at least 2 from the left
    };
    for (const auto& c : cases) {
        link->setAlignment(c.alignment);
        link->setString(c.text);
        gfx::RecordingContext ctx;
        link->drawRect(ctx, link->bounds());
        ASSERT_EQ(ctx.draws().size(), 1u);
        EXPECT_EQ(ctx.draws()[0].point, (gfx::Point{c.x, 0})) << "alignment " << c.alignment;
    }
    // Alignment 1 is still set from the last case; with no text there is no draw call at all.
    link->setString("");
    gfx::RecordingContext ctx;
    link->drawRect(ctx, link->bounds());
    EXPECT_TRUE(ctx.draws().empty());
}

TEST(XKLinkView, ReleaseInsideOpensOnceReleaseOutsideNothing) {
    // The place of the release decides, not the path: 150, 80 and 190, 90 lie outside the link,
    // while 40, 25 lies inside.
    struct Case {
        const char* name;
        std::vector<gfx::Point> drags;
        gfx::Point release;
        std::size_t opened;
    } cases[] = {
        {"plain click", {}, {30, 30}, 1},
        {"drag out and back in", {{150, 80}, {190, 90}, {40, 25}}, {40, 25}, 1},
        {"drag out and release outside", {{150, 80}}, {150, 80}, 0},
    };
    for (const auto& c : cases) {
        // A new window, link and opener for each case, so no press or recorded address carries
        // over.
        LinkFixture f;
        OpenedURLs opened;
        auto target = core::make<ActionTarget>();
        f.link->setAction(core::sel("linkClicked:"), target);
        ui::testkit::EventScript script(f.window);
        script.at(0.1).mouseDown({30, 30});
        for (auto p : c.drags) script.after(0.05).mouseDragged(p);
        script.after(0.05).mouseUp(c.release);
        script.run(f.session);
        EXPECT_EQ(opened.urls.size(), c.opened) << c.name;
        // The action follows the same rule as the address: sent once for a release inside, not at
        // all for one outside.
        EXPECT_EQ(target->senders.size(), c.opened) << c.name;
        if (c.opened) {
            EXPECT_EQ(opened.urls[0], "https://example.test/page");
            EXPECT_EQ(target->senders[0], f.link);
        }
    }
}

TEST(XKLinkView, DisabledLinkAndUnsafeAddressesOpenNothing) {
    LinkFixture f;
    OpenedURLs opened;
    f.link->setEnabled(false);
    ui::testkit::EventScript(f.window).at(0.1).click({30, 30}).run(f.session);
    EXPECT_TRUE(opened.urls.empty());

    f.link->setEnabled(true);
    // Refused for different reasons: three have another scheme, one has text before the scheme,
    // one has no host, and one contains a space.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.test", "-e http://x", "http://",
                            "https://host/a b"}) {
        f.link->setURL(url);
        ui::testkit::EventScript(f.window).at(0.1).click({30, 30}).run(f.session);
    }
    EXPECT_TRUE(opened.urls.empty());
    // The scheme is matched without regard to case. This click also shows that the link still
    // works after the refusals, and the count of 1 covers the whole list.
    f.link->setURL("HTTP://example.test/");
    ui::testkit::EventScript(f.window).at(0.1).click({30, 30}).run(f.session);
    EXPECT_EQ(opened.urls.size(), 1u);
}

TEST(XKLinkView, ActionObjectIsHeldWeaklyAndNotificationIsPosted) {
    LinkFixture f;
    OpenedURLs opened;
    f.link->setURL("");
    f.link->setNotificationName("linkPressed");
    int posted = 0;
    auto listener = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().addObserver(listener.get(), "linkPressed", f.link,
                                                          [&](const core::Notification&) { ++posted; });
    {
        // The only strong reference to the target ends with this block, so the click below meets
        // an action whose target is gone and must still post the notification.
        auto target = core::make<ActionTarget>();
        f.link->setAction(core::sel("linkClicked:"), target);
    }
    ui::testkit::EventScript(f.window).at(0.1).click({30, 30}).run(f.session);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(opened.urls.empty()) << "no address, nothing opened";
    // The closure refers to the local counter, so it is removed before that counter goes away.
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());
}

TEST(XKLinkViews, SkinnedIconsAndClicks) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_LINK_ICON_NORMAL", 14, 7, {0, 255, 0, 255});
    skin.image("ZOR_IDC_LINK_ICON_DISABLE", 14, 7, {128, 128, 128, 255});
    skin.image("ZOR_IDC_THUMBNAIL_ICON_LINK_SOUND", 6, 6, {0, 0, 255, 255});
    skin.image("ZOR_IDC_160_120_THUMBNAIL_ILLUST_LINK_UNCONNECTED", 16, 12, {9, 9, 9, 255});
    skin.load();

    auto item = core::make<XKLinkItemView>(gfx::Rect{0, 0, 60, 10});
    gfx::RecordingContext ctx;
    item->drawRect(ctx, item->bounds());
    ASSERT_EQ(ctx.draws().size(), 1u);
    // The icon keeps its own size of 14 by 7; it ends at 37 + 14 = 51, 9 short of the right edge.
    EXPECT_EQ(ctx.draws()[0].rect, (gfx::Rect{37, 0, 14, 7}));
    // Kept to compare image identity, as the enabled and disabled icons have the same size.
    auto normal = ctx.draws()[0].image;
    item->setEnabled(false);
    // The context collects calls until it is cleared, and the next check expects exactly one.
    ctx.clear();
    item->drawRect(ctx, item->bounds());
    ASSERT_EQ(ctx.draws().size(), 1u);
    EXPECT_NE(ctx.draws()[0].image, normal);

    // An empty frame is enough, because the image is asked for directly and nothing is drawn.
    auto unlink = core::make<XKUnLinkIconView>(gfx::Rect{});
    ASSERT_TRUE(unlink->getUnLinkIconImage());
    EXPECT_EQ(unlink->getUnLinkIconImage()->size(), (gfx::Size{16, 12}));

    auto sound = core::make<XKLinkSoundIconView>(gfx::Rect{0, 0, 20, 30});
    ctx.clear();
    sound->drawRect(ctx, sound->bounds());
    EXPECT_TRUE(ctx.draws().empty()) << "off: no icon";
    sound->setOnState(true);
    sound->drawRect(ctx, sound->bounds());
    ASSERT_EQ(ctx.draws().size(), 1u);
    // The icon's own width of 6, stretched to the view's full height of 30.
    EXPECT_EQ(ctx.draws()[0].rect, (gfx::Rect{0, 0, 6, 30}));

    std::vector<std::string> paths;
    auto listener = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().addObserver(listener.get(), kXKClickedLinkSoundIconNotification, sound,
                                                          [&](const core::Notification& n) {
                                                              // Reads the string without a check, so the
                                                              // notification has to carry this key.
                                                              paths.push_back(*n.userInfo["thumbFullpath"].string());
                                                          });
    // The handler is called directly with a bare event, so this view needs no window.
    auto click = ui::Event::mouse({});
    sound->mouseDown(*click);
    EXPECT_TRUE(paths.empty()) << "no path, no notification";
    // Switched off before the path is set, so the post below cannot depend on the on state.
    sound->setOnState(false);
    sound->setPath("/tmp/a.wav");
    sound->mouseDown(*click);
    EXPECT_EQ(paths, std::vector<std::string>{"/tmp/a.wav"}) << "posts whatever the state";
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());
}

TEST(XKQMLogoView, CommentBecomesToolTipAndClickOpensTheAddress) {
    LinkFixture f;
    OpenedURLs opened;
    auto logo = core::make<XKQMLogoView>(gfx::Rect{130, 20, 40, 40});
    f.window->contentView()->addSubview(logo);
    // -1 means that no tracking rectangle is installed; joining a window installs one, and leaving
    // it brings -1 back.
    EXPECT_NE(logo->trackingRectTag(), -1);
    logo->setComment("Visit us");
    EXPECT_EQ(logo->toolTip(), "Visit us");
    // An absent comment leaves the tool tip as it was and does not clear it.
    logo->setComment(std::nullopt);
    EXPECT_EQ(logo->toolTip(), "Visit us");
    logo->setURL("https://example.test/logo");
    // x 140 is inside the logo (130 to 170) and past the link, which ends at 120, so only the
    // logo's address may appear.
    ui::testkit::EventScript(f.window).at(0.1).click({140, 30}).run(f.session);
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://example.test/logo"});
    logo->removeFromSuperview();
    EXPECT_EQ(logo->trackingRectTag(), -1);
}
