/*
 * Checks how the toolbar arranges its items, hides those that do not fit and rebuilds itself from
 * saved records. Items are added as subviews first, then initToolbarView takes them in, and
 * setupToolbar or setCurrentToolbarInfo lays them out from left to right. The toolbar's width and
 * the chevron strip at its right end decide which items stay in the view tree. Records name items
 * by tag, and separators are duplicated for each record that asks for one. Height and context-menu
 * notifications are covered at the end.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "gfx/RecordingContext.h"
#include "ui/ImageObject.h"
#include "ui/testkit/TestKit.h"
#include "views/XKToolbarPlaceholderView.h"

namespace {

// An item of a fixed width that its layout keeps.
class FixedItem : public XKToolbarButtonItemView {
public:
    using XKToolbarButtonItemView::XKToolbarButtonItemView;
    // Replaces the button and label layout, so the positions in these tests depend on chosen
    // widths alone. The width is a public field because a test changes it between two layouts.
    void adjustFrame() override { setFrameSize({width, 40}); }
    gfx::ImagePtr iconImage() const override { return icon; }
    double width = 0;
    gfx::ImagePtr icon;
};

// The width serves as a mark by which a test can tell one icon from another.
gfx::ImagePtr image(int width) { return gfx::Image::fromBitmap(*gfx::Bitmap::createRGBA(width, 4)); }

class ToolbarPlaceholder : public ::testing::Test {
protected:
    std::shared_ptr<FixedItem> add(int tag, double x, double width) {
        auto item = core::make<FixedItem>(gfx::Rect{x, 0, width, 40});
        item->width = width;
        item->setItemTag(tag);
        toolbar_->addSubview(item);
        return item;
    }
    std::shared_ptr<XKToolbarSeparatorItemView> separator(double x) {
        auto item = core::make<XKToolbarSeparatorItemView>(gfx::Rect{x, 0, 6, 40});
        toolbar_->addSubview(item);
        return item;
    }
    // Members are destroyed in reverse order, so the toolbar goes first, then the skin, and the
    // session last.
    ui::testkit::HeadlessSession session_;
    testskin::TestSkin skin_;
    // The chevron strip is 13 points wide, so in this 100 point toolbar it begins at x = 87.
    std::shared_ptr<XKToolbarPlaceholderView> toolbar_ = core::make<XKToolbarPlaceholderView>(gfx::Rect{0, 0, 100, 58});
};

}  // namespace

TEST_F(ToolbarPlaceholder, ItemsThatReachTheChevronStripAreHidden) {
    auto wide = add(1, 0, 84);
    toolbar_->initToolbarView();
    // The height of 0 in the rectangle is not used as given: the toolbar works out its own from
    // the label mode and button size.
    toolbar_->setupToolbar({0, 0, 100, 0}, std::nullopt, true, 48);
    EXPECT_EQ(wide->defaultFrame().origin, (gfx::Point{3, 0}));
    // The first item starts at x = 3, so its right edge is 3 + 84 = 87, exactly where the strip
    // begins. Touching the strip already counts as not fitting.
    EXPECT_EQ(wide->state(), XKToolbarItemView::kHidden) << "87 is not less than 87";
    EXPECT_FALSE(wide->superview());
    EXPECT_TRUE(toolbar_->needChevron());

    // One point less gives 3 + 83 = 86, which fits. Hiding had detached the item from the toolbar,
    // so the second setup also has to attach it again.
    wide->width = 83;
    toolbar_->setupToolbar({0, 0, 100, 0}, std::nullopt, true, 48);
    EXPECT_EQ(wide->state(), XKToolbarItemView::kShown);
    EXPECT_EQ(wide->superview(), toolbar_);
    EXPECT_FALSE(toolbar_->needChevron());
}

TEST_F(ToolbarPlaceholder, LayoutInXOrderAndResizingShowsAndHides) {
    // Added out of order on purpose: the x positions, not the order of adding, decide the sequence
    // a, b, c.
    auto c = add(3, 90, 20);
    auto a = add(1, 10, 20);
    auto b = add(2, 50, 20);
    toolbar_->initToolbarView();
    toolbar_->setupToolbar({0, 0, 100, 0}, std::nullopt, true, 48);
    // Items start at 3 and are 3 apart: 3 + 20 + 3 = 26, and 26 + 20 + 3 = 49. Their original x
    // values of 10, 50 and 90 serve for sorting and are then replaced.
    EXPECT_EQ(a->frame().origin.x, 3);
    EXPECT_EQ(b->frame().origin.x, 26);
    EXPECT_EQ(c->frame().origin.x, 49);
    EXPECT_FALSE(toolbar_->needChevron());

    // At width 60 the strip begins at 47. The right edge of b is 46 and still fits, while c would
    // end at 69.
    toolbar_->setFrameSize({60, 58});
    EXPECT_EQ(c->state(), XKToolbarItemView::kHidden);
    EXPECT_EQ(b->state(), XKToolbarItemView::kShown);
    EXPECT_TRUE(toolbar_->needChevron());
    skin_.load();
    ASSERT_TRUE(toolbar_->chevronColor());
    gfx::RecordingContext ctx;
    toolbar_->drawRect(ctx, toolbar_->bounds());
    ASSERT_FALSE(ctx.draws().empty());
    EXPECT_EQ(ctx.draws()[0].rect, (gfx::Rect{47, 0, 13, 58})) << "the chevron strip";

    // Widening alone brings c back to its old place, so a resize that hides an item must not make
    // the toolbar forget it.
    toolbar_->setFrameSize({100, 58});
    EXPECT_EQ(c->superview(), toolbar_);
    EXPECT_EQ(c->frame().origin, (gfx::Point{49, 0}));

    toolbar_->setFrameSize({60, 58});
    toolbar_->adjustItems();
    EXPECT_EQ(toolbar_->currentItems().size(), 2u) << "hidden items leave the current list";
}

TEST_F(ToolbarPlaceholder, RecordsRestoreTheToolbarWithSeparatorsDuplicated) {
    add(1, 0, 20);
    separator(30);
    add(2, 40, 20);
    toolbar_->initToolbarView();
    const auto all = toolbar_->getAllToolbarItemInfo();
    ASSERT_EQ(all.size(), 3u);
    // The test gives the separator no tag, yet its record carries -1. The hand-made records below
    // use the same value to ask for a separator.
    EXPECT_EQ(all[1]["tag"].toInteger(), -1);
    EXPECT_EQ(all[1]["kind"].toInteger(), 2);

    core::Dictionary sep, two, none, unknown;
    sep.set("tag", -1);
    two.set("tag", 2);
    unknown.set("tag", 99);
    // At 400 points the strip begins at 387, far beyond these items, so hiding plays no part in
    // the counts below.
    toolbar_->setFrameSize({400, 58});
    // Six records give four items: the one without a tag and the one with the unmatched tag 99
    // drop out.
    toolbar_->setCurrentToolbarInfo(std::vector<core::Dictionary>{sep, two, sep, none, unknown, sep});
    const auto& items = toolbar_->currentItems();
    ASSERT_EQ(items.size(), 4u) << "records without a tag or a match are skipped";
    EXPECT_NE(items[0], items[2]) << "each separator is its own duplicate";
    EXPECT_EQ(dynamic_cast<XKToolbarItemView&>(*items[1]).itemTag(), 2);
    // The leading separator is 6 wide, so the next item starts at 3 + 6 + 3 = 12.
    EXPECT_EQ(items[1]->frame().origin.x, 12);
    EXPECT_EQ(dynamic_cast<XKToolbarItemView&>(*items[3]).state(), XKToolbarItemView::kShown);

    // Passing no records at all means no change, unlike a list of records, which replaces the
    // current items.
    toolbar_->setCurrentToolbarInfo(std::nullopt);
    EXPECT_EQ(toolbar_->currentItems().size(), 4u);
}

TEST_F(ToolbarPlaceholder, RecordsCarryTheIconsAndRestoreByTagAlone) {
    auto first = add(1, 0, 20);
    first->icon = image(4);
    add(2, 30, 20);
    toolbar_->initToolbarView();
    auto records = toolbar_->getAllToolbarItemInfo();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ui::ImageObject::imageOf(records[0]["icon"]), first->icon);
    EXPECT_FALSE(records[1].contains("icon")) << "an item without an icon has no entry";

    // Handed back in another order with a foreign icon: the tags choose, the icons are not read.
    std::swap(records[0], records[1]);
    records[1].set("icon", ui::ImageObject::value(image(9)));
    toolbar_->setFrameSize({400, 58});
    toolbar_->setCurrentToolbarInfo(records);
    const auto restored = toolbar_->getCurrentToolbarItemInfo();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0]["tag"].toInteger(), 2);
    EXPECT_EQ(restored[1]["tag"].toInteger(), 1);
    EXPECT_EQ(ui::ImageObject::imageOf(restored[1]["icon"]), first->icon) << "the item's own icon again";

    // Records are snapshots: a new one picks up the 6 pixel icon, while the one made earlier still
    // holds the 4 pixel one.
    first->icon = image(6);
    EXPECT_EQ(ui::ImageObject::imageOf(toolbar_->getCurrentToolbarItemInfo()[1]["icon"]), first->icon)
        << "each record takes the icon the item has when it is made";
    EXPECT_EQ(ui::ImageObject::imageOf(restored[1]["icon"])->pixelWidth(), 4) << "an earlier record keeps its own";
}

TEST_F(ToolbarPlaceholder, HeightFollowsLabelModeAndButtonSize) {
    add(1, 0, 20);
    toolbar_->initToolbarView();
    toolbar_->setupToolbar({0, 0, 100, 0}, std::nullopt, false, 48);
    // Without labels the height is the button size, 48; showing labels adds 10.
    EXPECT_EQ(toolbar_->frame().size, (gfx::Size{100, 48}));
    toolbar_->setDisplayLabel(true);
    EXPECT_EQ(toolbar_->frame().size.height, 58);
    // Repeating the same mode must not add the 10 points a second time.
    toolbar_->setDisplayLabel(true);
    EXPECT_EQ(toolbar_->frame().size.height, 58);
    toolbar_->setButtonSize(30);
    EXPECT_EQ(toolbar_->frame().size.height, 50) << "48 to 30 lowers by 8";
    // A full setup gives the height for its own arguments, whatever the calls before it left
    // behind.
    toolbar_->setupToolbar({0, 0, 100, 0}, std::nullopt, true, 48);
    EXPECT_EQ(toolbar_->frame().size.height, 58);
}

TEST_F(ToolbarPlaceholder, ContextClicksPostTheViewAndPlainClicksNothing) {
    auto window = session_.makeWindow({0, 0, 200, 100});
    // The toolbar needs a window so that scripted events can reach it. It sits at the origin, so
    // the script's points are also points in the toolbar.
    window->contentView()->addSubview(toolbar_);
    int posts = 0;
    auto listener = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().addObserver(
        listener.get(), kXKToolbarRequireContextMenuNotification, [&](const core::Notification& n) {
            ++posts;
            EXPECT_EQ(n.userInfo["view"].object(), std::static_pointer_cast<core::Object>(toolbar_));
        });
    // The plain click posts nothing. The right click and the first Control click, both at x = 20,
    // post once each. The last Control click, at x = 95, falls in the strip that begins at 87 and
    // posts nothing.
    ui::testkit::EventScript(window)
        .click({20, 20})
        .rightMouseDown({20, 20})
        .mouseDown({20, 20}, 1, ui::modifier::Control)
        .mouseUp({20, 20})
        .mouseDown({95, 20}, 1, ui::modifier::Control)
        .mouseUp({95, 20})
        .run(session_);
    EXPECT_EQ(posts, 2) << "a right click and a Control click outside the strip";
    // The callback holds a reference to the local counter, so it has to be removed before the test
    // returns.
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());
}
