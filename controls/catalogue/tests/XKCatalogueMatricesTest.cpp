// The button matrices: each cell keyed by its place (or by its tag), only the cells a matrix
// holds, the calendar switch's active and inactive looks and its keys by number; and the lone
// favourite cell.
#include "CatalogueTestSupport.h"
#include "DrawLog.h"
#include "ui/Coder.h"

namespace {

using cataloguetest::CatalogueTest;

// Gives null both for a place beyond the matrix and for a cell of another class, so a test that
// wants to tell these apart checks the number of cells first.
std::shared_ptr<XKButtonCell> cellOf(const XKMatrix& m, std::size_t i) {
    return i < m.cells().size() ? std::dynamic_pointer_cast<XKButtonCell>(m.cells()[i]) : nullptr;
}

// The identifiers a cell draws, without where: a three-part plate is one picture, named by its
// left piece; the icon is drawn left of the title.
std::vector<std::string> drawnIds(testskin::IdentifierSkin& ids, XKButtonCell& cell, ui::View& view) {
    // A new context for each call keeps the images of an earlier drawing out of the result.
    gfx::RecordingContext ctx;
    // This changes the cell itself and stays in force after the call.
    cell.setImagePosition(ui::ImagePosition::ImageLeft);
    cell.drawWithFrame(ctx, {0, 0, 80, 20}, view);
    std::vector<std::string> out;
    // Each log line starts with the identifier, and the cut at the first space drops the rest. A
    // line without a space is kept whole, because find then returns npos.
    for (const auto& line : drawlog::images(ids, ctx)) out.push_back(line.substr(0, line.find(' ')));
    return out;
}
// Compares whole identifiers, so a name that merely begins with the wanted text does not count.
bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The keys follow the place of a cell, not the number in the picture's name: the second alignment
// cell takes LINEUP_6 and the third LINEUP_2. A change to the order in the matrix breaks the link
// between a cell and its picture.
TEST_F(CatalogueTest, ReadWithAllTheirCellsTheMatricesKeyEachCellInTheirOrder) {
    struct Case {
        const char* cls;
        int rows;
        std::vector<std::string> skins, icons;
        int type;
    };
    const std::string push = "ZOR_IDC_PUSH_BTN";
    const Case cases[] = {
        {"XKViewToolMatrix", 3, {"ZOR_IDC_VIEW_ZOOMIN", "ZOR_IDC_VIEW_ZOOMOUT", "ZOR_IDC_VIEW_HAND"}, {"", "", ""}, 7},
        {"XKSkinAlignmentButtonMatrix", 6, {push, push, push, push, push, push},
         {"ZOR_IDC_ICON_ON_BTN_LINEUP_1", "ZOR_IDC_ICON_ON_BTN_LINEUP_6", "ZOR_IDC_ICON_ON_BTN_LINEUP_2", "ZOR_IDC_ICON_ON_BTN_LINEUP_3",
          "ZOR_IDC_ICON_ON_BTN_LINEUP_5", "ZOR_IDC_ICON_ON_BTN_LINEUP_4"},
         0},
        {"XKSkinZOrderButtonMatrix", 4, {push, push, push, push},
         {"ZOR_IDC_ICON_ON_BTN_ORDER_1", "ZOR_IDC_ICON_ON_BTN_ORDER_3", "ZOR_IDC_ICON_ON_BTN_ORDER_2", "ZOR_IDC_ICON_ON_BTN_ORDER_4"}, 0},
    };
    for (const auto& c : cases) {
        // The frame grows by 20 for each row, so three rows give "0 0 40 60". The row count
        // matches the number of expected keys, so every key has a cell to go to.
        auto m = cataloguetest::fromDescription<XKMatrix>(c.cls, "frame=\"0 0 40 " + std::to_string(20 * c.rows) + "\" rows=\"" +
                                                                      std::to_string(c.rows) + "\" columns=\"1\"");
        ASSERT_TRUE(m) << c.cls;
        ASSERT_EQ(m->cells().size(), std::size_t(c.rows)) << c.cls;
        for (std::size_t i = 0; i < c.skins.size(); ++i) {
            auto cell = cellOf(*m, i);
            ASSERT_TRUE(cell) << c.cls << " " << i;
            EXPECT_EQ(cell->skinKey().value_or(""), c.skins[i]) << c.cls << " " << i;
            EXPECT_EQ(cell->iconKey().value_or(""), c.icons[i]) << c.cls << " " << i;
            EXPECT_EQ(cell->buttonType(), c.type) << c.cls << " " << i << ": a cell without a type keeps its own";
            // A cell with an icon is judged by its icon picture, one without by its plate. The
            // second alignment cell must hold ZOR_IDC_ICON_ON_BTN_LINEUP_6_HOVER. Reading the
            // table and not the key proves that the pictures were loaded.
            const std::string shown = c.icons[i].empty() ? ids().identifierOf(xkskin::entry(cell->skins(), "_NORMAL"))
                                                         : ids().identifierOf(xkskin::entry(cell->skins(), "icon_HOVER"));
            EXPECT_EQ(shown, c.icons[i].empty() ? c.skins[i] + "_NORMAL" : c.icons[i] + "_HOVER") << c.cls << " " << i << ": announced";
        }
    }
}

// The first cell's key and icon as the rows file gives them (its cells all carry tag 0 here: in
// the matrix found by tag the first of them is the cell of tag 0).
TEST_F(CatalogueTest, EveryMatrixIsMadeByFrameAndByDescriptionWithItsFirstCellKeyed) {
    for (const char* name : {"XKCalendarModeMatrix", "XKViewToolMatrix", "XKSkinAlignmentButtonMatrix",
                             "XKSkinZOrderButtonMatrix", "XKSkinCommentTitleLinupAlignmentButtonMatrix"}) {
        const cataloguetest::ClassRows* rows = cataloguetest::rowsOf(name);
        ASSERT_TRUE(rows && !rows->parts.empty()) << name;
        const cataloguetest::RowLine& first = rows->parts.front();
        // The registry hands out an object that is not yet initialized; initWithFrame creates the
        // cells that are examined below.
        auto made = std::dynamic_pointer_cast<XKMatrix>(ui::ClassRegistry::shared().create(name));
        ASSERT_TRUE(made && made->initWithFrame({0, 0, 40, 40})) << name;
        auto read = cataloguetest::fromDescription<XKMatrix>(name, "frame=\"0 0 40 40\" rows=\"2\" columns=\"1\"");
        ASSERT_TRUE(read) << name;
        // Both ways of making a matrix go through the same checks. The raw pointers stay valid
        // because made and read own the matrices until the end of the pass.
        for (auto* m : {made.get(), read.get()}) {
            auto cell = cellOf(*m, 0);
            ASSERT_TRUE(cell) << name;
            EXPECT_EQ(cell->skinKey().value_or(""), first.skin) << name;
            // A missing icon key is compared as a dash, so the row of a matrix whose first cell
            // has no icon must hold a dash in that place.
            EXPECT_EQ(cell->iconKey().value_or("-"), first.icon) << name;
            EXPECT_TRUE(cell->skins() && !cell->skins()->empty()) << name << ": the cell was announced";
        }
    }
}

// A frame alone gives two cells, although the view tool matrix has three keys. Keying must stop at
// the cells that exist, which leaves ZOR_IDC_VIEW_HAND unused here.
TEST_F(CatalogueTest, AMatrixMadeInCodeKeysOnlyItsTwoCells) {
    auto m = core::make<XKViewToolMatrix>(gfx::Rect{0, 0, 30, 60});
    ASSERT_TRUE(m);
    ASSERT_EQ(m->cells().size(), 2u);
    EXPECT_EQ(cellOf(*m, 0)->skinKey(), "ZOR_IDC_VIEW_ZOOMIN");
    EXPECT_EQ(cellOf(*m, 1)->skinKey(), "ZOR_IDC_VIEW_ZOOMOUT");
    EXPECT_EQ(cellOf(*m, 1)->buttonType(), 7);
    auto a = core::make<XKSkinAlignmentButtonMatrix>(gfx::Rect{0, 0, 30, 60});
    ASSERT_TRUE(a);
    EXPECT_EQ(cellOf(*a, 1)->iconKey(), "ZOR_IDC_ICON_ON_BTN_LINEUP_6");
    // Cells made in code keep the type the base matrix gives them, whereas the same matrix read
    // from a description has cells of type 0. The view tool matrix sets type 7 in both cases.
    EXPECT_EQ(cellOf(*a, 1)->buttonType(), 4) << "the base matrix's three-part push cells";
}

TEST_F(CatalogueTest, TheCommentTitleMatrixFindsItsCellsByTag) {
    auto m = std::dynamic_pointer_cast<XKSkinCommentTitleLinupAlignmentButtonMatrix>(
        ui::ClassRegistry::shared().create("XKSkinCommentTitleLinupAlignmentButtonMatrix"));
    ASSERT_TRUE(m);
    // Cells that carry their tags before the description's values are read, as archived cells do.
    m->renewRows(4, 1);
    // The picture number is the tag plus one: tag 5 gives LINEUP_6, tag 0 gives LINEUP_1 and tag 2
    // gives LINEUP_3. The tags are out of order so that keying by place would fail.
    const long tags[] = {5, 0, 7, 2};
    for (std::size_t i = 0; i < 4; ++i) m->cells()[i]->setTag(tags[i]);
    // The values are texts, as attributes of a description are, and repeat the four rows and one
    // column made above, so that the tagged cells still fit the matrix.
    ui::Coder coder;
    coder.setProperty("frame", core::Value(std::string("0 0 40 80")));
    coder.setProperty("rows", core::Value(std::string("4")));
    coder.setProperty("columns", core::Value(std::string("1")));
    // The keys are handed out during this call, so the tags must be on the cells before it.
    ASSERT_TRUE(m->initWithCoder(coder));
    const char* expected[] = {"ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_6", "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_1", "",
                              "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_3"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cellOf(*m, i)->skinKey().value_or(""), expected[i]) << "tag " << tags[i];
        // The first character of the expected key separates keyed cells from the others: an empty
        // text starts with the terminating zero, which counts as false and asks for type 0.
        EXPECT_EQ(cellOf(*m, i)->buttonType(), expected[i][0] ? 10 : 0) << "tag " << tags[i];
    }
    EXPECT_EQ(ids().identifierOf(xkskin::entry(cellOf(*m, 3)->skins(), "_ON_HOVER")), "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_3_ON_HOVER");
}

// The looks are judged by what is drawn. Each cell has a plate and an icon, and both must follow
// the same state.
TEST_F(CatalogueTest, TheCalendarSwitchDrawsItsChosenCellActiveAndBothDisabledWithTheMatrix) {
    auto m = core::make<XKCalendarModeMatrix>(gfx::Rect{0, 0, 80, 40});
    ASSERT_TRUE(m);
    auto thumb = cellOf(*m, 0), calendar = cellOf(*m, 1);
    ASSERT_TRUE(thumb && calendar);
    // The first cell is chosen from the start, with no click and no call from the test, which is
    // why it draws active and the second does not.
    EXPECT_EQ(thumb->state(), ui::CellState::On);
    auto thumbIds = drawnIds(ids(), *thumb, *m), calendarIds = drawnIds(ids(), *calendar, *m);
    EXPECT_TRUE(contains(thumbIds, "ZOR_IDC_VIEW_THUM_BTN_LEFT_ACTIVE")) << ::testing::PrintToString(thumbIds);
    EXPECT_TRUE(contains(thumbIds, "ZOR_IDC_VIEW_THUM_BTN_ICON_ACTIVE")) << ::testing::PrintToString(thumbIds);
    EXPECT_TRUE(contains(calendarIds, "ZOR_IDC_VIEW_CALEN_BTN_LEFT_INACTIVE")) << ::testing::PrintToString(calendarIds);
    EXPECT_TRUE(contains(calendarIds, "ZOR_IDC_VIEW_CALEN_BTN_ICON_INACTIVE")) << ::testing::PrintToString(calendarIds);
    // Only the matrix is disabled, not the cells one by one, and both must then draw their
    // disabled pictures whether chosen or not: LEFT_ACTIVE becomes LEFT_DISABLE for the first and
    // LEFT_INACTIVE becomes LEFT_DISABLE for the second.
    m->setEnabled(false);
    thumbIds = drawnIds(ids(), *thumb, *m);
    calendarIds = drawnIds(ids(), *calendar, *m);
    EXPECT_TRUE(contains(thumbIds, "ZOR_IDC_VIEW_THUM_BTN_LEFT_DISABLE") && contains(thumbIds, "ZOR_IDC_VIEW_THUM_BTN_ICON_DISABLE"))
        << ::testing::PrintToString(thumbIds);
    EXPECT_TRUE(contains(calendarIds, "ZOR_IDC_VIEW_CALEN_BTN_LEFT_DISABLE") && contains(calendarIds, "ZOR_IDC_VIEW_CALEN_BTN_ICON_DISABLE"))
        << ::testing::PrintToString(calendarIds);
}

TEST_F(CatalogueTest, TheCalendarSwitchTakesAKeyByNumberAndShowsItAfterTheNextSkinChange) {
    auto m = core::make<XKCalendarModeMatrix>(gfx::Rect{0, 0, 80, 40});
    ASSERT_TRUE(m);
    // The switch has two cells, so 2 is the first number past the end. Calls with these numbers
    // must leave the keys of both cells alone.
    for (int n : {2, 5, -1}) {
        m->setSkinKeyByIndex("ZOR_IDC_VIEW_ZOOMIN", n);
        m->setIconKeyByIndex("ZOR_IDC_VIEW_HAND", n);
    }
    EXPECT_EQ(cellOf(*m, 0)->skinKey(), "ZOR_IDC_VIEW_THUM_BTN");
    EXPECT_EQ(cellOf(*m, 1)->skinKey(), "ZOR_IDC_VIEW_CALEN_BTN");
    EXPECT_EQ(cellOf(*m, 1)->iconKey(), "ZOR_IDC_VIEW_CALEN_BTN_ICON");

    // The setters replace the stored keys at once but leave the loaded pictures in place, so for a
    // while the key and the table disagree.
    m->setSkinKeyByIndex("ZOR_IDC_VIEW_ZOOMIN", 1);
    m->setIconKeyByIndex("ZOR_IDC_VIEW_HAND", 1);
    auto cell = cellOf(*m, 1);
    EXPECT_EQ(cell->skinKey(), "ZOR_IDC_VIEW_ZOOMIN");
    EXPECT_EQ(cell->iconKey(), "ZOR_IDC_VIEW_HAND");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), "_LEFT_ACTIVE")), "ZOR_IDC_VIEW_CALEN_BTN_LEFT_ACTIVE") << "not yet";
    // The announcement makes the cell fetch its pictures again, now under the new keys, for the
    // plate and for the icon.
    announceSkinChange();
    EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), "_LEFT_ACTIVE")), "ZOR_IDC_VIEW_ZOOMIN_LEFT_ACTIVE");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), "icon_INACTIVE")), "ZOR_IDC_VIEW_HAND_INACTIVE");
    // The key given for cell 1 must not reach its neighbour.
    EXPECT_EQ(cellOf(*m, 0)->skinKey(), "ZOR_IDC_VIEW_THUM_BTN");
}

TEST_F(CatalogueTest, TheFavouriteCellIsKeyedByItsInitializersOnly) {
    // The cell made without a title and the one made with a title come from different
    // initializers, and each has to set the key, drop the border and load the pictures.
    for (auto cell : {core::make<XKFavoriteButtonCell>(), core::make<XKFavoriteButtonCell>(std::string("Favourite"))}) {
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->skinKey(), "ZOR_IDC_CHECK_BOX");
        EXPECT_FALSE(cell->isBordered());
        EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), "_ON_HOVER")), "ZOR_IDC_CHECK_BOX_ON_HOVER") << "announced";
        auto copy = cell->copy();
        EXPECT_FALSE(std::dynamic_pointer_cast<XKFavoriteButtonCell>(copy)) << "the base cell makes the copy";
        auto base = std::dynamic_pointer_cast<XKButtonCell>(copy);
        ASSERT_TRUE(base);
        // The copy loses the catalogue class but not the key, so it can still find its pictures.
        EXPECT_EQ(base->skinKey(), "ZOR_IDC_CHECK_BOX");
    }
    // The extra element carries the key to be read. The check box key set by the other
    // initializers must not be written over it.
    auto read = cataloguetest::fromDescription<XKFavoriteButtonCell>("XKFavoriteButtonCell", "", "<extra>ZOR_IDC_ARCHIVED_KEY</extra>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->skinKey(), "ZOR_IDC_ARCHIVED_KEY") << "read from an archive it keeps the archived key";
}

}  // namespace
