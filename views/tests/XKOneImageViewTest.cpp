/*
 * Checks views that show a single skin image, building them by class name through the registry or
 * directly. The tests register images in a TestSkin, load it, then draw the view into a recording
 * context or render it to pixels. Image widths serve as identity tags: the entries of a table get
 * different widths, so the width found in a drawing tells which identifier the view asked for.
 * Images are registered before the load, and a reset is followed by another load before a view is
 * looked at again.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/ClassRegistry.h"
#include "views/XKOneImageView.h"

using gfx::DrawCall;
using viewtest::at;

namespace {

// Every kind by the name descriptions use and the image it shows.
struct Kind {
    const char* className;
    const char* identifier;
};

// The position in the table decides the width an image gets in the test: the 23 entries take
// widths 3 to 25. Both loops there walk the table in this order, so entries can be added or moved
// freely as long as no identifier appears twice.
const Kind kOneImageKinds[] = {
    {"XKResizeArrowIconView", "ZOR_IDC_EDIT_RESIZE_ARROW_ICON"},
    {"XKZorLogoView", "ZOR_IDC_MAIN_MENU_ZORVANE_LOGO"},
    {"XKSeperateSliderIconLeftView", "ZOR_IDC_PT_SEPARATION_SLDR_ICON_1_SCREEN"},
    {"XKSeperateSliderIconRightView", "ZOR_IDC_PT_SEPARATION_SLDR_ICON_4_SCREEN"},
    {"XKArrowIcon1View", "ZOR_IDC_DLG_ARROW_ICON_1"},
    {"XKArrowIcon2View", "ZOR_IDC_DLG_ARROW_ICON_2"},
    {"XKTransferArrowIconView", "ZOR_IDC_TRNSFR_ALLOW_ICON"},
    {"XKPaperDirectionVerticalView", "ZOR_IDC_PT_ORIENTATION_PORTRAIT_ICON"},
    {"XKPaperDirectionHorizontalView", "ZOR_IDC_PT_ORIENTATION_LANDSCAPE_ICON"},
    {"XKHeaderFooterSheetView", "ZOR_IDC_DLG_HEADER_FOOTER_SHEET"},
    {"XKCommentSheetView", "ZOR_IDC_DLG_COMMENT_SHEET"},
    {"XKTitleSheetView", "ZOR_IDC_DLG_TITLE_SHEET"},
    {"XKTitleSheetViewForDVD", "ZOR_IDC_DLG_TITLE_SHEET_DVD"},
    {"XKHeaderFooterPositionNumber1View", "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_1"},
    {"XKHeaderFooterPositionNumber6View", "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_6"},
    {"XKHeaderFooterNumber1View", "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_1"},
    {"XKHeaderFooterNumber6View", "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_6"},
    {"XKCamCtrlGridAllowDownView", "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_DOWN"},
    {"XKCamCtrlGridAllowLeftView", "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_LEFT"},
    {"XKCamCtrlAdditionalGridAllowUpView", "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_UP"},
    {"XKCamCtrlAdditionalGridAllowRightView", "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_RIGHT"},
    {"XKSlideshowControlAreaSeperatorView", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_L_SEPARATOR"},
    {"XKSlideshowEditAreaSeperatorView", "ZOR_IDC_SLIDE_SHOW_CNTRL_BASE_S_SEPARATOR"},
};

// The identifiers here are stems, not complete skin names. The test appends _NORMAL and _DISABLE
// to register the two images of an icon, so a stem has to match the view's own spelling exactly.
const Kind kEditIconKinds[] = {
    {"XKBrightnessLowIconView", "ZOR_IDI_20_24_BRIGHTNESS_LOW"},
    {"XKBrightnessHighIconView", "ZOR_IDI_20_24_BRIGHTNESS_HIGHT"},
    {"XKMonochromeLowIconView", "ZOR_IDI_20_24_MONOCHRO_LOW"},
    {"XKDistortionLowIconView", "ZOR_IDI_20_24_DISTORTION_1"},
    {"XKShadingHighIconView", "ZOR_IDI_20_24_SHADING_COMP_HIGHT"},
    {"XKWBLowIconView", "ZOR_IDI_20_24_CUSTOM_WB_LOW"},
    {"XKDistortionTrapezoidHighIconView", "ZOR_IDI_20_24_DISTORTION_4"},
    {"XKDistortionSkewHighIconView", "ZOR_IDI_20_24_DISTORTION_6"},
};

std::shared_ptr<XKView> makeByName(const std::string& name, gfx::Rect frame) {
    // The cast gives null both for a name the registry can't create and for an object that is not
    // an XKView. Creation takes no frame, so initWithFrame has to run before the view is used; if
    // it fails, the caller gets null as well.
    auto view = std::dynamic_pointer_cast<XKView>(ui::ClassRegistry::shared().create(name));
    if (view && !view->initWithFrame(frame)) return nullptr;
    return view;
}

// The image a view draws, or null when it draws none.
gfx::ImagePtr shown(XKView& view) {
    gfx::RecordingContext ctx;
    view.drawRect(ctx, view.bounds());
    const auto calls = viewtest::painted(ctx);
    return calls.empty() ? nullptr : calls.front().image;
}

}  // namespace

TEST(XKOneImageView, EveryKindShowsItsOwnImageAtTheOrigin) {
    testskin::TestSkin skin;
    int size = 3;
    for (const auto& k : kOneImageKinds) skin.image(k.identifier, size++, 5, {255, 0, 0, 255});
    skin.load();
    // Restarting at 3 lets the second loop count in step with the registration loop.
    size = 3;
    for (const auto& k : kOneImageKinds) {
        auto view = makeByName(k.className, {0, 0, 40, 40});
        ASSERT_TRUE(view) << k.className;
        gfx::RecordingContext ctx;
        // The dirty rectangle lies away from the origin and covers one point, yet the image is
        // still expected whole at (0, 0): where it is drawn doesn't depend on the area asked for.
        view->drawRect(ctx, {5, 5, 1, 1});
        const auto calls = viewtest::painted(ctx);
        ASSERT_EQ(calls.size(), 1u) << k.className;
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::Composite);
        EXPECT_EQ(calls[0].point, (gfx::Point{0, 0})) << k.className;
        EXPECT_EQ(calls[0].image->size().width, size++) << k.className << " shows " << k.identifier;
    }
}

TEST(XKOneImageView, ImageSitsInTheBottomLeftCornerUnscaled) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_DLG_ARROW_ICON_1", 4, 4, {0, 0, 255, 255});
    skin.load();
    auto view = core::make<XKArrowIcon1View>(gfx::Rect{0, 0, 10, 10});
    auto image = viewtest::render(*view);
    EXPECT_EQ(at(image, 1, 1).b, 255);
    // The 4 by 4 image ends before (5, 5), so a transparent pixel there shows that it was not
    // stretched to the 10 by 10 view.
    EXPECT_EQ(at(image, 5, 5).a, 0);
    auto small = core::make<XKArrowIcon1View>(gfx::Rect{0, 0, 2, 2});
    EXPECT_EQ(at(viewtest::render(*small), 1, 1).b, 255) << "a smaller view shows the image's bottom-left part";

    skin.reset();
    skin.load();
    EXPECT_FALSE(shown(*view)) << "a missing image leaves the view empty";
}

TEST(XKEditIconImageView, ShowsTheGreyedIconWhenDisabledAndNothingWithoutBoth) {
    testskin::TestSkin skin;
    int size = 2;
    for (const auto& k : kEditIconKinds) {
        skin.image(std::string(k.identifier) + "_NORMAL", size, 4, {255, 0, 0, 255});
        // Adding 20 keeps the two sets of widths apart: normal icons are 2 to 9 wide, disabled
        // ones 22 to 29.
        skin.image(std::string(k.identifier) + "_DISABLE", size + 20, 4, {128, 128, 128, 255});
        ++size;
    }
    skin.load();
    size = 2;
    for (const auto& k : kEditIconKinds) {
        auto icon = std::dynamic_pointer_cast<XKEditIconImageView>(makeByName(k.className, {0, 0, 30, 30}));
        ASSERT_TRUE(icon) << k.className;
        EXPECT_TRUE(icon->isEnabled());
        ASSERT_TRUE(shown(*icon)) << k.className;
        EXPECT_EQ(shown(*icon)->size().width, size) << k.className;
        // Cleared first, so that the flag checked below can only have been raised by setEnabled.
        icon->setNeedsDisplay(false);
        icon->setEnabled(false);
        EXPECT_TRUE(icon->needsDisplay());
        EXPECT_FALSE(icon->isEnabled());
        EXPECT_EQ(shown(*icon)->size().width, size + 20) << k.className;
        ++size;
    }

    // Without the reset the disabled icon registered above would still be there and the lone icon
    // would have its pair.
    skin.reset();
    skin.image("ZOR_IDI_20_24_BRIGHTNESS_LOW_NORMAL", 2, 4, {255, 0, 0, 255});
    skin.load();
    auto lone = core::make<XKBrightnessLowIconView>(gfx::Rect{0, 0, 30, 30});
    EXPECT_FALSE(shown(*lone)) << "only the normal icon: nothing, even while enabled";
}
