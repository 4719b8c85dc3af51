/*
 * Checks where two kinds of frame view draw by recording their draw calls and comparing the
 * rectangles. BoxTest loads a skin of 4 by 4 images and builds a box with a text field beside it
 * in the same superview; its cases attach, change or destroy that field and read the edges back
 * through topParts. XKBoxView3 uses a skin of its own and is checked through recorded calls,
 * through rendered pixels, and again once the skin colour is gone.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "core/ReleasePool.h"
#include "ui/testkit/TestKit.h"
#include "views/XKBoxView.h"

using gfx::DrawCall;

namespace {

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* stem = "ZOR_IDC_FNCTN_SETTING_AREA_BASE";
        for (const char* part : {"_LEFT", "_RIGHT", "_CENTER_TOP", "_CENTER_BOTTOM", "_LEFT_TOP", "_RIGHT_TOP",
                                 "_LEFT_BOTTOM", "_RIGHT_BOTTOM"})
            skin.image(std::string(stem) + part, 4, 4, {255, 0, 0, 255});
        skin.load();
        superview = core::make<XKView>(gfx::Rect{0, 0, 400, 200});
        box = core::make<XKBoxView>(gfx::Rect{20, 30, 200, 100});
        superview->addSubview(box);
        // A sibling of the box, not a child: y 120 to 136 straddles the box's top edge, which lies
        // at 30 + 100 = 130 in the superview.
        title = core::make<ui::TextField>(gfx::Rect{40, 120, 80, 16});
        title->cell()->setFont(gfx::Font::systemFont(10));  // fixed metrics: 5 points a character
        title->setStringValue("0123456789");
        superview->addSubview(title);
    }

    // The two parts of the top edge: the rectangles drawn with the top image.
    std::vector<gfx::Rect> topParts() {
        gfx::RecordingContext ctx;
        // The dirty rectangle is one point at the bottom left, yet the top edge is expected back,
        // so its drawing must not depend on what is dirty.
        box->drawRect(ctx, {0, 0, 1, 1});
        std::vector<gfx::Rect> out;
        // The images share one size and colour, so only the position tells the top edge apart: 100
        // high less 4 is y 96.
        for (const auto& c : viewtest::callsOf(ctx, DrawCall::Kind::DrawInRect))
            if (c.rect.y() == 96) out.push_back(c.rect);
        return out;
    }
    // Part i of the top edge; none when fewer were drawn.
    std::optional<gfx::Rect> topPart(std::size_t i) {
        const std::vector<gfx::Rect> parts = topParts();
        if (i >= parts.size()) return std::nullopt;
        return parts[i];
    }

    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
    std::shared_ptr<XKView> superview;
    std::shared_ptr<XKBoxView> box;
    std::shared_ptr<ui::TextField> title;
};

}  // namespace

TEST_F(BoxTest, TitleLeavesAGapOfItsTextPlusFivePoints) {
    box->setTitleField(title);
    // a = 40 - 20 = 20, g = 50 + 5 = 55: open from 20 to 75 in box coordinates.
    EXPECT_EQ(topParts(), (std::vector<gfx::Rect>{{4, 96, 16, 4}, {75, 96, 121, 4}}));

    // A new text changes the gap at the next drawing, without a word to the box.
    title->setStringValue("01234");
    // Five characters give g = 25 + 5 = 30: the right part starts at 20 + 30 = 50 and still ends
    // at 196, 146 wide.
    EXPECT_EQ(topPart(1), (gfx::Rect{50, 96, 146, 4}));
}

TEST_F(BoxTest, WithoutATitleTheTopEdgeIsUnbrokenAndAGoneFieldCountsAsNone) {
    // The right part then runs from -fx: under the top-left corner and on to the top-right one.
    EXPECT_EQ(topPart(1), (gfx::Rect{-20, 96, 216, 4}));
    EXPECT_TRUE(topPart(0) && topPart(0)->isEmpty());

    box->setTitleField(title);
    superview->setNeedsDisplay(true);
    // The superview and the fixture both own the field. Both must let go, and the pool must drop
    // any reference still waiting in it, before the weak link can read as empty.
    title->removeFromSuperview();
    title.reset();
    core::drainOutermostPool();
    EXPECT_FALSE(box->getTitleField()) << "the link is weak";
    EXPECT_EQ(topPart(1), (gfx::Rect{-20, 96, 216, 4}));
}

TEST_F(BoxTest, BottomEdgeStartsAtTheLeftEdgeWidthAndRunsTheWholeWidth) {
    gfx::RecordingContext ctx;
    box->drawRect(ctx, box->bounds());
    const auto rects = viewtest::rectsOf(ctx, DrawCall::Kind::DrawInRect);
    ASSERT_FALSE(rects.empty());
    // The full width of 200 is kept although the start is at 4, so the edge reaches x 204, 4 past
    // the bounds.
    EXPECT_EQ(rects[0], (gfx::Rect{4, 0, 200, 4}));
    auto alone = core::make<XKBoxView>(gfx::Rect{0, 0, 10, 10});
    EXPECT_FALSE(alone->needsDisplay()) << "the skin handler does not redisplay";
}

TEST(XKBoxView3, ThreeOnePointLinesOpenAtTheTopWhateverIsRedrawn) {
    testskin::TestSkin skin;
    skin.color(0x10000006, 0, 0, 255);
    skin.load();
    auto box = core::make<XKBoxView3>(gfx::Rect{0, 0, 30, 20});
    ASSERT_TRUE(box->borderColor());
    gfx::RecordingContext ctx;
    // This small rectangle touches none of the three lines, and all three are still expected.
    box->drawRect(ctx, {10, 10, 2, 2});
    EXPECT_EQ(viewtest::rectsOf(ctx, DrawCall::Kind::FillRect),
              (std::vector<gfx::Rect>{{0, 0, 1, 20}, {0, 0, 30, 1}, {29, 0, 1, 20}}));

    auto image = viewtest::render(*box);
    // Row 19 is the top row of the 20-point box: the left line reaches it, while column 15 stays
    // clear.
    EXPECT_EQ(viewtest::at(image, 0, 19).b, 255);
    EXPECT_EQ(viewtest::at(image, 15, 19).a, 0) << "no top line";

    // Leaves a skin without the colour; the box made earlier has to follow the change.
    skin.reset();
    skin.load();
    gfx::RecordingContext none;
    box->drawRect(none, box->bounds());
    EXPECT_TRUE(viewtest::painted(none).empty()) << "no colour, no lines";
}
