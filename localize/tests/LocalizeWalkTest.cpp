#include <memory>
#include <string>
#include <vector>

#include "LocalizeFixture.h"

namespace {

// Every text set by the walk, in order, so tests see what changed and in which order.
using Log = std::vector<std::string>;

// Serves as a cell or heading, and as the base of tab and menu items. With answers set to false it
// still holds a title but says it has none, so the walk must leave it alone.
class FakeTitled : public XKLocalizableTitled {
public:
    FakeTitled(std::string title, Log* log, bool answers = true) : title_(std::move(title)), log_(log), answers_(answers) {}
    bool answersTitle() const override { return answers_; }
    std::string title() const override { return title_; }
    void setTitle(const std::string& t) override {
        title_ = t;
        // The log is optional and not owned: pass nullptr where order does not matter, otherwise
        // keep it alive as long as the fake.
        if (log_) log_->push_back(t);
    }
    std::string title_;
    Log* log_;
    bool answers_;
};

// An empty optional means the view does not answer for that kind of text. One class can thus play
// a button, a label, a pop-up with cells or a plain container, depending on which fields a test
// fills.
class FakeView : public core::Object, public XKLocalizableView {
public:
    std::vector<std::shared_ptr<XKLocalizableView>> subviews() const override { return children; }
    bool isPopUpButton() const override { return popUp; }
    bool answersTitle() const override { return title_.has_value(); }
    std::string title() const override { return title_.value_or(""); }
    void setTitle(const std::string& t) override { title_ = t; }
    bool answersObjectValue() const override { return value.has_value(); }
    core::Value objectValue() const override { return value.value_or(core::Value()); }
    // Replaces the whole value with a string, so a number wrongly translated would show up as a
    // changed value.
    void setStringValue(const std::string& s) override { value = core::Value(s); }
    bool answersCells() const override { return cellList.has_value(); }
    std::vector<std::shared_ptr<XKLocalizableTitled>> cells() const override {
        return cellList.value_or(std::vector<std::shared_ptr<XKLocalizableTitled>>{});
    }

    std::vector<std::shared_ptr<XKLocalizableView>> children;
    std::optional<std::string> title_;
    std::optional<core::Value> value;
    std::optional<std::vector<std::shared_ptr<XKLocalizableTitled>>> cellList;
    bool popUp = false;
};

// Answers for a title only: value and cellList stay empty.
std::shared_ptr<FakeView> button(const std::string& title) {
    auto v = std::make_shared<FakeView>();
    v->title_ = title;
    return v;
}

// Answers for an object value only, which may be something other than a string.
std::shared_ptr<FakeView> label(core::Value value) {
    auto v = std::make_shared<FakeView>();
    v->value = std::move(value);
    return v;
}

// The text is kept in FakeTitled, to which title() and setTitle() forward. The view may be null,
// for a tab without a page.
class FakeTabItem : public FakeTitled, public XKLocalizableTabViewItem {
public:
    FakeTabItem(std::string label, std::shared_ptr<XKLocalizableView> view)
        : FakeTitled(std::move(label), nullptr), view_(std::move(view)) {}
    std::string title() const override { return FakeTitled::title(); }
    void setTitle(const std::string& t) override { FakeTitled::setTitle(t); }
    std::shared_ptr<XKLocalizableView> view() const override { return view_; }
    std::shared_ptr<XKLocalizableView> view_;
};

// While ownLabels is empty the walk has to use the items. Once it holds a list, even one of no
// entries, the view answers for its labels itself.
class FakeTabView : public core::Object, public XKLocalizableTabView {
public:
    std::vector<std::shared_ptr<XKLocalizableTabViewItem>> tabViewItems() const override { return items; }
    bool answersTabViewLabels() const override { return ownLabels.has_value(); }
    std::vector<std::string> xkTabViewGetLabels() const override { return ownLabels.value_or(std::vector<std::string>{}); }
    void xkTabViewSetLabels(const std::vector<std::string>& l) override {
        ownLabels = l;
        // Counts the writes, because a list written back unchanged could not be told from one
        // never written.
        ++labelSets;
    }
    std::vector<std::shared_ptr<XKLocalizableTabViewItem>> items;
    std::optional<std::vector<std::string>> ownLabels;
    int labelSets = 0;
};

// Offers both its headings and its subviews, so a test can show that the walk takes the first and
// leaves the second.
class FakeTableView : public core::Object, public XKLocalizableTableView {
public:
    std::vector<std::shared_ptr<XKLocalizableView>> subviews() const override { return children; }
    std::vector<std::shared_ptr<XKLocalizableTitled>> columnHeaderCells() const override { return headers; }
    std::vector<std::shared_ptr<XKLocalizableView>> children;
    std::vector<std::shared_ptr<XKLocalizableTitled>> headers;
};

class FakeWindow : public core::Object, public XKLocalizableWindow {
public:
    std::string title() const override { return title_; }
    void setTitle(const std::string& t) override { title_ = t; }
    std::shared_ptr<XKLocalizableView> contentView() const override { return content; }
    std::string title_;
    std::shared_ptr<XKLocalizableView> content;
};

class FakeMenu;

// The submenu is null for an ordinary item.
class FakeMenuItem : public FakeTitled, public XKLocalizableMenuItem {
public:
    FakeMenuItem(std::string title, Log* log, std::shared_ptr<XKLocalizableMenu> sub = nullptr)
        : FakeTitled(std::move(title), log), sub_(std::move(sub)) {}
    std::string title() const override { return FakeTitled::title(); }
    void setTitle(const std::string& t) override { FakeTitled::setTitle(t); }
    std::shared_ptr<XKLocalizableMenu> submenu() const override { return sub_; }
    std::shared_ptr<XKLocalizableMenu> sub_;
};

class FakeMenu : public core::Object, public XKLocalizableMenu {
public:
    FakeMenu(std::string title, Log* log) : title_(std::move(title)), log_(log) {}
    std::string title() const override { return title_; }
    void setTitle(const std::string& t) override {
        title_ = t;
        // Writes without checking the pointer, unlike FakeTitled, so a menu needs a log.
        log_->push_back(t);
    }
    std::vector<std::shared_ptr<XKLocalizableMenuItem>> items() const override { return itemList; }
    std::string title_;
    Log* log_;
    std::vector<std::shared_ptr<XKLocalizableMenuItem>> itemList;
};

class LocalizeWalk : public LocalizeFixture {
protected:
    // IDS_NOT_IN_TABLE, IDS_MISSING and IDS_GONE, used below, have no row here and so give missing
    // texts. IDS_LABEL is quoted in the table, and its quotes must be gone in the label.
    void SetUp() override {
        LocalizeFixture::SetUp();
        localizer = XKLocalize::localizeObject(write(
            "t.zlc", table("KEY\tREM\tMEM\tENU",
                           {"IDS_WINDOW\t\t\tMain window", "IDS_BUTTON\t\t\tPress", "IDS_LABEL\t\t\t\"Label\"",
                            "IDS_CELL\t\t\tCheck", "IDS_MENU\t\t\tFile", "IDS_OPEN\t\t\tOpen",
                            "IDS_RECENT\t\t\tRecent", "IDS_RECENT_MENU\t\t\tRecent files",
                            "IDS_CLEAR\t\t\tClear", "IDS_TAB1\t\t\tGeneral", "IDS_TAB2\t\t\tAdvanced",
                            "IDS_COLUMN\t\t\tName", "IDS_NAME\t\t\tName"})));
        ASSERT_TRUE(localizer);
    }
    std::shared_ptr<XKLocalize> localizer;
};

TEST_F(LocalizeWalk, WindowTitleAndEveryKindOfViewText) {
    auto press = button("IDS_BUTTON");
    auto prose = label(core::Value("Plain words stay as they are"));
    auto keyed = label(core::Value("IDS_LABEL"));
    // A value that is no string is no key and must remain the number 5.
    auto number = label(core::Value(5));
    auto missing = button("IDS_NOT_IN_TABLE");
    auto popUp = button("IDS_BUTTON");
    // For a pop-up button the walk skips the title but still visits the cells: the title stays
    // "IDS_BUTTON" while the cell becomes "Check".
    popUp->popUp = true;
    auto cell = std::make_shared<FakeTitled>("IDS_CELL", nullptr);
    // Has the same key as the cell before it but does not answer for a title, so only that one
    // changes.
    auto mute = std::make_shared<FakeTitled>("IDS_CELL", nullptr, false);
    popUp->cellList = std::vector<std::shared_ptr<XKLocalizableTitled>>{cell, mute};
    auto suffixed = button("IDS_NAME:");
    auto inner = std::make_shared<FakeView>();
    // Nested one level down, with a colon suffix, so the lookup must give "Name :" through the
    // inner view.
    inner->children = {suffixed};
    auto content = std::make_shared<FakeView>();
    content->children = {press, prose, keyed, number, missing, popUp, inner};

    auto window = std::make_shared<FakeWindow>();
    window->title_ = "IDS_WINDOW";
    window->content = content;
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(window));

    EXPECT_EQ(window->title_, "Main window");
    EXPECT_EQ(press->title_, "Press");
    EXPECT_EQ(prose->value, core::Value("Plain words stay as they are"));
    EXPECT_EQ(keyed->value, core::Value("Label"));
    EXPECT_EQ(number->value, core::Value(5));
    // The "_NG_" text of a failed lookup is not written; the control keeps its key, which shows
    // what is missing.
    EXPECT_EQ(missing->title_, "IDS_NOT_IN_TABLE");
    EXPECT_EQ(popUp->title_, "IDS_BUTTON");
    EXPECT_EQ(cell->title_, "Check");
    EXPECT_EQ(mute->title_, "IDS_CELL");
    EXPECT_EQ(suffixed->title_, "Name :");
}

// A menu's items come before its own title, and an item's submenu before the item. Here "Open" is
// set first, then the submenu with "Clear" and "Recent files", then its holder "Recent", and
// "File" last.
TEST_F(LocalizeWalk, SubmenusComeBeforeTheItemThatHoldsThem) {
    Log log;
    auto recent = std::make_shared<FakeMenu>("IDS_RECENT_MENU", &log);
    recent->itemList = {std::make_shared<FakeMenuItem>("IDS_CLEAR", &log)};
    auto menu = std::make_shared<FakeMenu>("IDS_MENU", &log);
    menu->itemList = {std::make_shared<FakeMenuItem>("IDS_OPEN", &log),
                      std::make_shared<FakeMenuItem>("IDS_RECENT", &log, recent),
                      std::make_shared<FakeMenuItem>("Plain item", &log)};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(menu));
    // "Plain item" is not in the log: a text without a translation is not set at all, not even to
    // its old value.
    EXPECT_EQ(log, (Log{"Open", "Clear", "Recent files", "Recent", "File"}));
}

TEST_F(LocalizeWalk, TableViewsTranslateColumnHeadingsOnly) {
    auto table = std::make_shared<FakeTableView>();
    auto header = std::make_shared<FakeTitled>("IDS_COLUMN", nullptr);
    auto plainHeader = std::make_shared<FakeTitled>("Version", nullptr);
    table->headers = {header, plainHeader};
    auto inside = button("IDS_BUTTON");
    // The key has a text in the table, so an unchanged button shows that the walk did not enter
    // the table view's subviews.
    table->children = {inside};
    auto root = std::make_shared<FakeView>();
    root->children = {table};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(root));
    EXPECT_EQ(header->title_, "Name");
    EXPECT_EQ(plainHeader->title_, "Version");
    EXPECT_EQ(inside->title_, "IDS_BUTTON");
}

TEST_F(LocalizeWalk, TabViewsThroughTheirItemsOrTheirOwnLabels) {
    auto page = button("IDS_BUTTON");
    auto byItems = std::make_shared<FakeTabView>();
    auto first = std::make_shared<FakeTabItem>("IDS_TAB1", page);
    // Has no page, so the walk must translate the label and pass over the null view.
    auto second = std::make_shared<FakeTabItem>("IDS_TAB2", nullptr);
    byItems->items = {first, second};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(byItems));
    EXPECT_EQ(first->title_, "General");
    EXPECT_EQ(second->title_, "Advanced");
    EXPECT_EQ(page->title_, "Press");

    auto ownLabels = std::make_shared<FakeTabView>();
    auto kept = std::make_shared<FakeTabItem>("IDS_TAB2", nullptr);
    ownLabels->items = {kept};
    // One translated, one plain and one missing label. The list keeps its length and order, and
    // the last two come back as they were.
    ownLabels->ownLabels = std::vector<std::string>{"IDS_TAB1", "Custom", "IDS_MISSING"};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(ownLabels));
    EXPECT_EQ(ownLabels->ownLabels, (std::vector<std::string>{"General", "Custom", "IDS_MISSING"}));
    // The item has a key with a text, but the view's own labels take the place of its items.
    EXPECT_EQ(kept->title_, "IDS_TAB2");

    auto noLabels = std::make_shared<FakeTabView>();
    noLabels->ownLabels = std::vector<std::string>{};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(noLabels));
    // With no labels there is nothing to write back, so the setter is not called.
    EXPECT_EQ(noLabels->labelSets, 0);
}

// A toolkit object that knows nothing of the localizer, reached through an adapter.
class ForeignLabel : public core::Object {
public:
    std::string text = "IDS_BUTTON";
};

// Passes the title through to the label's text, so a change made by the walk outlives the adapter.
// Holding a shared pointer keeps the label alive while the adapter is in use.
class ForeignLabelAdapter : public XKLocalizableView {
public:
    explicit ForeignLabelAdapter(std::shared_ptr<ForeignLabel> l) : label_(std::move(l)) {}
    bool answersTitle() const override { return true; }
    std::string title() const override { return label_->text; }
    void setTitle(const std::string& t) override { label_->text = t; }
    std::shared_ptr<ForeignLabel> label_;
};

// A null pointer and a plain core::Object are both accepted and take no number, so the walk makes
// no lookup for them.
TEST_F(LocalizeWalk, OtherObjectsThroughAdaptersOrNotAtAll) {
    localizer->localizeObjectsRelativeTo(std::shared_ptr<core::Object>());
    localizer->localizeObjectsRelativeTo(core::make<core::Object>());
    EXPECT_EQ(localizer->NGCount(), 0u) << "nothing was looked up";

    // The cast limits the adapter to ForeignLabel; for any other object the returned target stays
    // empty.
    XKLocalize::addAdapter([](const std::shared_ptr<core::Object>& o) {
        XKLocalizableObject target;
        if (auto foreign = std::dynamic_pointer_cast<ForeignLabel>(o))
            target.view = std::make_shared<ForeignLabelAdapter>(foreign);
        return target;
    });
    auto foreign = core::make<ForeignLabel>();
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(foreign));
    EXPECT_EQ(foreign->text, "Press");
}

TEST_F(LocalizeWalk, EveryAttemptTakesARunningNumber) {
    auto root = std::make_shared<FakeView>();
    // The root has no text and takes no number. The found button takes 1, the prose 2 and the
    // missing label 1, which makes 4.
    root->children = {button("IDS_BUTTON"), button("Prose without a prefix"), label(core::Value("IDS_GONE"))};
    localizer->localizeObjectsRelativeTo(std::static_pointer_cast<core::Object>(root));
    // One number each, and one more for the text without a known prefix.
    EXPECT_EQ(localizer->NGCount(), 4u);
}

}  // namespace
