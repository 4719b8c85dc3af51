/*
 * Tests the drawing and skin handling of palette menu entries without a palette around them. Items
 * are made either from an icon image or from a skin key, then draw their icon or text into a
 * recording context whose calls are compared with exact coordinates. An icon is drawn only when
 * the item holds both the normal and the disabled image, so tests that expect one must supply the
 * pair first. Items made from a key take their images again when the skin loads.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/testkit/TestKit.h"
#include "views/XKPaletteMenuViewItem.h"

using gfx::DrawCall;
using viewtest::solid;

namespace {

gfx::RecordingContext iconDrawing(const XKPaletteMenuViewItem& item, gfx::Rect rect, bool enabled = true) {
    gfx::RecordingContext ctx;
    item.drawIconImageInRect(ctx, rect, false, enabled);
    return ctx;
}

}  // namespace

// The fraction is dropped towards zero, not downwards: -0.25 becomes 0 and then 0.5, where
// rounding down would give -0.5. The expected values are all halves, which a float holds exactly,
// so plain equality is enough.
TEST(XKPaletteMenuViewItem, SnapTruncatesAndAddsAHalf) {
    struct Case {
        double in;
        float out;
    } cases[] = {{7.8, 7.5f}, {12.0, 12.5f}, {-0.25, 0.5f}, {-1.5, -0.5f}, {4.75, 4.5f}};
    for (const auto& c : cases) EXPECT_EQ(XKPaletteMenuViewItem::snap(c.in), c.out) << c.in;
}

// The expected numbers come out when the fitted size is snapped first and the icon is then centred
// with that snapped size. For 32x16 in 20x20 the scale is 0.625, giving 20x10 and snapped
// 20.5x10.5; x is (20 - 20.5) / 2 = -0.25, snapped to 0.5, and y is (20 - 10.5) / 2 = 4.75,
// snapped to 4.5. Centring the unsnapped 10 would put y at 5.5 instead.
TEST(XKPaletteMenuViewItem, IconsAreFittedNeverEnlargedAndSnapped) {
    struct Case {
        gfx::Size icon;
        gfx::Rect rect;
        gfx::Rect drawn;
    } cases[] = {
        {{32, 16}, {0, 0, 20, 20}, {0.5, 4.5, 20.5, 10.5}},
        {{8, 8}, {10, 10, 20, 20}, {15.5, 15.5, 8.5, 8.5}},
        {{10, 40}, {0, 0, 30, 20}, {12.5, 0.5, 5.5, 20.5}},
    };
    for (const auto& c : cases) {
        auto item = XKPaletteMenuViewItem::itemWithIconImage(solid(c.icon.width, c.icon.height), "Entry", nullptr, {}, 0);
        item->setDisableIconImage(solid(c.icon.width, c.icon.height));
        const auto rects = viewtest::drawnRectsOf(iconDrawing(*item, c.rect), DrawCall::Kind::DrawInRect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0], c.drawn) << c.icon.width << "x" << c.icon.height;
    }
}

TEST(XKPaletteMenuViewItem, BothIconsOrNothingAndTheFlagChoosesOne) {
    auto item = XKPaletteMenuViewItem::itemWithIconImage(solid(8, 8), "Entry", nullptr, {}, 3);
    EXPECT_TRUE(viewtest::painted(iconDrawing(*item, {0, 0, 20, 20})).empty()) << "no disabled icon: no icon at all";
    const auto disabled = solid(8, 8, {0, 0, 255, 255});
    item->setDisableIconImage(disabled);
    // Compares the image object itself, since both icons are 8x8 and their size would not tell
    // them apart.
    EXPECT_EQ(viewtest::painted(iconDrawing(*item, {0, 0, 20, 20}, false)).at(0).image, disabled);
    EXPECT_TRUE(viewtest::painted(iconDrawing(*item, {0, 0, 0, 20})).empty()) << "no room: nothing, no division";
    EXPECT_EQ(item->tag(), 3);
}

TEST(XKPaletteMenuViewItem, SkinKeyItemsFollowTheSkinAndANewKeyWaitsForTheNextChange) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDI_PALETTE_A_NORMAL", 4, 4, {255, 0, 0, 255});
    skin.image("ZOR_IDI_PALETTE_A_DISABLE", 5, 5, {255, 0, 0, 255});
    skin.image("ZOR_IDI_PALETTE_B_NORMAL", 6, 6, {255, 0, 0, 255});
    skin.load();
    auto item = XKPaletteMenuViewItem::itemWithIconSkinKey("ZOR_IDI_PALETTE_A", "Entry", nullptr, {}, 0);
    ASSERT_TRUE(item->iconImage() && item->disableIconImage()) << "holds its icons when made";
    EXPECT_EQ(item->disableIconImage()->size().width, 5);

    // Widths tell the images apart: 4 and 5 belong to the first key, 6 to the second, which has no
    // disabled image. After the load the old disabled icon must be gone too, not left paired with
    // the new normal one.
    item->setIconSkinKey("ZOR_IDI_PALETTE_B");
    EXPECT_EQ(item->iconImage()->size().width, 4) << "nothing changes until the next skin change";
    skin.load();
    EXPECT_EQ(item->iconImage()->size().width, 6);
    EXPECT_FALSE(item->disableIconImage());
    EXPECT_TRUE(viewtest::painted(iconDrawing(*item, {0, 0, 20, 20})).empty());

    // An item without a skin key keeps the icons it was given.
    const auto given = solid(3, 3);
    auto plain = XKPaletteMenuViewItem::itemWithIconImage(given, "Entry", nullptr, {}, 0);
    skin.load();
    EXPECT_EQ(plain->iconImage(), given);
}

TEST(XKPaletteMenuViewItem, TargetIsWeakAndTextIsCentredInTheRectangleHeight) {
    ui::testkit::HeadlessSession session;
    auto target = core::make<core::Object>();
    auto item = XKPaletteMenuViewItem::itemWithIconImage(nullptr, "Menu entry", target, core::sel("choose:"), 0);
    EXPECT_EQ(item->target(), target);
    EXPECT_EQ(item->action(), core::sel("choose:"));
    // Drops the one strong reference the test holds, so a target still returned afterwards would
    // have been kept alive by the item.
    target.reset();
    EXPECT_FALSE(item->target()) << "an item does not keep its target alive";

    gfx::RecordingContext ctx;
    const gfx::TextAttributes attributes(gfx::Font::systemFont(12));
    item->drawStringInRect(ctx, {4, 10, 20, 30}, attributes);  // 120 wide, 15 high: wider than the rectangle
    const auto text = viewtest::callsOf(ctx, DrawCall::Kind::DrawString);
    ASSERT_EQ(text.size(), 1u);
    // Only y is snapped. The x of 4 passes through unchanged, and text wider than the rectangle
    // still starts at its left edge.
    EXPECT_EQ(text[0].point, (gfx::Point{4, 17.5})) << "y = snap(10 + (30 - 15) / 2) = 17.5";
    item->setStringValue(std::string());
    gfx::RecordingContext none;
    item->drawStringInRect(none, {4, 10, 20, 30}, attributes);
    EXPECT_TRUE(none.calls().empty());
}
