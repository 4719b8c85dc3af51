// A page's use of the wizard's table, one use per WIZARD_TABLE_USE: 0 names only what the table
// lists and compiles; each other names something its step's row does not list and must not compile.
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"

void use(ZorDCFWMainWindowController& wizard, const ZorDCError& error) {
#if WIZARD_TABLE_USE == 0
    wizard.goToPageAfter({ZorDCFWStep::License, ZorDCFWStepExit::Back});
    (void)ZorDCFWAlert::retry<ZorDCFWStep::Updating>(ZorDCFWUpPageUpdating::kNoNetworkAlert);
    ZorDCFWAlert::message<ZorDCFWStep::SelectLang>(ZorDCFWUpPageSelectLang::kAlreadyAddedAlert);
    ZorDCFWAlert::error<ZorDCFWStep::Updating>(error);
#elif WIZARD_TABLE_USE == 1
    // An alert of another step.
    (void)wizard;
    (void)error;
    (void)ZorDCFWAlert::retry<ZorDCFWStep::License>(ZorDCFWUpPageSelectProgram::kNoCameraAlert);
#elif WIZARD_TABLE_USE == 2
    // A listed text shown as another kind of alert.
    (void)wizard;
    (void)error;
    ZorDCFWAlert::message<ZorDCFWStep::Updating>(ZorDCFWUpPageUpdating::kNoNetworkAlert);
#elif WIZARD_TABLE_USE == 3
    // A listed text under a title the row does not give it.
    (void)wizard;
    (void)error;
    constexpr ZorDCFWStepAlert kRetitled{ZorDCFWAlertKind::Message, ZorDCFWUpPageSelectLang::kAlreadyAddedAlert.key,
                                         "IDFS_UPDATE_CAMERA"};
    ZorDCFWAlert::message<ZorDCFWStep::SelectLang>(kRetitled);
#elif WIZARD_TABLE_USE == 4
    // A way out that the row does not list.
    (void)error;
    wizard.goToPageAfter({ZorDCFWStep::Complete, ZorDCFWStepExit::Next});
#elif WIZARD_TABLE_USE == 5
    // The error alert from a step whose row lacks its texts.
    (void)wizard;
    ZorDCFWAlert::error<ZorDCFWStep::License>(error);
#endif
}
