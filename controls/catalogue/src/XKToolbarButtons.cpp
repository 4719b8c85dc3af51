/*
 * Registers the toolbar button classes and gives two of them behaviour of their own. The help
 * button makes itself its target, so a click comes back through the selector table to
 * doHelpButton(), which opens the page named by the button's title. The guide button listens for
 * the opening and closing of the guide and switches between two skin numbers. Both do this after
 * the base initializer has succeeded, whether they are built from a frame or from a coder.
 */
#include "controls/catalogue/XKToolbarButtons.h"

#include "controls/catalogue/XKHelpDataSource.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKSkinTButton3DEffect,
    XKSkinTButtonAbout,
    XKSkinTButtonAgainstLight,
    XKSkinTButtonAlbumPtint,
    XKSkinTButtonAlbumTree,
    XKSkinTButtonArtEffect,
    XKSkinTButtonAutoPanorama,
    XKSkinTButtonBack,
    XKSkinTButtonBackup,
    XKSkinTButtonBatch,
    XKSkinTButtonBlur,
    XKSkinTButtonBrightContrast,
    XKSkinTButtonBrowse,
    XKSkinTButtonBrowseViewMode,
    XKSkinTButtonCalendarPrint,
    XKSkinTButtonCameraAlbum,
    XKSkinTButtonCameraControl,
    XKSkinTButtonCameraControlSetting,
    XKSkinTButtonCameraTemplate,
    XKSkinTButtonCDDVDAlbum,
    XKSkinTButtonColorBalance,
    XKSkinTButtonContactSheetPrint,
    XKSkinTButtonConvertFormat,
    XKSkinTButtonCreate,
    XKSkinTButtonCrop,
    XKSkinTButtonCut,
    XKSkinTButtonDistortion,
    XKSkinTButtonDownload,
    XKSkinTButtonEditPallet,
    XKSkinTButtonFind,
    XKSkinTButtonFindPopup,
    XKSkinTButtonFindShowHide,
    XKSkinTButtonFreeStitch,
    XKSkinTButtonGamma,
    XKSkinTButtonGoToMenu,
    XKSkinTButtonHelp,
    XKSkinTButtonHorizontalFlip,
    XKSkinTButtonHTMLAlbum,
    XKSkinTButtonHueSaturation,
    XKSkinTButtonImageEdit,
    XKSkinTButtonIndexPrint,
    XKSkinTButtonInsertText,
    XKSkinTButtonInstantFix,
    XKSkinTButtonLightBox,
    XKSkinTButtonMail,
    XKSkinTButtonMailSoftSetting,
    XKSkinTButtonMainMenuHelp,
    XKSkinTButtonMonochrome,
    XKSkinTButtonMovieEdit,
    XKSkinTButtonMovMaker,
    XKSkinTButtonMyAccount,
    XKSkinTButtonNavigate,
    XKSkinTButtonOnlinePrintLumeta,
    XKSkinTButtonOnlinePrintOfoto,
    XKSkinTButtonOption,
    XKSkinTButtonPhotoPrint,
    XKSkinTButtonPhotoShare,
    XKSkinTButtonPostcardPrint,
    XKSkinTButtonPreview,
    XKSkinTButtonPrint,
    XKSkinTButtonPrinterSettings,
    XKSkinTButtonPrintPopup,
    XKSkinTButtonPrintSetting,
    XKSkinTButtonPro,
    XKSkinTButtonPropertyShowHide,
    XKSkinTButtonQSGShowHide,
    XKSkinTButtonRawConvertFormat,
    XKSkinTButtonRedEye,
    XKSkinTButtonRedo,
    XKSkinTButtonRegisteredApp,
    XKSkinTButtonRegisterImage,
    XKSkinTButtonResize,
    XKSkinTButtonRevert,
    XKSkinTButtonRotate,
    XKSkinTButtonRotateClockwise,
    XKSkinTButtonRotateCounterClockwise,
    XKSkinTButtonRotatePush,
    XKSkinTButtonRoundGoBack,
    XKSkinTButtonSave,
    XKSkinTButtonSaveAs,
    XKSkinTButtonSaveFrame,
    XKSkinTButtonSavePopup,
    XKSkinTButtonScreenSaver,
    XKSkinTButtonSelection,
    XKSkinTButtonSelectProvider,
    XKSkinTButtonSepia,
    XKSkinTButtonSharpness,
    XKSkinTButtonSlideShow,
    XKSkinTButtonStartGuide,
    XKSkinTButtonTimeLapesPhoto,
    XKSkinTButtonToneCurve,
    XKSkinTButtonTransferImage,
    XKSkinTButtonTransferImageFromCamera,
    XKSkinTButtonTransferImageFromMedia,
    XKSkinTButtonTransferImagePopup,
    XKSkinTButtonUndo,
    XKSkinTButtonUpdate,
    XKSkinTButtonUpdateCamera,
    XKSkinTButtonUpdateSoftware,
    XKSkinTButtonUploadSetting,
    XKSkinTButtonUploadToUTube,
    XKSkinTButtonVCD,
    XKSkinTButtonVerticalFlip,
    XKSkinTButtonVisagio,
    XKSkinTButtonWallpaper,
    XKSkinTButtonZorvaneWebSite>
    registered;

// These names must match those used by whoever posts the notifications; a mismatch gives no error,
// and the button simply stops changing.
constexpr const char* kQSGClose = "xkDidQSGCloseNotification";
constexpr const char* kQSGOpen = "xkDidQSGOpenNotification";
}  // namespace

// --- help button ---------------------------------------------------------------------------------

void XKSkinTButtonHelp::becomeOwnTarget() {
    // Needs a shared_ptr that already owns the button, so this runs from the initializers and
    // cannot be moved into a constructor.
    setTarget(shared_from_this());
    // The selector text must equal the entry in selectorTable(), colon included, or the click
    // finds no method.
    setAction(core::sel("doHelpButton:"));
}

bool XKSkinTButtonHelp::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinTButtonHelpBase::initWithFrame(frame)) return false;
    // Done last, so a failed base initialization returns without having set a target or an action.
    becomeOwnTarget();
    return true;
}

bool XKSkinTButtonHelp::initWithCoder(ui::Coder& coder) {
    if (!XKSkinTButtonHelpBase::initWithCoder(coder)) return false;
    // Set here as well, so the target and action of a decoded button are replaced by its own.
    becomeOwnTarget();
    return true;
}

void XKSkinTButtonHelp::doHelpButton(const std::shared_ptr<core::Object>& sender) {
    // The title doubles as the key of the help page, so changing the button's title changes which
    // page opens. A null sender or one that is not a button is ignored, and the result of opening
    // the page is dropped.
    if (auto control = std::dynamic_pointer_cast<ui::Button>(sender)) (void)XKHelpDataSource::openHelpPage(control->title());
}

const core::SelectorTable& XKSkinTButtonHelp::selectorTable() const {
    // Created on the first call and kept for the life of the program. Lookups for other selectors
    // continue in the base table passed here.
    static const core::SelectorTable table(XKSkinTButtonHelpBase::selectorTable(), {
        {core::sel("doHelpButton:"), core::method<&XKSkinTButtonHelp::doHelpButton>()},
    });
    return table;
}

// --- guide show/hide button ----------------------------------------------------------------------

XKSkinTButtonQSGShowHide::~XKSkinTButtonQSGShowHide() { core::NotificationCenter::defaultCenter().removeObserver(this); }

void XKSkinTButtonQSGShowHide::observeGuide() {
    auto& center = core::NotificationCenter::defaultCenter();
    // Old registrations are removed first, by name, so calling this again leaves one handler for
    // each notification. Other notifications observed by the button are not affected.
    center.removeObserver(this, kQSGClose);
    center.removeObserver(this, kQSGOpen);
    // The handlers hold a plain this pointer, which stays valid because the destructor removes the
    // observer.
    center.addObserver(this, kQSGClose, [this](const core::Notification& n) { qsgCloseNotification(n); });
    center.addObserver(this, kQSGOpen, [this](const core::Notification& n) { qsgOpenNotification(n); });
}

bool XKSkinTButtonQSGShowHide::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinTButtonQSGShowHideBase::initWithFrame(frame)) return false;
    // Subscribes once the base part is ready, since either notification makes the button change
    // its skin number and redraw.
    observeGuide();
    return true;
}

bool XKSkinTButtonQSGShowHide::initWithCoder(ui::Coder& coder) {
    if (!XKSkinTButtonQSGShowHideBase::initWithCoder(coder)) return false;
    // A decoded button subscribes here, before awakeFromNib() gives it its starting picture.
    observeGuide();
    return true;
}

// Starts with number 0, the same as after a close notification, so the guide is taken to be closed
// until an open notification arrives.
void XKSkinTButtonQSGShowHide::awakeFromNib() { setSkinNo(0); }

void XKSkinTButtonQSGShowHide::qsgCloseNotification(const core::Notification&) {
    // Number 0 is the state for a closed guide and 1 the state for an open one; the two handlers
    // must keep to this pairing.
    setSkinNo(0);
    setNeedsDisplay(true);
}

void XKSkinTButtonQSGShowHide::qsgOpenNotification(const core::Notification&) {
    // Set before the redraw is requested, so the next drawing uses the new number. A repeated open
    // notification sets 1 again and does not toggle.
    setSkinNo(1);
    setNeedsDisplay(true);
}
