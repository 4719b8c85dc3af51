#include "ZorDCFWUpdater/ZorDCFWAlert.h"

#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "localize/XKLocalize.h"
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
    if (auto presenter = slot().get()) return presenter(request);
    return showDialog(request);
}

void ZorDCFWAlert::message(const std::string& message, const std::string& title) {
    show({ZorDCFWAlertRequest::Kind::Message, message, title, {}, {}});
}

bool ZorDCFWAlert::yesNo(const std::string& message, const std::string& title) {
    return show({ZorDCFWAlertRequest::Kind::YesNo, message, title, {}, {}});
}

bool ZorDCFWAlert::retry(const char* key) {
    return show({ZorDCFWAlertRequest::Kind::RetryCancel, localized(key), {}, localized("IDFS_RETRY"),
                 localized("IDFS_CANCEL")});
}
