#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/Backend.h"
#include "ui/ClassRegistry.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"
#include "views/XKTableView.h"

using gfx::DrawCall;

namespace {

struct Rows : core::Object, ui::TableDataSource {
    int numberOfRowsInTableView(ui::TableView&) override { return 8; }
    core::Value objectValueFor(ui::TableView&, ui::TableColumn*, int row) override {
        return core::Value("row " + std::to_string(row));
    }
};

struct Tree : core::Object, ui::OutlineDataSource {
    std::vector<std::shared_ptr<core::Object>> items{core::make<core::Object>(), core::make<core::Object>(),
                                                     core::make<core::Object>(), core::make<core::Object>(),
                                                     core::make<core::Object>(), core::make<core::Object>()};
    int numberOfChildrenOfItem(const std::shared_ptr<core::Object>& item) override { return item ? 0 : int(items.size()); }
    std::shared_ptr<core::Object> child(int index, const std::shared_ptr<core::Object>&) override {
        return items[std::size_t(index)];
    }
    bool isItemExpandable(const std::shared_ptr<core::Object>&) override { return false; }
    core::Value objectValueFor(ui::TableColumn*, const std::shared_ptr<core::Object>&) override { return core::Value("x"); }
};

const char* kDescription = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 300 200" styleMask="1">
    <view id="scroll" class="ScrollView" frame="0 0 300 200">
      <document id="table" class="XKTableView" frame="0 0 300 200" rowHeight="18">
        <column identifier="name" width="100" title="IDS_NAME"/>
        <column identifier="current" width="80" title="IDS_CURRENT"/>
        <column identifier="new" width="80" title="IDS_NEW"/>
      </document>
    </view>
  </window>
</interface>)";

// The copy fills of a drawing: the selection fill among them.
std::vector<gfx::Rect> selectionFills(ui::TableView& table, const gfx::Color& background) {
    gfx::RecordingContext ctx;
    table.drawRect(ctx, table.bounds());
    std::vector<gfx::Rect> out;
    for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::FillRect))
        if (c.op == gfx::CompositeOp::Copy && !(c.color == background) && c.rect.width() > 1 && c.rect.height() > 1)
            out.push_back(c.rect);
    return out;
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        skin.color(0x10000004, 250, 250, 250);
        skin.color(0x1000000C, 10, 20, 30);
        skin.color(0x1000000D, 60, 70, 80);
        skin.color(0x1000000A, 5, 5, 5);
        skin.load();
    }
    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
};

}  // namespace

TEST_F(TableTest, LoadedTableGetsSkinnedHeadersCornerColoursNoColumnSelectionAndNoFocusRing) {
    auto result = ui::InterfaceLoader::loadString(kDescription, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto table = result.object<XKTableView>("table");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfColumns(), 3);
    const char* titles[] = {"IDS_NAME", "IDS_CURRENT", "IDS_NEW"};
    for (int i = 0; i < 3; ++i) {
        auto header = std::dynamic_pointer_cast<XKTableHeaderCell>(table->tableColumns()[std::size_t(i)]->headerCell());
        ASSERT_TRUE(header) << i;
        EXPECT_EQ(header->stringValue(), titles[i]);
        EXPECT_TRUE(header->drawsBackground());
        ASSERT_TRUE(header->gridColor()) << "registered with the skin when made";
        EXPECT_NEAR(header->gridColor()->red(), 10 / 255.0, 0.02);
        EXPECT_EQ(header->drawTextColor(), gfx::Color::white());
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<XKTableCornerView>(table->cornerView()));
    EXPECT_FALSE(table->allowsColumnSelection());
    EXPECT_EQ(table->focusRingType(), ui::FocusRingType::None) << "the selected row shows where the keys go";
    EXPECT_NEAR(table->backgroundColor().red(), 250 / 255.0, 0.02);
    EXPECT_NEAR(table->gridColor().blue(), 30 / 255.0, 0.02);

    // A skin without the colours leaves the table's as they were.
    skin.reset();
    skin.load();
    EXPECT_NEAR(table->gridColor().blue(), 30 / 255.0, 0.02);
}

TEST(XKViewClasses, CellsAndItemsRegisterByNameToo) {
    for (const char* name : {"XKTableHeaderCell", "XKPaletteMenuViewItem", "XKTableView", "XKOutlineView", "XKTextView",
                             "PVDiaryTextView", "XKTableCornerView"})
        EXPECT_TRUE(ui::ClassRegistry::shared().hasClass(name)) << name;
}

TEST_F(TableTest, ATableMadeInCodeIsNotSkinned) {
    auto table = core::make<XKTableView>(gfx::Rect{0, 0, 100, 100});
    skin.load();
    EXPECT_EQ(table->backgroundColor(), gfx::Color::white());
}

TEST_F(TableTest, OnlyTheLastSelectedRowIsFilledTheTableInsetByOne) {
    auto rows = core::make<Rows>();
    auto table = core::make<XKTableView>(gfx::Rect{0, 0, 200, 200});
    table->addTableColumn(core::make<ui::TableColumn>("a"));
    table->setDataSource(rows);
    table->awakeFromNib();
    table->setAllowsMultipleSelection(true);
    table->selectRowIndexes({2, 5}, false);
    table->selectRow(5, true);
    ASSERT_EQ(table->selectedRow(), 5);
    const gfx::Rect row5 = table->rectOfRow(5);
    EXPECT_EQ(selectionFills(*table, table->backgroundColor()), (std::vector<gfx::Rect>{row5.inset(1, 1)}));

    auto tree = core::make<Tree>();
    auto outline = core::make<XKOutlineView>(gfx::Rect{0, 0, 200, 200});
    outline->addTableColumn(core::make<ui::TableColumn>("a"));
    outline->setDataSource(tree);
    outline->awakeFromNib();
    outline->reloadData();
    outline->setAllowsMultipleSelection(true);
    outline->selectRowIndexes({2, 5}, false);
    EXPECT_EQ(selectionFills(*outline, outline->backgroundColor()), (std::vector<gfx::Rect>{outline->rectOfRow(5)}))
        << "the outline fills the whole row";

    // Without a data cell in the first column there is no highlight colour: nothing is painted.
    table->tableColumns()[0]->setDataCell(nullptr);
    EXPECT_TRUE(selectionFills(*table, table->backgroundColor()).empty());
}

TEST_F(TableTest, HeaderCellDrawsItsTitleInsideItsFrameLines) {
    auto cell = core::make<XKTableHeaderCell>("Version");
    ASSERT_TRUE(cell);
    auto view = core::make<ui::View>(gfx::Rect{0, 0, 200, 17});
    gfx::RecordingContext ctx;
    cell->drawWithFrame(ctx, {0, 0, 100, 17}, *view);
    const auto frames = viewtest::callsOf(ctx, DrawCall::Kind::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (gfx::Rect{0, 0, 100, 17}));
    EXPECT_NEAR(frames[0].color.red(), 10 / 255.0, 0.02);
    const auto fills = viewtest::callsOf(ctx, DrawCall::Kind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (gfx::Rect{0, 0, 99, 16})) << "the line shows on the two far edges";
    const auto text = viewtest::callsOf(ctx, DrawCall::Kind::DrawStringInRect);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].rect, (gfx::Rect{5, 1, 95, 16}));
    EXPECT_EQ(text[0].attributes->lineBreak, gfx::LineBreakMode::Clip);
    EXPECT_EQ(text[0].attributes->font, gfx::Font::systemFont(11));

    // A cell that never heard from a skin has no text colour: the title goes over the whole
    // frame in the plain style.
    auto before = std::make_shared<XKTableHeaderCell>("Version");
    gfx::RecordingContext plain;
    before->drawWithFrame(plain, {0, 0, 100, 17}, *view);
    const auto plainText = viewtest::callsOf(plain, DrawCall::Kind::DrawStringInRect);
    ASSERT_EQ(plainText.size(), 1u);
    EXPECT_EQ(plainText[0].rect, (gfx::Rect{0, 0, 100, 17}));
}

TEST_F(TableTest, CornerViewKeepsOnlyItsBottomLine) {
    auto corner = core::make<XKTableCornerView>(gfx::Rect{0, 0, 15, 17});
    gfx::RecordingContext ctx;
    corner->drawRect(ctx, {0, 0, 3, 3});
    ASSERT_EQ(ctx.draws().size(), 2u);
    EXPECT_EQ(ctx.draws()[0].kind, DrawCall::Kind::FrameRect);
    EXPECT_EQ(ctx.draws()[1].rect, (gfx::Rect{0, 1, 15, 16}));
    EXPECT_NEAR(ctx.draws()[1].color.red(), 60 / 255.0, 0.02);
    const auto image = viewtest::render(*corner);
    EXPECT_NEAR(viewtest::at(image, 7, 0).r, 10, 3) << "the bottom line in the grid colour";
    EXPECT_NEAR(viewtest::at(image, 0, 8).r, 60, 3) << "the left line is covered by the fill";
}

TEST_F(TableTest, TextViewTakesItsColoursAndRefusesDragsWhenAsked) {
    auto text = core::make<XKTextView>(gfx::Rect{0, 0, 100, 50});
    EXPECT_NEAR(text->backgroundColor().red(), 250 / 255.0, 0.02);
    EXPECT_NEAR(text->textColor().red(), 5 / 255.0, 0.02);
    EXPECT_EQ(text->insertionPointColor(), text->textColor());
    auto diary = core::make<PVDiaryTextView>(gfx::Rect{0, 0, 100, 50});

    const XKDraggingInfo textDrag{{kXKStringPboardType}};
    const XKDraggingInfo fileDrag{{kXKFilenamesPboardType}};
    using Op = XKDragOperation;
    struct Case {
        XKTextView* view;
        bool allowed;
        const XKDraggingInfo* info;
        Op answer;
    } cases[] = {
        {text.get(), true, &textDrag, Op::Copy},   {text.get(), true, &fileDrag, Op::Copy},
        {text.get(), false, &textDrag, Op::None},  {text.get(), false, &fileDrag, Op::None},
        {diary.get(), true, &textDrag, Op::Copy},  {diary.get(), true, &fileDrag, Op::None},
        {diary.get(), false, &textDrag, Op::None},
    };
    for (const auto& c : cases) {
        c.view->setCanPerformDrag(c.allowed);
        EXPECT_EQ(c.view->draggingEntered(*c.info), c.answer);
        EXPECT_EQ(c.view->draggingUpdated(*c.info), c.answer);
        if (c.view == text.get()) {
            EXPECT_EQ(c.view->performDragOperation(*c.info), c.answer == Op::Copy);
        }
    }
}

TEST_F(TableTest, LeavingTheTextViewCommitsTheComposition) {
    auto window = session.makeWindow({0, 0, 200, 100});
    auto text = core::make<XKTextView>(gfx::Rect{0, 0, 200, 100});
    auto other = core::make<XKTextView>(gfx::Rect{0, 0, 200, 100});
    window->contentView()->addSubview(text);
    window->contentView()->addSubview(other);
    text->setString("ab");
    window->makeFirstResponder(text);
    text->setMarkedText("\xe3\x81\xab", 3);
    ASSERT_TRUE(window->makeFirstResponder(other));
    EXPECT_EQ(text->string(), "ab\xe3\x81\xab") << "committed before the view gave up the keyboard";
    EXPECT_FALSE(text->hasMarkedText());
    EXPECT_EQ(dynamic_cast<ui::HeadlessBackend&>(session.app().backend()).compositionClearCount(), 1);
}

TEST_F(TableTest, TheSelectionColourIsTheFirstColumnsCellsAnswer) {
    // A cell with an opinion of its own, or with none to paint.
    struct Tinted : ui::TextFieldCell {
        std::optional<gfx::Color> colour;
        std::vector<std::string> askedFor;
        std::optional<gfx::Color> highlightColorWithFrame(const gfx::Rect& frame, ui::View&) const override {
            const_cast<Tinted*>(this)->askedFor.push_back(stringValue() + " " + std::to_string(int(frame.y())));
            return colour;
        }
    };
    auto rows = core::make<Rows>();
    auto table = core::make<XKTableView>(gfx::Rect{0, 0, 200, 200});
    auto first = core::make<ui::TableColumn>("a");
    auto tinted = std::make_shared<Tinted>();
    tinted->colour = gfx::Color::calibratedRGB(0, 1, 0);
    first->setDataCell(tinted);
    table->addTableColumn(first);
    table->addTableColumn(core::make<ui::TableColumn>("b"));
    table->setDataSource(rows);
    table->awakeFromNib();
    table->selectRow(3, false);
    const gfx::Rect fill = table->rectOfRow(3).inset(1, 1);
    // The colours of the copy fills over the selected row.
    auto selectionColours = [&] {
        gfx::RecordingContext ctx;
        table->drawRect(ctx, table->bounds());
        std::vector<gfx::Color> out;
        for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::FillRect))
            if (c.op == gfx::CompositeOp::Copy && c.rect == fill) out.push_back(c.color);
        return out;
    };

    EXPECT_EQ(selectionColours(), (std::vector<gfx::Color>{*tinted->colour}));
    ASSERT_FALSE(tinted->askedFor.empty());
    EXPECT_EQ(tinted->askedFor.front(), "row 3 " + std::to_string(int(table->rectOfRow(3).y())))
        << "asked when prepared for the row, with the row's whole rectangle";

    tinted->colour.reset();
    EXPECT_TRUE(selectionColours().empty()) << "no colour, nothing painted";

    first->setDataCell(std::make_shared<ui::TextFieldCell>());
    EXPECT_EQ(selectionColours(), (std::vector<gfx::Color>{ui::Cell::defaultHighlightColor(*table)}))
        << "a cell without an opinion: the platform's selection colour";
}
