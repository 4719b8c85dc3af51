/*
 * Runs an alert in a modal loop and turns the button that ended it into a code: 1 for the right, 0
 * for the centre, -1 for the left. A blocking variant calls prepare(), which fills in default
 * titles and takes unused buttons out of the window, then showDialogDefault(), which lays the
 * window out, shows it and enters runModal(). A button's action stops the loop with its code;
 * runModal() then closes the window and checks the code. Titles and sizes must be set before the
 * variant runs. Buttons taken out are not put back, so a reused dialog keeps what its first
 * variant left.
 */
#include "XKUtilitiesDialog/XKAlertDialogController.h"

#include <algorithm>

#include "XKUtilitiesDialog/XKApplicationIcon.h"
#include "gfx/Text.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextFit.h"
#include "ui/TextView.h"
#include "views/XKLinkView.h"

namespace {
constexpr const char* kComponentBundle = "XKUtilitiesDialog";
constexpr const char* kDescriptionName = "XKAlertDialog";
constexpr const char* kEscape = "\x1b";
// Where a link label stands: this far from the right edge and above the bottom of the content.
constexpr double kLinkRightMargin = 30;
constexpr double kLinkBottom = 73;
// Taken off the window's width to get the separator's: 440 leaves 400.
constexpr double kSeparatorMargins = 40;

}  // namespace

XKAlertDialogController::XKAlertDialogController() : ui::WindowController(kDescriptionName, kComponentBundle) {}

XKAlertDialogController::~XKAlertDialogController() {
    // Asks isWindowLoaded() first, so that window() is called just for a window that is already
    // there. The window can outlive its controller and must not keep it as delegate.
    if (auto w = isWindowLoaded() ? window() : nullptr) w->setDelegate(nullptr);
}

// False means there is no usable dialog. The title flags start cleared, so prepare() may still put
// its defaults over the titles the description brought.
bool XKAlertDialogController::init() {
    if (!ui::WindowController::init()) return false;
    rightButtonTitleChangedFlag_ = centerButtonTitleChangedFlag_ = leftButtonTitleChangedFlag_ = false;
    auto w = window();
    // A dialog that cannot show is no dialog: the caller gets none, as for an unknown type.
    if (!w) return false;
    // The loaded size is the starting value; layOut() applies these two fields, so a width or
    // height the caller sets later takes effect when a variant runs.
    windowHeight_ = float(w->frame().height());
    windowWidth_ = float(w->frame().width());
    mustReleaseCenterButton_ = mustReleaseLeftButton_ = mustReleaseCheckButton_ = false;
    return true;
}

// Connects the loaded controls to the rest: the localizer found now is kept for the default titles
// too, so one installed later does not reach this dialog.
void XKAlertDialogController::awakeFromNib() {
    localize_ = XKLocalize::getLocalizeObject();
    auto w = window();
    if (localize_ && w) localize_->localizeObjectsRelativeTo(w);
    // As delegate the controller gets windowShouldClose() and can refuse to close.
    if (w) w->setDelegate(shared_from_this());
    if (alertMessage_ && alertMessage_->cell()) alertMessage_->cell()->setWraps(true);
    if (checkButton_) {
        checkButton_->setButtonKind(ui::ButtonType::Switch);
        checkButton_->setBordered(false);
    }
}

// Refuses each request to close, since a window gone without a button's code would leave the modal
// loop without an answer. The close() in runModal() still takes the window down.
bool XKAlertDialogController::windowShouldClose(const std::shared_ptr<core::Object>&) { return false; }

// Presses the right button when it is the one button left in the window, so the loop ends with 1
// as if it had been clicked. With a second button present the choice would be ambiguous, and
// nothing happens.
void XKAlertDialogController::cancelOperation(const std::shared_ptr<core::Object>&) {
    const auto shown = [](const std::shared_ptr<ui::Button>& b) { return b && b->superview(); };
    if (shown(rightButton_) && !shown(centerButton_) && !shown(leftButton_)) rightButton_->performClick(nullptr);
}

// Ties the action names used by the interface description to the methods, on top of the base
// class's entries. A renamed action has to change in both places.
const core::SelectorTable& XKAlertDialogController::selectorTable() const {
    static const core::SelectorTable table(ui::WindowController::selectorTable(), {
        {core::sel("doRightButton:"), core::method<&XKAlertDialogController::doRightButton>()},
        {core::sel("doCenterButton:"), core::method<&XKAlertDialogController::doCenterButton>()},
        {core::sel("doLeftButton:"), core::method<&XKAlertDialogController::doLeftButton>()},
        {core::sel("awakeFromNib"), core::method<&XKAlertDialogController::awakeFromNib>()},
        {core::sel("windowShouldClose:"), core::method<&XKAlertDialogController::windowShouldClose>()},
        {core::sel("cancelOperation:"), core::method<&XKAlertDialogController::cancelOperation>()},
    });
    return table;
}

// Ties the description's outlet names to the members. An outlet the description does not connect
// stays null, which is why the methods test each control before using it.
const ui::OutletTable& XKAlertDialogController::outletTable() const {
    using C = XKAlertDialogController;
    static const ui::OutletTable table(ui::WindowController::outletTable(), {
        ui::outlet<&C::alertMessage_>("alertMessage"),
        ui::outlet<&C::alertIcon_>("alertIcon"),
        ui::outlet<&C::checkButton_>("checkButton"),
        ui::outlet<&C::rightButton_>("rightButton"),
        ui::outlet<&C::centerButton_>("centerButton"),
        ui::outlet<&C::leftButton_>("leftButton"),
        ui::outlet<&C::separator_>("separator"),
        ui::outlet<&C::inputTextField_>("inputTextField"),
    });
    return table;
}

// --- set-up --------------------------------------------------------------------------------------

void XKAlertDialogController::setWindowTitle(const std::string& title) {
    if (auto w = window()) w->setTitle(title);
}

// The flag tells prepare() to leave this title alone. prepare() sets its defaults through this
// same setter, so a default from the first variant also survives into a second one.
void XKAlertDialogController::setRightButtonTitle(const std::string& title) {
    if (rightButton_) rightButton_->setTitle(title);
    rightButtonTitleChangedFlag_ = true;
}

void XKAlertDialogController::setCenterButtonTitle(const std::string& title) {
    if (centerButton_) centerButton_->setTitle(title);
    centerButtonTitleChangedFlag_ = true;
}

void XKAlertDialogController::setLeftButtonTitle(const std::string& title) {
    if (leftButton_) leftButton_->setTitle(title);
    leftButtonTitleChangedFlag_ = true;
}

// Clamped to the three cell states, so 5 becomes 1 and -7 becomes -1.
void XKAlertDialogController::setCheckButtonState(int state) {
    if (checkButton_) checkButton_->setState(ui::CellState(std::clamp(state, -1, 1)));
}

// Without a check button the answer is 0, the same as unchecked.
int XKAlertDialogController::checkButtonState() const {
    return checkButton_ ? int(checkButton_->state()) : 0;
}

void XKAlertDialogController::setCheckButtonTitle(const std::string& title) {
    if (checkButton_) checkButton_->setTitle(title);
}

// Sizes the label to its text and places it by its right edge: in a window 300 wide, a text 100
// wide starts at 300 - 100 - 30 = 170. The width is read now, so a later change of windowWidth_
// does not move the label.
std::shared_ptr<XKLinkView> XKAlertDialogController::setLinkViewWithString(const std::string& text,
                                                                           const std::string& urlString) {
    auto w = window();
    auto content = w ? w->contentView() : nullptr;
    if (!content) return nullptr;
    const gfx::Size size = gfx::textMeasurer().measure(text, gfx::TextAttributes(gfx::Font("Helvetica", 11)));
    auto link = core::make<XKLinkView>(gfx::Rect{0, 0, size.width, size.height});
    if (!link) return nullptr;
    link->setString(text);
    // Any value but 1 draws from the left edge; the label is exactly as wide as its text.
    link->setAlignment(20);
    link->setURL(urlString);
    content->addSubview(link);
    link->setFrameOrigin({double(windowWidth_) - size.width - kLinkRightMargin, kLinkBottom});
    return link;
}

// --- actions -------------------------------------------------------------------------------------

void XKAlertDialogController::doRightButton(const std::shared_ptr<core::Object>&) {
    // The code given here is what runModalForWindow() returns in runModal().
    ui::Application::shared().stopModalWithCode(1);
}

void XKAlertDialogController::doCenterButton(const std::shared_ptr<core::Object>&) {
    ui::Application::shared().stopModalWithCode(0);
}

void XKAlertDialogController::doLeftButton(const std::shared_ptr<core::Object>&) {
    ui::Application::shared().stopModalWithCode(-1);
}

// --- the variants --------------------------------------------------------------------------------

std::string XKAlertDialogController::localized(const char* key) const {
    return localize_ ? localize_->getLocalizedString(key) : std::string();
}

// A control already out of the window is skipped, which makes a second call harmless and leaves
// the flag as it was.
void XKAlertDialogController::takeOut(const std::shared_ptr<ui::Button>& control, bool& flag) {
    if (!control || !control->superview()) return;
    control->removeFromSuperview();
    flag = true;
}

// Right keeps one button, RightCenter two and All three. Titles are filled in just for the buttons
// in use and where no title was set before; the check button stays only if keepCheck asks for it.
void XKAlertDialogController::prepare(Use use, const char* rightKey, const char* centerKey, const char* leftKey,
                                      bool keepCheck) {
    if (!rightButtonTitleChangedFlag_) setRightButtonTitle(localized(rightKey));
    if (use != Use::Right && centerKey && !centerButtonTitleChangedFlag_) setCenterButtonTitle(localized(centerKey));
    if (use == Use::All && leftKey && !leftButtonTitleChangedFlag_) setLeftButtonTitle(localized(leftKey));
    if (use == Use::Right) takeOut(centerButton_, mustReleaseCenterButton_);
    if (use != Use::All) takeOut(leftButton_, mustReleaseLeftButton_);
    if (!keepCheck) takeOut(checkButton_, mustReleaseCheckButton_);
}

int XKAlertDialogController::narrowed(int code) {
    // Only the buttons' codes mean an answer; an aborted or stopped loop is the safe "no".
    if (code != 1 && code != 0 && code != -1) code = 0;
    // The test above has to come before this cast: 257 would otherwise narrow to 1 and pass for
    // the right button.
    return int(std::int8_t(code));
}

// Brings the window to its final size before it is shown. False means there is no window and
// nothing was changed.
bool XKAlertDialogController::layOut(const std::string& message) {
    auto w = window();
    if (!w) return false;
    if (separator_) {
        const gfx::Rect f = separator_->frame();
        // The lower bound matters for narrow windows: a width of 10 would give -30 and gives 0.
        separator_->setFrameSize({std::max(double(windowWidth_) - kSeparatorMargins, 0.0), f.height()});
        separator_->setNeedsDisplay(true);
    }
    if (alertIcon_) {
        // Without an application icon the image from the description stays.
        if (gfx::ImagePtr icon = XKApplicationIcon()) alertIcon_->setImage(icon);
    }
    if (alertMessage_) alertMessage_->setStringValue(message);
    w->setContentSize({std::max(double(windowWidth_), 0.0), std::max(double(windowHeight_), 0.0)});
    // The message and the titles set since the dialog loaded get room where they need it: the
    // dialog grows downwards for a longer message, a button for a longer title.
    if (auto content = w->contentView()) ui::fitTextsToFrames(*content);
    return true;
}

// Expects the window to be on screen already. It is closed as soon as the loop returns, whatever
// ended the loop.
int XKAlertDialogController::runModal() {
    auto w = window();
    if (!w) return 0;
    const int code = ui::Application::shared().runModalForWindow(w);
    close();
    return narrowed(code);
}

// Returns 0, the same as the centre button, if there is no window to show.
int XKAlertDialogController::showDialogDefault(const std::string& message) {
    // The caller may drop its last hold on the dialog from inside the loop.
    auto self = shared_from_this();
    if (!layOut(message)) return 0;
    auto w = window();
    // Centred after layOut(), because fitting the texts may have changed the size.
    w->center();
    showWindow(self);
    // Set by doAlertWithInputText() alone; for the other variants the pointer is empty and the
    // focus stays as the window has it.
    if (auto focus = focus_.lock()) w->makeFirstResponder(focus);
    return runModal();
}

std::int8_t XKAlertDialogController::doAlert(const std::string& message) {
    prepare(Use::Right, "IDFS_OK", nullptr, nullptr, false);
    return std::int8_t(showDialogDefault(message));
}

std::int8_t XKAlertDialogController::doAlertWithCancel(const std::string& message) {
    prepare(Use::RightCenter, "IDFS_OK", "IDFS_CANCEL", nullptr, false);
    // Lets Escape answer 0. cancelOperation() would not do it here, because two buttons are in the
    // window.
    if (centerButton_) centerButton_->setKeyEquivalent(kEscape);
    return std::int8_t(showDialogDefault(message));
}

std::int8_t XKAlertDialogController::doAlertWithYESorNO(const std::string& message) {
    prepare(Use::RightCenter, "IDFS_YES", "IDFS_NO", nullptr, false);
    if (centerButton_) centerButton_->setKeyEquivalent(kEscape);
    return std::int8_t(showDialogDefault(message));
}

// No button gets Escape here, as No and Cancel are different answers (0 and -1).
int XKAlertDialogController::doAlertThreeButton(const std::string& message) {
    prepare(Use::All, "IDFS_YES", "IDFS_NO", "IDFS_CANCEL", false);
    return showDialogDefault(message);
}

std::int8_t XKAlertDialogController::doAlertWithCheck(const std::string& message, int* isCheckResult) {
    prepare(Use::Right, "IDFS_OK", nullptr, nullptr, true);
    const int code = showDialogDefault(message);
    // Read after the loop, so it holds the user's last choice; a caller that does not care passes
    // null.
    if (isCheckResult) *isCheckResult = checkButtonState();
    return std::int8_t(code);
}

std::int8_t XKAlertDialogController::doAlertWithCancelAndCheck(const std::string& message, int* isCheckResult) {
    // Unlike doAlertWithCancel(), this variant gives the centre button no Escape key.
    prepare(Use::RightCenter, "IDFS_OK", "IDFS_CANCEL", nullptr, true);
    const int code = showDialogDefault(message);
    if (isCheckResult) *isCheckResult = checkButtonState();
    return std::int8_t(code);
}

int XKAlertDialogController::doAlertThreeButtonIsCheckResult(const std::string& message, int* isCheckResult) {
    prepare(Use::All, "IDFS_YES", "IDFS_NO", "IDFS_CANCEL", true);
    const int code = showDialogDefault(message);
    if (isCheckResult) *isCheckResult = checkButtonState();
    return code;
}

// None means cancelled, or no text view to type into; an empty string means the user confirmed
// without typing.
std::optional<std::string> XKAlertDialogController::doAlertWithInputText(
    const std::string& message, const std::optional<std::string>& defaultText) {
    prepare(Use::RightCenter, "IDFS_OK", "IDFS_CANCEL", nullptr, false);
    if (!inputTextField_) return std::nullopt;
    auto text = std::dynamic_pointer_cast<ui::TextView>(inputTextField_->documentView());
    if (!text) return std::nullopt;
    if (inputTextField_->isHidden()) inputTextField_->setHidden(false);
    if (defaultText) text->setString(*defaultText);
    // Handed to showDialogDefault() through the field, because the focus can be set only once the
    // window is shown.
    focus_ = text;
    const int code = showDialogDefault(message);
    focus_.reset();
    if (code == 0) return std::nullopt;
    return text->string();
}

// Shows the alert and returns at once, without a modal loop. runAlertWithCheck() later waits for
// the answer.
void XKAlertDialogController::showAlertWithCheck(const std::string& message) {
    prepare(Use::Right, "IDFS_OK", nullptr, nullptr, true);
    if (!layOut(message)) return;
    auto w = window();
    w->center();
    w->setLevel(ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    showWindow(shared_from_this());
}

std::int8_t XKAlertDialogController::runAlertWithCheck(int* isCheckResult) {
    auto self = shared_from_this();
    auto w = window();
    // Nothing to wait for once the window is closed: the answer is 0 and isCheckResult keeps its
    // old value.
    if (!w || !w->isVisible()) return 0;
    const int code = runModal();
    if (isCheckResult) *isCheckResult = checkButtonState();
    return std::int8_t(code);
}

// True shows the right button alone, false adds the centre button as Cancel.
std::int8_t XKAlertDialogController::doAlert(const std::string& message, bool isCancelHide) {
    return isCancelHide ? doAlert(message) : doAlertWithCancel(message);
}
