/*
 * Checks how toolbar items size and place their parts, switch their label on and off, and copy
 * themselves. Items are built in code, and where an item has parts they are added before
 * awakeFromNib, which binds them and takes over values such as the button's tag. Button size and
 * label mode are then set on the item, and adjustFrame turns them into frames that are compared
 * with exact numbers. Items without parts get the same calls and are expected to stay as they
 * were.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKSeparatorViews.h"
#include "views/XKToolbarItemView.h"

namespace {

// A button item as an interface description makes it: a button and a label field as subviews,
// bound by awakeFromNib. The label font is 10 points, so each character measures 5.
template <typename ButtonT = ui::Button>
std::shared_ptr<XKToolbarButtonItemView> buttonItem(gfx::Size button, const std::string& label) {
    auto item = core::make<XKToolbarButtonItemView>(gfx::Rect{0, 0, 60, 60});
    auto b = core::make<ButtonT>(gfx::Rect{{0, 0}, button});
    // The tag goes on the button and not on the item, so an item that reports 7 can only have
    // taken it from its button.
    b->setTag(7);
    auto field = core::make<ui::TextField>(gfx::Rect{0, 0, 40, 12});
    field->setFont(gfx::Font("Sans", 10));
    field->setStringValue(label);
    item->addSubview(b);
    item->addSubview(field);
    // Has to follow both addSubview calls, because binding looks for the button and the label
    // among the subviews present at that moment.
    item->awakeFromNib();
    return item;
}

// Googletest builds a new fixture for each test, so every test here runs inside its own headless
// session, which outlives the views held in the test body's local variables.
class ToolbarItem : public ::testing::Test {
protected:
    ui::testkit::HeadlessSession session_;
};

}  // namespace

TEST_F(ToolbarItem, ButtonItemLayoutByLabelModeAndButtonSize) {
    // The expected width is the larger of button + 4 and, when the label shows, text + 10. For
    // "ab" at 48 that is max(52, 20) = 52; fourteen characters give max(52, 80) = 80, and the
    // button is centred at (80 - 48) / 2 = 16. A shown label adds 10 to the height and to the
    // button's y. Size 30 adds a further 5 to both, hence 30 + 10 + 5 = 45.
    struct Case {
        bool label;
        float size;
        std::string text;
        gfx::Size item;
        gfx::Rect button;
    } cases[] = {
        {true, 48, "ab", {52, 58}, {2, 10, 48, 48}},               // short label: the button decides the width
        {true, 48, "abcdefghijklmn", {80, 58}, {16, 10, 48, 48}},  // label of 70 (+10) widens the item
        {true, 30, "ab", {34, 45}, {2, 15, 30, 30}},
        {false, 48, "abcdefghijklmn", {52, 48}, {2, 0, 48, 48}},   // hidden label takes no width
        {false, 30, "ab", {34, 35}, {2, 5, 30, 30}},
    };
    for (const auto& c : cases) {
        // A new item for each row keeps one row's size and label mode from leaking into the next.
        auto item = buttonItem({48, 48}, c.text);
        ASSERT_TRUE(item->button() && item->labelField());
        EXPECT_EQ(item->itemTag(), 7) << "the item takes its button's tag";
        item->setButtonSize(c.size);
        item->setDisplayLabel(c.label);
        item->adjustFrame();
        EXPECT_EQ(item->frame().size, c.item) << c.label << " " << c.size << " " << c.text;
        EXPECT_EQ(item->button()->frame(), c.button) << c.label << " " << c.size << " " << c.text;
        if (c.label) {
            EXPECT_EQ(item->labelField()->frame().origin.y, 0);
            EXPECT_EQ(item->labelField()->frame().size.width, 5.0 * double(c.text.size()) + 10.0);
        }
    }
}

TEST_F(ToolbarItem, PopUpButtonWidensOnceAndLayoutIsStable) {
    auto item = buttonItem<ui::PopUpButton>({48, 48}, "ab");
    item->adjustFrame();
    // A pop-up button of size 48 becomes 10 wider than it is high, and the item adds its usual 4:
    // 48 + 10 + 4 = 62. The extra width must come from the button size, not from the current
    // frame, or the second layout would give 68.
    EXPECT_EQ(item->button()->frame(), (gfx::Rect{2, 10, 58, 48}));
    EXPECT_EQ(item->frame().size, (gfx::Size{62, 58}));
    item->adjustFrame();
    EXPECT_EQ(item->button()->frame(), (gfx::Rect{2, 10, 58, 48})) << "a second layout gives the same frames";

    // At size 30 the extra width is 8 instead of 10: 30 + 8 = 38 for the button and 38 + 4 = 42
    // for the item.
    auto small = buttonItem<ui::PopUpButton>({48, 48}, "ab");
    small->setButtonSize(30);
    small->adjustFrame();
    EXPECT_EQ(small->button()->frame().size, (gfx::Size{38, 30}));
    EXPECT_EQ(small->frame().size.width, 42);
}

TEST_F(ToolbarItem, LabelToggleMovesTheTextToTheToolTipAndBack) {
    auto item = buttonItem({48, 48}, "Transfer");
    item->adjustFrame();
    // Asking for the state the label already has does no layout.
    item->setFrameSize({5, 5});
    // The 5 by 5 size is a marker: a layout here would give 52 by 58, so finding it unchanged
    // shows that none ran.
    item->setDisplayLabel(true);
    EXPECT_EQ(item->frame().size, (gfx::Size{5, 5}));

    // Unlike the call above, a real change lays the item out at once, without a call to
    // adjustFrame.
    item->setDisplayLabel(false);
    EXPECT_FALSE(item->labelField()->superview());
    EXPECT_EQ(item->button()->toolTip(), "Transfer");
    EXPECT_EQ(item->frame().size, (gfx::Size{52, 48}));
    item->setDisplayLabel(true);
    EXPECT_EQ(item->labelField()->superview(), item);
    EXPECT_EQ(item->button()->toolTip(), "");
    EXPECT_EQ(item->getLabelString(), "Transfer");
}

TEST_F(ToolbarItem, ItemsWithoutTheirPartsDoNothing) {
    // With no subviews and no awakeFromNib, neither button nor label is bound, so layout and label
    // switching must cope with both being absent.
    auto bare = core::make<XKToolbarButtonItemView>(gfx::Rect{1, 2, 30, 40});
    EXPECT_EQ(bare->kind(), XKToolbarItemView::kButton);
    EXPECT_EQ(bare->defaultFrame(), (gfx::Rect{1, 2, 30, 40}));
    bare->adjustFrame();
    bare->setDisplayLabel(false);
    EXPECT_EQ(bare->frame(), (gfx::Rect{1, 2, 30, 40}));
    EXPECT_EQ(bare->getLabelString(), "");
    EXPECT_FALSE(bare->iconImage());

    auto base = core::make<XKToolbarItemView>(gfx::Rect{0, 0, 10, 10});
    EXPECT_EQ(base->state(), XKToolbarItemView::kShown);
    EXPECT_FALSE(base->duplicate());
    EXPECT_FALSE(base->iconImage());
    EXPECT_EQ(base->getLabelString(), "");
    // Moves the current frame and the remembered default frame together; the size stays 10 by 10.
    base->setDefaultFrameOrigin({5, 6});
    EXPECT_EQ(base->frame(), (gfx::Rect{5, 6, 10, 10}));
    EXPECT_EQ(base->defaultFrame(), (gfx::Rect{5, 6, 10, 10}));
}

TEST_F(ToolbarItem, SeparatorPlacementAndDuplicate) {
    testskin::TestSkin skin;
    skin.load();
    auto item = core::make<XKToolbarKestraSeparatorItemView>(gfx::Rect{0, 0, 10, 60});
    auto line = core::make<XKToolbarSeperatorView>(gfx::Rect{3, 20, 2, 40});
    item->addSubview(line);
    item->awakeFromNib();
    EXPECT_EQ(item->kind(), XKToolbarItemView::kSeparator);
    EXPECT_EQ(item->defaultOrigin(), (gfx::Point{3, 20}));

    // With the label shown the line sits at its default y of 20, or 5 lower at size 30. With the
    // label hidden it sits at 10 for both sizes. The long image goes with size 48 whatever the
    // label mode.
    struct Case {
        bool label;
        float size;
        gfx::Point origin;
        bool longImage;
    } cases[] = {
        {true, 48, {3, 20}, true}, {true, 30, {3, 15}, false}, {false, 48, {3, 10}, true}, {false, 30, {3, 10}, false}};
    // One item runs through the rows in order, so the copy made below starts from the last row:
    // size 30 and the line at y 10.
    for (const auto& c : cases) {
        item->setButtonSize(c.size);
        item->setDisplayLabel(c.label);
        item->adjustFrame();
        EXPECT_EQ(line->frame().origin, c.origin) << c.label << " " << c.size;
        EXPECT_EQ(line->needsLongImage(), c.longImage);
        EXPECT_EQ(item->frame().size, (gfx::Size{10, 60})) << "layout leaves the item's own frame";
    }

    item->setItemTag(-1);
    item->setTBItemDescription("Separator");
    auto copy = item->duplicate();
    ASSERT_TRUE(copy);
    // typeid compares the exact dynamic type; a dynamic_cast would also accept a derived class and
    // could not tell the two kinds apart.
    EXPECT_EQ(typeid(*copy), typeid(XKToolbarSeparatorItemView)) << "a plain separator, not the edition kind";
    EXPECT_EQ(copy->itemTag(), -1);
    EXPECT_EQ(copy->getTBItemDescription(), "Separator");
    EXPECT_EQ(copy->buttonSize(), 30.0f);
    ASSERT_EQ(copy->subviews().size(), 1u);
    EXPECT_TRUE(dynamic_cast<XKToolbarSeperatorView*>(copy->subviews()[0].get()));
    EXPECT_EQ(copy->subviews()[0]->frame(), line->frame());

    // A separator without a line must still lay out and copy itself, and the copy must not invent
    // a line.
    auto empty = core::make<XKToolbarSeparatorItemView>(gfx::Rect{0, 0, 10, 60});
    empty->adjustFrame();
    auto emptyCopy = empty->duplicate();
    ASSERT_TRUE(emptyCopy);
    EXPECT_TRUE(emptyCopy->subviews().empty());
}
