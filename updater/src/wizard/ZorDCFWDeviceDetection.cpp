#include "ZorDCFWUpdater/ZorDCFWDeviceDetection.h"

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "core/ReleasePool.h"
#include "WizardText.h"

using zordcfw::localized;

namespace {

using Page = ZorDCFWUpPageSelectProgram;

// The detection always addresses the first camera of the chosen handler.
constexpr std::uint32_t kCamera = 0;

}  // namespace

ZorDCFWDeviceDetection::ZorDCFWDeviceDetection(Handlers handlers, const ZorDCFWProductLists& lists)
    : handlers_(std::move(handlers)), lists_(lists) {}

std::optional<ZorDCDeviceList> ZorDCFWDeviceDetection::run() {
    std::optional<ZorDCDeviceList> found;
    for (;;) {
        core::ReleasePool pool;
        if (pass(found) != PassEnd::Retry) break;
    }
    dialog_.close();
    return found;
}

std::uint32_t ZorDCFWDeviceDetection::scan(const std::shared_ptr<ZorDCComHandler>& handler,
                                           const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) {
    const std::uint32_t n = handler ? handler->scanDevicesWithPIDs(pids, error) : 0;
    dialog_.pump();
    return n;
}

ZorDCFWDeviceDetection::PassEnd ZorDCFWDeviceDetection::fail(const std::optional<ZorDCError>& error) {
    dialog_.close();
    if (error) ZorDCFWAlert::error<kStep>(*error);
    return PassEnd::Failed;
}

ZorDCFWDeviceDetection::PassEnd ZorDCFWDeviceDetection::failSaying(
    ZorDCFWListedAlert<kStep, ZorDCFWAlertKind::Message> alert) {
    dialog_.close();
    ZorDCFWAlert::message<kStep>(alert);
    return PassEnd::Failed;
}

ZorDCFWDeviceDetection::PassEnd ZorDCFWDeviceDetection::askToRetry(
    ZorDCFWListedAlert<kStep, ZorDCFWAlertKind::RetryCancel> alert) {
    dialog_.close();
    return ZorDCFWAlert::retry<kStep>(alert) ? PassEnd::Retry : PassEnd::Failed;
}

ZorDCFWDeviceDetection::PassEnd ZorDCFWDeviceDetection::pass(std::optional<ZorDCDeviceList>& found) {
    found.reset();
    dialog_.show(localized("IDFS_APPLICATION_NAME_RIDI_TOOL"), localized("IDFS_MSG_CONECTTING_TO_CAMERA"));
    dialog_.pump();

    // The maker's cameras on each side, then the supported ones among them; the first error ends
    // the scans.
    std::optional<ZorDCError> error;
    const std::uint32_t q1 = scan(handlers_.helper, lists_.helperScan(), &error);
    const std::uint32_t p1 = error ? 0 : scan(handlers_.stillImage, lists_.ptpScan(), &error);
    const std::uint32_t q2 = q1 > 0 && !error ? scan(handlers_.helper, lists_.supportedHelper, &error) : 0;
    const std::uint32_t p2 = p1 > 0 && !error ? scan(handlers_.stillImage, lists_.supportedPTP, &error) : 0;
    if (error) return fail(error);
    if (q1 == 0 && p1 == 0) return askToRetry(Page::kNoCameraAlert);
    if (q2 == 0 && p2 == 0) return failSaying(Page::kOtherCameraAlert);
    std::shared_ptr<ZorDCComHandler> chosen;
    if (q2 == 1 && p2 == 0) chosen = handlers_.helper;
    else if (q2 == 0 && p2 == 1) chosen = handlers_.stillImage;
    else return askToRetry(Page::kSeveralCamerasAlert);
    dialog_.pump();

    if (chosen->scanDevicesWithPIDs(lists_.modeSwitch, nullptr) > 0 &&
        chosen->changeToZRPTPConnectionWithCameraNo(kCamera, true, dialog_.invocation(), &error)) {
        // The count does not matter: the scan makes the helper find the camera in its new mode.
        chosen = handlers_.helperAfterSwitch ? handlers_.helperAfterSwitch() : nullptr;
        if (chosen) (void)chosen->scanDevicesWithPIDs(lists_.supportedHelper, &error);
    }
    if (error) return fail(error);
    const bool opened = chosen && chosen->openSessionWithCameraNo(kCamera, &error);
    if (!opened || error) {
        // A camera left in PTP mode (its switch could not even be tried, or no helper took it
        // over) cannot be read: say so rather than end without a word.
        if (!error && chosen != handlers_.helper) return failSaying(Page::kUnreadableCameraAlert);
        return fail(error);
    }
    auto records = chosen->deviceInfoWithCameraNo(kCamera, dialog_.invocation(), &error);
    if (error) return fail(error);
    // Nothing read is no camera to update, not a camera with nothing to update: the list would
    // otherwise say that everything is up to date.
    if (!records || records->empty()) return failSaying(Page::kUnreadableCameraAlert);
    int lenses = 0;
    for (const auto& r : *records)
        if (r && r->deviceType() == ZorDCComDeviceInfo::kDeviceLens) ++lenses;
    if (lenses > 1) return askToRetry(Page::kSeveralLensesAlert);
    found = std::move(records);
    return PassEnd::Found;
}
