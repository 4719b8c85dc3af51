#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "core/NotificationCenter.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "gfx/Bitmap.h"
#include "gfx/RecordingContext.h"
#include "gfx/Tiff.h"
#include "ui/Button.h"
#include "ui/testkit/TestKit.h"
#include "views/XKToolbarPlaceholderMenuWindow.h"
#include "views/XKToolbarPlaceholderView.h"

namespace {

using ui::testkit::EventScript;

// A button item of a fixed size that its layout keeps.
class FixedItem : public XKToolbarButtonItemView {
public:
    using XKToolbarButtonItemView::XKToolbarButtonItemView;
    void adjustFrame() override { setFrameSize(size); }
    gfx::Size size;
};

// A toolbar that reports its destruction, and whether a modal session was still running then.
class WatchedToolbar : public XKToolbarPlaceholderView {
public:
    using XKToolbarPlaceholderView::XKToolbarPlaceholderView;
    ~WatchedToolbar() override {
        if (onDestroy) onDestroy(ui::Application::shared().modalWindow() != nullptr);
    }
    std::function<void(bool sessionRunning)> onDestroy;
};

XKToolbarPlaceholderMenuWindow* openMenu() {
    return dynamic_cast<XKToolbarPlaceholderMenuWindow*>(ui::Application::shared().modalWindow());
}

// A window at (400, 200) on the screen with a toolbar 40 wide at (20, 30) of its content: one small
// button that fits, then four buttons 58 high (52, 52, 62, 52 wide) and a separator that do not.
// The chevron strip is x 47 to 60, y 30 to 88 of the window.
class ChevronMenu : public ::testing::Test {
protected:
    void SetUp() override {
        hidden_.clear();
        next_ = 0;
        window_ = session_.makeWindow({400, 200, 300, 100});
        toolbar_ = core::make<WatchedToolbar>(gfx::Rect{20, 30, 40, 58});
        window_->contentView()->addSubview(toolbar_);
        add({20, 40});
        for (double w : {52.0, 52.0}) hidden_.push_back(add({w, 58}));
        separator_ = core::make<XKToolbarSeparatorItemView>(gfx::Rect{0, 0, 6, 40});
        toolbar_->addSubview(separator_);
        for (double w : {62.0, 52.0}) hidden_.push_back(add({w, 58}));
        toolbar_->initToolbarView();
        toolbar_->setupToolbar({0, 0, 40, 0}, std::nullopt, false, 48);
    }
    std::shared_ptr<FixedItem> add(gfx::Size size) {
        auto item = core::make<FixedItem>(gfx::Rect{{next_, 0}, size});
        next_ += size.width + 1;
        item->size = size;
        item->setItemTag(int(next_));
        toolbar_->addSubview(item);
        return item;
    }
    static constexpr gfx::Point kStrip{53, 60};
    static constexpr gfx::Point kOutside{200, 10};  // in the window, on no toolbar

    ui::testkit::HeadlessSession session_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<WatchedToolbar> toolbar_;
    std::vector<std::shared_ptr<FixedItem>> hidden_;
    std::shared_ptr<XKToolbarSeparatorItemView> separator_;
    double next_ = 0;
};

}  // namespace

TEST_F(ChevronMenu, OpensOnlyWhenTheReleaseIsWithinTwoPointsOfThePress) {
    ASSERT_TRUE(toolbar_->needChevron());
    struct Case {
        const char* what;
        gfx::Point release;
        bool focusLost;
        bool opens;
    } cases[] = {
        {"same point", kStrip, false, true},
        {"1.5 off on both axes", {kStrip.x + 1.5, kStrip.y - 1.5}, false, true},
        {"2.5 to the right", {kStrip.x + 2.5, kStrip.y}, false, false},
        {"3 below", {kStrip.x, kStrip.y - 3}, false, false},
        {"outside the window", {-30, 150}, false, false},
        {"focus lost while pressed", kStrip, true, false},
    };
    for (const auto& c : cases) {
        bool opened = false;
        EventScript script(window_);
        script.at(0.1).mouseDown(kStrip);
        if (c.focusLost) script.after(0.02).focusLost();
        script.after(0.05).mouseUp(c.release).after(0.05).probe([&] { opened = openMenu() != nullptr; });
        script.after(0.05).mouseDown(kOutside).after(0.05).mouseUp(kOutside);
        script.run(session_);
        EXPECT_EQ(opened, c.opens) << c.what;
        EXPECT_FALSE(openMenu()) << c.what;
        EXPECT_FALSE(toolbar_->inShowChevronMenu()) << c.what;
    }
}

TEST_F(ChevronMenu, HiddenButtonsStandSideBySideInAWindowHangingFromTheStrip) {
    gfx::Rect menuFrame;
    std::vector<gfx::Rect> frames;
    bool separatorShown = true, labelsOn = true, itemsInMenu = true;
    EventScript(window_)
        .at(0.1)
        .click(kStrip)
        .after(0.05)
        .probe([&] {
            auto* menu = openMenu();
            ASSERT_TRUE(menu);
            menuFrame = menu->frame();
            for (const auto& item : hidden_) {
                frames.push_back(item->frame());
                itemsInMenu = itemsInMenu && item->superview() == menu->contentView();
                labelsOn = labelsOn && item->displayLabel();
            }
            separatorShown = separator_->superview() != nullptr;
        })
        .after(0.05)
        .mouseDown(kOutside)
        .mouseUp(kOutside)
        .run(session_);
    // The strip's right edge is at 400 + 20 + 40 on the screen, its bottom at 200 + 30.
    EXPECT_EQ(menuFrame, (gfx::Rect{460 - 218, 230 - 58, 218, 58}));
    EXPECT_EQ(frames, (std::vector<gfx::Rect>{{0, 0, 52, 58}, {52, 0, 52, 58}, {104, 0, 62, 58}, {166, 0, 52, 58}}));
    EXPECT_TRUE(itemsInMenu);
    EXPECT_TRUE(labelsOn) << "every button shows its label in the menu";
    EXPECT_FALSE(separatorShown) << "hidden separators stay out of the menu";

    // Afterwards the items are in no view, and a wider toolbar takes them back.
    EXPECT_FALSE(openMenu());
    for (const auto& item : hidden_) EXPECT_FALSE(item->superview());
    toolbar_->setFrameSize({400, 58});
    for (const auto& item : hidden_) EXPECT_EQ(item->superview(), toolbar_);
}

TEST_F(ChevronMenu, TheCloseNotificationEndsTheMenu) {
    auto post = [] { core::NotificationCenter::defaultCenter().post(kXKToolbarChevronMenuRequireCloseNotification); };
    // Posted while the menu is open: it ends after the current pass, and the flag is cleared.
    bool openBefore = false, openAfter = true;
    EventScript(window_)
        .at(0.1)
        .click(kStrip)
        .after(0.05)
        .probe([&] {
            openBefore = openMenu() != nullptr;
            post();
        })
        .after(0.05)
        .probe([&] { openAfter = openMenu() != nullptr; })
        .run(session_);
    EXPECT_TRUE(openBefore);
    EXPECT_FALSE(openAfter);
    EXPECT_FALSE(toolbar_->chevronMustClose());

    // Posted while none is open: it stays set, and the next menu ends after its first pass.
    toolbar_->setDisplayLabel(false);
    post();
    EXPECT_TRUE(toolbar_->chevronMustClose());
    bool open = true;
    EventScript(window_).at(0.1).click(kStrip).after(0.01).probe([&] { open = openMenu() != nullptr; }).run(session_);
    EXPECT_FALSE(open);
    EXPECT_TRUE(hidden_[0]->displayLabel()) << "the menu was built all the same";
    EXPECT_FALSE(toolbar_->chevronMustClose());
}

// Whether the menu opened from a click or a client called it, letting the toolbar go while the menu
// is open ends the menu; the toolbar lives on until the session has ended, then goes once.
TEST_F(ChevronMenu, AToolbarLetGoWhileItsMenuIsOpenIsDestroyedOnceAfterTheSession) {
    for (bool byClick : {true, false}) {
        if (!toolbar_) SetUp();
        int destroyed = 0;
        bool sessionRunningThen = true;
        toolbar_->onDestroy = [&](bool running) {
            ++destroyed;
            sessionRunningThen = running;
        };
        std::weak_ptr<XKToolbarPlaceholderView> weak = toolbar_;
        bool aliveInMenu = false, openAfter = true;
        EventScript script(window_);
        if (byClick) script.at(0.1).click(kStrip);
        else script.at(0.1).probe([&] { toolbar_->doChevronMenu(toolbar_->chevronRect()); });
        script.after(0.05)
            .probe([&] {
                ASSERT_TRUE(openMenu());
                toolbar_->removeFromSuperview();
                toolbar_.reset();
                aliveInMenu = !weak.expired();
            })
            .after(0.05)
            .probe([&] { openAfter = openMenu() != nullptr; })
            .run(session_);
        EXPECT_TRUE(aliveInMenu) << byClick;
        EXPECT_FALSE(openAfter) << "letting it go ends the menu " << byClick;
        EXPECT_TRUE(weak.expired()) << byClick;
        EXPECT_EQ(destroyed, 1) << byClick;
        EXPECT_FALSE(sessionRunningThen) << "destroyed after the modal session ended " << byClick;
    }
}

TEST_F(ChevronMenu, APressOrFocusLossEndsTheMenuAndAnEmptyMenuStillOpens) {
    // No hidden button: the strip (x 287 to 300 of the window) still opens a menu, an empty window.
    toolbar_->setFrameSize({280, 58});
    ASSERT_FALSE(toolbar_->needChevron());
    for (const char* ending : {"press", "focus"}) {
        gfx::Rect frame{1, 1, 1, 1};
        bool openAfter = true;
        EventScript script(window_);
        script.at(0.1).click({293, 60}).after(0.05).probe([&] {
            if (auto* menu = openMenu()) frame = menu->frame();
        });
        if (std::string(ending) == "press") script.after(0.05).mouseDown(kOutside).mouseUp(kOutside);
        else script.after(0.05).focusLost();
        script.after(0.05).probe([&] { openAfter = openMenu() != nullptr; });
        script.run(session_);
        EXPECT_EQ(frame.size, (gfx::Size{0, 0})) << ending;
        EXPECT_FALSE(openAfter) << ending;
    }
}

// The menu's buttons are live: a press on one is its click (the release included), and the menu
// then ends as after any press.
TEST_F(ChevronMenu, APressOnAButtonOfTheMenuClicksItAndEndsTheMenu) {
    auto target = std::make_shared<ui::testkit::HitCounter>();
    auto button = core::make<ui::Button>(gfx::Rect{0, 0, 62, 58});
    button->setTarget(target);
    button->setAction(core::sel("hit:"));
    hidden_[2]->addSubview(button);  // the third hidden button, at x 104 to 166 of the menu
    auto& app = ui::Application::shared();
    auto post = [&](ui::EventType type) {
        auto* menu = openMenu();
        ASSERT_TRUE(menu);
        app.postEvent(ui::Event::mouse({type, {120, 20}, 0, app.currentTime(), menu->windowNumber()}));
    };
    bool openAfter = true;
    EventScript(window_)
        .at(0.1)
        .click(kStrip)
        .after(0.05)
        .probe([&] { post(ui::EventType::LeftMouseDown); })
        .after(0.05)
        .probe([&] { post(ui::EventType::LeftMouseUp); })
        .after(0.05)
        .probe([&] { openAfter = openMenu() != nullptr; })
        .run(session_);
    EXPECT_EQ(target->hits, 1);
    EXPECT_FALSE(openAfter);
    EXPECT_FALSE(toolbar_->inShowChevronMenu());
}

// The menu runs as a modal session: timers of the modal mode (a default button's pulse, say) go
// on while it is open.
TEST_F(ChevronMenu, TheModalModesTimersFireWhileTheMenuIsOpen) {
    int fired = 0;
    bool openThen = false;
    auto timer = core::Timer::withCallback(std::chrono::milliseconds(20), false, [&](core::Timer&) { ++fired; });
    EventScript(window_)
        .at(0.1)
        .click(kStrip)
        .after(0.05)
        .probe([&] { core::RunLoop::current().addTimer(timer, core::RunLoopMode::ModalPanel); })
        .after(0.1)
        .probe([&] { openThen = openMenu() != nullptr; })
        .mouseDown(kOutside)
        .mouseUp(kOutside)
        .run(session_);
    EXPECT_TRUE(openThen);
    EXPECT_EQ(fired, 1);
}

TEST_F(ChevronMenu, ClosingTheToolbarsWindowEndsTheMenu) {
    bool openAfter = true;
    EventScript(window_)
        .at(0.1)
        .click(kStrip)
        .after(0.05)
        .probe([&] {
            ASSERT_TRUE(openMenu());
            window_->close();
        })
        .after(0.05)
        .probe([&] { openAfter = openMenu() != nullptr; })
        .run(session_);
    EXPECT_FALSE(openAfter);
    EXPECT_FALSE(toolbar_->inShowChevronMenu());
}

TEST(XKToolbarPlaceholderMenuWindow, BorderlessFloatingTranslucentAndDarkOnlyForTheDarkTaste) {
    ui::testkit::HeadlessSession session;
    viewtest::ScratchDefaults defaults;
    struct Case {
        std::optional<long> taste;
        gfx::Color background;
    } cases[] = {{std::nullopt, gfx::Color::white()}, {0, gfx::Color::white()}, {7, gfx::Color::white()},
                 {100, gfx::Color::black()}};
    for (const auto& c : cases) {
        if (c.taste) core::UserDefaults::standardUserDefaults().setInteger(kXKUDSkinTasteIndexKey, *c.taste);
        auto w = XKToolbarPlaceholderMenuWindow::toolbarPlaceholderMenuWindow({10, 20, 30, 40});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->backgroundColor(), c.background) << c.taste.value_or(-1);
        EXPECT_EQ(w->styleMask(), ui::style::Borderless);
        EXPECT_EQ(w->level(), ui::windowLevelForKey(ui::WindowLevelKey::Floating));
        EXPECT_DOUBLE_EQ(w->alphaValue(), 0.85);
        EXPECT_FALSE(w->isOpaque());
        EXPECT_TRUE(w->hasShadow());
        static_cast<ui::Window&>(*w).center();
        EXPECT_EQ(w->frame(), (gfx::Rect{10, 20, 30, 40})) << "centring leaves it where it was made";
    }
}

TEST(XKToolbarPlaceholderView, ChevronImagesComeFromTheApplicationsResources) {
    ui::testkit::HeadlessSession session;
    viewtest::ScratchResources resources;
    for (auto [name, w, h] : {std::tuple{"toolbarChevron1.tif", 7, 5}, std::tuple{"toolbarChevron2.tif", 7, 4}}) {
        auto bitmap = gfx::Bitmap::createRGBA(w, h);
        ASSERT_TRUE(bitmap);
        auto tiff = gfx::writeTIFF(*bitmap);
        ASSERT_TRUE(tiff);
        std::ofstream(resources.path() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(tiff->data()), std::streamsize(tiff->size()));
    }
    testskin::TestSkin skin;
    skin.load();
    auto toolbar = core::make<XKToolbarPlaceholderView>(gfx::Rect{0, 0, 100, 58});
    ASSERT_TRUE(toolbar->chevronImageUpper());
    ASSERT_TRUE(toolbar->chevronImageBellow());
    auto item = core::make<FixedItem>(gfx::Rect{0, 0, 200, 40});
    item->size = {200, 40};
    toolbar->addSubview(item);
    toolbar->initToolbarView();
    toolbar->setupToolbar({0, 0, 100, 0}, std::nullopt, true, 48);
    ASSERT_TRUE(toolbar->needChevron());
    gfx::RecordingContext ctx;
    toolbar->drawRect(ctx, toolbar->bounds());
    const auto composites = viewtest::callsOf(ctx, gfx::DrawCall::Kind::Composite);
    ASSERT_EQ(composites.size(), 2u);
    EXPECT_EQ(composites[0].image, toolbar->chevronImageBellow());
    EXPECT_EQ(composites[0].point, (gfx::Point{90, 6}));
    EXPECT_EQ(composites[1].image, toolbar->chevronImageUpper());
    EXPECT_EQ(composites[1].point, (gfx::Point{90, 58 - 9 - 5}));
}
