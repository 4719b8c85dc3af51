// The updating page: construction, the update step of pageWillOpen and the transfer to the camera.

#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWStepDialog.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

namespace {

// The camera library's general failure: a transfer that failed without saying why.
constexpr std::int32_t kGeneralFailure = 0x42000;
// The helper service cannot be reached.
constexpr std::int32_t kNoHelper = -1;

}  // namespace

bool ZorDCFWUpPageUpdating::init() { return ZorDCFWUpPage::init() && loadPageDescription(kNibFileName); }

void ZorDCFWUpPageUpdating::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
}

void ZorDCFWUpPageUpdating::pageDidOpen() {
    auto w = wizard();
    // Any additional info in the wizard means a language is being added; the language page sets
    // it, and the program page clears it before a firmware update.
    const bool language = w && w->selectedAdditionalInfo();
    if (ui::Window* window = pageView_->window())
        window->setTitle(localized(language ? "IDFS_ADD_LANGUAGE_TO_CAMERA" : "IDFS_UPDATE_CAMERA"));
}

void ZorDCFWUpPageUpdating::nextPage(const std::shared_ptr<core::Object>&) {
    if (auto w = wizard()) w->goToPageAfter({kStep, ZorDCFWStepExit::Next});
}

// Does the whole update before the page is shown: the page opens only after the files have reached
// the camera. Each retry is a complete new pass, with its own dialog and its own release pool, so
// temporary objects do not pile up over the attempts.
bool ZorDCFWUpPageUpdating::pageWillOpen() {
    for (;;) {
        core::ReleasePool pool;
        const Pass pass = updatePass();
        if (pass != Pass::Retry) return pass == Pass::Done;
    }
}

// Makes one attempt: connection check, download, transfer, then evaluation. Retry is returned only
// where the user agreed to it, and only while nothing has gone to the camera. Done requires a
// download and a transfer that both succeeded without an error.
ZorDCFWUpPageUpdating::Pass ZorDCFWUpPageUpdating::updatePass() {
    auto w = wizard();
    if (!w) return Pass::Refused;
    const bool languageWithAddress =
        ZorDCFWUpInfoEntry::offerText(w->selectedAdditionalInfo(), kZorDCFWResponseDictionaryURLKey).has_value();
    ZorDCFWStepDialog dialog;
    if (!dialog.show(localized(languageWithAddress ? "IDFS_ADD_LANGUAGE_TO_CAMERA" : "IDFS_UPDATE_CAMERA"),
                     localized("IDFS_MSG_FIRMUP_PRG_TRANSCAM")))
        return Pass::Refused;

    if (!w->isNetworkConnectedWithModalSession(dialog.session())) {
        // The progress dialog is closed before the alert asks its question.
        dialog.close();
        return ZorDCFWAlert::retry<kStep>(kNoNetworkAlert) ? Pass::Retry : Pass::Refused;
    }

    std::optional<ZorDCError> error;
    const bool downloaded = downloadUpdaterFromServer(&error, dialog.session(), *dialog.dialog());
    bool transferred = false;
    if (downloaded) {
        // Starts only after a complete download, so the camera is not touched by a partial one.
        transferred = transferUpdaterToDevice(&error, dialog.session());
        // A refusal must never read as success, whatever the handler left in the error.
        if (!transferred && !error) error = ZorDCError{ZorDCComHandlerErrorDomain, kGeneralFailure};
    }
    dialog.close();

    // The order of the tests matters. An error is reported first, then a cancellation ends the
    // pass without a word, and only what remains is treated as a network problem that can be
    // retried.
    if (error) {
        ZorDCFWAlert::error<kStep>(*error);
        // The camera or the helper failed during the transfer: the wizard starts over. This page
        // and the licence page are released by the switch once the event is over.
        if (error->domain == ZorDCComHandlerErrorDomain) w->goToPageAfter({kStep, ZorDCFWStepExit::StartOver});
        return Pass::Refused;
    }
    if (dlStatus_ == kDLCancelled) return Pass::Refused;
    // No chosen file arrived (refused, cut short, not found, no connection): nothing went to the
    // camera, and the user may try the download again.
    if (!downloaded) return ZorDCFWAlert::retry<kStep>(kNoNetworkAlert) ? Pass::Retry : Pass::Refused;
    return Pass::Done;
}

// Finds the handler for the selected entry's device and lets it send the firmware and language
// data. It returns the handler's own result; the caller supplies an error if a failure came
// without one.
bool ZorDCFWUpPageUpdating::transferUpdaterToDevice(ZorDCErrorOut error, const ui::ModalSessionPtr& session) {
    // Cleared first, so that nothing left from the download is mistaken for a transfer error.
    if (error) error->reset();
    auto w = wizard();
    auto entry = w ? w->selectedUpdateInfoEntry() : nullptr;
    auto device = entry ? entry->deviceInfo() : nullptr;
    auto handler = device ? w->deviceComHandlerWithType(device->deviceComHandlerType()) : nullptr;
    // A missing wizard, entry, device or handler all end here. The error carries the handler
    // domain, so updatePass sends the wizard back to the start.
    if (!handler) {
        if (error) *error = ZorDCError{ZorDCComHandlerErrorDomain, kNoHelper};
        return false;
    }
    // The invocation shares ownership of the session and serves it during the transfer, which
    // keeps the dialog responsive while this call blocks.
    const ZorDCPumpInvocation pump = [session] {
        if (session) ui::Application::shared().runModalSession(session, false);
    };
    return handler->transferFWData(fwData_, langData_, device, pump, error);
}

// The progress figures are not used; each report is simply an occasion to serve the modal session.
void ZorDCFWUpPageUpdating::progressActionWithCurrentValue(std::uint32_t, std::uint32_t,
                                                           const ui::ModalSessionPtr& session,
                                                           const std::shared_ptr<core::Object>&, const core::Value&) {
    if (session) ui::Application::shared().runModalSession(session, false);
}

const core::SelectorTable& ZorDCFWUpPageUpdating::selectorTable() const {
    using P = ZorDCFWUpPageUpdating;
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("nextPage:"), core::method<&P::nextPage>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
        {core::sel("progressActionWithCurrentValue:maxValue:session:progressController:userInfo:"),
         [](core::Object& self, const core::Value& arguments) -> core::Value {
             // The arguments arrive as one dictionary. Numbers that are missing or not integers
             // become 0, and an object that is not a modal session becomes null, which the action
             // skips.
             static_cast<P&>(self).progressActionWithCurrentValue(
                 std::uint32_t(arguments["currentValue"].toInteger().value_or(0)),
                 std::uint32_t(arguments["maxValue"].toInteger().value_or(0)),
                 std::dynamic_pointer_cast<ui::ModalSession>(arguments["session"].object()),
                 arguments["progressController"].object(), arguments["userInfo"]);
             return {};
         }},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageUpdating::outletTable() const {
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&ZorDCFWUpPageUpdating::nextPageButton_>("nextPageButton"),
    });
    return table;
}
