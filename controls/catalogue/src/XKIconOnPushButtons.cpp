#include "controls/catalogue/XKIconOnPushButtons.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKSkinBGMButton,
    XKSkinBackgroundButton,
    XKSkinCalendarSettingButton,
    XKSkinDownButton,
    XKSkinFrameButton,
    XKSkinGrayPointButton,
    XKSkinHeaderFooterButton,
    XKSkinLinkSoundButton,
    XKSkinRotate180PushButton,
    XKSkinRotateClockwisePushButton,
    XKSkinRotateCounterClockwisePushButton,
    XKSkinStampButton,
    XKSkinTextButton,
    XKSkinUpButton,
    XKSkinCameraAlbumOrderBack,
    XKSkinCameraAlbumOrderForward,
    XKSkinBackupButton,
    XKSkinCDAlbumButton,
    XKSkinCameraAlbumButton,
    XKSkinEmbossButton,
    XKSkinFullscreenButton,
    XKSkinImportButton,
    XKSkinMailButton,
    XKSkinPrintButton,
    XKSkinSavePushButton,
    XKSkinScreenSaverButton,
    XKSkinSignButton,
    XKSkinSlideShowButton,
    XKSkinStitchButton,
    XKSkinVideoCDButton,
    XKSkinWallpaperButton>
    registered;
}  // namespace
