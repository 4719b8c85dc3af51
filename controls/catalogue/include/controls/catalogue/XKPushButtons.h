/*
 * Describes a family of buttons as data, then turns each description into a type of its own. A
 * constant table holds the keys, type numbers and flags, and the declarations after it pass that
 * table and a row number to XKCatalogueControl as template arguments, so the row a button uses is
 * fixed at compile time. Nothing but the number ties a type to its row here, so the table and the
 * list of types must stay in the same order. All but one of the types are plain aliases;
 * XKPushExecuteButton is a class because it adds a destructor.
 */
#pragma once
// The catalogue's three-part text buttons: the regular, function and execution skins, most with
// an icon; the execute buttons with icons are default buttons whose glow the owner pulses.

#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

// Position is what counts: the aliases below pick rows by number, counted from 0. A row inserted
// after XKPushFunctionButton (4) would become number 5, and XKPushFunctionQSGButton and every
// later type would take the row before its own, so append new rows or renumber the aliases. The
// size is written out: one row too many does not compile, while one too few compiles and leaves a
// default row at the end. A field left out keeps Row's default. XKFindPushButton gives no skin key
// or button type, as its superclass XKPushButton is bound to row 0, which has both.
inline constexpr std::array<Row, 30> kPushButtonRows{{
    {.name = "XKPushButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .buttonType = 4},
    {.name = "XKFindPushButton", .base = "XKPushButton", .iconKey = "ZOR_IDC_ICON16_FIND", .iconType = 4},
    {.name = "XKPushExecuteButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .buttonType = 4, .flags = WhiteText},
    {.name = "XKPushExecuteDefaultButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .buttonType = 4, .flags = WhiteText},
    {.name = "XKPushFunctionButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_2", .buttonType = 4, .flags = WhiteText},
    {.name = "XKPushFunctionQSGButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_2", .iconKey = "ZOR_IDI_16_GUIDE_OFF_NORMAL", .buttonType = 4, .iconType = 4, .flags = WhiteText},
    {.name = "XKPushExecuteSaveButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_SAVE", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteStitchButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_STITCH", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteTransferButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_TRANSFER", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecutePrintButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_PRINT", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteMailButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_MAIL", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteCameraUpdateButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_CAMERA_UPDATE", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteShootingButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_SHOOTING", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteTransferCameraButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_TRANSFER_CAMERA", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteBackupButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_BACKUP", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteBackupAddLangButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_BACKUP_ADD_LANG", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteAfShootingButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_AF_SHOOTING", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteMfShootingButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_MF_SHOOTING", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteFindButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_FIND", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteUploadButton", .base = "XKButton", .skinKey = "ZOR_IDC_EXECUTION_BTN", .iconKey = "ZOR_IDC_EXECUTION_BTN_ICON_UPLOAD", .buttonType = 4, .iconType = 4, .flags = WhiteText | Default},
    {.name = "XKPushExecuteMovieEditAddButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_MOVIE_EDIT_ADD_BTN", .buttonType = 4, .iconType = 1, .flags = PlainText | Default},
    {.name = "XKPushExecuteRedEyeCorrectButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_EDIT_REDEYE_CORRECT_BTN_ICON", .buttonType = 4, .flags = Default},
    {.name = "XKPushAddFrameButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_VISAGIO_ADD_FRAME_BTN", .buttonType = 4, .flags = Default},
    {.name = "XKApplySettingPushButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_RAW_ADJUST_PARAMETER_ICON", .buttonType = 4, .iconType = 1},
    {.name = "XKPushRightArrowButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_DLG_FAVSETUP_ADD_BTN_ICON_2", .buttonType = 4, .iconType = 1},
    {.name = "XKPushLeftArrowButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_DLG_FAVSETUP_REMOVE_BTN_ICON_2", .buttonType = 4, .iconType = 1},
    {.name = "XKPurchaseNowPushButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_1", .iconKey = "ZOR_IDC_DLG_GET_NOW", .buttonType = 4, .iconType = 1},
    {.name = "XKBackupPushRightArrowButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_2", .iconKey = "ZOR_IDC_BACKUP_ADD_BTN_ARROW", .buttonType = 4, .iconType = 1, .flags = WhiteText},
    {.name = "XKPushPCButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_2", .iconKey = "ZOR_IDC_CAM_CNTRL_PC_BTN_ICON_NORMAL", .buttonType = 4, .iconType = 4, .flags = WhiteText},
    {.name = "XKPushCameraButton", .base = "XKButton", .skinKey = "ZOR_IDC_REGULAR_BTN_2", .iconKey = "ZOR_IDC_CAM_CNTRL_CAMERA_BTN_ICON_NORMAL", .buttonType = 4, .iconType = 4, .flags = WhiteText},
}};

}  // namespace xkcatalogue

using XKPushButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 0>;
using XKFindPushButton = XKCatalogueControl<XKPushButton, xkcatalogue::kPushButtonRows, 1>;
// Ends a running pulse itself before the base goes.
class XKPushExecuteButton : public XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 2> {
public:
    using XKCatalogueControl::XKCatalogueControl;
    // The call is made whether or not a pulse is running. It belongs in this body because a
    // destructor body runs before the members and base classes are destroyed, so stopAnimation
    // still finds the button's state intact. Should a class derive from this one, its part is
    // already gone by this point, and even a virtual stopAnimation would resolve to the version
    // known here, not to an override further down; such a class must do its own stopping in its
    // own destructor. Destructors are noexcept by default, so an exception leaving this call would
    // end the program.
    ~XKPushExecuteButton() override { stopAnimation(nullptr); }
};
using XKPushExecuteDefaultButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 3>;
using XKPushFunctionButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 4>;
using XKPushFunctionQSGButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 5>;
using XKPushExecuteSaveButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 6>;
using XKPushExecuteStitchButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 7>;
using XKPushExecuteTransferButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 8>;
using XKPushExecutePrintButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 9>;
using XKPushExecuteMailButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 10>;
using XKPushExecuteCameraUpdateButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 11>;
using XKPushExecuteShootingButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 12>;
using XKPushExecuteTransferCameraButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 13>;
using XKPushExecuteBackupButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 14>;
using XKPushExecuteBackupAddLangButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 15>;
using XKPushExecuteAfShootingButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 16>;
using XKPushExecuteMfShootingButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 17>;
using XKPushExecuteFindButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 18>;
using XKPushExecuteUploadButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 19>;
using XKPushExecuteMovieEditAddButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 20>;
using XKPushExecuteRedEyeCorrectButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 21>;
using XKPushAddFrameButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 22>;
using XKApplySettingPushButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 23>;
using XKPushRightArrowButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 24>;
using XKPushLeftArrowButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 25>;
using XKPurchaseNowPushButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 26>;
using XKBackupPushRightArrowButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 27>;
using XKPushPCButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 28>;
using XKPushCameraButton = XKCatalogueControl<XKButton, xkcatalogue::kPushButtonRows, 29>;
