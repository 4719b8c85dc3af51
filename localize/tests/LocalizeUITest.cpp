// The walk over the toolkit's own classes, through the adapter the localizer brings along.
#include <algorithm>

#include "LocalizeFixture.h"
#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

namespace {

// Walks real toolkit objects with a table that has both an English and a Japanese column, so a
// test can switch the language by changing the environment and loading the same file again.
class LocalizeUI : public LocalizeFixture {
protected:
    // The base SetUp has to run first: it creates the folder that write() needs and empties the
    // environment, under which the texts come from the ENU column.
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
    // Its items carry keys that are in the table, so an unchanged selected title shows that the
    // walk left them alone and not that a text was missing.
    auto popUp = core::make<ui::PopUpButton>(gfx::Rect{10, 100, 120, 24}, false);
    popUp->addItemsWithTitles({"IDS_ITEM", "IDS_NEXT"});
    // Holds the text field one level further down, so hello is translated only if the walk
    // descends into subviews of subviews.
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
    // The words match no row, and the "_NG_" answer for a missing text must not be written into
    // the control.
    EXPECT_EQ(prose->stringValue(), "Some words");
    // A pop-up button shows its selected item; its items are the application's to set.
    EXPECT_EQ(popUp->titleOfSelectedItem(), "IDS_ITEM");
}

TEST_F(LocalizeUI, AButtonsTitleIsLookedUpOnce) {
    auto next = core::make<ui::Button>(gfx::Rect{0, 0, 80, 24});
    next->setTitle("IDS_NEXT");
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(next));
    EXPECT_EQ(next->title(), "Next");
    // A found text takes one number. A second lookup of the same key would leave 2, and one of the
    // translated "Next", which has no known prefix, would leave 3.
    EXPECT_EQ(localizer->NGCount(), 1u);
}

TEST_F(LocalizeUI, MenusWithSubmenus) {
    auto recent = core::make<ui::Menu>("IDS_RECENT");
    recent->addItemWithTitle("IDS_ITEM", core::Selector(), "");
    auto menu = core::make<ui::Menu>("IDS_MENU");
    menu->addItemWithTitle("IDS_OPEN", core::Selector(), "");
    // The item and the submenu it holds have the same key but separate titles, so both are checked
    // after the walk.
    menu->addItemWithTitle("IDS_RECENT", core::Selector(), "")->setSubmenu(recent);
    // A separator among the items must not stop the walk or disturb the other titles.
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
    // The environment is set before this load, so the new localizer finds ja_JP and answers from
    // the JPN column. The one made in SetUp was loaded under an empty environment.
    auto japanese = XKLocalize::localizeObject((dir_ / "t.zlc").string());
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 100});
    window->setTitle("IDS_WINDOW");
    japanese->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(window));
    EXPECT_EQ(window->title(), "アップデーター");
}

// The walk puts the same table text into two controls, once by the plain key and once with a
// colon. When they are drawn, each report must name the key as the control had it, suffix
// included.
TEST_F(LocalizeUI, ATextDrawnWithMissingGlyphsIsReportedByItsKey) {
    // A character of the supplementary private use area, which no font has.
    const std::string noGlyph = "\xF3\xB0\x80\x81";
    auto boxes = XKLocalize::localizeObject(
        write("boxes.zlc", table("KEY\tREM\tMEM\tENU", {"IDS_BOXES\t\t\tIn boxes " + noGlyph})));
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 300, 100});
    auto button = core::make<ui::Button>(gfx::Rect{10, 10, 200, 24});
    button->setTitle("IDS_BOXES");
    auto label = core::make<ui::TextField>(gfx::Rect{10, 40, 200, 20});
    label->setStringValue("IDS_BOXES:");
    window->contentView()->addSubview(button);
    window->contentView()->addSubview(label);
    boxes->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(window));

    ::testing::internal::CaptureStderr();
    // Capturing starts after the walk, so what is counted was written while drawing. Marking the
    // view in each round makes it draw again, which gives a repeated report the chance to show up.
    for (int frame = 0; frame < 3; ++frame) {
        window->contentView()->setNeedsDisplay(true);
        window->display();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The searched text stops before the character without a glyph, so the test does not depend on
    // how the report prints it.
    EXPECT_NE(err.find("of the text of IDS_BOXES (\"In boxes "), std::string::npos) << err;
    EXPECT_NE(err.find("of the text of IDS_BOXES: (\"In boxes "), std::string::npos) << err;
    // Two texts give two lines over three frames; a report for each drawing would give six.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

// A tab view that draws its own tabs and keeps the labels itself, answering by selector.
class OwnLabelsTabView : public ui::TabView {
public:
    using ui::TabView::TabView;
    // The table is built once, on the first call, and serves every object of the class, so the
    // handlers take the object from self and capture nothing. The base table is fetched with a
    // qualified call, because an unqualified one would come back to this override.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(ui::TabView::selectorTable(), {
            {core::sel("xkTabViewGetLabels"),
             [](core::Object& self, const core::Value&) {
                 // The cast holds because this table is handed out by OwnLabelsTabView objects.
                 auto& me = static_cast<OwnLabelsTabView&>(self);
                 return core::Value(core::Array(me.labels.begin(), me.labels.end()));
             }},
            {core::sel("xkTabViewSetLabels:"),
             [](core::Object& self, const core::Value& labels) {
                 auto& me = static_cast<OwnLabelsTabView&>(self);
                 // The old labels go first, so the new list replaces them. A value that is no
                 // array leaves the list empty, and entries that are no strings are dropped.
                 me.labels.clear();
                 if (const auto* list = labels.array())
                     for (const auto& l : *list)
                         if (const auto* s = l.string()) me.labels.push_back(*s);
                 return core::Value();
             }},
        });
        return table;
    }
    // One key and one plain text, so a walk must change the first and keep the second in its
    // place.
    std::vector<std::string> labels{"IDS_OPEN", "Mine"};
};

// Gathers the views with rules of their own under one root and walks them in a single call. Keys
// are also placed where the walk must not reach, and these have to come out unchanged.
TEST_F(LocalizeUI, TabViewsTablesBoxesAndMatrices) {
    auto page = core::make<ui::View>(gfx::Rect{0, 0, 100, 100});
    auto next = core::make<ui::Button>(gfx::Rect{0, 0, 80, 24});
    next->setTitle("IDS_NEXT");
    page->addSubview(next);
    auto tabs = core::make<ui::TabView>(gfx::Rect{0, 0, 200, 150});
    auto first = std::make_shared<ui::TabViewItem>(core::Value("one"));
    first->setLabel("IDS_ITEM");
    // The button sits on a page that is handed over as the item's view, so it is translated only
    // if the walk follows the tab items.
    first->setView(page);
    tabs->addTabViewItem(first);

    // It has both its own labels and an item with a key. The own labels win: "IDS_OPEN" becomes
    // "Open" while the item keeps "IDS_ITEM".
    auto own = core::make<OwnLabelsTabView>(gfx::Rect{0, 0, 200, 150});
    auto ownItem = std::make_shared<ui::TabViewItem>(core::Value("two"));
    ownItem->setLabel("IDS_ITEM");
    own->addTabViewItem(ownItem);

    auto tableView = core::make<ui::TableView>(gfx::Rect{0, 0, 200, 100});
    auto column = std::make_shared<ui::TableColumn>("name");
    column->setHeaderCell(std::make_shared<ui::TableHeaderCell>("IDS_MENU"));
    tableView->addTableColumn(column);
    auto insideTable = core::make<ui::Button>(gfx::Rect{0, 0, 10, 10});
    insideTable->setTitle("IDS_NEXT");
    // A button inside a table view is not translated, though its key has a text; only the column
    // heading is.
    tableView->addSubview(insideTable);

    auto box = core::make<ui::Box>(gfx::Rect{0, 0, 200, 100});
    box->setTitle("IDS_RECENT");
    auto matrix = core::make<ui::Matrix>(gfx::Rect{0, 0, 100, 40});
    // Two rows of one column make the two cells that are indexed below.
    matrix->renewRows(2, 1);
    matrix->cells()[0]->setTitle("IDS_OPEN");
    matrix->cells()[1]->setTitle("Plain");

    auto root = core::make<ui::View>(gfx::Rect{0, 0, 400, 400});
    // The pointers have five different types, so the list must name their common base; a plain
    // braced list would not compile.
    for (std::shared_ptr<ui::View> v : std::initializer_list<std::shared_ptr<ui::View>>{tabs, own, tableView, box, matrix})
        root->addSubview(v);
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(root));

    EXPECT_EQ(first->label(), "Item");
    EXPECT_EQ(next->title(), "Next");
    EXPECT_EQ(own->labels, (std::vector<std::string>{"Open", "Mine"}));
    EXPECT_EQ(ownItem->label(), "IDS_ITEM");
    EXPECT_EQ(column->headerCell()->stringValue(), "File");
    EXPECT_EQ(insideTable->title(), "IDS_NEXT");
    EXPECT_EQ(box->title(), "Recent");
    EXPECT_EQ(matrix->cells()[0]->title(), "Open");
    EXPECT_EQ(matrix->cells()[1]->title(), "Plain");
}

}  // namespace
