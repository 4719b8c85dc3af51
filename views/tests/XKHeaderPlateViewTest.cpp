/*
 * Checks header views that are put together from skin slices: an expandable plate, a filter
 * header, a tab and a search panel header. PlateTest supplies the slices, a headless session and
 * scratch defaults, because a plate takes its starting state from the defaults and writes changes
 * back. Its cases draw into a recording context, click through a window or post notifications,
 * then look at the plate's state and at the superview it asks to relocate. The remaining cases
 * each load a small skin and compare the recorded positions with the slice sizes.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "core/UserDefaults.h"
#include "gfx/Text.h"
#include "ui/testkit/TestKit.h"
#include "views/XKHeaderPlateView.h"

using gfx::DrawCall;

namespace {

// A superview that counts the relocations its plate asks for.
class RelocatingView : public XKView {
public:
    using XKView::XKView;
    void relocationView() { ++relocations; }
    // The selector has to be listed here for a call by name to find the method. Passing the XKView
    // table as the parent keeps the inherited selectors reachable.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(XKView::selectorTable(), {
            {core::sel("relocationView"), core::method<&RelocatingView::relocationView>()},
        });
        return table;
    }
    int relocations = 0;
};

class PlateTest : public ::testing::Test {
protected:
    // These sizes feed the positions expected below: end slices 10 wide, an arrow of 8 by 6 and an
    // icon of 12 by 12.
    void SetUp() override {
        skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_LEFT", 10, 20, {200, 200, 200, 255});
        skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_CENTER", 4, 20, {220, 220, 220, 255});
        skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_RIGHT", 10, 20, {200, 200, 200, 255});
        skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_DOWN_ARROW", 8, 6, {0, 0, 0, 255});
        skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_UP_ARROW", 8, 6, {0, 0, 0, 255});
        skin.image("ZOR_IDC_NAVI_SHORTCUT_ICON", 12, 12, {0, 0, 255, 255});
        skin.load();
    }
    ui::testkit::HeadlessSession session;
    // Must exist before a plate is made: a state stored by one case would otherwise decide whether
    // the next case's plate starts expanded.
    viewtest::ScratchDefaults defaults;
    testskin::TestSkin skin;
};

}  // namespace

TEST_F(PlateTest, NewPlateStartsCollapsedWithItsArrowUpsideDownAndTheIconBesideIt) {
    auto plate = core::make<XKExpandHeaderPlateView>(gfx::Rect{0, 0, 200, 30});
    EXPECT_FALSE(plate->isExpanded());
    gfx::RecordingContext ctx;
    plate->drawRect(ctx, plate->bounds());
    const auto draws = viewtest::callsOf(ctx, DrawCall::Kind::DrawInRect);
    ASSERT_EQ(draws.size(), 2u);
    // 10 + 3 = 13 across, and (30 - 6) / 2 = 12 up.
    EXPECT_EQ(draws[0].rect, (gfx::Rect{13, 12, 8, 6})) << "x = left width + 3, centred in height";
    EXPECT_TRUE(draws[0].imageFlipped) << "collapsed: upside down";
    // The arrow ends at 13 + 8 = 21, and 6 more gives 27.
    EXPECT_EQ(draws[1].rect, (gfx::Rect{27, 6, 12, 12})) << "6 right of the arrow, 6 above the bottom";

    plate->setExpanded(true);
    // A fresh context, since a used one would still hold the arrow of the collapsed drawing at
    // index 0.
    gfx::RecordingContext open;
    plate->drawRect(open, plate->bounds());
    EXPECT_FALSE(viewtest::callsOf(open, DrawCall::Kind::DrawInRect)[0].imageFlipped);
}

TEST_F(PlateTest, ChangesAreRelocatedAnnouncedAndStoredOnce) {
    // The plate must sit in this view before its state changes, because the relocation request
    // goes to the superview.
    auto parent = core::make<RelocatingView>(gfx::Rect{0, 0, 300, 100});
    auto plate = core::make<XKExpandHeaderPlateView>(gfx::Rect{0, 0, 200, 30});
    parent->addSubview(plate);
    int posted = 0;
    auto listener = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().addObserver(listener.get(), kXKExpandHeaderPlateViewChangeExpandedNotification,
                                                          plate, [&](const core::Notification&) { ++posted; });
    // The plate is already collapsed. Setting the same state must not post, relocate or write, so
    // the key stays absent and does not become false.
    plate->setExpanded(false);
    EXPECT_EQ(posted, 0) << "the current state changes nothing";
    EXPECT_EQ(parent->relocations, 0);
    EXPECT_TRUE(core::UserDefaults::standardUserDefaults().objectForKey(kXKNavigationShortCutPaletteStateKey).isNull());

    // A shortcut expands a collapsed plate, and leaves an expanded one alone.
    core::NotificationCenter::defaultCenter().post(kXKShortcutDidCreateNotification);
    EXPECT_TRUE(plate->isExpanded());
    core::NotificationCenter::defaultCenter().post(kXKShortcutDidCreateNotification);
    // The count covers both shortcuts: the first one changed the state, the second found the plate
    // expanded and did nothing.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(parent->relocations, 1);
    EXPECT_TRUE(core::UserDefaults::standardUserDefaults().boolForKey(kXKNavigationShortCutPaletteStateKey));

    // Every plate of the process starts from the stored state.
    auto next = core::make<XKExpandHeaderPlateView>(gfx::Rect{0, 0, 200, 30});
    EXPECT_TRUE(next->isExpanded());
    // The closure counts into a local variable, so it must not stay registered after the case
    // ends.
    core::NotificationCenter::defaultCenter().removeObserver(listener.get());
}

TEST_F(PlateTest, OnlyTheArrowColumnsToggle) {
    auto window = session.makeWindow({0, 0, 200, 30});
    auto plate = core::make<XKExpandHeaderPlateView>(gfx::Rect{0, 0, 200, 30});
    window->setContentView(plate);
    // The arrow covers x 13 to 21, as its slice and gap sizes give; the last two cases miss it by
    // a tenth of a point on either side.
    struct Case {
        double x, y;
        bool toggles;
    } cases[] = {
        {13.0, 2, true},   // the arrow's left end, far below the arrow: height does not count
        {21.0, 29, true},  // its right end, both ends included
        {12.9, 15, false},
        {21.1, 15, false},
    };
    for (const auto& c : cases) {
        // Each click starts from the state the last one left: the first expands the plate and the
        // second collapses it again. The comparison is therefore with the state just before the
        // click, not with a fixed value.
        const bool before = plate->isExpanded();
        // The plate is the content view and starts at 0, 0, so window points and plate points are
        // the same.
        ui::testkit::EventScript(window).click({c.x, c.y}).run(session);
        EXPECT_EQ(plate->isExpanded() != before, c.toggles) << c.x << "," << c.y;
    }
}

TEST_F(PlateTest, MissingSliceDrawsNeitherArrowNorIcon) {
    skin.reset();
    // The left slice is left out while the arrow image is supplied, so a missing arrow is due to
    // the slice and not to its own image.
    skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_CENTER", 4, 20, {220, 220, 220, 255});
    skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_RIGHT", 10, 20, {200, 200, 200, 255});
    skin.image("ZOR_IDC_NAVI_SHORTCUT_BAR_DOWN_ARROW", 8, 6, {0, 0, 0, 255});
    skin.load();
    auto plate = core::make<XKExpandHeaderPlateView>(gfx::Rect{0, 0, 200, 30});
    gfx::RecordingContext ctx;
    plate->drawRect(ctx, plate->bounds());
    EXPECT_TRUE(viewtest::callsOf(ctx, DrawCall::Kind::DrawInRect).empty());
    EXPECT_EQ(viewtest::painted(ctx).size(), 1u) << "the plate itself still shows";
}

TEST(XKFilterHeaderView, PiecesHangFromTheTopAndTheTextSitsInTheMiddleBand) {
    ui::testkit::HeadlessSession session;  // fixed text metrics: 11-point text is 13.75 high
    testskin::TestSkin skin;
    // Three different heights, so that each piece shows its own distance from the top edge.
    skin.image("ZOR_IDC_PROPERTY_INFO_BAR_LEFT", 6, 18, {255, 0, 0, 255});
    skin.image("ZOR_IDC_PROPERTY_INFO_BAR_CENTER", 4, 16, {0, 255, 0, 255});
    skin.image("ZOR_IDC_PROPERTY_INFO_BAR_RIGHT", 5, 12, {0, 0, 255, 255});
    skin.color(0x10000006, 10, 20, 30);
    skin.load();
    auto header = core::make<XKFilterHeaderView>(gfx::Rect{0, 0, 100, 20});
    gfx::RecordingContext plate;
    header->drawPlate(plate, {100, 20});
    const auto composites = viewtest::callsOf(plate, DrawCall::Kind::Composite);
    ASSERT_EQ(composites.size(), 2u);
    // A piece stands at the view's height less its own: 20 - 18 = 2 for the left one, and 20 - 12
    // = 8 for the right one, whose x is 100 - 5 = 95.
    EXPECT_EQ(composites[0].point, (gfx::Point{0, 2}));
    EXPECT_EQ(composites[1].point, (gfx::Point{95, 8}));
    // The centre fills what the ends leave, from 6 to 95, and hangs at 20 - 16 = 4.
    EXPECT_EQ(viewtest::rectsOf(plate, DrawCall::Kind::DrawInRect), (std::vector<gfx::Rect>{{6, 4, 89, 16}}));

    gfx::RecordingContext none;
    header->drawRect(none, header->bounds());
    EXPECT_TRUE(viewtest::callsOf(none, DrawCall::Kind::DrawString).empty()) << "no string, no text";

    header->setStringValue("Filter");
    gfx::RecordingContext ctx;
    header->drawRect(ctx, header->bounds());
    const auto text = viewtest::callsOf(ctx, DrawCall::Kind::DrawString);
    ASSERT_EQ(text.size(), 1u);
    const double th = gfx::textMeasurer().measure("Filter", gfx::TextAttributes(gfx::Font::systemFont(11))).height;
    // The text starts where the left piece ends. Its height is centred in the centre piece and not
    // in the view: 4 + (16 - 13.75) / 2 = 5.125.
    EXPECT_DOUBLE_EQ(text[0].point.x, 6);
    EXPECT_DOUBLE_EQ(text[0].point.y, 4 + (16 - th) * 0.5);
    ASSERT_TRUE(text[0].attributes && text[0].attributes->color);
    EXPECT_NEAR(text[0].attributes->color->red(), 10 / 255.0, 0.01);
}

TEST(XKImageEditPreviewModeTabView, TitleIsCentredInBothDirections) {
    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
    // Only slices are given, no colour, which is what leads to the white title checked at the end.
    skin.image("ZOR_IDC_EDIT_2_SCREEN_TAB_LEFT", 4, 20, {255, 0, 0, 255});
    skin.image("ZOR_IDC_EDIT_2_SCREEN_TAB_CENTER", 4, 20, {255, 0, 0, 255});
    skin.image("ZOR_IDC_EDIT_2_SCREEN_TAB_RIGHT", 4, 20, {255, 0, 0, 255});
    skin.load();
    auto tab = core::make<XKImageEditPreviewModeTabView>(gfx::Rect{0, 0, 30, 20});
    tab->setTitle("A long title");  // 72 wide at 12 points: wider than the tab
    gfx::RecordingContext ctx;
    tab->drawRect(ctx, tab->bounds());
    const auto text = viewtest::callsOf(ctx, DrawCall::Kind::DrawString);
    ASSERT_EQ(text.size(), 1u);
    // That is x -21: a title that is too wide is neither cut nor moved to the left edge, and
    // sticks out by 21 on both sides.
    EXPECT_DOUBLE_EQ(text[0].point.x, (30 - 72) * 0.5) << "centred, past both ends";
    EXPECT_DOUBLE_EQ(text[0].point.y, (20 - 15) * 0.5);
    EXPECT_EQ(text[0].attributes->color, gfx::Color::white()) << "no skin colour: white";
}

TEST(XKSearchPanelHeaderView, IconSitsAtNineFour) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_FNCTN_SETTING_AREA_BAR_CENTER", 4, 20, {255, 0, 0, 255});
    skin.image("ZOR_IDC_FNCTN_SETTING_AREA_BAR_RIGHT", 4, 20, {255, 0, 0, 255});
    skin.image("ZOR_IDI_16_FIND_OFF_NORMAL", 16, 16, {0, 0, 255, 255});
    skin.load();
    auto header = core::make<XKSearchPanelHeaderView>(gfx::Rect{0, 0, 80, 24});
    gfx::RecordingContext ctx;
    header->drawRect(ctx, header->bounds());
    const auto composites = viewtest::callsOf(ctx, DrawCall::Kind::Composite);
    ASSERT_EQ(composites.size(), 2u);
    // The icon is the later of the two composites, so it lies over the bar. At 16 high in a header
    // of 24 it has 4 points above and below.
    EXPECT_EQ(composites[1].point, (gfx::Point{9, 4}));
}
