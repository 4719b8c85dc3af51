// The progress dialog of the multi-attempt exchange: the family's progress dialog
// (XKProgress2DlgController) behind the exchange's small dialog interface.

#include "XKNet/XKNetXMLRequest.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ui/Application.h"

namespace {

class Progress2Dialog final : public XKNetXMLRequestProgressDialog {
public:
    explicit Progress2Dialog(std::shared_ptr<XKProgress2DlgController> dialog) : dialog_(std::move(dialog)) {}
    ~Progress2Dialog() override { endModalSession(); }

    void setIndeterminate(bool indeterminate) override { dialog_->setIndeterminate(indeterminate); }
    void setMessage1(const std::string& message) override { dialog_->setMessage1(message); }
    void setWindowTitle(const std::string& title) override { dialog_->setWindowTitle(title); }
    void showProgressWithCancel() override { session_ = dialog_->showProgressWithCancel(); }
    // Without a session (the window would not show) the exchange goes on as if nobody cancelled.
    int runModalSessionOnce() override {
        return session_ ? ui::Application::shared().runModalSession(session_) : ui::kRunContinuesResponse;
    }
    void endModalSession() override {
        if (!session_) return;
        ui::Application::shared().endModalSession(session_);
        session_.reset();
    }
    void CloseProgress() override { dialog_->CloseProgress(); }

private:
    std::shared_ptr<XKProgress2DlgController> dialog_;
    ui::ModalSessionPtr session_;
};

}  // namespace

XKNetXMLRequest::DialogFactory XKNetXMLRequest::defaultProgressDialogFactory() {
    return []() -> std::unique_ptr<XKNetXMLRequestProgressDialog> {
        // None when the dialog's description cannot be loaded (its classes not registered, the
        // bundle missing): the exchange then runs without a dialog.
        auto dialog = core::make<XKProgress2DlgController>();
        if (!dialog) return nullptr;
        return std::make_unique<Progress2Dialog>(std::move(dialog));
    };
}
