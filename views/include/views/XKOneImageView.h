/*
 * Two families of small skin views are declared here, one showing a single image and one showing a
 * pair chosen by a flag. Each family has a base class that holds the images and does the drawing,
 * and a template whose string argument is the only thing that differs between kinds. The base
 * learns that string through a protected virtual function, so its skin handling and drawing are
 * shared by every kind. The strings live in xkid, and the aliases at the end join each one to its
 * template under the name callers use.
 */
#pragma once
// One-image views show one skin image at its own size with its bottom-left corner at the view's
// origin: icons, arrows, sheets, grid arrows, the main menu's logo. Each kind names its image.
// Edit-icon views show the normal or the greyed icon of an image-editing parameter by an enabled
// flag, and nothing at all unless the skin has both.

#include "views/XKView.h"

// The base can be instantiated alone, but then it names no image. The identifier comes from a
// virtual function, so it can be asked for only once the object is fully constructed: a call made
// from this class's constructor would reach the version here and get null, whatever the kind.
class XKOneImageView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    // The kinds made by the template do not override this, so a change here reaches all of them at
    // once.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // The reference is to the member itself, so it follows later changes of the image, and it may
    // be null. Copy the pointer to keep the present image beyond the next skin change or the life
    // of the view.
    const gfx::ImagePtr& skinImageShown() const { return skinImage_; }

protected:
    // The kind's skin image; none in the base class.
    virtual const char* skinImageIdentifier() const { return nullptr; }

    gfx::ImagePtr skinImage_;
};

// A kind of one-image view, named by its identifier.
template <const char* Identifier>
class XKOneImageKind : public XKOneImageView {
public:
    using XKOneImageView::XKOneImageView;

protected:
    // The pointer leads to an array with static storage, so it stays valid for the whole run and
    // nobody frees it. For example, XKArrowIcon1View answers "ZOR_IDC_DLG_ARROW_ICON_1".
    const char* skinImageIdentifier() const override { return Identifier; }
};

// The maker's logo of the main menu: a one-image view of its own class.
class XKZorLogoView : public XKView {
public:
    using XKView::XKView;
    // This class derives straight from XKView, so it has no identifier hook to override and cannot
    // be passed where an XKOneImageView is expected. Changes to that base do not carry over to it.
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    // Private and without an accessor, unlike the image of XKOneImageView.
    gfx::ImagePtr logoImage_;
};

// The base answers a null stem, so only a derived kind names a pair of icons. As with the
// one-image base, the stem is not available while the constructor runs.
class XKEditIconImageView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // Redisplays.
    void setEnabled(bool enabled);
    // This reports the flag alone. It can be true while the view draws nothing, because the skin
    // lacks one of the two icons.
    bool isEnabled() const { return enabled_; }

protected:
    // The stem of the kind's two icons: stem + "_NORMAL" and stem + "_DISABLE".
    virtual const char* iconStem() const { return nullptr; }

private:
    bool enabled_ = true;
    // The icon for the enabled state, whose name ends in "_NORMAL": for the stem BrightnessLow
    // that is "ZOR_IDI_20_24_BRIGHTNESS_LOW_NORMAL".
    gfx::ImagePtr enableImage_;
    // Its partner, ending in "_DISABLE". It is needed even by a view that is never disabled, since
    // a missing half leaves the view empty.
    gfx::ImagePtr disableImage_;
};

// The argument is the address of an array, not its text. A string literal cannot be passed
// directly, which is why each stem needs a named constant, and two arrays with equal text would
// still give two different classes.
template <const char* Stem>
class XKEditIconKind : public XKEditIconImageView {
public:
    using XKEditIconImageView::XKEditIconImageView;

protected:
    // The stem must come without a suffix, as the suffix is added to it afterwards.
    const char* iconStem() const override { return Stem; }
};

namespace xkid {
// The inline keyword gives each array one address across the whole program. Without it every
// source file would have its own copy, and the same alias would name a different class in each.
inline constexpr char ResizeArrowIcon[] = "ZOR_IDC_EDIT_RESIZE_ARROW_ICON";
// The left and right icons are numbers 1 and 4 in the skin's naming, not 1 and 2.
inline constexpr char SeperateSliderIconLeft[] = "ZOR_IDC_PT_SEPARATION_SLDR_ICON_1_SCREEN";
inline constexpr char SeperateSliderIconRight[] = "ZOR_IDC_PT_SEPARATION_SLDR_ICON_4_SCREEN";
inline constexpr char ArrowIcon1[] = "ZOR_IDC_DLG_ARROW_ICON_1";
inline constexpr char ArrowIcon2[] = "ZOR_IDC_DLG_ARROW_ICON_2";
inline constexpr char TransferArrowIcon[] = "ZOR_IDC_TRNSFR_ALLOW_ICON";
inline constexpr char PaperDirectionVertical[] = "ZOR_IDC_PT_ORIENTATION_PORTRAIT_ICON";
inline constexpr char PaperDirectionHorizontal[] = "ZOR_IDC_PT_ORIENTATION_LANDSCAPE_ICON";
inline constexpr char HeaderFooterSheet[] = "ZOR_IDC_DLG_HEADER_FOOTER_SHEET";
inline constexpr char CommentSheet[] = "ZOR_IDC_DLG_COMMENT_SHEET";
inline constexpr char TitleSheet[] = "ZOR_IDC_DLG_TITLE_SHEET";
inline constexpr char TitleSheetForDVD[] = "ZOR_IDC_DLG_TITLE_SHEET_DVD";
// Six keys containing POSITION, separate from the six plain numbers that follow. Number 1 here and
// number 1 there are different keys and give different view classes.
inline constexpr char HeaderFooterPositionNumber1[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_1";
inline constexpr char HeaderFooterPositionNumber2[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_2";
inline constexpr char HeaderFooterPositionNumber3[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_3";
inline constexpr char HeaderFooterPositionNumber4[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_4";
inline constexpr char HeaderFooterPositionNumber5[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_5";
inline constexpr char HeaderFooterPositionNumber6[] = "ZOR_IDC_DLG_HEADER_FOOTER_POSITION_NUMBER_6";
inline constexpr char HeaderFooterNumber1[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_1";
inline constexpr char HeaderFooterNumber2[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_2";
inline constexpr char HeaderFooterNumber3[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_3";
inline constexpr char HeaderFooterNumber4[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_4";
inline constexpr char HeaderFooterNumber5[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_5";
inline constexpr char HeaderFooterNumber6[] = "ZOR_IDC_DLG_HEADER_FOOTER_NUMBER_6";
inline constexpr char CamCtrlGridAllowDown[] = "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_DOWN";
inline constexpr char CamCtrlGridAllowUp[] = "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_UP";
inline constexpr char CamCtrlGridAllowRight[] = "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_RIGHT";
inline constexpr char CamCtrlGridAllowLeft[] = "ZOR_IDC_CAM_CNTRL_GRID_ALLOW_LEFT";
// A second set of four directions with its own keys, parallel to the set above.
inline constexpr char CamCtrlAdditionalGridAllowDown[] = "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_DOWN";
inline constexpr char CamCtrlAdditionalGridAllowUp[] = "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_UP";
inline constexpr char CamCtrlAdditionalGridAllowRight[] = "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_RIGHT";
inline constexpr char CamCtrlAdditionalGridAllowLeft[] = "ZOR_IDC_CAM_CNTRL_ADDITIONAL_GRID_ALLOW_LEFT";

// From here on the strings are stems for XKEditIconKind, not complete identifiers. Both templates
// accept any such array, so the compiler does not notice a mix-up: a stem given to XKOneImageKind
// would be used as a name without its suffix.
inline constexpr char BrightnessLow[] = "ZOR_IDI_20_24_BRIGHTNESS_LOW";
// The string, not the constant's name, is what the skin is asked for, so its spelling must stay as
// it is.
inline constexpr char BrightnessHigh[] = "ZOR_IDI_20_24_BRIGHTNESS_HIGHT";
inline constexpr char ContrastLow[] = "ZOR_IDI_20_24_CONTRAST_LOW";
inline constexpr char ContrastHigh[] = "ZOR_IDI_20_24_CONTRAST_HIGHT";
inline constexpr char SaturationLow[] = "ZOR_IDI_20_24_SATURATION_LOW";
inline constexpr char SaturationHigh[] = "ZOR_IDI_20_24_SATURATION_HIGHT";
inline constexpr char LightnessLow[] = "ZOR_IDI_20_24_LIGHTNESS_LOW";
inline constexpr char LightnessHigh[] = "ZOR_IDI_20_24_LIGHTNESS_HIGHT";
inline constexpr char MonochromeLow[] = "ZOR_IDI_20_24_MONOCHRO_LOW";
inline constexpr char MonochromeHigh[] = "ZOR_IDI_20_24_MONOCHRO_HIGHT";
inline constexpr char SepiaLow[] = "ZOR_IDI_20_24_SEPIA_LOW";
inline constexpr char SepiaHigh[] = "ZOR_IDI_20_24_SEPIA_HIGHT";
inline constexpr char SharpnessLow[] = "ZOR_IDI_20_24_SHARPNESS_LOW";
inline constexpr char SharpnessHigh[] = "ZOR_IDI_20_24_SHARPNESS_HIGHT";
// The distortion stems are numbered instead of ending in LOW and HIGHT. The low end takes the odd
// number and the high end the next even one: 1 and 2 here, 3 and 4 for trapezoid, 5 and 6 for
// skew.
inline constexpr char DistortionLow[] = "ZOR_IDI_20_24_DISTORTION_1";
inline constexpr char DistortionHigh[] = "ZOR_IDI_20_24_DISTORTION_2";
inline constexpr char GammaLow[] = "ZOR_IDI_20_24_GAMMA_LOW";
inline constexpr char GammaHigh[] = "ZOR_IDI_20_24_GAMMA_HIGHT";
inline constexpr char ShadingLow[] = "ZOR_IDI_20_24_SHADING_COMP_LOW";
inline constexpr char ShadingHigh[] = "ZOR_IDI_20_24_SHADING_COMP_HIGHT";
inline constexpr char WBLow[] = "ZOR_IDI_20_24_CUSTOM_WB_LOW";
inline constexpr char WBHigh[] = "ZOR_IDI_20_24_CUSTOM_WB_HIGHT";
inline constexpr char DistortionTrapezoidLow[] = "ZOR_IDI_20_24_DISTORTION_3";
inline constexpr char DistortionTrapezoidHigh[] = "ZOR_IDI_20_24_DISTORTION_4";
inline constexpr char DistortionSkewLow[] = "ZOR_IDI_20_24_DISTORTION_5";
inline constexpr char DistortionSkewHigh[] = "ZOR_IDI_20_24_DISTORTION_6";
}  // namespace xkid

using XKResizeArrowIconView = XKOneImageKind<xkid::ResizeArrowIcon>;
using XKSeperateSliderIconLeftView = XKOneImageKind<xkid::SeperateSliderIconLeft>;
using XKSeperateSliderIconRightView = XKOneImageKind<xkid::SeperateSliderIconRight>;
using XKArrowIcon1View = XKOneImageKind<xkid::ArrowIcon1>;
using XKArrowIcon2View = XKOneImageKind<xkid::ArrowIcon2>;
using XKTransferArrowIconView = XKOneImageKind<xkid::TransferArrowIcon>;
using XKPaperDirectionVerticalView = XKOneImageKind<xkid::PaperDirectionVertical>;
using XKPaperDirectionHorizontalView = XKOneImageKind<xkid::PaperDirectionHorizontal>;
using XKHeaderFooterSheetView = XKOneImageKind<xkid::HeaderFooterSheet>;
using XKCommentSheetView = XKOneImageKind<xkid::CommentSheet>;
using XKTitleSheetView = XKOneImageKind<xkid::TitleSheet>;
using XKTitleSheetViewForDVD = XKOneImageKind<xkid::TitleSheetForDVD>;
using XKHeaderFooterPositionNumber1View = XKOneImageKind<xkid::HeaderFooterPositionNumber1>;
using XKHeaderFooterPositionNumber2View = XKOneImageKind<xkid::HeaderFooterPositionNumber2>;
using XKHeaderFooterPositionNumber3View = XKOneImageKind<xkid::HeaderFooterPositionNumber3>;
using XKHeaderFooterPositionNumber4View = XKOneImageKind<xkid::HeaderFooterPositionNumber4>;
using XKHeaderFooterPositionNumber5View = XKOneImageKind<xkid::HeaderFooterPositionNumber5>;
using XKHeaderFooterPositionNumber6View = XKOneImageKind<xkid::HeaderFooterPositionNumber6>;
using XKHeaderFooterNumber1View = XKOneImageKind<xkid::HeaderFooterNumber1>;
using XKHeaderFooterNumber2View = XKOneImageKind<xkid::HeaderFooterNumber2>;
using XKHeaderFooterNumber3View = XKOneImageKind<xkid::HeaderFooterNumber3>;
using XKHeaderFooterNumber4View = XKOneImageKind<xkid::HeaderFooterNumber4>;
using XKHeaderFooterNumber5View = XKOneImageKind<xkid::HeaderFooterNumber5>;
using XKHeaderFooterNumber6View = XKOneImageKind<xkid::HeaderFooterNumber6>;
using XKCamCtrlGridAllowDownView = XKOneImageKind<xkid::CamCtrlGridAllowDown>;
using XKCamCtrlGridAllowUpView = XKOneImageKind<xkid::CamCtrlGridAllowUp>;
using XKCamCtrlGridAllowRightView = XKOneImageKind<xkid::CamCtrlGridAllowRight>;
using XKCamCtrlGridAllowLeftView = XKOneImageKind<xkid::CamCtrlGridAllowLeft>;
using XKCamCtrlAdditionalGridAllowDownView = XKOneImageKind<xkid::CamCtrlAdditionalGridAllowDown>;
using XKCamCtrlAdditionalGridAllowUpView = XKOneImageKind<xkid::CamCtrlAdditionalGridAllowUp>;
using XKCamCtrlAdditionalGridAllowRightView = XKOneImageKind<xkid::CamCtrlAdditionalGridAllowRight>;
using XKCamCtrlAdditionalGridAllowLeftView = XKOneImageKind<xkid::CamCtrlAdditionalGridAllowLeft>;

using XKBrightnessLowIconView = XKEditIconKind<xkid::BrightnessLow>;
using XKBrightnessHighIconView = XKEditIconKind<xkid::BrightnessHigh>;
using XKContrastLowIconView = XKEditIconKind<xkid::ContrastLow>;
using XKContrastHighIconView = XKEditIconKind<xkid::ContrastHigh>;
using XKSaturationLowIconView = XKEditIconKind<xkid::SaturationLow>;
using XKSaturationHighIconView = XKEditIconKind<xkid::SaturationHigh>;
using XKLightnessLowIconView = XKEditIconKind<xkid::LightnessLow>;
using XKLightnessHighIconView = XKEditIconKind<xkid::LightnessHigh>;
using XKMonochromeLowIconView = XKEditIconKind<xkid::MonochromeLow>;
using XKMonochromeHighIconView = XKEditIconKind<xkid::MonochromeHigh>;
using XKSepiaLowIconView = XKEditIconKind<xkid::SepiaLow>;
using XKSepiaHighIconView = XKEditIconKind<xkid::SepiaHigh>;
using XKSharpnessLowIconView = XKEditIconKind<xkid::SharpnessLow>;
using XKSharpnessHighIconView = XKEditIconKind<xkid::SharpnessHigh>;
using XKDistortionLowIconView = XKEditIconKind<xkid::DistortionLow>;
using XKDistortionHighIconView = XKEditIconKind<xkid::DistortionHigh>;
using XKGammaLowIconView = XKEditIconKind<xkid::GammaLow>;
using XKGammaHighIconView = XKEditIconKind<xkid::GammaHigh>;
using XKShadingLowIconView = XKEditIconKind<xkid::ShadingLow>;
using XKShadingHighIconView = XKEditIconKind<xkid::ShadingHigh>;
using XKWBLowIconView = XKEditIconKind<xkid::WBLow>;
using XKWBHighIconView = XKEditIconKind<xkid::WBHigh>;
using XKDistortionTrapezoidLowIconView = XKEditIconKind<xkid::DistortionTrapezoidLow>;
using XKDistortionTrapezoidHighIconView = XKEditIconKind<xkid::DistortionTrapezoidHigh>;
using XKDistortionSkewLowIconView = XKEditIconKind<xkid::DistortionSkewLow>;
using XKDistortionSkewHighIconView = XKEditIconKind<xkid::DistortionSkewHigh>;
