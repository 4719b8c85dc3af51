#pragma once
// ZorDCComPTPHandler: finds a camera attached in PTP mode, which the helper service cannot see,
// and tells it to switch its USB connection to the mode in which the helper reaches it. Waiting
// for the switched camera goes through the helper-service handler. Everything else is the base
// class's (none, NO, no effect).

#include <functional>
#include <memory>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCStillImage.h"

class ZorDCComPTPHandler : public ZorDCComHandler {
public:
    static constexpr std::int32_t kOutOfMemory = 0x40001;
    static constexpr std::int32_t kCameraNumberOutOfRange = 0x42002;

    // Where the wait finds the helper-service handler (the window controller's handler of type 1,
    // which starts the helper when it is not running yet); null or answering null: no wait.
    using HelperHandlerProvider = std::function<std::shared_ptr<ZorDCComHandler>()>;

    explicit ZorDCComPTPHandler(std::shared_ptr<ZorDCStillImageService> service = ZorDCStillImageService::system(),
                                HelperHandlerProvider helperHandler = {})
        : service_(std::move(service)), helperHandler_(std::move(helperHandler)) {}

    // Cameras of the maker whose product identifier is in pids, listed both by the still-image
    // service and by the device tree; they become camera numbers 0 ... count-1.
    std::uint32_t scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) override;
    std::vector<std::uint32_t> scanDevicesUsingIOKitWithPIDs(const std::vector<std::uint32_t>& pids);
    bool changeToZRPTPConnectionWithCameraNo(std::uint32_t cameraNo, bool waitUntilDone,
                                             const ZorDCPumpInvocation& pump, ZorDCErrorOut error) override;

    std::size_t numOfDevices() const { return devices_.size(); }

private:
    std::shared_ptr<ZorDCStillImageService> service_;
    HelperHandlerProvider helperHandler_;
    std::vector<std::shared_ptr<ZorDCStillImageDevice>> devices_;  // of the last scan
};
