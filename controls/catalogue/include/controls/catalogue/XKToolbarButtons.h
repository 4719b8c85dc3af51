/*
 * Binds 106 rows of constant data to as many type aliases, each passing the table and a row number
 * to a template: XKCataloguePopUp for the rows based on XKPopUpButton, XKCatalogueControl for the
 * others. Aliases with the same template and base class differ in the row number alone. Two
 * aliases, for rows 35 and 65, end in Base and are the parents of written-out classes that add
 * their own work to both initialisers. After creation the help class acts on its own press and the
 * guide class on two notifications. An alias finds its row by position, so the table and the alias
 * list have to be changed together.
 */
#pragma once
// The toolbar buttons: one class per toolbar command of the family's applications, each a skinned
// button bound to its command's toolbar icon (drawn per mouse state, with the small toolbar
// pictures for the "ZOR_IDI_48" icons). Most are plain buttons, a few pull-down pop-ups, and some
// multiple-skin buttons that switch between an off and an on icon or between two modes.
//
// Two add behaviour: the help button opens the help page its title names, through the shared help
// index; the guide show/hide button shows the guide's on icon while the guide is open.

#include "controls/catalogue/XKCatalogue.h"
#include "controls/catalogue/XKSkinMultipleSkinButton.h"

namespace xkcatalogue {

// Row numbers start at 0, so 105 is the last. A new row belongs at the end with its own alias: put
// in at the top, it would shift every row, and alias 28, XKSkinTButtonEditPallet, would get the
// row of XKSkinTButtonDownload. The size has to grow too, since too many rows do not compile,
// while too few compile and leave blank rows at the end. The base text must match the alias, as in
// row 30, an XKPopUpButton made with XKCataloguePopUp. Rows based on XKSkinMultipleSkinButton fill
// skinKeys instead of skinKey; in the off and on pairs, index 0 is off and index 1 is on.
inline constexpr std::array<Row, 106> kToolbarButtonRows{{
    {.name = "XKSkinTButton3DEffect", .base = "XKButton", .skinKey = "ZOR_IDI_3D"},
    {.name = "XKSkinTButtonAbout", .base = "XKButton", .skinKey = "ZOR_IDI_ABOUT"},
    {.name = "XKSkinTButtonAgainstLight", .base = "XKButton", .skinKey = "ZOR_IDI_AGAINST_LIGHT"},
    {.name = "XKSkinTButtonAlbumPtint", .base = "XKButton", .skinKey = "ZOR_IDI_ALBUM_PRINT"},
    {.name = "XKSkinTButtonAlbumTree", .base = "XKButton", .skinKey = "ZOR_IDI_ALBUM_TREE"},
    {.name = "XKSkinTButtonArtEffect", .base = "XKButton", .skinKey = "ZOR_IDI_ONE_TOUCH_ART"},
    {.name = "XKSkinTButtonAutoPanorama", .base = "XKButton", .skinKey = "ZOR_IDI_48_AUTO_PANO"},
    {.name = "XKSkinTButtonBack", .base = "XKButton", .skinKey = "ZOR_IDI_48_BACK"},
    {.name = "XKSkinTButtonBackup", .base = "XKButton", .skinKey = "ZOR_IDI_48_BACKUP"},
    {.name = "XKSkinTButtonBatch", .base = "XKButton", .skinKey = "ZOR_IDI_48_BATCH_PROCESSING"},
    {.name = "XKSkinTButtonBlur", .base = "XKButton", .skinKey = "ZOR_IDI_BLUR"},
    {.name = "XKSkinTButtonBrightContrast", .base = "XKButton", .skinKey = "ZOR_IDI_BRIGHT_CONTRAST"},
    {.name = "XKSkinTButtonBrowse", .base = "XKButton", .skinKey = "ZOR_IDI_48_BACK"},
    {.name = "XKSkinTButtonBrowseViewMode", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_BROWSE_MODE", "ZOR_IDI_VIEW_MODE"}, .skinNo = 1},
    {.name = "XKSkinTButtonCalendarPrint", .base = "XKButton", .skinKey = "ZOR_IDI_CALENDAR_PRINT"},
    {.name = "XKSkinTButtonCameraAlbum", .base = "XKButton", .skinKey = "ZOR_IDI_48_CAMERA_ALBUM"},
    {.name = "XKSkinTButtonCameraControl", .base = "XKButton", .skinKey = "ZOR_IDI_48_CAMERA_CNTRL"},
    {.name = "XKSkinTButtonCameraControlSetting", .base = "XKButton", .skinKey = "ZOR_IDI_48_CAMERA_CNTRL_SETTING"},
    {.name = "XKSkinTButtonCameraTemplate", .base = "XKButton", .skinKey = "ZOR_IDI_48_CAMERA_TEMPLATE"},
    {.name = "XKSkinTButtonCDDVDAlbum", .base = "XKButton", .skinKey = "ZOR_IDI_CD_DVD_ALBUM"},
    {.name = "XKSkinTButtonColorBalance", .base = "XKButton", .skinKey = "ZOR_IDI_COLOR_BALANCE"},
    {.name = "XKSkinTButtonContactSheetPrint", .base = "XKButton", .skinKey = "ZOR_IDI_CONTACT_SHEET_PRINT"},
    {.name = "XKSkinTButtonConvertFormat", .base = "XKButton", .skinKey = "ZOR_IDI_48_RESIZE_CNV_FORMAT"},
    {.name = "XKSkinTButtonCreate", .base = "XKButton", .skinKey = "ZOR_IDI_CREATE"},
    {.name = "XKSkinTButtonCrop", .base = "XKButton", .skinKey = "ZOR_IDI_CROP"},
    {.name = "XKSkinTButtonCut", .base = "XKButton", .skinKey = "ZOR_IDI_CUT"},
    {.name = "XKSkinTButtonDistortion", .base = "XKButton", .skinKey = "ZOR_IDI_DISTORTION"},
    {.name = "XKSkinTButtonDownload", .base = "XKButton", .skinKey = "ZOR_IDI_48_DOWNLOAD"},
    {.name = "XKSkinTButtonEditPallet", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_EDIT_PALLET_OFF", "ZOR_IDI_48_EDIT_PALLET_ON"}},
    {.name = "XKSkinTButtonFind", .base = "XKButton", .skinKey = "ZOR_IDI_FIND"},
    {.name = "XKSkinTButtonFindPopup", .base = "XKPopUpButton", .skinKey = "ZOR_IDI_FIND", .skinType = 1},
    {.name = "XKSkinTButtonFindShowHide", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_FIND_OFF", "ZOR_IDI_48_FIND_ON"}},
    {.name = "XKSkinTButtonFreeStitch", .base = "XKButton", .skinKey = "ZOR_IDI_FREE_STITCH_PANORAMA"},
    {.name = "XKSkinTButtonGamma", .base = "XKButton", .skinKey = "ZOR_IDI_GAMMA"},
    {.name = "XKSkinTButtonGoToMenu", .base = "XKButton", .skinKey = "ZOR_IDI_GO_TO_MENU"},
    {.name = "XKSkinTButtonHelp", .base = "XKButton", .skinKey = "ZOR_IDI_48_HELP"},
    {.name = "XKSkinTButtonHorizontalFlip", .base = "XKButton", .skinKey = "ZOR_IDI_HORIZONTAL_FLIP"},
    {.name = "XKSkinTButtonHTMLAlbum", .base = "XKButton", .skinKey = "ZOR_IDI_HTML_ALBUM"},
    {.name = "XKSkinTButtonHueSaturation", .base = "XKButton", .skinKey = "ZOR_IDI_HUE_SATURATION"},
    {.name = "XKSkinTButtonImageEdit", .base = "XKButton", .skinKey = "ZOR_IDI_48_EDIT"},
    {.name = "XKSkinTButtonIndexPrint", .base = "XKButton", .skinKey = "ZOR_IDI_INDEX_PRINT"},
    {.name = "XKSkinTButtonInsertText", .base = "XKButton", .skinKey = "ZOR_IDI_INSERT_TEXT"},
    {.name = "XKSkinTButtonInstantFix", .base = "XKButton", .skinKey = "ZOR_IDI_INSTANT_FIX"},
    {.name = "XKSkinTButtonLightBox", .base = "XKButton", .skinKey = "ZOR_IDI_48_LIGHT_BOX"},
    {.name = "XKSkinTButtonMail", .base = "XKButton", .skinKey = "ZOR_IDI_48_MAIL"},
    {.name = "XKSkinTButtonMailSoftSetting", .base = "XKButton", .skinKey = "ZOR_IDI_MAIL_SOFT_SETTING"},
    {.name = "XKSkinTButtonMainMenuHelp", .base = "XKButton", .skinKey = "ZOR_IDI_MAIN_MENU_HELP"},
    {.name = "XKSkinTButtonMonochrome", .base = "XKButton", .skinKey = "ZOR_IDI_MONOCHROME"},
    {.name = "XKSkinTButtonMovieEdit", .base = "XKButton", .skinKey = "ZOR_IDI_MOVIE_EDIT"},
    {.name = "XKSkinTButtonMovMaker", .base = "XKButton", .skinKey = "ZOR_IDI_MOV_MAKER"},
    {.name = "XKSkinTButtonMyAccount", .base = "XKButton", .skinKey = "ZOR_IDI_48_MY_AC"},
    {.name = "XKSkinTButtonNavigate", .base = "XKButton", .skinKey = "ZOR_IDI_GO_TO_MENU"},
    {.name = "XKSkinTButtonOnlinePrintLumeta", .base = "XKButton", .skinKey = "ZOR_IDI_ONLINE_PRINT_LUMETA"},
    {.name = "XKSkinTButtonOnlinePrintOfoto", .base = "XKButton", .skinKey = "ZOR_IDI_ONLINE_PRINT_OFOTO"},
    {.name = "XKSkinTButtonOption", .base = "XKButton", .skinKey = "ZOR_IDI_48_SETTINGS"},
    {.name = "XKSkinTButtonPhotoPrint", .base = "XKButton", .skinKey = "ZOR_IDI_PHOTO_PRINT"},
    {.name = "XKSkinTButtonPhotoShare", .base = "XKButton", .skinKey = "ZOR_IDI_PHOTO_SHARE"},
    {.name = "XKSkinTButtonPostcardPrint", .base = "XKButton", .skinKey = "ZOR_IDI_POSTCARD_PRINT"},
    {.name = "XKSkinTButtonPreview", .base = "XKButton", .skinKey = "ZOR_IDI_48_PREVIEW"},
    {.name = "XKSkinTButtonPrint", .base = "XKButton", .skinKey = "ZOR_IDI_48_PRINT"},
    {.name = "XKSkinTButtonPrinterSettings", .base = "XKButton", .skinKey = "ZOR_IDI_48_PRINTER_SETTINGS"},
    {.name = "XKSkinTButtonPrintPopup", .base = "XKPopUpButton", .skinKey = "ZOR_IDI_48_PRINT", .skinType = 1},
    {.name = "XKSkinTButtonPrintSetting", .base = "XKButton", .skinKey = "ZOR_IDI_PRINTER_SETTINGS"},
    {.name = "XKSkinTButtonPro", .base = "XKButton", .skinKey = "ZOR_IDI_PRO"},
    {.name = "XKSkinTButtonPropertyShowHide", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_PROPERTY_OFF", "ZOR_IDI_48_PROPERTY_ON"}},
    {.name = "XKSkinTButtonQSGShowHide", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_GUIDE_OFF", "ZOR_IDI_48_GUIDE_ON"}},
    {.name = "XKSkinTButtonRawConvertFormat", .base = "XKButton", .skinKey = "ZOR_IDI_48_RAW_DEVELOPMENT"},
    {.name = "XKSkinTButtonRedEye", .base = "XKButton", .skinKey = "ZOR_IDI_RED_EYE"},
    {.name = "XKSkinTButtonRedo", .base = "XKButton", .skinKey = "ZOR_IDI_48_REDO"},
    {.name = "XKSkinTButtonRegisteredApp", .base = "XKButton", .skinKey = "ZOR_IDI_48_REGISTERED_APPLI"},
    {.name = "XKSkinTButtonRegisterImage", .base = "XKButton", .skinKey = "ZOR_IDI_48_REGISTER_IMAGE"},
    {.name = "XKSkinTButtonResize", .base = "XKButton", .skinKey = "ZOR_IDI_RESIZE"},
    {.name = "XKSkinTButtonRevert", .base = "XKButton", .skinKey = "ZOR_IDI_48_REVERT"},
    {.name = "XKSkinTButtonRotate", .base = "XKPopUpButton", .skinKey = "ZOR_IDI_ROTATE_CLOCKWISE", .skinType = 1},
    {.name = "XKSkinTButtonRotateClockwise", .base = "XKButton", .skinKey = "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE"},
    {.name = "XKSkinTButtonRotateCounterClockwise", .base = "XKButton", .skinKey = "ZOR_IDI_48_ROTATE_CLOCKWISE"},
    {.name = "XKSkinTButtonRotatePush", .base = "XKButton", .skinKey = "ZOR_IDI_ROTATE_CLOCKWISE"},
    {.name = "XKSkinTButtonRoundGoBack", .base = "XKButton", .skinKey = "ZOR_IDC_TOOLBAR_BACK_ICON", .buttonType = 6},
    {.name = "XKSkinTButtonSave", .base = "XKButton", .skinKey = "ZOR_IDI_48_SAVE"},
    {.name = "XKSkinTButtonSaveAs", .base = "XKButton", .skinKey = "ZOR_IDI_48_SAVE_AS"},
    {.name = "XKSkinTButtonSaveFrame", .base = "XKButton", .skinKey = "ZOR_IDI_SAVE_FRAME"},
    {.name = "XKSkinTButtonSavePopup", .base = "XKPopUpButton", .skinKey = "ZOR_IDI_48_SAVE", .skinType = 1},
    {.name = "XKSkinTButtonScreenSaver", .base = "XKButton", .skinKey = "ZOR_IDI_SCREEN_SAVER"},
    {.name = "XKSkinTButtonSelection", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_SELECTION_BOX_OFF", "ZOR_IDI_48_SELECTION_BOX_ON"}},
    {.name = "XKSkinTButtonSelectProvider", .base = "XKButton", .skinKey = "ZOR_IDI_SELECT_PROVIDER"},
    {.name = "XKSkinTButtonSepia", .base = "XKButton", .skinKey = "ZOR_IDI_SEPIA"},
    {.name = "XKSkinTButtonSharpness", .base = "XKButton", .skinKey = "ZOR_IDI_SHARPNESS"},
    {.name = "XKSkinTButtonSlideShow", .base = "XKButton", .skinKey = "ZOR_IDI_48_SLIDE_SHOW"},
    {.name = "XKSkinTButtonStartGuide", .base = "XKSkinMultipleSkinButton", .skinKeys = {"ZOR_IDI_48_GUIDE_OFF", "ZOR_IDI_48_GUIDE_ON"}},
    {.name = "XKSkinTButtonTimeLapesPhoto", .base = "XKButton", .skinKey = "ZOR_IDI_48_TIME_LAPES_PHOTO"},
    {.name = "XKSkinTButtonToneCurve", .base = "XKButton", .skinKey = "ZOR_IDI_TONE_CURVE"},
    {.name = "XKSkinTButtonTransferImage", .base = "XKButton", .skinKey = "ZOR_IDI_TRANSFER_IMAGE"},
    {.name = "XKSkinTButtonTransferImageFromCamera", .base = "XKButton", .skinKey = "ZOR_IDI_TRANSFER_IMAGE_FROM_CAMERA"},
    {.name = "XKSkinTButtonTransferImageFromMedia", .base = "XKButton", .skinKey = "ZOR_IDI_TRANSFER_IMAGE_FROM_MEDIA"},
    {.name = "XKSkinTButtonTransferImagePopup", .base = "XKPopUpButton", .skinKey = "ZOR_IDI_48_TRANSFER_IMAGE", .skinType = 1},
    {.name = "XKSkinTButtonUndo", .base = "XKButton", .skinKey = "ZOR_IDI_48_UNDO"},
    {.name = "XKSkinTButtonUpdate", .base = "XKButton", .skinKey = "ZOR_IDI_UPDATE"},
    {.name = "XKSkinTButtonUpdateCamera", .base = "XKButton", .skinKey = "ZOR_IDI_UPDATE_CAMERA"},
    {.name = "XKSkinTButtonUpdateSoftware", .base = "XKButton", .skinKey = "ZOR_IDI_UPDATE_SOFT"},
    {.name = "XKSkinTButtonUploadSetting", .base = "XKButton", .skinKey = "ZOR_IDI_48_UPLOAD_SETTING"},
    {.name = "XKSkinTButtonUploadToUTube", .base = "XKButton", .skinKey = "ZOR_IDI_48_UPLOAD_TO_U_TUBE"},
    {.name = "XKSkinTButtonVCD", .base = "XKButton", .skinKey = "ZOR_IDI_VCD"},
    {.name = "XKSkinTButtonVerticalFlip", .base = "XKButton", .skinKey = "ZOR_IDI_VERTICAL_FLIP"},
    {.name = "XKSkinTButtonVisagio", .base = "XKButton", .skinKey = "ZOR_IDI_48_VISAGIA"},
    {.name = "XKSkinTButtonWallpaper", .base = "XKButton", .skinKey = "ZOR_IDI_WALLPAPER"},
    {.name = "XKSkinTButtonZorvaneWebSite", .base = "XKButton", .skinKey = "ZOR_IDI_ZORVANE_WEB_SITE"},
}};

}  // namespace xkcatalogue

using XKSkinTButton3DEffect = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 0>;
using XKSkinTButtonAbout = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 1>;
using XKSkinTButtonAgainstLight = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 2>;
using XKSkinTButtonAlbumPtint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 3>;
using XKSkinTButtonAlbumTree = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 4>;
using XKSkinTButtonArtEffect = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 5>;
using XKSkinTButtonAutoPanorama = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 6>;
using XKSkinTButtonBack = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 7>;
using XKSkinTButtonBackup = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 8>;
using XKSkinTButtonBatch = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 9>;
using XKSkinTButtonBlur = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 10>;
using XKSkinTButtonBrightContrast = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 11>;
using XKSkinTButtonBrowse = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 12>;
using XKSkinTButtonBrowseViewMode = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 13>;
using XKSkinTButtonCalendarPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 14>;
using XKSkinTButtonCameraAlbum = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 15>;
using XKSkinTButtonCameraControl = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 16>;
using XKSkinTButtonCameraControlSetting = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 17>;
using XKSkinTButtonCameraTemplate = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 18>;
using XKSkinTButtonCDDVDAlbum = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 19>;
using XKSkinTButtonColorBalance = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 20>;
using XKSkinTButtonContactSheetPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 21>;
using XKSkinTButtonConvertFormat = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 22>;
using XKSkinTButtonCreate = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 23>;
using XKSkinTButtonCrop = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 24>;
using XKSkinTButtonCut = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 25>;
using XKSkinTButtonDistortion = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 26>;
using XKSkinTButtonDownload = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 27>;
using XKSkinTButtonEditPallet = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 28>;
using XKSkinTButtonFind = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 29>;
using XKSkinTButtonFindPopup = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kToolbarButtonRows, 30>;
using XKSkinTButtonFindShowHide = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 31>;
using XKSkinTButtonFreeStitch = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 32>;
using XKSkinTButtonGamma = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 33>;
using XKSkinTButtonGoToMenu = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 34>;
using XKSkinTButtonHelpBase = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 35>;
using XKSkinTButtonHorizontalFlip = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 36>;
using XKSkinTButtonHTMLAlbum = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 37>;
using XKSkinTButtonHueSaturation = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 38>;
using XKSkinTButtonImageEdit = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 39>;
using XKSkinTButtonIndexPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 40>;
using XKSkinTButtonInsertText = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 41>;
using XKSkinTButtonInstantFix = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 42>;
using XKSkinTButtonLightBox = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 43>;
using XKSkinTButtonMail = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 44>;
using XKSkinTButtonMailSoftSetting = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 45>;
using XKSkinTButtonMainMenuHelp = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 46>;
using XKSkinTButtonMonochrome = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 47>;
using XKSkinTButtonMovieEdit = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 48>;
using XKSkinTButtonMovMaker = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 49>;
using XKSkinTButtonMyAccount = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 50>;
using XKSkinTButtonNavigate = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 51>;
using XKSkinTButtonOnlinePrintLumeta = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 52>;
using XKSkinTButtonOnlinePrintOfoto = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 53>;
using XKSkinTButtonOption = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 54>;
using XKSkinTButtonPhotoPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 55>;
using XKSkinTButtonPhotoShare = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 56>;
using XKSkinTButtonPostcardPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 57>;
using XKSkinTButtonPreview = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 58>;
using XKSkinTButtonPrint = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 59>;
using XKSkinTButtonPrinterSettings = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 60>;
using XKSkinTButtonPrintPopup = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kToolbarButtonRows, 61>;
using XKSkinTButtonPrintSetting = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 62>;
using XKSkinTButtonPro = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 63>;
using XKSkinTButtonPropertyShowHide = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 64>;
using XKSkinTButtonQSGShowHideBase = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 65>;
using XKSkinTButtonRawConvertFormat = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 66>;
using XKSkinTButtonRedEye = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 67>;
using XKSkinTButtonRedo = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 68>;
using XKSkinTButtonRegisteredApp = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 69>;
using XKSkinTButtonRegisterImage = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 70>;
using XKSkinTButtonResize = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 71>;
using XKSkinTButtonRevert = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 72>;
using XKSkinTButtonRotate = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kToolbarButtonRows, 73>;
using XKSkinTButtonRotateClockwise = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 74>;
using XKSkinTButtonRotateCounterClockwise = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 75>;
using XKSkinTButtonRotatePush = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 76>;
using XKSkinTButtonRoundGoBack = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 77>;
using XKSkinTButtonSave = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 78>;
using XKSkinTButtonSaveAs = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 79>;
using XKSkinTButtonSaveFrame = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 80>;
using XKSkinTButtonSavePopup = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kToolbarButtonRows, 81>;
using XKSkinTButtonScreenSaver = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 82>;
using XKSkinTButtonSelection = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 83>;
using XKSkinTButtonSelectProvider = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 84>;
using XKSkinTButtonSepia = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 85>;
using XKSkinTButtonSharpness = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 86>;
using XKSkinTButtonSlideShow = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 87>;
using XKSkinTButtonStartGuide = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kToolbarButtonRows, 88>;
using XKSkinTButtonTimeLapesPhoto = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 89>;
using XKSkinTButtonToneCurve = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 90>;
using XKSkinTButtonTransferImage = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 91>;
using XKSkinTButtonTransferImageFromCamera = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 92>;
using XKSkinTButtonTransferImageFromMedia = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 93>;
using XKSkinTButtonTransferImagePopup = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kToolbarButtonRows, 94>;
using XKSkinTButtonUndo = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 95>;
using XKSkinTButtonUpdate = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 96>;
using XKSkinTButtonUpdateCamera = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 97>;
using XKSkinTButtonUpdateSoftware = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 98>;
using XKSkinTButtonUploadSetting = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 99>;
using XKSkinTButtonUploadToUTube = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 100>;
using XKSkinTButtonVCD = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 101>;
using XKSkinTButtonVerticalFlip = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 102>;
using XKSkinTButtonVisagio = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 103>;
using XKSkinTButtonWallpaper = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 104>;
using XKSkinTButtonZorvaneWebSite = XKCatalogueControl<XKButton, xkcatalogue::kToolbarButtonRows, 105>;

// Its own target: a press looks its title up in the shared help index and opens the page found;
// without an index or an entry for the title nothing happens.
class XKSkinTButtonHelp : public XKSkinTButtonHelpBase {
public:
    using XKSkinTButtonHelpBase::XKSkinTButtonHelpBase;
    // The path for a button made in code. The constructors are inherited and do nothing towards
    // the help action, so a button that is only constructed is not yet its own target; that takes
    // one of the two initialisers. The inherited initialiser comes from XKSkinTButtonHelpBase and
    // works with row 35, which holds the key "ZOR_IDI_48_HELP". The title is not part of that row,
    // so a button created this way also needs a title that the help index knows before a press can
    // open a page.
    bool initWithFrame(const gfx::Rect& frame) override;
    // The path for a button read from an interface description. A description can bring a target
    // and an action of its own, so the button has to be made its own target after the inherited
    // decoding; set earlier, it could be overwritten by what is decoded, and a press would then go
    // elsewhere. The result must be the same as with initWithFrame, because doHelpButton does not
    // know which of the two paths created its sender. A change to the setup of one path therefore
    // belongs in the other as well, or in becomeOwnTarget.
    bool initWithCoder(ui::Coder& coder) override;
    // The title serves as the look-up key and is more than a caption: with a title the index
    // holds, its page opens, and after a change to a text the index lacks the same press does
    // nothing. On a press the sender is this button itself, because it is its own target. The
    // result is void, so a caller cannot tell a page that opened from a title that was not found.
    // XKSkinHelpButton has a separate method of the same name, and a change made here does not
    // reach it.
    void doHelpButton(const std::shared_ptr<core::Object>& sender);
    // Lets the action be found by its name on this class, which a button that is its own target
    // depends on. The override takes the place of the inherited one in each virtual call, so the
    // actions of the parent classes stay reachable only if the table returned here leads to them
    // too. It is returned by reference and has to outlive the call, so it cannot be a local of the
    // function. A renamed or added action method needs its entry changed here, since the compiler
    // does not check action names against methods.
    const core::SelectorTable& selectorTable() const override;

private:
    // Keeps the target and the action together in one step for both initialisers, so that a button
    // made in code and one read from a description behave alike. The two settings belong together:
    // the action without this button as target would be sent to some other object, and this button
    // as target with another action would not reach doHelpButton. It takes no arguments and
    // reports nothing, so whether creation succeeded has to be told by the initialiser that calls
    // it.
    void becomeOwnTarget();
};

// Key 0 (the off icon) from creation and after each "xkDidQSGCloseNotification", key 1 (the on
// icon) after each "xkDidQSGOpenNotification", from any sender.
class XKSkinTButtonQSGShowHide : public XKSkinTButtonQSGShowHideBase {
public:
    using XKSkinTButtonQSGShowHideBase::XKSkinTButtonQSGShowHideBase;
    // The button is registered for the two guide notifications while it lives, and both handlers
    // are its members, so the registration must not outlast it: a notification delivered later
    // would run a handler on a destroyed object. The help button above registers for nothing and
    // declares no destructor. Declaring one here also means that the class gets no implicit move
    // operations. The override holds because the base destructor is virtual, so deleting the
    // button through a pointer to a base class still runs this one.
    ~XKSkinTButtonQSGShowHide() override;
    // Brings a button made in code to its starting state, the off icon at key 0, and starts it
    // listening. The keys come from row 65, where index 0 is "ZOR_IDI_48_GUIDE_OFF" and index 1 is
    // "ZOR_IDI_48_GUIDE_ON", so swapping the two in the table would turn the meaning of the icon
    // round. The inherited constructors do none of this. The button follows notifications and does
    // not ask for the state of the guide, so one created while the guide is open stays at key 0
    // until the next open notification.
    bool initWithFrame(const gfx::Rect& frame) override;
    // Does for a button read from a description what initWithFrame does for one made in code: off
    // icon first, then the two notifications. Such a button is set to key 0 twice, here and again
    // in awakeFromNib. Traced through, decoding gives key 0, waking gives key 0, an open
    // notification gives key 1 and a close notification gives key 0 again. Observing belongs to
    // the initialiser and not to awakeFromNib, since a button made in code does not come from a
    // nib and would otherwise miss the notifications.
    bool initWithCoder(ui::Coder& coder) override;
    // Key 0 again, without the inherited step.
    void awakeFromNib() override;
    // Sets a fixed key instead of toggling, so the order and number of notifications do no harm: a
    // second close, or a close with no open before it, leaves key 0 in place. A toggle would show
    // the on icon for a closed guide after one repeated notification. The choice does not depend
    // on who posted the notification. A press does not pass through here, so the icon also follows
    // a guide that was closed by other means, such as its own window.
    void qsgCloseNotification(const core::Notification& n);
    // The counterpart of qsgCloseNotification, choosing index 1 of the row's two keys; repeated
    // open notifications leave it there. With two guide buttons on screen both change together,
    // because each one observes for itself and neither filters by sender. XKSkinTButtonStartGuide
    // has the same pair of keys in row 88 but is a plain alias without these handlers, so it does
    // not follow the guide in this way.
    void qsgOpenNotification(const core::Notification& n);

private:
    // Registers for both notifications as a pair: with the open one alone the icon would stay on
    // after the guide closes, and with the close one alone it would never turn on. The names have
    // to match the posted ones letter for letter, as a misspelt name gives no error and the
    // handler is simply not called. No sender is given as a filter, so the guide may be opened or
    // closed from anywhere in the application. One call for each button is enough, and what is
    // registered here has to end with the destructor.
    void observeGuide();
};
