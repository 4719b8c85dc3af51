/*
 * Checks the skinned progress indicator by composing it into a recording context and comparing the
 * list of pictures, with their places, to the expected one. The frame comes first, as two ends and
 * a stretched centre, and then the bar, either stretched to the value or tiled from three pictures
 * in turn. Composing an indeterminate bar also moves its animation on, so the number of calls is
 * part of what is tested. The rest covers missing pictures and which indicators follow a change of
 * skin.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "DrawLog.h"
#include "controls/XKProgressIndicator.h"
#include "ui/InterfaceLoader.h"

namespace {

testskin::IdentifierSkin& progressSkin() {
    static auto* s = [] {
        auto* skin = new testskin::IdentifierSkin;
        skin->add("ZOR_IDC_PROGRESS_FRAME_LEFT", {5, 12});
        skin->add("ZOR_IDC_PROGRESS_FRAME_RIGHT", {5, 12});
        skin->add("ZOR_IDC_PROGRESS_FRAME_CENTER", {2, 12});
        skin->add("ZOR_IDC_PROGRESS_BLUE_BAR_LEFT", {4, 8});
        skin->add("ZOR_IDC_PROGRESS_BLUE_BAR_RIGHT", {4, 8});
        skin->add("ZOR_IDC_PROGRESS_BLUE_BAR_CENTER", {2, 8});
        for (const char* n : {"1", "2", "3"}) {
            // The tiles are 7 wide, which does not divide the 192 points between the bar's ends,
            // so the tiling test also shows what happens to the remainder.
            skin->add(std::string("ZOR_IDC_PROGRESS_SEARCHIN_BAR_") + n + "_LEFT", {4, 8});
            skin->add(std::string("ZOR_IDC_PROGRESS_SEARCHIN_BAR_") + n + "_RIGHT", {4, 8});
            skin->add(std::string("ZOR_IDC_PROGRESS_SEARCHIN_BAR_") + n + "_CENTER", {7, 8});
        }
        return skin;
    }();
    return *s;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { progressSkin().skin.load(); }
    testskin::IdentifierSkin& ids() { return progressSkin(); }

    std::shared_ptr<XKProgressIndicator> keyed(const std::string& key, gfx::Rect frame = {0, 0, 200, 12}) {
        auto p = core::make<XKProgressIndicator>(frame);
        p->setSkinKey(key);
        p->notifyControlIsCreated();
        return p;
    }
    // Not a mere look for an indeterminate indicator: each call moves its phase on by one picture.
    std::vector<std::string> composed(XKProgressIndicator& p) {
        gfx::RecordingContext ctx;
        p.composeBar(ctx);
        return drawlog::images(ids(), ctx);
    }
};

// Valid only for a frame 200 wide: the right end sits at 200 - 5 = 195, and the centre fills the
// 190 between the ends. The order counts as well, because whole lists are compared.
const std::vector<std::string> kFrame{"ZOR_IDC_PROGRESS_FRAME_LEFT at (0, 0)", "ZOR_IDC_PROGRESS_FRAME_RIGHT at (195, 0)",
                                      "ZOR_IDC_PROGRESS_FRAME_CENTER in (5, 0, 190, 12)"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(ProgressTest, DeterminateBarFollowsTheValue) {
    // The ends take 4 points each, which leaves 192 for the centre, and the right end follows it
    // at 4 + 71 = 75. For 0.3 the centre would be 0.576, cut to 0, so it is left out but both ends
    // remain. The 8-high bar is centred in the 12-high frame, hence y 2. A range of 50 to 50 has
    // no length to divide by and must draw no bar.
    struct Case {
        const char* name;
        double min, max, value;
        std::vector<std::string> bar;
    } cases[] = {
        {"37 of 100: 71 is the integer part of 192 x 0.37", 0, 100, 37,
         {"ZOR_IDC_PROGRESS_BLUE_BAR_LEFT at (0, 2)", "ZOR_IDC_PROGRESS_BLUE_BAR_RIGHT at (75, 2)",
          "ZOR_IDC_PROGRESS_BLUE_BAR_CENTER in (4, 2, 71, 8)"}},
        {"0.3: both ends abut", 0, 100, 0.3,
         {"ZOR_IDC_PROGRESS_BLUE_BAR_LEFT at (0, 2)", "ZOR_IDC_PROGRESS_BLUE_BAR_RIGHT at (4, 2)"}},
        {"0: the frame only", 0, 100, 0, {}},
        {"empty range: the frame only", 50, 50, 50, {}},
    };
    for (const auto& c : cases) {
        auto p = keyed("ZOR_IDC_PROGRESS_BLUE_BAR");
        p->setIndeterminate(false);
        p->setMinValue(c.min);
        p->setMaxValue(c.max);
        p->setDoubleValue(c.value);
        EXPECT_EQ(composed(*p), plus(kFrame, c.bar)) << c.name;
        EXPECT_EQ(p->animationPhase(), 0) << "a determinate bar never moves the phase";
    }
}

TEST_F(ProgressTest, IndeterminateTilesCycleThroughThreePictures) {
    auto p = keyed("ZOR_IDC_PROGRESS_SEARCHIN_BAR");
    ASSERT_TRUE(p->isIndeterminate());
    std::vector<std::string> expected = kFrame;
    expected.push_back("ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_LEFT at (0, 2)");
    // Only whole tiles are drawn: 192 / 7 gives 27, which cover 189 points. The right end follows
    // the last tile at 4 + 189 = 193, not at the edge position 196.
    for (int i = 0; i < 27; ++i) expected.push_back("ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_CENTER at (" + std::to_string(4 + 7 * i) + ", 2)");
    expected.push_back("ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_RIGHT at (193, 2)");
    EXPECT_EQ(composed(*p), expected);
    EXPECT_EQ(p->animationPhase(), 1);
    composed(*p);
    EXPECT_EQ(p->animationPhase(), 2);
    const auto third = composed(*p);
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.back(), "ZOR_IDC_PROGRESS_SEARCHIN_BAR_3_RIGHT at (193, 2)");
    EXPECT_EQ(p->animationPhase(), 0) << "picture 3 wraps to the first";
    // Moves the phase off 0 again, so that the 0 read after startAnimation() shows a reset.
    composed(*p);
    p->startAnimation(nullptr);
    EXPECT_EQ(p->animationPhase(), 0);
    p->stopAnimation(nullptr);
}

TEST_F(ProgressTest, NoTilesWithoutTileWidthOrRoom) {
    // Two 4-wide ends do not fit into 6 points, so the room between them is -2. That must give no
    // tiles, and the right end then reaches past the edge.
    auto narrow = keyed("ZOR_IDC_PROGRESS_SEARCHIN_BAR", {0, 0, 6, 12});
    auto drawn = composed(*narrow);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), "ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_RIGHT at (4, 2)") << "no room: the right end follows the left one";
    EXPECT_EQ(drawn[drawn.size() - 2], "ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_LEFT at (0, 2)");

    // Has everything but the tile picture. The y of the right end is centred by the missing tile's
    // height, (12 - 0) / 2 = 6, where a tile 8 high would give 2. The five pictures are three for
    // the frame and two bar ends.
    testskin::IdentifierSkin noTile;
    for (const char* id : {"ZOR_IDC_PROGRESS_FRAME_LEFT", "ZOR_IDC_PROGRESS_FRAME_RIGHT", "ZOR_IDC_PROGRESS_FRAME_CENTER",
                           "ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_LEFT", "ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_RIGHT"})
        noTile.add(id, {4, 8});
    noTile.skin.load();
    auto p = keyed("ZOR_IDC_PROGRESS_SEARCHIN_BAR");
    gfx::RecordingContext ctx;
    p->composeBar(ctx);
    drawn = drawlog::images(noTile, ctx);
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[4], "ZOR_IDC_PROGRESS_SEARCHIN_BAR_1_RIGHT at (4, 6)") << "no tile picture: no tiles, and it counts as 0 high";
}

TEST_F(ProgressTest, MissingFramePieceLeavesTheIndicatorBlank) {
    testskin::TestSkin noFrame;
    noFrame.image("ZOR_IDC_PROGRESS_FRAME_LEFT", 5, 12, {1, 1, 1, 255});
    noFrame.image("ZOR_IDC_PROGRESS_FRAME_RIGHT", 5, 12, {1, 1, 1, 255});
    noFrame.image("ZOR_IDC_PROGRESS_BLUE_BAR_LEFT", 4, 8, {2, 2, 2, 255});
    noFrame.image("ZOR_IDC_PROGRESS_BLUE_BAR_CENTER", 4, 8, {2, 2, 2, 255});
    noFrame.image("ZOR_IDC_PROGRESS_BLUE_BAR_RIGHT", 4, 8, {2, 2, 2, 255});
    noFrame.load();
    // The skin has all three bar pieces but no frame centre. With a key set, that one gap is
    // enough to draw nothing at all, even at value 50.
    auto p = keyed("ZOR_IDC_PROGRESS_BLUE_BAR");
    p->setIndeterminate(false);
    p->setDoubleValue(50);
    gfx::RecordingContext ctx;
    p->drawRect(ctx, p->bounds());
    EXPECT_TRUE(ctx.draws().empty()) << "neither the bar nor the platform's look";

    auto plain = core::make<XKProgressIndicator>(gfx::Rect{0, 0, 200, 12});
    plain->setIndeterminate(false);
    plain->setDoubleValue(50);
    gfx::RecordingContext platform;
    plain->drawRect(platform, plain->bounds());
    EXPECT_FALSE(platform.draws().empty()) << "no key: the platform's look";
}

TEST_F(ProgressTest, MadeInCodeKeepsItsSkinWhileDescribedFollows) {
    auto p = keyed("ZOR_IDC_PROGRESS_BLUE_BAR");
    ASSERT_TRUE(p->skins());
    // Three frame pieces and three bar pieces share one table, the latter under names that start
    // with "bar_".
    EXPECT_EQ(p->skins()->size(), 6u);
    EXPECT_TRUE(p->isDisplayedWhenStopped());
    const auto first = p->skins()->at("bar_LEFT");

    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 200 50" styleMask="1">
    <view id="p" class="XKProgressIndicator" frame="0 0 200 12"><extra>ZOR_IDC_PROGRESS_BLUE_BAR</extra></view>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<XKProgressIndicator>("p");
    ASSERT_TRUE(loaded && loaded->skins());
    EXPECT_EQ(loaded->skinKey(), "ZOR_IDC_PROGRESS_BLUE_BAR");

    // Holds just one bar piece, so the described indicator shrinks from 6 entries to 1. It has to
    // be loaded after both indicators exist, or neither would have a first picture to compare
    // with.
    testskin::TestSkin other;
    other.image("ZOR_IDC_PROGRESS_BLUE_BAR_LEFT", 4, 8, {7, 7, 7, 255});
    other.load();
    EXPECT_EQ(p->skins()->at("bar_LEFT"), first) << "made in code: takes the skin once";
    ASSERT_EQ(loaded->skins()->size(), 1u) << "described: follows every change";
    EXPECT_NE(loaded->skins()->at("bar_LEFT"), first);
}
