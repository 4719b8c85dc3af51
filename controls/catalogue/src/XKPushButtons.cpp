#include "controls/catalogue/XKPushButtons.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKPushButton,
    XKFindPushButton,
    XKPushExecuteButton,
    XKPushExecuteDefaultButton,
    XKPushFunctionButton,
    XKPushFunctionQSGButton,
    XKPushExecuteSaveButton,
    XKPushExecuteStitchButton,
    XKPushExecuteTransferButton,
    XKPushExecutePrintButton,
    XKPushExecuteMailButton,
    XKPushExecuteCameraUpdateButton,
    XKPushExecuteShootingButton,
    XKPushExecuteTransferCameraButton,
    XKPushExecuteBackupButton,
    XKPushExecuteBackupAddLangButton,
    XKPushExecuteAfShootingButton,
    XKPushExecuteMfShootingButton,
    XKPushExecuteFindButton,
    XKPushExecuteUploadButton,
    XKPushExecuteMovieEditAddButton,
    XKPushExecuteRedEyeCorrectButton,
    XKPushAddFrameButton,
    XKApplySettingPushButton,
    XKPushRightArrowButton,
    XKPushLeftArrowButton,
    XKPurchaseNowPushButton,
    XKBackupPushRightArrowButton,
    XKPushPCButton,
    XKPushCameraButton>
    registered;
}  // namespace
