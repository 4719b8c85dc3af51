// The walk over the toolkit's own classes, through the adapter the localizer brings along.
#include "LocalizeFixture.h"
#include "ui/Button.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

// fontconfig and pango keep their caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n";
}

namespace {

class LocalizeUI : public LocalizeFixture {
protected:
    void SetUp() override {
        LocalizeFixture::SetUp();
        localizer = XKLocalize::localizeObject(
            write("t.zlc", table("KEY\tREM\tMEM\tENU\tJPN",
                                 {"IDS_WINDOW\t\t\tUpdater\tアップデーター", "IDS_NEXT\t\t\tNext\t次へ",
                                  "IDS_HELLO\t\t\tHello\tこんにちは", "IDS_ITEM\t\t\tItem\t項目",
                                  "IDS_MENU\t\t\tFile\tファイル", "IDS_OPEN\t\t\tOpen\t開く",
                                  "IDS_RECENT\t\t\tRecent\t最近"})));
        ASSERT_TRUE(localizer);
    }
    std::shared_ptr<XKLocalize> localizer;
};

TEST_F(LocalizeUI, WindowTitleButtonsAndTextFields) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 300, 200});
    window->setTitle("IDS_WINDOW");
    auto next = core::make<ui::Button>(gfx::Rect{10, 10, 80, 24});
    next->setTitle("IDS_NEXT");
    auto hello = core::make<ui::TextField>(gfx::Rect{10, 40, 200, 20});
    hello->setStringValue("IDS_HELLO");
    auto prose = core::make<ui::TextField>(gfx::Rect{10, 70, 200, 20});
    prose->setStringValue("Some words");
    auto popUp = core::make<ui::PopUpButton>(gfx::Rect{10, 100, 120, 24}, false);
    popUp->addItemsWithTitles({"IDS_ITEM", "IDS_NEXT"});
    auto group = core::make<ui::View>(gfx::Rect{0, 0, 300, 200});
    group->addSubview(hello);
    window->contentView()->addSubview(next);
    window->contentView()->addSubview(group);
    window->contentView()->addSubview(prose);
    window->contentView()->addSubview(popUp);

    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(window));

    EXPECT_EQ(window->title(), "Updater");
    EXPECT_EQ(next->title(), "Next");
    EXPECT_EQ(hello->stringValue(), "Hello");
    EXPECT_EQ(prose->stringValue(), "Some words");
    // A pop-up button shows its selected item; its items are the application's to set.
    EXPECT_EQ(popUp->titleOfSelectedItem(), "IDS_ITEM");
}

TEST_F(LocalizeUI, AButtonsTitleIsLookedUpOnce) {
    auto next = core::make<ui::Button>(gfx::Rect{0, 0, 80, 24});
    next->setTitle("IDS_NEXT");
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(next));
    EXPECT_EQ(next->title(), "Next");
    EXPECT_EQ(localizer->NGCount(), 1u);
}

TEST_F(LocalizeUI, MenusWithSubmenus) {
    auto recent = core::make<ui::Menu>("IDS_RECENT");
    recent->addItemWithTitle("IDS_ITEM", core::Selector(), "");
    auto menu = core::make<ui::Menu>("IDS_MENU");
    menu->addItemWithTitle("IDS_OPEN", core::Selector(), "");
    menu->addItemWithTitle("IDS_RECENT", core::Selector(), "")->setSubmenu(recent);
    menu->addItem(ui::MenuItem::separatorItem());

    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(menu));

    EXPECT_EQ(menu->title(), "File");
    EXPECT_EQ(menu->itemArray()[0]->title(), "Open");
    EXPECT_EQ(menu->itemArray()[1]->title(), "Recent");
    EXPECT_EQ(recent->title(), "Recent");
    EXPECT_EQ(recent->itemArray()[0]->title(), "Item");
}

TEST_F(LocalizeUI, TheUsersLanguageReachesTheWindow) {
    setEnvironment({{"LANG", "ja_JP.UTF-8"}});
    auto japanese = XKLocalize::localizeObject((dir_ / "t.zlc").string());
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 100});
    window->setTitle("IDS_WINDOW");
    japanese->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(window));
    EXPECT_EQ(window->title(), "アップデーター");
}

}  // namespace
