#include "ZorDCFWUpdater/ZorDCFWAlert.h"

#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "core/Format.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "WizardText.h"

using zordcfw::localized;

bool ZorDCFWAlert::showDialog(const ZorDCFWAlertRequest& request) {
    auto dialog = XKUtilitiesDialog::loadDialogType(XKUtilitiesDialog::kAlertDialogType);
    if (!dialog) return false;
    if (!request.title.empty()) dialog->setWindowTitle(request.title);
    if (!request.rightTitle.empty()) dialog->setOKButtonTitle(request.rightTitle);
    if (request.kind == ZorDCFWAlertRequest::Kind::YesNo) return dialog->doAlertWithYESorNO(request.message) == 1;
    if (request.kind == ZorDCFWAlertRequest::Kind::Message) {
        dialog->doAlert(request.message);
        return false;
    }
    if (!request.centerTitle.empty()) dialog->setCancelButtonTitle(request.centerTitle);
    return dialog->doAlertWithCancel(request.message) == 1;
}

core::InjectionSlot<ZorDCFWAlert::Presenter>& ZorDCFWAlert::slot() {
    static core::InjectionSlot<Presenter> s;
    return s;
}

ZorDCFWAlert::Presenter ZorDCFWAlert::setPresenter(Presenter presenter) { return slot().set(std::move(presenter)); }

bool ZorDCFWAlert::show(const ZorDCFWAlertRequest& request) {
    // The application is ending, or the window's close waits for the step: nobody is left to
    // read or answer an alert, whose dialog would only flash by. The answer is its Cancel (No).
    if (ui::Application::shared().abortsModalSessions()) return false;
    if (auto presenter = slot().get()) return presenter(request);
    return showDialog(request);
}

ZorDCFWAlertRequest ZorDCFWAlert::request(const ZorDCFWStepAlert& alert, std::initializer_list<core::Value> arguments) {
    ZorDCFWAlertRequest r;
    r.kind = alert.kind;
    // A text is a format only where the alert has a value to put in: a text of no placeholder is
    // shown as it stands, with any '%' of it.
    r.message = arguments.size() == 0 ? localized(alert.key) : core::format(localized(alert.key), arguments);
    if (alert.title) r.title = localized(alert.title);
    if (alert.kind == Kind::RetryCancel) {
        r.rightTitle = localized("IDFS_RETRY");
        r.centerTitle = localized("IDFS_CANCEL");
    }
    return r;
}
