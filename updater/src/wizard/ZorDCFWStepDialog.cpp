/*
 * Shows an indeterminate progress dialog during a wizard step and keeps it alive by running turns
 * of its modal session. The session sits in a shared slot, which close() empties, so later pumps
 * do nothing but report that the run continues.
 */
#include "ZorDCFWUpdater/ZorDCFWStepDialog.h"

#include "XKProgress2Dialog/XKProgress2DlgController.h"

namespace {

// By value: what runs inside the turn may close the dialog and let go of the session.
int pumpSession(ui::ModalSessionPtr session) {
    return session ? ui::Application::shared().runModalSession(session, false) : ui::kRunContinuesResponse;
}

}  // namespace

ZorDCFWStepDialog::ZorDCFWStepDialog() : session_(std::make_shared<ui::ModalSessionPtr>()) {}

ZorDCFWStepDialog::~ZorDCFWStepDialog() { close(); }

bool ZorDCFWStepDialog::show(const std::string& title, const std::string& message) {
    close();
    dialog_ = core::make<XKProgress2DlgController>();
    if (!dialog_) return false;
    dialog_->setWindowTitle(title);
    dialog_->setMessage1(message);
    dialog_->setIndeterminate(true);
    *session_ = dialog_->showProgressSimple();
    return true;
}

int ZorDCFWStepDialog::pump() const { return pumpSession(*session_); }

void ZorDCFWStepDialog::close() {
    if (*session_) ui::Application::shared().endModalSession(*session_);
    session_->reset();
    if (dialog_) dialog_->CloseProgress();
    dialog_.reset();
}

std::function<void()> ZorDCFWStepDialog::invocation() const {
    // Held weakly, so a callback that outlives the dialog object does nothing and does not keep
    // the slot alive.
    std::weak_ptr<ui::ModalSessionPtr> weak = session_;
    return [weak] {
        if (auto session = weak.lock()) pumpSession(*session);
    };
}
