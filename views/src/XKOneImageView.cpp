/*
 * Implements views that show a single skin image at their origin, and registers a large family of
 * them by class name. The common base asks its subclass for an image identifier, fetches that
 * image when the skin changes and keeps it for drawing, so a subclass has little more to supply
 * than the identifier. The logo view follows the same path with a fixed identifier and a field of
 * its own. The edit icon view works from a name stem instead, which yields one image for the
 * enabled and one for the disabled state.
 */
#include "views/XKOneImageView.h"

#include <string>

#include "ui/ClassRegistry.h"

namespace {
// These objects exist for their constructors, which run during static initialisation. Each pairs a
// type with its name as a string, and the compiler does not compare the two, so renaming a class
// means changing both.
ui::RegisterClass<XKOneImageView> registerXKOneImageView("XKOneImageView");
ui::RegisterClass<XKZorLogoView> registerXKZorLogoView("XKZorLogoView");
ui::RegisterClass<XKEditIconImageView> registerXKEditIconImageView("XKEditIconImageView");
ui::RegisterClass<XKResizeArrowIconView> registerXKResizeArrowIconView("XKResizeArrowIconView");
ui::RegisterClass<XKSeperateSliderIconLeftView> registerXKSeperateSliderIconLeftView("XKSeperateSliderIconLeftView");
ui::RegisterClass<XKSeperateSliderIconRightView> registerXKSeperateSliderIconRightView("XKSeperateSliderIconRightView");
ui::RegisterClass<XKArrowIcon1View> registerXKArrowIcon1View("XKArrowIcon1View");
ui::RegisterClass<XKArrowIcon2View> registerXKArrowIcon2View("XKArrowIcon2View");
ui::RegisterClass<XKTransferArrowIconView> registerXKTransferArrowIconView("XKTransferArrowIconView");
ui::RegisterClass<XKPaperDirectionVerticalView> registerXKPaperDirectionVerticalView("XKPaperDirectionVerticalView");
ui::RegisterClass<XKPaperDirectionHorizontalView> registerXKPaperDirectionHorizontalView("XKPaperDirectionHorizontalView");
ui::RegisterClass<XKHeaderFooterSheetView> registerXKHeaderFooterSheetView("XKHeaderFooterSheetView");
ui::RegisterClass<XKCommentSheetView> registerXKCommentSheetView("XKCommentSheetView");
ui::RegisterClass<XKTitleSheetView> registerXKTitleSheetView("XKTitleSheetView");
ui::RegisterClass<XKTitleSheetViewForDVD> registerXKTitleSheetViewForDVD("XKTitleSheetViewForDVD");
ui::RegisterClass<XKHeaderFooterPositionNumber1View> registerXKHeaderFooterPositionNumber1View("XKHeaderFooterPositionNumber1View");
ui::RegisterClass<XKHeaderFooterPositionNumber2View> registerXKHeaderFooterPositionNumber2View("XKHeaderFooterPositionNumber2View");
ui::RegisterClass<XKHeaderFooterPositionNumber3View> registerXKHeaderFooterPositionNumber3View("XKHeaderFooterPositionNumber3View");
ui::RegisterClass<XKHeaderFooterPositionNumber4View> registerXKHeaderFooterPositionNumber4View("XKHeaderFooterPositionNumber4View");
ui::RegisterClass<XKHeaderFooterPositionNumber5View> registerXKHeaderFooterPositionNumber5View("XKHeaderFooterPositionNumber5View");
ui::RegisterClass<XKHeaderFooterPositionNumber6View> registerXKHeaderFooterPositionNumber6View("XKHeaderFooterPositionNumber6View");
ui::RegisterClass<XKHeaderFooterNumber1View> registerXKHeaderFooterNumber1View("XKHeaderFooterNumber1View");
ui::RegisterClass<XKHeaderFooterNumber2View> registerXKHeaderFooterNumber2View("XKHeaderFooterNumber2View");
ui::RegisterClass<XKHeaderFooterNumber3View> registerXKHeaderFooterNumber3View("XKHeaderFooterNumber3View");
ui::RegisterClass<XKHeaderFooterNumber4View> registerXKHeaderFooterNumber4View("XKHeaderFooterNumber4View");
ui::RegisterClass<XKHeaderFooterNumber5View> registerXKHeaderFooterNumber5View("XKHeaderFooterNumber5View");
ui::RegisterClass<XKHeaderFooterNumber6View> registerXKHeaderFooterNumber6View("XKHeaderFooterNumber6View");
ui::RegisterClass<XKCamCtrlGridAllowDownView> registerXKCamCtrlGridAllowDownView("XKCamCtrlGridAllowDownView");
ui::RegisterClass<XKCamCtrlGridAllowUpView> registerXKCamCtrlGridAllowUpView("XKCamCtrlGridAllowUpView");
ui::RegisterClass<XKCamCtrlGridAllowRightView> registerXKCamCtrlGridAllowRightView("XKCamCtrlGridAllowRightView");
ui::RegisterClass<XKCamCtrlGridAllowLeftView> registerXKCamCtrlGridAllowLeftView("XKCamCtrlGridAllowLeftView");
ui::RegisterClass<XKCamCtrlAdditionalGridAllowDownView> registerXKCamCtrlAdditionalGridAllowDownView("XKCamCtrlAdditionalGridAllowDownView");
ui::RegisterClass<XKCamCtrlAdditionalGridAllowUpView> registerXKCamCtrlAdditionalGridAllowUpView("XKCamCtrlAdditionalGridAllowUpView");
ui::RegisterClass<XKCamCtrlAdditionalGridAllowRightView> registerXKCamCtrlAdditionalGridAllowRightView("XKCamCtrlAdditionalGridAllowRightView");
ui::RegisterClass<XKCamCtrlAdditionalGridAllowLeftView> registerXKCamCtrlAdditionalGridAllowLeftView("XKCamCtrlAdditionalGridAllowLeftView");
ui::RegisterClass<XKBrightnessLowIconView> registerXKBrightnessLowIconView("XKBrightnessLowIconView");
ui::RegisterClass<XKBrightnessHighIconView> registerXKBrightnessHighIconView("XKBrightnessHighIconView");
ui::RegisterClass<XKContrastLowIconView> registerXKContrastLowIconView("XKContrastLowIconView");
ui::RegisterClass<XKContrastHighIconView> registerXKContrastHighIconView("XKContrastHighIconView");
ui::RegisterClass<XKSaturationLowIconView> registerXKSaturationLowIconView("XKSaturationLowIconView");
ui::RegisterClass<XKSaturationHighIconView> registerXKSaturationHighIconView("XKSaturationHighIconView");
ui::RegisterClass<XKLightnessLowIconView> registerXKLightnessLowIconView("XKLightnessLowIconView");
ui::RegisterClass<XKLightnessHighIconView> registerXKLightnessHighIconView("XKLightnessHighIconView");
ui::RegisterClass<XKMonochromeLowIconView> registerXKMonochromeLowIconView("XKMonochromeLowIconView");
ui::RegisterClass<XKMonochromeHighIconView> registerXKMonochromeHighIconView("XKMonochromeHighIconView");
ui::RegisterClass<XKSepiaLowIconView> registerXKSepiaLowIconView("XKSepiaLowIconView");
ui::RegisterClass<XKSepiaHighIconView> registerXKSepiaHighIconView("XKSepiaHighIconView");
ui::RegisterClass<XKSharpnessLowIconView> registerXKSharpnessLowIconView("XKSharpnessLowIconView");
ui::RegisterClass<XKSharpnessHighIconView> registerXKSharpnessHighIconView("XKSharpnessHighIconView");
ui::RegisterClass<XKDistortionLowIconView> registerXKDistortionLowIconView("XKDistortionLowIconView");
ui::RegisterClass<XKDistortionHighIconView> registerXKDistortionHighIconView("XKDistortionHighIconView");
ui::RegisterClass<XKGammaLowIconView> registerXKGammaLowIconView("XKGammaLowIconView");
ui::RegisterClass<XKGammaHighIconView> registerXKGammaHighIconView("XKGammaHighIconView");
ui::RegisterClass<XKShadingLowIconView> registerXKShadingLowIconView("XKShadingLowIconView");
ui::RegisterClass<XKShadingHighIconView> registerXKShadingHighIconView("XKShadingHighIconView");
ui::RegisterClass<XKWBLowIconView> registerXKWBLowIconView("XKWBLowIconView");
ui::RegisterClass<XKWBHighIconView> registerXKWBHighIconView("XKWBHighIconView");
ui::RegisterClass<XKDistortionTrapezoidLowIconView> registerXKDistortionTrapezoidLowIconView("XKDistortionTrapezoidLowIconView");
ui::RegisterClass<XKDistortionTrapezoidHighIconView> registerXKDistortionTrapezoidHighIconView("XKDistortionTrapezoidHighIconView");
ui::RegisterClass<XKDistortionSkewLowIconView> registerXKDistortionSkewLowIconView("XKDistortionSkewLowIconView");
ui::RegisterClass<XKDistortionSkewHighIconView> registerXKDistortionSkewHighIconView("XKDistortionSkewHighIconView");
}  // namespace

void XKOneImageView::initVariables() {
    XKView::initVariables();
    // The view starts without an image. Creating it looks nothing up; handleSkinChanged() is what
    // fills the field.
    skinImage_.reset();
}

void XKOneImageView::handleSkinChanged(const core::Notification& n) {
    // This call is what makes one base class serve many icons: the identifier comes from the
    // subclass, and the rest of the handling is shared.
    const char* id = skinImageIdentifier();
    // A null identifier is a valid answer and means no image. The field is assigned in either
    // case, so an image from the previous skin does not stay behind.
    skinImage_ = id ? skinImage(n, id) : nullptr;
    // The redraw is requested even if no image was found, because the old one may still be on
    // screen.
    setNeedsDisplay(true);
}

void XKOneImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // The image is placed at the origin in its own size and is not fitted to the view, so the
    // view's frame has to suit the image. The dirty rectangle is ignored and the whole image is
    // drawn each time.
    ctx.compositeToPoint(skinImage_, {0, 0}, gfx::CompositeOp::SourceOver);
}

void XKZorLogoView::initVariables() {
    XKView::initVariables();
    // The logo lives in its own field, separate from the one XKOneImageView uses, so this class
    // needs its own reset, skin handler and drawing.
    logoImage_.reset();
}

void XKZorLogoView::handleSkinChanged(const core::Notification& n) {
    // The identifier is fixed here, so no subclass hook is asked.
    logoImage_ = skinImage(n, "ZOR_IDC_MAIN_MENU_ZORVANE_LOGO");
    setNeedsDisplay(true);
}

void XKZorLogoView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    ctx.compositeToPoint(logoImage_, {0, 0}, gfx::CompositeOp::SourceOver);
}

void XKEditIconImageView::initVariables() {
    XKView::initVariables();
    // The icon counts as enabled until setEnabled() says otherwise. A skin change does not touch
    // this flag, so the state survives a change of skin.
    enabled_ = true;
    enableImage_.reset();
    disableImage_.reset();
}

void XKEditIconImageView::setEnabled(bool enabled) {
    // Both images are already loaded, so changing the state costs a redraw and no skin lookup. The
    // call is also fine before the first skin change, as the flag is read again when drawing.
    enabled_ = enabled;
    setNeedsDisplay(true);
}

void XKEditIconImageView::handleSkinChanged(const core::Notification& n) {
    // The stem is the common part of two image names. A stem of "ICON" would load "ICON_NORMAL"
    // and "ICON_DISABLE".
    const char* stem = iconStem();
    // The null test has to come before the string is built, since constructing a std::string from
    // a null pointer is undefined. The joined name is a temporary that lives until the end of this
    // statement, so its c_str() pointer must not be kept after the lookup.
    enableImage_ = stem ? skinImage(n, (std::string(stem) + "_NORMAL").c_str()) : nullptr;
    disableImage_ = stem ? skinImage(n, (std::string(stem) + "_DISABLE").c_str()) : nullptr;
    setNeedsDisplay(true);
}

void XKEditIconImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // Both icons or none: a skin with only one of them shows nothing in either state.
    if (!enableImage_ || !disableImage_) return;
    // The choice is made at drawing time, so the latest setEnabled() call counts, whether it came
    // before or after the images were loaded.
    ctx.compositeToPoint(enabled_ ? enableImage_ : disableImage_, {0, 0}, gfx::CompositeOp::SourceOver);
}
