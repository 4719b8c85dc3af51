/*
 * Defines one class per command icon by pairing a table row with a base button, in the same way as
 * the check box header. The control flow is entirely in XKCatalogueControl and the bases; the
 * aliases only choose the base, the table and the row number. Thirty classes derive directly from
 * XKPushButton and one, XKSkinGrayPointButton, from XKToggleButton, which is why the check box
 * header is needed next to the push button one. No class here serves as the base of another, so
 * the aliases could stand in any order as long as each keeps its own number.
 */
#pragma once
// Push buttons that carry a fixed icon: the regular three-part push button, or for the gray-point
// syringe the two-state push button, with the icon of a command (background music, frames,
// stamps, rotation, albums, backup, import, mail, print, save, slide show and more). The frame,
// type and title colours are the base button's; a row adds the icon key and how its images are
// named: 1 by mouse state, 3 active while enabled and inactive while disabled, 4 one image.

#include "controls/catalogue/XKCheckBoxes.h"
#include "controls/catalogue/XKPushButtons.h"

namespace xkcatalogue {

// The rows run in three groups by icon naming: 0 to 13 use type 1, 14 and 15 type 3, and 16 to 30
// type 4. The aliases count on these positions, so a button added to the first group moves all
// later ones and their numbers must follow; 20, for example, must stay on XKSkinFullscreenButton.
// Its icon key is the same as that of row 27, XKSkinSlideShowButton, so a key does not identify a
// row. The base column has to agree with the class the alias passes, as with XKToggleButton in row
// 5. Being inline, the table is one object program-wide, so an alias names the same class in every
// source file.
inline constexpr std::array<Row, 31> kIconOnPushRows{{
    {.name = "XKSkinBGMButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_BGM", .iconType = 1},
    {.name = "XKSkinBackgroundButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_BACKGROUND", .iconType = 1},
    {.name = "XKSkinCalendarSettingButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_CALENDAR", .iconType = 1},
    {.name = "XKSkinDownButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_DOWN_L", .iconType = 1},
    {.name = "XKSkinFrameButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_FRAME", .iconType = 1},
    {.name = "XKSkinGrayPointButton", .base = "XKToggleButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_SYRINGE", .iconType = 1},
    {.name = "XKSkinHeaderFooterButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_HEADER_FOOTER", .iconType = 1},
    {.name = "XKSkinLinkSoundButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINKSOUND", .iconType = 1},
    {.name = "XKSkinRotate180PushButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_ROTATE_180", .iconType = 1},
    {.name = "XKSkinRotateClockwisePushButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_ROTATE_CLOCKWISE_90", .iconType = 1},
    {.name = "XKSkinRotateCounterClockwisePushButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_ROTATE_COUNTER_CLOCK_90", .iconType = 1},
    {.name = "XKSkinStampButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_STAMP", .iconType = 1},
    {.name = "XKSkinTextButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_TEXT", .iconType = 1},
    {.name = "XKSkinUpButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_ON_BTN_UP_L", .iconType = 1},
    {.name = "XKSkinCameraAlbumOrderBack", .base = "XKPushButton", .iconKey = "ZOR_IDC_CAMERA_ALBUM_ORDER_BACK", .iconType = 3},
    {.name = "XKSkinCameraAlbumOrderForward", .base = "XKPushButton", .iconKey = "ZOR_IDC_CAMERA_ALBUM_ORDER_FORWARD", .iconType = 3},
    {.name = "XKSkinBackupButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_BACK_UP", .iconType = 4},
    {.name = "XKSkinCDAlbumButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_ALBUM", .iconType = 4},
    {.name = "XKSkinCameraAlbumButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_CAMERA_ALBUM", .iconType = 4},
    {.name = "XKSkinEmbossButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_16_EMBOSS_NORMAL", .iconType = 4},
    {.name = "XKSkinFullscreenButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_SLIDE_SHOW", .iconType = 4},
    {.name = "XKSkinImportButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_TRANSFER_FRO_CD", .iconType = 4},
    {.name = "XKSkinMailButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_MAIL", .iconType = 4},
    {.name = "XKSkinPrintButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_PRINTER", .iconType = 4},
    {.name = "XKSkinSavePushButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_SAVE", .iconType = 4},
    {.name = "XKSkinScreenSaverButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_SCREEN_SAVER", .iconType = 4},
    {.name = "XKSkinSignButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON_16_SIGN_NORMAL", .iconType = 4},
    {.name = "XKSkinSlideShowButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_SLIDE_SHOW", .iconType = 4},
    {.name = "XKSkinStitchButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_STITCH", .iconType = 4},
    {.name = "XKSkinVideoCDButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_VCD", .iconType = 4},
    {.name = "XKSkinWallpaperButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_WALLPAPER", .iconType = 4},
}};

}  // namespace xkcatalogue

using XKSkinBGMButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 0>;
using XKSkinBackgroundButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 1>;
using XKSkinCalendarSettingButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 2>;
using XKSkinDownButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 3>;
using XKSkinFrameButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 4>;
using XKSkinGrayPointButton = XKCatalogueControl<XKToggleButton, xkcatalogue::kIconOnPushRows, 5>;
using XKSkinHeaderFooterButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 6>;
using XKSkinLinkSoundButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 7>;
using XKSkinRotate180PushButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 8>;
using XKSkinRotateClockwisePushButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 9>;
using XKSkinRotateCounterClockwisePushButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 10>;
using XKSkinStampButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 11>;
using XKSkinTextButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 12>;
using XKSkinUpButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 13>;
using XKSkinCameraAlbumOrderBack = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 14>;
using XKSkinCameraAlbumOrderForward = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 15>;
using XKSkinBackupButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 16>;
using XKSkinCDAlbumButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 17>;
using XKSkinCameraAlbumButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 18>;
using XKSkinEmbossButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 19>;
using XKSkinFullscreenButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 20>;
using XKSkinImportButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 21>;
using XKSkinMailButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 22>;
using XKSkinPrintButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 23>;
using XKSkinSavePushButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 24>;
using XKSkinScreenSaverButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 25>;
using XKSkinSignButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 26>;
using XKSkinSlideShowButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 27>;
using XKSkinStitchButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 28>;
using XKSkinVideoCDButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 29>;
using XKSkinWallpaperButton = XKCatalogueControl<XKPushButton, xkcatalogue::kIconOnPushRows, 30>;
