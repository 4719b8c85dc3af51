// The first half of the update list's open hook: find the one supported camera, switch it to the
// updater's USB mode when it needs that, open its session and read its devices. Each pass shows a
// progress dialog of its own; retry alerts start a whole new pass.

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "WizardText.h"

using zordcfw::localized;

struct ZorDCFWDetectionContext {
    std::shared_ptr<ZorDCFWMainWindowController> controller;
    std::shared_ptr<ZorDCComHandler> helper;  // may be none: it finds nothing and reports nothing
    std::shared_ptr<ZorDCComHandler> ptp;
    const ZorDCFWProductLists* lists = nullptr;
    ZorDCPumpInvocation pump;
};

namespace {

std::uint32_t scan(const std::shared_ptr<ZorDCComHandler>& h, const std::vector<std::uint32_t>& pids,
                   ZorDCErrorOut error) {
    return h ? h->scanDevicesWithPIDs(pids, error) : 0;
}

}  // namespace

int ZorDCFWUpPageSelectProgram::pumpOnce() const {
    return session_ ? ui::Application::shared().runModalSession(session_, false) : ui::kRunContinuesResponse;
}

void ZorDCFWUpPageSelectProgram::showDialog(const char* messageKey) {
    closeDialog();
    dialog_ = core::make<XKProgress2DlgController>();
    if (!dialog_) return;
    dialog_->setWindowTitle(localized("IDFS_APPLICATION_NAME_RIDI_TOOL"));
    dialog_->setMessage1(localized(messageKey));
    dialog_->setIndeterminate(true);
    session_ = dialog_->showProgressSimple();
}

void ZorDCFWUpPageSelectProgram::closeDialog() {
    if (session_) ui::Application::shared().endModalSession(session_);
    session_.reset();
    if (dialog_) dialog_->CloseProgress();
    dialog_.reset();
}

bool ZorDCFWUpPageSelectProgram::pageWillOpenCheckDevice() {
    ZorDCFWDetectionContext context;
    context.controller = ZorDCFWMainWindowController::latestWindowController();
    if (!context.controller) return false;
    // The pump reaches the dialog of whichever pass is running; it holds the page weakly, since a
    // handler might keep the callable for as long as a step runs.
    std::weak_ptr<core::Object> weak = shared_from_this();
    context.pump = [weak] {
        if (auto page = std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(weak.lock())) page->pumpOnce();
    };
    context.helper = context.controller->deviceComHandlerWithType(kZorDCComHandlerQiv);
    context.ptp = context.controller->deviceComHandlerWithType(kZorDCComHandlerPTP);
    if (!context.controller->deviceInfoArray().empty()) return true;
    context.lists = &ZorDCFWProductLists::build();

    bool answer = false;
    for (;;) {
        core::ReleasePool pool;
        if (detectionPass(context, answer) != PassEnd::Retry) break;
    }
    closeDialog();
    return answer;
}

ZorDCFWUpPageSelectProgram::PassEnd ZorDCFWUpPageSelectProgram::detectionPass(const ZorDCFWDetectionContext& c,
                                                                              bool& answer) {
    answer = false;
    showDialog("IDFS_MSG_CONECTTING_TO_CAMERA");
    pumpOnce();
    std::optional<ZorDCError> error;
    const std::uint32_t q1 = scan(c.helper, c.lists->helperScan(), &error);
    pumpOnce();
    std::uint32_t p1 = 0;
    if (!error) {
        p1 = scan(c.ptp, c.lists->ptpScan(), &error);
        pumpOnce();
    }
    std::uint32_t q2 = 0, p2 = 0;
    if (q1 > 0 && !error) {
        q2 = scan(c.helper, c.lists->supportedHelper, &error);
        pumpOnce();
    }
    if (p1 > 0 && !error) {
        p2 = scan(c.ptp, c.lists->supportedPTP, &error);
        pumpOnce();
    }
    if (error) {
        closeDialog();
        ZorDCFWMainWindowController::showError(*error, nullptr);
        return PassEnd::Failed;
    }
    std::shared_ptr<ZorDCComHandler> chosen;
    if (q1 == 0 && p1 == 0) {
        closeDialog();
        return ZorDCFWAlert::retry("IDFS_ERR_DETECT_CAMERA") ? PassEnd::Retry : PassEnd::Failed;
    }
    if (q2 == 0 && p2 == 0) {
        closeDialog();
        ZorDCFWAlert::message(localized("IDFS_ERR_DIFFERENT_CAMERA"));
        return PassEnd::Failed;
    }
    if (q2 == 1 && p2 == 0) chosen = c.helper;
    else if (q2 == 0 && p2 == 1) chosen = c.ptp;
    else {
        closeDialog();
        return ZorDCFWAlert::retry("IDFS_ERR_FIRMUP_PLURAL_CAM") ? PassEnd::Retry : PassEnd::Failed;
    }

    answer = true;
    pumpOnce();
    std::optional<ZorDCError> error2;
    const auto fail = [&](bool withAlert) {
        closeDialog();
        if (withAlert && error2) ZorDCFWMainWindowController::showError(*error2, nullptr);
        answer = false;
        return PassEnd::Failed;
    };
    const auto failSaying = [&](const char* key) {
        closeDialog();
        ZorDCFWAlert::message(localized(key));
        answer = false;
        return PassEnd::Failed;
    };
    if (chosen->scanDevicesWithPIDs(c.lists->modeSwitch, nullptr) > 0 &&
        chosen->changeToZRPTPConnectionWithCameraNo(0, true, c.pump, &error2)) {
        chosen = c.controller->deviceComHandlerWithType(kZorDCComHandlerQiv);
        if (chosen) (void)chosen->scanDevicesWithPIDs(c.lists->supportedHelper, &error2);
    }
    if (error2) return fail(true);
    const bool opened = chosen && chosen->openSessionWithCameraNo(0, &error2);
    if (!opened || error2) {
        // A camera left in PTP mode (its switch could not even be tried, or no helper took it
        // over) cannot be read: say so rather than end without a word.
        if (!error2 && chosen != c.helper) return failSaying("IDFS_ERR_CAMERA_COMMUNICATION");
        return fail(true);
    }
    auto records = chosen->deviceInfoWithCameraNo(0, c.pump, &error2);
    if (error2) return fail(true);
    // Nothing read is no camera to update, not a camera with nothing to update: the list would
    // otherwise say that everything is up to date.
    if (!records || records->empty()) return failSaying("IDFS_ERR_CAMERA_COMMUNICATION");
    int lenses = 0;
    for (const auto& r : *records)
        if (r && r->deviceType() == ZorDCComDeviceInfo::kDeviceLens) ++lenses;
    if (lenses > 1) {
        closeDialog();
        answer = false;
        return ZorDCFWAlert::retry("IDFS_ERR_FIRMUP_PLURAL_LENS") ? PassEnd::Retry : PassEnd::Failed;
    }
    c.controller->setDeviceInfoArray(*records);
    return PassEnd::Done;
}
