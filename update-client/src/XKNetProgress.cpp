// XKNet: the download progress window.
#include "XKNet/ProgressWindowController.h"
#include "XKNet/XKNet.h"
#include "core/InjectionSlot.h"
#include "core/ReleasePool.h"

namespace {

// The slot starts with the default factory, built on first use. An empty factory set later means
// no window, as createProgressWindow then returns early.
core::InjectionSlot<XKNet::ProgressWindowFactory>& windowFactory() {
    static core::InjectionSlot<XKNet::ProgressWindowFactory> factory(XKNet::defaultProgressWindowFactory());
    return factory;
}

}  // namespace

// ---- the download progress window ---------------------------------------------------------

XKNet::ProgressWindowFactory XKNet::defaultProgressWindowFactory() {
    // The shared pointer comes from weak_from_this, so it is null if the object is not owned by a
    // shared_ptr. A null result, as when there is no nib path, leaves the exchange without a
    // window.
    return [](XKNet& net) -> std::shared_ptr<ProgressWindowController> {
        std::optional<std::string> path = ProgressWindowController::defaultNibPath();
        if (!path) return nullptr;
        return ProgressWindowController::createProgressWindow(
            std::dynamic_pointer_cast<XKNet>(net.weak_from_this().lock()), *path);
    };
}

XKNet::ProgressWindowFactory XKNet::setProgressWindowFactory(ProgressWindowFactory factory) {
    return windowFactory().set(std::move(factory));
}

void XKNet::createProgressWindow() {
    // A window that already exists is reused, and it restarts from 0 only when progress follows
    // the content length.
    if (progressWindowController_) {
        if (progress_by_content_of_lenght_) {
            progressWindowController_->initProgress(0.0);
            progressWindowController_->startProgress();
        }
        return;
    }
    ProgressWindowFactory factory = windowFactory().get();
    if (!factory) return;
    std::shared_ptr<ProgressWindowController> window = factory(*this);
    if (!window) return;
    progressWindowController_ = window;
    window->setParentXKNet(std::dynamic_pointer_cast<XKNet>(weak_from_this().lock()));
    window->setWindowTitle(WindowTitle_);
    window->setMessage(Message_);
    // A window that is not to be visible is still created and keeps its title and message, but its
    // progress is not started.
    if (visibleProgressWindow_) {
        window->setIsCancelButtonHidden(IsCancelButtonHidden_);
        window->showWindow(true);
        window->startProgress();
    } else {
        window->showWindow(false);
    }
}

// The title is stored even without a window, so that createProgressWindow can hand it to one made
// later; setMessage works the same way.
void XKNet::setWindowTitle(const std::optional<std::string>& title) {
    WindowTitle_ = title;
    if (progressWindowController_) progressWindowController_->setWindowTitle(title);
}

void XKNet::setMessage(const std::optional<std::string>& message) {
    Message_ = message;
    if (progressWindowController_) progressWindowController_->setMessage(message);
}

void XKNet::initProgressWindow(std::int64_t count) {
    if (visibleProgressWindow_ && progressWindowController_) progressWindowController_->initProgress(count);
}

// The total is counted whether or not a window shows it. The window gets the running total, not
// the step: 300 bytes read plus an increment of 200 passes 500.
void XKNet::updateProgressWindow(std::int64_t increment) {
    responseByteRead_ += increment;
    if (visibleProgressWindow_ && progressWindowController_)
        progressWindowController_->updateProgress(responseByteRead_);
}

// Only the current window as sender is closed and given up; any other sender, or null, leaves it
// open. The cancel flag is set in either case.
void XKNet::cancelProgressWindow(const std::shared_ptr<core::Object>& sender) {
    if (sender && sender == progressWindowController_) {
        progressWindowController_->close();
        // The controller is inside its own cancel action: it goes at the end of the turn.
        core::autorelease(std::shared_ptr<core::Object>(std::move(progressWindowController_)));
        progressWindowController_.reset();
    }
    transfer_.cancel = true;
}
