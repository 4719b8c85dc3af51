#pragma once
// ZorDCFWDeviceDetection: finding the one camera of a supported model, through either camera
// handler, and reading its devices. Each pass shows a progress dialog of its own and scans both
// handlers: the maker's models first, then the supported ones among them. Exactly one supported
// camera on one side is chosen; a camera whose model needs it is switched to the updater's USB
// mode (after which the helper-service handler reads it), its session is opened and its records
// are read. More than one lens among them counts as a camera that cannot be updated.
//
// Every outcome the user must see has been shown when run() returns: no camera or several cameras
// (or lenses) ask to retry, and Retry starts a whole new pass with the same handlers; another
// model of the maker and every reported error end the detection. The dialog is always closed
// before an alert.
//
// A handler that is none finds no camera, opens no session, reads nothing and reports nothing.
// After a mode switch the camera is read through the helper-service handler whichever side found
// it, and that handler is asked for anew (the wizard may have replaced one that lost its link).

#include <functional>
#include <memory>
#include <optional>

#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"
#include "ZorDCFWUpdater/ZorDCFWStepDialog.h"

class ZorDCFWDeviceDetection {
public:
    struct Handlers {
        std::shared_ptr<ZorDCComHandler> helper;
        std::shared_ptr<ZorDCComHandler> stillImage;
        std::function<std::shared_ptr<ZorDCComHandler>()> helperAfterSwitch;
    };

    ZorDCFWDeviceDetection(Handlers handlers, const ZorDCFWProductLists& lists);

    // The records of the camera's devices, in the order the camera lists them; none when the
    // detection failed or the user gave up.
    std::optional<ZorDCDeviceList> run();

private:
    // The detection is the work of the update list's opening step, and its alerts are that step's.
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::SelectProgram;

    enum class PassEnd { Found, Failed, Retry };
    PassEnd pass(std::optional<ZorDCDeviceList>& found);
    PassEnd fail(const std::optional<ZorDCError>& error);
    PassEnd failSaying(ZorDCFWListedAlert<kStep, ZorDCFWAlertKind::Message> alert);
    PassEnd askToRetry(ZorDCFWListedAlert<kStep, ZorDCFWAlertKind::RetryCancel> alert);
    std::uint32_t scan(const std::shared_ptr<ZorDCComHandler>& handler, const std::vector<std::uint32_t>& pids,
                       ZorDCErrorOut error);

    Handlers handlers_;
    const ZorDCFWProductLists& lists_;
    ZorDCFWStepDialog dialog_;
};
