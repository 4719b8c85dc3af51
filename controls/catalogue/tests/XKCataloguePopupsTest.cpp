// The catalogue's pop-up buttons (colour strips, the title switch, the layout icons, the
// histogram button) and the sort-menu controller that dresses a sort pop-up's menu.
#include "CatalogueTestSupport.h"
#include "controls/catalogue/XKSortPopMenuController.h"
#include "localize/XKLocalize.h"
#include "ui/Menu.h"

namespace {

using cataloguetest::CatalogueTest;

gfx::Pixel pixelAt(const gfx::ImagePtr& image, int x, int y) { return image->pixel(x, y); }

// The item is found by its tag, not its place, so the test tags the second item 7 and passes 7
// along with the colours.
TEST_F(CatalogueTest, AColourStripHasOneSquarePerColourThreePointsApart) {
    auto p = core::make<XKSkinColorMarkPopupButton>(gfx::Rect{0, 0, 120, 22});
    ASSERT_TRUE(p);
    p->addItemsWithTitles({"none", "marks"});
    p->itemAtIndex(1)->setTag(7);
    p->setColors({gfx::Color::calibratedRGB(1, 0, 0), gfx::Color::calibratedRGB(0, 1, 0), gfx::Color::calibratedRGB(0, 0, 1)}, 7);
    auto image = p->itemAtIndex(1)->image();
    ASSERT_TRUE(image);
    // Three squares 13 points wide with two gaps of 3 give 3 * 13 + 2 * 3 = 45. The squares start
    // at x = 0, 16 and 32, so the samples at 1, 17 and 33 each fall just inside one, while 14
    // falls in the gap from 13 to 15.
    EXPECT_EQ(image->size(), (gfx::Size{45, 13}));
    EXPECT_GT(pixelAt(image, 1, 6).r, 200);
    EXPECT_EQ(pixelAt(image, 14, 6).a, 0) << "the gap between the squares stays empty";
    EXPECT_GT(pixelAt(image, 17, 6).g, 200);
    EXPECT_GT(pixelAt(image, 33, 6).b, 200);
    // The image pointers are compared, so drawing an equal strip again would fail here as well as
    // clearing it.
    p->setColors({}, 7);
    EXPECT_EQ(p->itemAtIndex(1)->image(), image) << "no colours leave the item's image";
    p->setColors({gfx::Color::calibratedRGB(1, 0, 0)}, 99);
    EXPECT_FALSE(p->itemAtIndex(0)->image()) << "a tag no item has drops the strip";
}

TEST_F(CatalogueTest, OnlyTheColourMarkAndSortPopUpsLetSelectionSwitchTitlesOn) {
    auto sort = core::make<XKSkinSortPopupButton>(gfx::Rect{0, 0, 120, 22});
    auto mark = core::make<XKSkinColorMarkPopupButton>(gfx::Rect{0, 0, 120, 22});
    auto plain = core::make<XKSkinPopupButton>(gfx::Rect{0, 0, 120, 22});
    // Held by their common base, the three pop-ups go through the same steps. The title is
    // switched off just before the selection, so a true value afterwards can only come from
    // selectItemAtIndex.
    for (const auto& p : std::vector<std::shared_ptr<XKPopUpButton>>{sort, mark, plain}) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->skinKey(), "ZOR_IDC_PULLDOWN_BTN");
        p->addItemsWithTitles({"a", "b"});
        p->xkCell()->setCanDrawTitle(false);
        p->selectItemAtIndex(1);
    }
    EXPECT_TRUE(sort->canDrawTitle());
    EXPECT_TRUE(mark->canDrawTitle());
    EXPECT_FALSE(plain->canDrawTitle());
}

TEST_F(CatalogueTest, TheHistogramButtonIsAToolbarLookWithoutArrowThatFollowsTheSkin) {
    auto p = core::make<XKSkinHistgramPopButton>(gfx::Rect{0, 0, 30, 22});
    ASSERT_TRUE(p);
    auto cell = p->xkCell();
    EXPECT_EQ(cell->skinType(), 1);
    EXPECT_EQ(cell->arrowPosition(), ui::PopUpArrowPosition::NoArrow);
    EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), "_NORMAL")), "ZOR_IDC_HISTOGRAM_CHANNEL_BTN_1_NORMAL");
    // The same suffix is looked up before and after the load. The key does not change, so only a
    // table filled again from the newly loaded skin can give a different image.
    auto before = xkskin::entry(cell->skins(), "_NORMAL");
    ids().skin.load();
    EXPECT_NE(xkskin::entry(cell->skins(), "_NORMAL"), before) << "made in code, its cell still hears the next skin";
}

// The division icons are the shared skin's single pictures, 10 x 20.
class LayoutPopUpTest : public CatalogueTest {
protected:
    // Five is the number of items the divide images need: with four, setVLBDivideImage leaves the
    // items bare, as the last test of this fixture shows.
    static std::string fiveItems() {
        std::string s = "<menu>";
        for (int i = 0; i < 5; ++i) s += "<item title=\"" + std::to_string(i) + "\"/>";
        return s + "</menu>";
    }
};

TEST_F(LayoutPopUpTest, ReadFromADescriptionItHasTheLayoutSizeAndItsIconsOnceAwake) {
    auto p = cataloguetest::fromDescription<XKSkinVLBPopupButton>("XKSkinVLBPopupButton", "frame=\"5 5 200 40\"", fiveItems());
    ASSERT_TRUE(p);
    // The description asks for 200 x 40 at (5, 5). Reading it keeps the origin and replaces the
    // size with the layout's own 59 x 27.
    EXPECT_EQ(p->frame(), (gfx::Rect{5, 5, 59, 27}));
    EXPECT_EQ(p->skinKey(), "ZOR_IDC_VLB_PULLDOWN");
    ASSERT_EQ(p->numberOfItems(), 5);
    for (int i = 0; i < 5; ++i) {
        auto image = p->itemAtIndex(i)->image();
        ASSERT_TRUE(image) << i;
        EXPECT_EQ(image->size(), (gfx::Size{10, 22})) << "two empty points above the icon";
    }
    auto image = p->itemAtIndex(0)->image();
    // Rows count from the top. A 20-row icon in a 22-row image leaves rows 0 and 1 empty and ends
    // on row 21.
    EXPECT_EQ(image->pixel(5, 0).a, 0) << "the top rows stay empty";
    EXPECT_EQ(image->pixel(5, 1).a, 0);
    EXPECT_GT(image->pixel(5, 21).a, 0) << "the icon sits at the bottom";
}

TEST_F(LayoutPopUpTest, ADivideImageNeedsFiveItemsAValidIndexAndAnImage) {
    auto p = core::make<XKSkinVLBPopupButton>(gfx::Rect{0, 0, 100, 27});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frame().size, (gfx::Size{100, 27})) << "made in code it keeps its size";
    // The icon is a real picture of the skin, so the refusals below come from the item count or
    // the index, not from the image.
    auto icon = ids().skin.skin()->skinInfo()->imageForKey("ZOR_IDC_VLB_PULLDOWN_4_DIVISION_ICON");
    ASSERT_TRUE(icon);
    p->addItemsWithTitles({"0", "1", "2", "3"});
    p->setVLBDivideImage(0, icon);
    EXPECT_FALSE(p->itemAtIndex(0)->image()) << "four items get no icons";
    p->addItemWithTitle("4");
    // With five items the valid indices are 0 to 4, so -1 and 5 lie just outside each end and 1000
    // far beyond. The next call uses a valid index, which leaves the null image as the sole reason
    // to refuse.
    for (int index : {-1, 5, 1000}) p->setVLBDivideImage(index, icon);
    p->setVLBDivideImage(2, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(p->itemAtIndex(i)->image()) << i;
    // The last valid index takes the very icon that was refused before.
    p->setVLBDivideImage(4, icon);
    EXPECT_TRUE(p->itemAtIndex(4)->image());
}

// The sort controller under skins of its own: one with every sort image, one without the
// format images.
class SortMenuTest : public ::testing::Test {
protected:
    // Both skins are filled here but just the first is loaded. The tests load the second
    // themselves when they want a skin change after set-up.
    void SetUp() override {
        // The menu's pictures as the rows file names them.
        for (const auto& item : cataloguetest::rowsOf("XKSortPopMenuController")->parts) {
            whole.image(item.skin, 12, 12, {0, 0, 255, 255});
            if (item.tag != "1004" && item.tag != "1005") lacking.image(item.skin, 12, 12, {0, 255, 0, 255});
        }
        whole.load();
    }
    testskin::TestSkin whole, lacking;
    // Nine items tagged 1000 to 1008, each titled after its tag, so a title that still reads "item
    // ..." shows an item nobody has dressed.
    static std::shared_ptr<ui::Menu> menu() {
        auto m = core::make<ui::Menu>();
        for (long tag = 1000; tag <= 1008; ++tag) m->addItemWithTitle("item " + std::to_string(tag), {}, "")->setTag(tag);
        return m;
    }
};

TEST_F(SortMenuTest, SetUpDressesEveryItemAndLaterSkinsOnlyTheItemsTheyHold) {
    auto m = menu();
    auto controller = XKSortPopMenuController::sortPopMenuController(m);
    ASSERT_TRUE(controller);
    EXPECT_EQ(m->itemWithTag(1000)->title(), "item 1000") << "nothing happens before set-up";
    controller->setupSortPop();
    // No localizer in this process: the keys stand for their texts.
    EXPECT_EQ(m->itemWithTag(1000)->title(), "IDGZ_SORTBYNAME(IDGZ_XK5_ORDER_ASCEND)");
    // A title is the sort key followed by the order key in brackets. Tag 1000 is ascending and
    // 1003 descending, while 1008 has no order and shows its key alone.
    EXPECT_EQ(m->itemWithTag(1003)->title(), "IDGZ_XK5_SORT_SHOOTINGDATE(IDGZ_XK5_ORDER_DESCEND)");
    EXPECT_EQ(m->itemWithTag(1008)->title(), "IDGZ_SORT_CUSTOM");
    for (long tag = 1000; tag <= 1008; ++tag) EXPECT_TRUE(m->itemWithTag(tag)->image()) << tag;
    auto formatImage = m->itemWithTag(1004)->image();

    // Both titles are overwritten by hand as markers: the one that survives the next skin shows an
    // item passed over, the one replaced shows an item dressed again.
    m->itemWithTag(1004)->setTitle("kept");
    m->itemWithTag(1000)->setTitle("redone");
    lacking.load();
    EXPECT_EQ(m->itemWithTag(1004)->title(), "kept") << "a skin without the format images leaves those items";
    EXPECT_EQ(m->itemWithTag(1004)->image(), formatImage);
    EXPECT_EQ(m->itemWithTag(1000)->title(), "IDGZ_SORTBYNAME(IDGZ_XK5_ORDER_ASCEND)") << "dressed again at every change";
}

TEST_F(SortMenuTest, AMenuThatHasGoneIsLeftAlone) {
    auto m = menu();
    auto controller = XKSortPopMenuController::sortPopMenuController(m);
    ASSERT_TRUE(controller);
    controller->setupSortPop();
    // The local pointer is the one strong reference this test holds, so the weak one expires on
    // reset unless the controller keeps the menu too.
    std::weak_ptr<ui::Menu> weak = m;
    m.reset();
    EXPECT_TRUE(weak.expired()) << "the controller does not keep the menu alive";
    // The skin changes while the controller is alive and its menu is gone; handling that
    // notification must not touch the dead menu.
    lacking.load();
    EXPECT_FALSE(controller->sortPopMenu());
}

TEST_F(SortMenuTest, ATagTheMenuLacksIsSkipped) {
    // The menu has one of the nine tags, so set-up looks for the other eight in vain and still has
    // to dress this one.
    auto m = core::make<ui::Menu>();
    m->addItemWithTitle("only", {}, "")->setTag(1008);
    auto controller = XKSortPopMenuController::sortPopMenuController(m);
    controller->setupSortPop();
    EXPECT_EQ(m->itemWithTag(1008)->title(), "IDGZ_SORT_CUSTOM");
}

}  // namespace
