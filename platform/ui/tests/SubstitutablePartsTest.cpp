#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/RecordingContext.h"
#include "ui/ClassRegistry.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/ScrollView.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// A skinned scroll view's parts, as the layers above would bring them.
class SkinnedScroller : public Scroller {
public:
    using Scroller::Scroller;
};
class SkinnedClipView : public ClipView {
public:
    using ClipView::ClipView;
};
class SkinnedScrollView : public ScrollView {
public:
    using ScrollView::ScrollView;
    std::vector<std::string> made;

protected:
    std::shared_ptr<ClipView> makeClipView(const gfx::Rect& frame) override {
        made.push_back("clip");
        return core::make<SkinnedClipView>(frame);
    }
    std::shared_ptr<Scroller> makeScroller(bool vertical) override {
        made.push_back(vertical ? "vertical" : "horizontal");
        return core::make<SkinnedScroller>(vertical ? gfx::Rect{0, 0, scrollerWidth(), 50}
                                                    : gfx::Rect{0, 0, 50, scrollerWidth()});
    }
};
const RegisterClass<SkinnedScrollView> registerSkinnedScrollView("SkinnedScrollView");

TEST(ScrollViewParts, FactoriesMakeTheSubclassPartsAtTheInstancesWidth) {
    testkit::HeadlessSession session;
    auto sv = core::make<SkinnedScrollView>(gfx::Rect{0, 0, 200, 100});
    ASSERT_TRUE(sv);
    sv->setScrollerWidth(11);
    sv->setHasVerticalScroller(true);
    sv->setHasHorizontalScroller(true);
    sv->setDocumentView(core::make<View>(gfx::Rect{0, 0, 400, 1000}));
    EXPECT_EQ(sv->made, (std::vector<std::string>{"clip", "vertical", "horizontal"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<SkinnedClipView>(sv->contentView()));
    ASSERT_TRUE(std::dynamic_pointer_cast<SkinnedScroller>(sv->verticalScroller()));
    EXPECT_EQ(sv->contentView()->frame(), (gfx::Rect{0, 11, 189, 89}));
    EXPECT_EQ(sv->verticalScroller()->frame(), (gfx::Rect{189, 11, 11, 89}));
    EXPECT_EQ(sv->horizontalScroller()->frame(), (gfx::Rect{0, 0, 189, 11}));
    EXPECT_EQ(sv->contentSize(), (gfx::Size{189, 89}));
    // The made scrollers still drive the scroll view.
    EXPECT_EQ(sv->verticalScroller()->target(), sv);

    // Another scroll view keeps the platform's width.
    auto plain = core::make<ScrollView>(gfx::Rect{0, 0, 200, 100});
    plain->setHasVerticalScroller(true);
    EXPECT_EQ(plain->verticalScroller()->frame().width(), Scroller::scrollerWidth());
}

TEST(ScrollViewParts, ADescriptionSetsTheWidthAndTheSubclassMakesItsParts) {
    testkit::HeadlessSession session;
    auto r = InterfaceLoader::loadString(R"(<interface>
        <view id="sv" class="SkinnedScrollView" frame="0 0 200 100" hasVerticalScroller="1" scrollerWidth="9">
          <document class="View" frame="0 0 200 500"/>
        </view></interface>)", nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    auto sv = r.object<SkinnedScrollView>("sv");
    ASSERT_TRUE(sv);
    EXPECT_TRUE(std::dynamic_pointer_cast<SkinnedScroller>(sv->verticalScroller()));
    EXPECT_EQ(sv->verticalScroller()->frame().width(), 9);
    EXPECT_EQ(sv->documentView()->frame().height(), 500);
}

// A class of the layers above with an element of its own; others go on to its base.
class BadgeView : public ScrollView {
public:
    std::vector<std::string> badges;
    bool decodeElement(DescriptionElement& element) override {
        if (element.name() != "badge") return ScrollView::decodeElement(element);
        if (!element.attributes().has("text")) return element.fail("a <badge> needs a text");
        badges.push_back(element.attributes().string("text"));
        return true;
    }
};
const RegisterClass<BadgeView> registerBadgeView("BadgeView");

class WideColumn : public TableColumn {
public:
    bool initWithCoder(Coder& c) override {
        if (!TableColumn::initWithCoder(c)) return false;
        setWidth(width() * 2);
        return true;
    }
};
const RegisterClass<WideColumn> registerWideColumn("WideColumn");

TEST(DescriptionElements, AnObjectTakesItsOwnElementsAndPassesTheRestToItsBase) {
    testkit::HeadlessSession session;
    auto r = InterfaceLoader::loadString(R"(<interface>
        <view id="b" class="BadgeView" frame="0 0 200 100">
          <badge text="new"/>
          <document id="table" class="TableView" frame="0 0 200 300">
            <column identifier="plain" width="40" title="Plain"/>
            <column id="wide" class="WideColumn" identifier="wide" width="30" editable="1"/>
          </document>
          <badge text="sale"/>
        </view></interface>)", nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    auto b = r.object<BadgeView>("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->badges, (std::vector<std::string>{"new", "sale"}));
    auto table = r.object<TableView>("table");
    ASSERT_TRUE(table);
    EXPECT_EQ(b->documentView(), table);
    ASSERT_EQ(table->numberOfColumns(), 2);
    EXPECT_EQ(table->tableColumns()[0]->width(), 40);
    EXPECT_EQ(table->tableColumns()[0]->headerCell()->stringValue(), "Plain");
    auto wide = std::dynamic_pointer_cast<WideColumn>(table->tableColumns()[1]);
    ASSERT_TRUE(wide);
    EXPECT_EQ(r.object<WideColumn>("wide"), wide);
    EXPECT_EQ(wide->width(), 60);
    EXPECT_TRUE(wide->isEditable());
}

TEST(DescriptionElements, RefusedOrUnknownElementsFailTheLoadNamingThem) {
    testkit::HeadlessSession session;
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {R"(<view class="BadgeView"><badge/></view>)", "a <badge> needs a text"},
        {R"(<view class="BadgeView"><ribbon/></view>)", "unknown element <ribbon>"},
        {R"(<view class="ScrollView"><badge text="x"/></view>)", "unknown element <badge>"},
        {R"(<view class="TableView"><column class="View"/></view>)", "a <column> is no table column"},
        {R"(<view class="TableView"><column class="NoSuchColumn"/></view>)", "unknown class 'NoSuchColumn'"},
        {R"(<view class="ScrollView"><document class="TableColumn"/></view>)", "a <document> is no view"},
        {R"(<view class="TabView"><tab label="A"><view class="TableColumn"/></tab></view>)", "a <view> is no view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto r = InterfaceLoader::loadString(std::string("<interface>") + c.body + "</interface>", nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error;
    }
}

// Drawing hooks: a skinned table and tab view replace single steps and keep the rest.
class HookedTable : public TableView {
public:
    using TableView::TableView;
    std::vector<std::string> steps;
    void drawBackgroundInClipRect(gfx::GraphicsContext&, const gfx::Rect&) override { steps.push_back("background"); }
    void drawSelectionOfRow(gfx::GraphicsContext&, int row, const gfx::Rect& r) override {
        steps.push_back("selection " + std::to_string(row) + " at " + std::to_string(int(r.y())));
    }
};

class HookedTabs : public TabView {
public:
    using TabView::TabView;
    std::vector<std::string> steps;
    void drawBorder(gfx::GraphicsContext&, const gfx::Rect&) override { steps.push_back("border"); }
    void drawTab(gfx::GraphicsContext&, const TabViewItem& item, const gfx::Rect&, bool selected) override {
        steps.push_back(item.label() + (selected ? " (selected)" : ""));
    }
};

class ThreeRows : public core::Object, public TableDataSource {
public:
    int numberOfRowsInTableView(TableView&) override { return 3; }
    core::Value objectValueFor(TableView&, TableColumn*, int row) override { return core::Value(long(row)); }
};

TEST(DrawingHooks, TableAndTabViewsDrawThroughTheirHooks) {
    testkit::HeadlessSession session;
    auto table = core::make<HookedTable>(gfx::Rect{0, 0, 100, 100});
    table->addTableColumn(std::make_shared<TableColumn>("a"));
    auto source = std::make_shared<ThreeRows>();
    table->setDataSource(source);
    table->reloadData();
    table->selectRow(1, false);
    gfx::RecordingContext ctx;
    table->drawRect(ctx, table->bounds());
    EXPECT_EQ(table->steps, (std::vector<std::string>{"background", "selection 1 at " +
                                                                         std::to_string(int(table->rectOfRow(1).y()))}));

    auto tabs = core::make<HookedTabs>(gfx::Rect{0, 0, 200, 100});
    for (const char* label : {"One", "Two"}) {
        auto item = std::make_shared<TabViewItem>(core::Value(std::string(label)));
        item->setLabel(label);
        tabs->addTabViewItem(item);
    }
    tabs->selectTabViewItemAtIndex(1);
    tabs->drawRect(ctx, tabs->bounds());
    EXPECT_EQ(tabs->steps, (std::vector<std::string>{"border", "One", "Two (selected)"}));
}

}  // namespace
