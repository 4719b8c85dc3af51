// Every view family on degenerate geometry: empty, negative, sub-pixel, absurdly large and
// non-finite frames, with no skin images, with one-pixel images and with the default skin. Each
// drawing must end (ctest gives every case a short time-out) and draw nothing it cannot place.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSkin.h"
#include "gfx/Canvas.h"
#include "gfx/RecordingContext.h"
#include "ui/ClassRegistry.h"
#include "ui/testkit/TestKit.h"
#include "views/XKCompositeViews.h"
#include "views/XKPaletteMenuViewItem.h"
#include "views/XKProgressCircleView.h"
#include "views/XKSeparatedImageView.h"

namespace {

// Each name is looked up in ui::ClassRegistry and must give a ui::View; an entry that does not
// ends the run for that skin at an assertion. A view class is covered only once its name stands in
// this list.
const char* const kViewClasses[] = {
    "XKView", "XKFlippedView", "XKTreeView", "XKBackgroundView", "XKWhiteBackgroundView", "XKQSGBackgroundView",
    "XKBrowseBackgroundView",
    // Borders and boxes
    "XKBorderView", "XKBorderWithCenterView", "XKBorder1View", "XKBorder1DrawView", "XKBorder4View", "XKBorder5View",
    "XKBorder6View", "XKBorder6DrawView", "XKBorderMainMenuView", "XKSettingAreaBorderView", "XKQSGLowerCommentView",
    "XKDialogMessageBoxView", "XKDisplayAreaBorderView", "XKDisplayAreaBorderDrawView", "XKGroupBoxFrameView",
    "XKThumbAreaBorder1View", "XKThumbAreaBorder1DrawView", "XKQSGUpperCommentView", "XKThumbTransParentView",
    "XKPluginThumbAreaParentView", "XKBoxView", "XKBoxView2", "XKBoxView3", "XKBoxView4",
    // One-image views and edit icons
    "XKOneImageView", "XKZorLogoView", "XKEditIconImageView", "XKResizeArrowIconView", "XKTitleSheetViewForDVD",
    "XKCamCtrlAdditionalGridAllowLeftView", "XKBrightnessLowIconView", "XKDistortionSkewHighIconView",
    // Separators and fills
    "XKFixedThinDividerView", "XKFooterSeperatorView", "XKMovieEditFooterSeperatorView", "XKMainMenuSeperatorView",
    "XKOptionSeparatorView", "XKStausBarView", "XKTwoToneLineView", "XKToolbarSeperatorView",
    "XKSlideshowControlAreaSeperatorView", "XKSlideshowEditAreaSeperatorView", "XKDraw1View", "XKDraw2View",
    "XKDraw3View", "XKTransferSettingAreaBaseFillView", "XKColorDrawView",
    // Three-slice views and header plates
    "XKSeparatedImageView", "XKSeparatedMiddleRepeatImageView", "XKTSlideshowAreaView", "XKCalendarHeaderPlateView",
    "XKCalendarNumView", "XKCommentFrameView", "XKControlAreaFractionFrame", "XKTSlideshowControlAreaView",
    "XKTSlideshowEditAreaView", "XKTSlideshowInfoAreaView", "XKTransferSettingAreaSeparatorView", "XKHeaderPlateView",
    "XKExpandHeaderPlateView", "XKFilterHeaderView", "XKSearchPanelHeaderView", "XKImageEditPreviewModeTabView",
    // Progress circles, composites, tables
    "XKProgressCircleView", "XKStatusBarProgressCircleView", "XKButtonParentView", "XKQSGPageButtonView",
    "XKSoundPanelView", "XKSoundRecorderProgressView", "XKSoundRecorderStateView", "XKSoundVolumeBackView",
    "XKSoundVolumeGraphView", "XKScrollBackgroundClipView", "XKBannerContentView", "XKBannerView", "XKTableView",
    "XKOutlineView", "XKTableCornerView", "XKTextView", "PVDiaryTextView",
    // Link views
    "XKLinkView", "XKLinkItemView", "XKUnLinkIconView", "XKLinkSoundIconView", "XKQMLogoView",
};

enum class SkinKind { NoImages, OnePixelPieces, DefaultSkin };

// NaN makes every ordered comparison false, so a guard such as width <= 0 lets it through.
// Infinity passes width > 0 and gets no smaller when a finite piece width is taken off.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Geometry {
    const char* name;
    gfx::Rect frame;
};

// Each frame strains a different guard. At 32768 wide, a view that repeats a one-pixel piece needs
// some 32768 copies, many but finite. 1e12 is past the range of a 32-bit int (about 2.1e9), so a
// count cannot simply be cast to one. At infinity a loop over the width has no end of its own.
const Geometry kGeometries[] = {
    {"empty", {0, 0, 0, 0}},
    {"negative", {5, 5, -20, -10}},
    {"subpixel", {0, 0, 0.4, 0.6}},
    {"tiny", {0, 0, 3, 2}},
    {"widest", {0, 0, 32768, 2}},
    {"absurd", {0, 0, 1e12, 1e12}},
    {"infinite", {0, 0, kInf, kInf}},
    {"nan", {kNaN, kNaN, kNaN, kNaN}},
};

void loadSkin(testskin::TestSkin& skin, SkinKind kind) {
    // The default skin is a real XKSkin and leaves the caller's TestSkin alone, so this branch
    // returns before skin.load() is reached.
    if (kind == SkinKind::DefaultSkin) {
        auto loaded = core::make<XKSkin>();
        ASSERT_TRUE(loaded->loadSkinWithContentsOfFile(ZORDC_DEFAULT_SKIN, std::nullopt));
        // The local pointer goes away on return; the static one keeps the skin alive for the
        // drawing that follows, until the next default-skin load replaces it.
        static std::shared_ptr<XKSkin> keep;
        keep = loaded;
        return;
    }
    if (kind == SkinKind::OnePixelPieces) {
        // The pieces that are repeated, tiled or stretched: one pixel each, the most copies.
        for (const char* id :
             {"ZOR_IDC_DIVIDER_FIXED_THIN", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_LEFT", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_CENTER",
              "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_RIGHT", "ZOR_IDC_TRNSFR_SETTING_AREA_BASE_CENTER", "ZOR_IDC_QSG_BACKGROUND",
              "ZOR_IDC_DIARY_HEADER_LEFT", "ZOR_IDC_DIARY_HEADER_CENTER", "ZOR_IDC_DIARY_HEADER_RIGHT",
              "ZOR_IDC_QSG_PAGE_1_BTN_SELECTED", "ZOR_IDC_LINK_SOUND_BAR", "ZOR_IDC_LINK_SOUND_BAR_RED",
              "ZOR_IDC_DLG_PROGRESS_DOT_1", "ZOR_IDC_MULTILINE_5_LEFT", "ZOR_IDC_MULTILINE_5_CENTER_TOP",
              "ZOR_IDC_FNCTN_SETTING_AREA_BASE_CENTER_TOP"})
            skin.image(id, 1, 1, {255, 0, 0, 255});
    }
    skin.load();
}

// The setters that take part in the geometry, given degenerate values too.
void poke(ui::View& view) {
    // Separate tests and not an else chain, so a view that is of more than one of these types gets
    // all the matching calls. The three 8 x 8 children, at x 0, 10 and 20, come first so that the
    // spacing and sizes below meet a row that is not empty.
    if (auto row = dynamic_cast<XKButtonParentView*>(&view)) {
        for (int i = 0; i < 3; ++i) row->addSubview(core::make<XKView>(gfx::Rect{double(i) * 10, 0, 8, 8}));
        row->setBetweenSpace(-5);
        row->setFrameSize({0, 0});
        row->setFrameSize({kNaN, 4});
    }
    if (auto pages = dynamic_cast<XKQSGPageButtonView*>(&view)) {
        // The count ends at 4, so there are pages to draw, and only then is the current page set
        // to a number below them all.
        pages->setTotalButtonNum(-3);
        pages->setTotalButtonNum(4);
        pages->setCurrentButtonNo(-7);
    }
    if (auto circle = dynamic_cast<XKProgressCircleView*>(&view)) {
        // A value divided by this maximum is 1e600, past the double range, so a fraction worked
        // out that way is infinite before any clamp.
        circle->setMaxValue(1e-300);
        circle->setDoubleValue(1e300);
    }
    if (auto repeat = dynamic_cast<XKSeparatedMiddleRepeatImageView*>(&view)) repeat->setOriginY(float(kNaN));
}

class DegenerateGeometry : public ::testing::TestWithParam<SkinKind> {};

}  // namespace

// Each class and frame gets a new view that is drawn twice: into a recording, whose calls can be
// inspected, then onto a real canvas, where the only demand is that drawing returns.
TEST_P(DegenerateGeometry, EveryFamilyFinishesAndDrawsNothingItCannotPlace) {
    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
    loadSkin(skin, GetParam());
    for (const char* name : kViewClasses) {
        for (const auto& g : kGeometries) {
            SCOPED_TRACE(std::string(name) + " " + g.name);
            auto view = std::dynamic_pointer_cast<ui::View>(ui::ClassRegistry::shared().create(name));
            ASSERT_TRUE(view) << "registered under its own name";
            ASSERT_TRUE(view->initWithFrame(g.frame));
            poke(*view);
            gfx::RecordingContext recording;
            view->drawRect(recording, view->bounds());
            for (const auto& c : recording.draws()) {
                if (c.kind != gfx::DrawCall::Kind::DrawInRect || !c.image) continue;
                EXPECT_TRUE(std::isfinite(c.rect.x()) && std::isfinite(c.rect.y())) << "no piece at a non-finite place";
            }
            // The canvas stays 16 x 16 whatever the frame, so its memory does not grow with a
            // frame of 1e12.
            auto canvas = gfx::Canvas::create({16, 16});
            ASSERT_TRUE(canvas);
            // Declared after the canvas, so it is destroyed first and restores the state while the
            // context still exists. The flip by 16 matches the canvas height.
            gfx::GraphicsStateSaver saver(canvas->context());
            if (view->isFlipped()) canvas->context().flip(16);
            view->drawRect(canvas->context(), view->bounds());
        }
    }
}

// One item serves all the frames, so anything it kept from one drawing would carry into the next.
TEST_P(DegenerateGeometry, PaletteItemsOnDegenerateRectangles) {
    testskin::TestSkin skin;
    loadSkin(skin, GetParam());
    auto icon = gfx::Canvas::create({4, 4})->image();
    auto item = XKPaletteMenuViewItem::itemWithIconImage(icon, "Entry", nullptr, {}, 0);
    item->setDisableIconImage(icon);
    for (const auto& g : kGeometries) {
        SCOPED_TRACE(g.name);
        gfx::RecordingContext ctx;
        item->drawIconImageInRect(ctx, g.frame, false, true);
        item->drawStringInRect(ctx, g.frame, gfx::TextAttributes(gfx::Font::systemFont(11)));
        for (const auto& c : ctx.draws())
            if (c.kind == gfx::DrawCall::Kind::DrawInRect) {
                // For the infinite and NaN rectangles this means the item may not hand the width
                // it was given straight to the draw call.
                EXPECT_TRUE(std::isfinite(c.rect.width()));
            }
    }
}

// Two tests by three values make six cases; with no name generator they end in /0, /1 and /2, in
// the order listed here.
INSTANTIATE_TEST_SUITE_P(Skins, DegenerateGeometry,
                         ::testing::Values(SkinKind::NoImages, SkinKind::OnePixelPieces, SkinKind::DefaultSkin));
