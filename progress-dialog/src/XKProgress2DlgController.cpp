/*
 * Puts up a progress window and turns its button clicks into a stop code and notices, while the
 * caller keeps control of the work. Loading the window connects the outlets, and awakeFromNib()
 * then translates the texts and makes the controller the window's delegate. Setters pass values to
 * outlets that may be null, and the text setters have the layout fitted again. The show operations
 * take controls out before they begin a session; the button actions stop that session first and
 * then tell the listeners. The caller ends the session before CloseProgress().
 */
#include "XKProgress2Dialog/XKProgress2DlgController.h"

#include <algorithm>

#include "core/ReleasePool.h"
#include "gfx/Text.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/ProgressIndicator.h"
#include "ui/TextField.h"
#include "ui/TextFit.h"

namespace {
// Bundle and description share one spelling but fill different arguments: the base constructor
// takes the description first, then the bundle.
constexpr const char* kComponentBundle = "XKProgress2Dialog";
constexpr const char* kDescriptionName = "XKProgress2Dialog";
// Room a first message line needs beyond its text.
constexpr double kMessagePadding = 10;
// The first message beside the bar: this far from the bar and from the window's right edge.
constexpr double kBesideBarGap = 20;
}  // namespace

void XKProgress2DialogRegisterClasses() {}

XKProgress2DlgController::XKProgress2DlgController()
    : ui::WindowController(kDescriptionName, kComponentBundle) {}

XKProgress2DlgController::~XKProgress2DlgController() {
    // Null sender here, unlike elsewhere: shared_from_this() throws once the last owner is gone.
    if (progressBar_) progressBar_->stopAnimation(nullptr);
    // window() loads the description on demand, so the loaded state is asked first; a dialog that
    // never loaded must not load while it dies.
    if (auto w = isWindowLoaded() ? window() : nullptr) w->setDelegate(nullptr);
}

// The state is reset before window() loads the description, so whatever loading sets is not wiped
// afterwards.
bool XKProgress2DlgController::init() {
    if (!ui::WindowController::init()) return false;
    delegate_.reset();
    stopModal_ = true;
    mustReleaseCancelButton_ = mustReleaseOptionButton_ = false;
    mustReleaseHelpButton_ = mustReleaseDisconnectCameraCheckBox_ = false;
    callObject_.reset();
    return window() != nullptr;
}

// Runs once the outlets are connected. It needs the controller to be owned by a shared_ptr
// already, because it hands itself to the window. Without a localizer the description's own texts
// stay.
void XKProgress2DlgController::awakeFromNib() {
    localize_ = XKLocalize::getLocalizeObject();
    auto w = window();
    if (localize_ && w) localize_->localizeObjectsRelativeTo(w);
    if (w) w->setDelegate(shared_from_this());
    if (disconnectCameraCheckBox_) {
        // Set in code, so the control is a borderless check box whatever kind the description
        // gives it.
        disconnectCameraCheckBox_->setButtonKind(ui::ButtonType::Switch);
        disconnectCameraCheckBox_->setBordered(false);
    }
}

// Reached through the selector table, because awakeFromNib() made this controller the window's
// delegate. CloseProgress() uses close(), which does not ask here.
bool XKProgress2DlgController::windowShouldClose(const std::shared_ptr<core::Object>&) { return false; }

const core::SelectorTable& XKProgress2DlgController::selectorTable() const {
    using C = XKProgress2DlgController;
    // Built at the first call, shared by all instances and chained to the base class's table. The
    // strings are what descriptions and the window look up, so a renamed method must keep its
    // string.
    static const core::SelectorTable table(ui::WindowController::selectorTable(), {
        {core::sel("doCancel:"), core::method<&C::doCancel>()},
        {core::sel("doOption:"), core::method<&C::doOption>()},
        {core::sel("awakeFromNib"), core::method<&C::awakeFromNib>()},
        {core::sel("windowShouldClose:"), core::method<&C::windowShouldClose>()},
    });
    return table;
}

const ui::OutletTable& XKProgress2DlgController::outletTable() const {
    using C = XKProgress2DlgController;
    // The strings must match the outlet names in the description. An outlet that is not connected
    // stays null, which is why the methods below test each one before use.
    static const ui::OutletTable table(ui::WindowController::outletTable(), {
        ui::outlet<&C::cancelButton_>("cancelButton"),
        ui::outlet<&C::optionButton_>("optionButton"),
        ui::outlet<&C::helpButton_>("helpButton"),
        ui::outlet<&C::message1TField_>("message1TField"),
        ui::outlet<&C::message2TField_>("message2TField"),
        ui::outlet<&C::progressTField_>("progressTField"),
        ui::outlet<&C::progressBar_>("progressBar"),
        ui::outlet<&C::disconnectCameraCheckBox_>("disconnectCameraCheckBox"),
        ui::outlet<&C::pastTimeField_>("pastTimeField"),
    });
    return table;
}

// --- set-up --------------------------------------------------------------------------------------

void XKProgress2DlgController::setWindowTitle(const std::string& title) {
    // The title lies outside the content view, so no fitting follows.
    if (auto w = window()) w->setTitle(title);
}

void XKProgress2DlgController::setCancelButtonTitle(const std::string& title) {
    // The pattern of all text setters: a missing control is skipped, then the whole content is
    // fitted, since one longer text can shift the rows of others.
    if (cancelButton_) cancelButton_->setTitle(title);
    fitTexts();
}

void XKProgress2DlgController::setOptionButtonTitle(const std::string& title) {
    if (optionButton_) optionButton_->setTitle(title);
    fitTexts();
}

void XKProgress2DlgController::setHelpButtonTitle(const std::string& title) {
    if (helpButton_) helpButton_->setTitle(title);
    fitTexts();
}

void XKProgress2DlgController::setMessage1(const std::string& text) {
    if (message1TField_) message1TField_->setStringValue(text);
    fitTexts();
}

void XKProgress2DlgController::setMessage2(const std::string& text) {
    if (message2TField_) message2TField_->setStringValue(text);
    fitTexts();
}

void XKProgress2DlgController::setMessage3(const std::string& text) {
    if (progressTField_) progressTField_->setStringValue(text);
    fitTexts();
}

void XKProgress2DlgController::setDisconnectCameraCheckBoxTitle(const std::string& title) {
    if (disconnectCameraCheckBox_) disconnectCameraCheckBox_->setTitle(title);
    fitTexts();
}

void XKProgress2DlgController::setDisconnectCameraCheckBoxState(bool on) {
    if (disconnectCameraCheckBox_) disconnectCameraCheckBox_->setState(on ? ui::CellState::On : ui::CellState::Off);
}

void XKProgress2DlgController::setIndeterminate(bool indeterminate) {
    if (!progressBar_) return;
    // The mode is set before the animation starts or stops, so the bar is already of the right
    // kind when it begins to move.
    progressBar_->setIndeterminate(indeterminate);
    if (indeterminate)
        progressBar_->startAnimation(shared_from_this());
    else
        progressBar_->stopAnimation(shared_from_this());
}

void XKProgress2DlgController::setMaxValue(double value) {
    if (progressBar_) progressBar_->setMaxValue(value);
}

// Without a bar the answer is 0, which a caller cannot tell from a real maximum of 0.
double XKProgress2DlgController::getMaxValue() const { return progressBar_ ? progressBar_->maxValue() : 0.0; }

void XKProgress2DlgController::setDoubleValue(double value) {
    if (!progressBar_) return;
    progressBar_->setDoubleValue(value);
    // Only marks the bar as stale; it is drawn at the caller's next pump, so frequent calls
    // between pumps stay cheap.
    progressBar_->setNeedsDisplay(true);
}

void XKProgress2DlgController::setPastTimeFieldString(const std::string& text) {
    if (pastTimeField_) pastTimeField_->setStringValue(text);
    fitTexts();
}

void XKProgress2DlgController::setEnabledCancelButton(bool enabled) {
    if (!cancelButton_) return;
    cancelButton_->setEnabled(enabled);
    cancelButton_->display();
}

// A text set after loading gets room as the description's own texts did: the dialog grows
// downwards where a message needs more lines, and nothing moves where it fits.
void XKProgress2DlgController::fitTexts() {
    // A fit must not load the window by itself, hence the test before window().
    auto w = isWindowLoaded() ? window() : nullptr;
    if (auto content = w ? w->contentView() : nullptr) ui::fitTextsToFrames(*content);
}

bool XKProgress2DlgController::disconnectCamera() const {
    return disconnectCameraCheckBox_ && disconnectCameraCheckBox_->state() == ui::CellState::On;
}

// --- showing and closing -------------------------------------------------------------------------

void XKProgress2DlgController::takeOut(const std::shared_ptr<ui::View>& control, bool& flag) {
    // A control that is already out is left alone and its flag stays set, so two show operations
    // in a row do no harm.
    if (!control || !control->superview()) return;
    control->removeFromSuperview();
    flag = true;
}

void XKProgress2DlgController::putBack(const std::shared_ptr<ui::View>& control, bool& flag) {
    // A control still in a view is not added again, so repeated calls leave one copy in place.
    if (!control || control->superview()) return;
    auto w = window();
    if (!w) return;
    // The container of the buttons; a window without one takes the control on its content.
    std::shared_ptr<ui::View> container = w->initialFirstResponder();
    if (!container) container = w->contentView();
    if (!container) return;
    // Cleared only once a container is found; on the early returns above the control is still out
    // and the flag must go on saying so. The frame is not touched and counts in the container's
    // coordinates, so it fits the container it came from.
    flag = false;
    container->addSubview(control);
}

ui::ModalSessionPtr XKProgress2DlgController::showProgressWithCancel() {
    // Cancel is neither taken out nor put back here: after showProgressSimple() it stays out until
    // showCancelButton().
    takeOut(optionButton_, mustReleaseOptionButton_);
    takeOut(helpButton_, mustReleaseHelpButton_);
    takeOut(disconnectCameraCheckBox_, mustReleaseDisconnectCameraCheckBox_);
    return showProgress();
}

ui::ModalSessionPtr XKProgress2DlgController::showProgressSimple() {
    takeOut(cancelButton_, mustReleaseCancelButton_);
    return showProgressWithCancel();
}

ui::ModalSessionPtr XKProgress2DlgController::showProgress() {
    auto w = window();
    // Null tells the caller that there is no session to pump or end.
    if (!w) return nullptr;
    // Centred before the session shows it as well: a window manager maps the window where it
    // stands, and a dialog that opened elsewhere, at the screen's corner where a widening put it,
    // would be seen there and moved.
    w->center();
    auto session = ui::Application::shared().beginModalSession(w);
    w->center();
    showWindow(shared_from_this());
    return session;
}

void XKProgress2DlgController::showProgressWithoutModal() {
    takeOut(cancelButton_, mustReleaseCancelButton_);
    takeOut(optionButton_, mustReleaseOptionButton_);
    takeOut(helpButton_, mustReleaseHelpButton_);
    takeOut(disconnectCameraCheckBox_, mustReleaseDisconnectCameraCheckBox_);
    auto w = window();
    if (!w) return;
    w->center();
    // With no session behind it, the window gets its place above ordinary windows from its level
    // alone.
    w->setLevel(ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    showWindow(shared_from_this());
}

void XKProgress2DlgController::showCancelButton() { putBack(cancelButton_, mustReleaseCancelButton_); }
void XKProgress2DlgController::showOptionButton() { putBack(optionButton_, mustReleaseOptionButton_); }
void XKProgress2DlgController::showHelpButton() { putBack(helpButton_, mustReleaseHelpButton_); }

void XKProgress2DlgController::showDisconnectCameraCheckBox() {
    putBack(disconnectCameraCheckBox_, mustReleaseDisconnectCameraCheckBox_);
}

void XKProgress2DlgController::CloseProgress() {
    // Also called for a bar that is not animating. The window is only hidden, so outlets and flags
    // keep their state.
    if (progressBar_) progressBar_->stopAnimation(shared_from_this());
    close();
}

// --- buttons -------------------------------------------------------------------------------------

void XKProgress2DlgController::tellDelegate(const char* selector) {
    // The locked pointer keeps the delegate alive through the call, even if its hook drops the
    // last other hold on it.
    auto delegate = delegate_.lock();
    const core::Selector s = core::sel(selector);
    if (delegate && delegate->respondsToSelector(s)) delegate->perform(s, core::Value(shared_from_this()));
}

void XKProgress2DlgController::doCancel(const std::shared_ptr<core::Object>&) {
    // A hook may let go of the caller's last hold on the dialog; it lives until the event is done.
    core::autorelease(shared_from_this());
    // The stop comes before the hooks, so it is already requested when they run, whatever they do
    // to the dialog.
    if (stopModal_) ui::Application::shared().stopModalWithCode(kCancelledResponse);
    tellDelegate("progressDidCancel:");
    const core::Selector cancelFlag = core::sel("setCancelFlagFromProgressDialog");
    // Read after the delegate's hook, so a call object replaced there is the one told. The local
    // copy keeps it alive if it replaces itself during the call.
    if (auto callObject = callObject_; callObject && callObject->respondsToSelector(cancelFlag))
        callObject->perform(cancelFlag);
}

void XKProgress2DlgController::doOption(const std::shared_ptr<core::Object>&) {
    core::autorelease(shared_from_this());
    // The same code as for cancel: the session's answer alone does not say which button stopped
    // it, the delegate's hook does. The call object is not told.
    if (stopModal_) ui::Application::shared().stopModalWithCode(kCancelledResponse);
    tellDelegate("progressDidOption:");
}

// --- message layouts -----------------------------------------------------------------------------

void XKProgress2DlgController::setExpandMessage1(const std::string& line1, const std::string& line2) {
    if (!message1TField_) return;
    const std::string both = line1 + "\r" + line2;
    const gfx::Rect field = message1TField_->frame();
    auto w = window();
    // The first line stands alone in the field just long enough to be measured unwrapped. Only it
    // sets the width; a longer second line may wrap and gets its room from fitTexts().
    message1TField_->setStringValue(line1);
    const double textWidth = message1TField_->cell()->titleSizeForWidth(0).width;
    if (w && textWidth + kMessagePadding > field.width()) {
        const gfx::Rect frame = w->frame();
        // The window grows by exactly what the field lacks: text 500, field 396 and window 436
        // give 500 + 10 + 436 - 396 = 550, which is 114 more.
        const double width = std::max(textWidth + kMessagePadding + frame.width() - field.width(), 0.0);
        w->setFrame({0, 0, width, frame.height()}, false);
    }
    message1TField_->setStringValue(both);
    fitTexts();
}

void XKProgress2DlgController::expandMessage1(bool expand) {
    // NO does not undo an earlier YES. Each YES adds the field's current height again: 36 the
    // first time, then 72.
    if (!expand || !message1TField_) return;
    auto w = window();
    if (!w) return;
    // Read before the resize, which may change the field.
    const double extra = message1TField_->frame().height();
    const gfx::Rect before = w->frame();
    w->setFrame({0, 0, before.width(), before.height() + extra}, false);
    // The window's resizing rules may have moved the field.
    const gfx::Rect field = message1TField_->frame();
    const gfx::Rect frame = w->frame();
    const double barRight = progressBar_ ? progressBar_->frame().maxX() : 0.0;
    // With a window 436 wide and a bar ending at 416, 436 - 40 - 416 = -20, so the width becomes
    // 0. A field 36 high becomes 36 + 36 = 72 high. Without a bar the field starts at 20.
    message1TField_->setFrame({barRight + kBesideBarGap, field.y(),
                               std::max(frame.width() - 2 * kBesideBarGap - barRight, 0.0),
                               extra + field.height()});
}
