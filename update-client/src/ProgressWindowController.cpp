/*
 * Drives the window that shows a transfer's progress: texts, bar, cancel button and modal session.
 * An interface file supplies the controls, which are connected by name through the selector table,
 * and the methods that need a control do nothing while it is missing. Title and message are also
 * kept, so that awakeFromNib can apply texts given before the controls existed. The modal session
 * begins with the first runModalSessionOnce and lasts until endModalSession or destruction, as
 * close does not end it. A cancel is passed on to the parent, which is held weakly.
 */
#include "XKNet/ProgressWindowController.h"

#include "XKNet/XKNet.h"
#include "core/Bundle.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/InterfaceLoader.h"
#include "ui/ProgressIndicator.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {
constexpr const char* kComponentBundle = "XKNet";
constexpr const char* kNibName = "ProgressWindow";
}  // namespace

ProgressWindowController::~ProgressWindowController() {
    // A session left open would keep the application's input on a window nobody holds.
    endModalSession();
}

std::shared_ptr<ProgressWindowController> ProgressWindowController::createProgressWindow(
    const std::shared_ptr<XKNet>& parent, const std::string& nibPath) {
    auto controller = core::make<ProgressWindowController>();
    if (!controller) return nullptr;
    ui::InterfaceLoadResult loaded = ui::InterfaceLoader::loadFile(nibPath, controller);
    // A file that loads but connects no window counts as a failure too, so a controller returned
    // from here has had its window set.
    if (!loaded.ok || !controller->window_) return nullptr;
    controller->setParentXKNet(parent);
    return controller;
}

std::optional<std::string> ProgressWindowController::defaultNibPath() {
    auto bundle = core::Bundle::bundleWithName(kComponentBundle);
    if (!bundle) return std::nullopt;
    return bundle->pathForResource(kNibName, "xml", "ui");
}

const core::SelectorTable& ProgressWindowController::selectorTable() const {
    // Built once, on the first call, and shared by all instances. It extends the base class's
    // table, and a method is found only under the exact string given here.
    static const core::SelectorTable table(core::Object::selectorTable(), {
        {core::sel("setWindow:"), core::method<&ProgressWindowController::setWindow>()},
        {core::sel("setBar:"), core::method<&ProgressWindowController::setBar>()},
        {core::sel("setCancelButton:"), core::method<&ProgressWindowController::setCancelButton>()},
        {core::sel("setMessageTextField:"), core::method<&ProgressWindowController::setMessageTextField>()},
        {core::sel("cancel:"), core::method<&ProgressWindowController::cancel>()},
        {core::sel("awakeFromNib"), core::method<&ProgressWindowController::awakeFromNib>()},
    });
    return table;
}

void ProgressWindowController::setIsCancelButtonHidden(bool hidden) {
    // Works one way: true takes the button out of its superview, and false does not put it back.
    if (hidden && cancelButton_) cancelButton_->removeFromSuperview();
}

void ProgressWindowController::setWindowTitle(const std::optional<std::string>& title) {
    // Null clears the kept title but leaves the one on the window as it is.
    title_ = title;
    if (title && window_) window_->setTitle(*title);
}

void ProgressWindowController::setMessage(const std::optional<std::string>& message) {
    message_ = message;
    if (!message || !messageTextField_) return;
    messageTextField_->setStringValue(*message);
    messageTextField_->display();
}

void ProgressWindowController::setMaxValue(double value) {
    if (bar_) bar_->setMaxValue(value);
}

void ProgressWindowController::setMinValue(double value) {
    if (bar_) bar_->setMinValue(value);
}

void ProgressWindowController::setDoubleValue(double value) {
    if (bar_) bar_->setDoubleValue(value);
}

void ProgressWindowController::startProgress() {
    if (!bar_) return;
    // While the bar is indeterminate, updateProgress drops its values; initProgress switches back
    // to counting.
    bar_->setIndeterminate(true);
    bar_->startAnimation(shared_from_this());
}

void ProgressWindowController::initProgress(double maximum) {
    if (bar_) {
        bar_->stopAnimation(shared_from_this());
        bar_->setIndeterminate(false);
        // Sets the range from 0 to maximum. After initProgress(200), updateProgress(50) leaves the
        // bar a quarter full, since the value is a position and not an increment.
        bar_->setMaxValue(maximum);
        bar_->setMinValue(0.0);
        bar_->setDoubleValue(0.0);
    }
    if (window_) window_->display();
}

void ProgressWindowController::updateProgress(double value) {
    if (!bar_) return;
    if (!bar_->isIndeterminate()) bar_->setDoubleValue(value);
    bar_->display();
}

void ProgressWindowController::showWindow(bool visible) {
    if (!window_) return;
    if (visible) {
        window_->makeKeyAndOrderFront();
        window_->center();
        return;
    }
    // Hiding shrinks the frame to nothing instead of closing, so window_ stays set and can still
    // carry a modal session.
    window_->setFrame(gfx::Rect{0, 0, 0, 0}, true);
}

void ProgressWindowController::close() {
    if (bar_) {
        if (!bar_->isIndeterminate()) {
            // A counting bar is filled whatever value it had reached, and drawn before the window
            // goes.
            bar_->setDoubleValue(bar_->maxValue());
            bar_->display();
        }
        bar_->stopAnimation(shared_from_this());
    }
    if (window_) window_->close();
}

int ProgressWindowController::runModalSessionOnce() {
    if (!window_) return ui::kRunAbortedResponse;
    auto& app = ui::Application::shared();
    // Begun on the first call and reused by later ones. Each call is a single pass, so the caller
    // repeats it and finishes with endModalSession.
    if (!session_) session_ = app.beginModalSession(window_);
    return app.runModalSession(session_);
}

void ProgressWindowController::endModalSession() {
    if (!session_) return;
    ui::Application::shared().endModalSession(session_);
    session_.reset();
}

void ProgressWindowController::cancel(const std::shared_ptr<core::Object>&) {
    // The parent drops its hold on this controller; the caller of the action (the button's event
    // dispatch, or our own caller) keeps it alive until the action returns.
    auto self = shared_from_this();
    if (auto parent = parent_.lock()) parent->cancelProgressWindow(self);
}

void ProgressWindowController::awakeFromNib() {
    // Localizing comes first, so that the kept texts are set over the localized ones and not
    // replaced by them.
    if (auto localizer = XKLocalize::getLocalizeObject()) localizer->localizeObjectsRelativeTo(window_);
    // Copies: setting a kept text replaces the very object passed in.
    if (std::optional<std::string> message = message_) setMessage(message);
    if (std::optional<std::string> title = title_) setWindowTitle(title);
}
