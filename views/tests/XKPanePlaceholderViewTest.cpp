/*
 * Tests placeholder views that frame a pane with a header, and their close button, title, feed
 * icon, triangle and description text. A fixture supplies a headless session and a skin; paneSkin
 * fills the skin before the views are made. Geometry is read from the recorded drawing calls,
 * while clicks go through a window and are observed as posted notifications. A click does not
 * close or fold a pane by itself: the selection box changes its size when doOpenClosePane is
 * called.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "core/NotificationCenter.h"
#include "gfx/RecordingContext.h"
#include "ui/testkit/TestKit.h"
#include "views/XKPanePlaceholderView.h"

namespace {

using Kind = gfx::DrawCall::Kind;

// Header pieces 20 high, a 14x12 close button, 3-point frame pieces and the selection box parts.
void paneSkin(testskin::TestSkin& skin, bool header = true) {
    // Leaving the header out omits the bar pieces of both the property and the selection box kinds
    // but still registers the close button, frame, arrows, icons and colours. A view that draws
    // nothing then does so because of the header alone.
    if (header) {
        skin.image("ZOR_IDC_PROPERTY_HEADER_BAR_LEFT", 4, 20, {50, 50, 50, 255});
        skin.image("ZOR_IDC_PROPERTY_HEADER_BAR_CENTER", 2, 20, {60, 60, 60, 255});
        skin.image("ZOR_IDC_PROPERTY_HEADER_BAR_RIGHT", 4, 20, {70, 70, 70, 255});
        skin.image("ZOR_IDC_SELECTION_BOX_BAR_LEFT", 4, 18, {50, 50, 50, 255});
        skin.image("ZOR_IDC_SELECTION_BOX_BAR_CENTER", 2, 18, {60, 60, 60, 255});
        skin.image("ZOR_IDC_SELECTION_BOX_BAR_RIGHT", 4, 18, {70, 70, 70, 255});
    }
    skin.image("ZOR_IDC_PROPERTY_CLOSE_BTN_NORMAL", 14, 12, {200, 0, 0, 255});
    for (const char* id : {"ZOR_IDC_PROPERTY_FRAME_LEFT", "ZOR_IDC_PROPERTY_FRAME_RIGHT", "ZOR_IDC_PROPERTY_FRAME_CENTER_TOP",
                           "ZOR_IDC_PROPERTY_FRAME_CENTER_BOTTOM", "ZOR_IDC_PROPERTY_FRAME_LEFT_TOP",
                           "ZOR_IDC_PROPERTY_FRAME_RIGHT_TOP", "ZOR_IDC_PROPERTY_FRAME_LEFT_BOTTOM",
                           "ZOR_IDC_PROPERTY_FRAME_RIGHT_BOTTOM"})
        skin.image(id, 3, 3, {0, 0, 255, 255});
    skin.image("ZOR_IDC_WEB_INFO_RSS_ICON", 16, 16, {0, 200, 0, 255});
    skin.image("ZOR_IDC_SELECTION_BOX_DOWN_ARROW_BTN", 9, 7, {0, 0, 0, 255});
    skin.image("ZOR_IDC_SELECTION_BOX_RIGHT_ARROW_BTN", 7, 9, {0, 0, 0, 255});
    skin.image("ZOR_IDC_SELECTION_BOX_A_ICON", 12, 12, {0, 0, 0, 255});
    skin.color(0x10000003, 240, 240, 240);
    skin.color(0x10000004, 255, 255, 255);
    skin.color(0x10000008, 0, 0, 0);
    // Loading comes last, so callers can make their views right after this returns.
    skin.load();
}

class PanePlaceholder : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the session outlives the skin.
    ui::testkit::HeadlessSession session_;
    testskin::TestSkin skin_;
};

std::vector<gfx::DrawCall> drawing(ui::View& view) {
    gfx::RecordingContext ctx;
    view.drawRect(ctx, view.bounds());
    return viewtest::painted(ctx);
}

// Counts posts of one notification while alive.
struct PostCounter {
    // The callback captures this, so a counter must stay where it was built and not be copied. The
    // listener serves as the key under which the observer is removed again; without that removal a
    // later post would write to a dead counter.
    explicit PostCounter(const char* name) {
        core::NotificationCenter::defaultCenter().addObserver(listener.get(), name,
                                                              [this](const core::Notification&) { ++count; });
    }
    ~PostCounter() { core::NotificationCenter::defaultCenter().removeObserver(listener.get()); }
    std::shared_ptr<core::Object> listener = core::make<core::Object>();
    int count = 0;
};

}  // namespace

TEST_F(PanePlaceholder, CloseButtonGeometryAndClick) {
    paneSkin(skin_);
    auto window = session_.makeWindow({0, 0, 400, 300});
    auto pane = core::make<XKPanePlaceholderView>(gfx::Rect{0, 0, 300, 200});
    window->contentView()->addSubview(pane);
    // The header takes the top 20 points, from 180 to 200. The button leaves 6 points to the right
    // edge (300 - 280 - 14) and sits 2 above the header's lower edge.
    EXPECT_EQ(pane->calcButtonRect(), (gfx::Rect{280, 182, 14, 12}));

    PostCounter closes(kXKPlaceholderCloseButtonNotification);
    // The first click falls inside the button, which spans x 280 to 294 and y 182 to 194. The
    // second is at the same height but left of it, so it hits the header and must not be counted.
    ui::testkit::EventScript(window).click({285, 186}).click({200, 186}).run(session_);
    EXPECT_EQ(closes.count, 1) << "only a click on the close button posts";
    EXPECT_EQ(pane->frame(), (gfx::Rect{0, 0, 300, 200})) << "the pane stays as it was";

    const auto calls = drawing(*pane);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, Kind::FillRect);
    EXPECT_EQ(calls[0].rect, (gfx::Rect{0, 0, 300, 180})) << "body below the header";
    bool closeDrawn = false;
    // Searches the whole drawing, so the test does not depend on when the button is painted
    // relative to the header and frame.
    for (const auto& c : calls)
        if (c.kind == Kind::Composite && c.image == pane->buttonImage()) closeDrawn = c.point == gfx::Point{280, 182};
    EXPECT_TRUE(closeDrawn);
}

TEST_F(PanePlaceholder, TitleClippedBesideCloseButtonAndWholeWithout) {
    paneSkin(skin_);
    auto pane = core::make<XKPanePlaceholderView>(gfx::Rect{0, 0, 300, 200});
    pane->setTitleString("Settings");
    // The lambda is called on the spot to draw into a context of its own and hand that to callsOf.
    auto strings = viewtest::callsOf([&] { gfx::RecordingContext c; pane->drawRect(c, pane->bounds()); return c; }(),
                                     Kind::DrawStringInRect);
    ASSERT_EQ(strings.size(), 1u);
    // The button's width of 14 is taken off along with 16 points of margin, leaving a title 270
    // wide.
    EXPECT_EQ(strings[0].rect, (gfx::Rect{12, 182, 300 - 16 - 14, 15}));
    EXPECT_EQ(strings[0].attributes->lineBreak, gfx::LineBreakMode::Clip);

    auto plugin = core::make<XKPanePluginPlaceholderView>(gfx::Rect{0, 0, 300, 200});
    plugin->setTitleString("Plug-in");
    gfx::RecordingContext ctx;
    plugin->drawRect(ctx, plugin->bounds());
    // This kind draws its title at a point, not in a rectangle, so no width limits it.
    const auto points = viewtest::callsOf(ctx, Kind::DrawString);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].point, (gfx::Point{12, 182}));
    EXPECT_FALSE(plugin->buttonImage()) << "the plugin kind loads no close image";

    auto banner = core::make<XKPaneBannerPlaceholderView>(gfx::Rect{0, 0, 300, 200});
    banner->setTitleString("News");
    gfx::RecordingContext bc;
    banner->drawRect(bc, banner->bounds());
    const auto bannerTitle = viewtest::callsOf(bc, Kind::DrawStringInRect);
    ASSERT_EQ(bannerTitle.size(), 1u);
    EXPECT_EQ(bannerTitle[0].rect.origin.x, 12 + 16) << "right of the feed icon";
    // The inset applies to the left side: the fill starts at 8 and still ends at 300, which makes
    // it 292 wide.
    EXPECT_EQ(viewtest::callsOf(bc, Kind::FillRect)[0].rect, (gfx::Rect{8, 0, 292, 180})) << "inset by 8";
}

TEST_F(PanePlaceholder, MissingHeaderDrawsNothingOfTheBase) {
    paneSkin(skin_, false);
    auto pane = core::make<XKPanePlaceholderView>(gfx::Rect{0, 0, 300, 200});
    // The frame pieces, the close image and the colours are all loaded here, yet the base draws
    // none of them without the header pieces.
    EXPECT_TRUE(drawing(*pane).empty());
    auto box = core::make<XKPaneSelectionBoxAPlaceholderView>(gfx::Rect{0, 0, 300, 200});
    EXPECT_FALSE(drawing(*box).empty()) << "the selection box still draws its triangle and icon";
}

TEST_F(PanePlaceholder, SelectionBoxTriangleAndOpenClose) {
    paneSkin(skin_);
    auto window = session_.makeWindow({0, 0, 400, 300});
    auto box = core::make<XKPaneSelectionBoxAPlaceholderView>(gfx::Rect{0, 0, 300, 150});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 120});
    box->addSubview(content);
    // The content is already a subview at this point, as it would be when a nib has finished
    // loading. Keep that order when changing the setup.
    box->awakeFromNib();
    window->contentView()->addSubview(box);
    EXPECT_FALSE(box->backColor()) << "the A kind has no body fill";
    // The bar is 18 high here and spans y 132 to 150; the triangle lies inside it from 137 to 144.
    EXPECT_EQ(box->calcTriangleRect(), (gfx::Rect{8, 137, 9, 7}));

    // Finds the triangle by its size: the open arrow is 9x7, the closed one 7x9, and no other
    // image in this skin has either size. A result of (-1, -1) means that no arrow was drawn.
    const auto triangleAt = [&](ui::View& v) {
        for (const auto& c : drawing(v))
            if (c.kind == Kind::Composite && c.rect.size == gfx::Size{9, 7}) return c.point;
            else if (c.kind == Kind::Composite && c.rect.size == gfx::Size{7, 9}) return c.point;
        return gfx::Point{-1, -1};
    };
    EXPECT_EQ(triangleAt(*box), (gfx::Point{8, 137}));

    PostCounter triangles(kXKPlaceholderTriangleButtonNotification);
    ui::testkit::EventScript(window).click({10, 140}).run(session_);
    EXPECT_EQ(triangles.count, 1);
    EXPECT_TRUE(box->isOpen()) << "the click only posts";

    // Closing leaves a height of 30, which is the 150 of the open box less the 120 of its content,
    // and takes the content out of the view tree. The test's own pointer keeps the content alive
    // meanwhile.
    box->doOpenClosePane(false);
    EXPECT_EQ(box->frame().size, (gfx::Size{300, 30}));
    EXPECT_FALSE(content->superview());
    // The open triangle starts 13 below the top of the box, which would be y 17 at a height of 30;
    // the closed one is drawn at 15.
    EXPECT_EQ(triangleAt(*box), (gfx::Point{8, 15})) << "closed triangle 2 lower than the open one";
    // The rectangle keeps the size of the open arrow even though the 7x9 arrow is now drawn.
    EXPECT_EQ(box->calcTriangleRect().size, (gfx::Size{9, 7}));
    // A repeated close must not disturb what reopening relies on: the open below still has to
    // bring back the height of 150 and the content.
    box->doOpenClosePane(false);
    EXPECT_EQ(box->frame().size, (gfx::Size{300, 30})) << "the state it already has changes nothing";
    box->doOpenClosePane(true);
    EXPECT_EQ(box->frame().size, (gfx::Size{300, 150}));
    EXPECT_EQ(content->superview(), box);
    // Reopening widens the content from 100 to the 300 of the box and keeps its height of 120.
    EXPECT_EQ(content->frame().size, (gfx::Size{300, 120}));
}

TEST_F(PanePlaceholder, DescriptionShrinksInTenthSteps) {
    paneSkin(skin_);
    // Available width: 100 - (10 + 12 + 7 + 16) = 55; each character is half the font size wide.
    auto box = core::make<XKPaneSelectionBoxAPlaceholderView>(gfx::Rect{0, 0, 100, 150});
    // A text exactly as wide as the space counts as fitting: 11 characters at 10.0 points take 11
    // * 5 = 55. Forty characters still need 82 at 4.1 points, so the shrinking ends there with
    // text that is too wide.
    struct Case {
        std::string text;
        double size;
    } cases[] = {
        {"abcdefghij", 11.0},                  // 55 at 11 points: fits
        {"abcdefghijk", 10.0},                 // 60.5 at 11; 55 at 10.0
        {std::string(40, 'x'), 4.1},           // never fits: the last size
    };
    for (const auto& c : cases) {
        box->setItemNum(3, 1024, c.text);
        // A tenth has no exact binary form, so a size reached in such steps is compared with a
        // small tolerance.
        EXPECT_NEAR(box->descriptionAttributes().font.size(), c.size, 1e-9) << c.text;
    }
}
