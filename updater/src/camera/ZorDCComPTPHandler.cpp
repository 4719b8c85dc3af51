/*
 * Finds cameras through the device service and tells one of them to change its connection with a
 * single PTP command. A scan fills the device list and a camera number is a position in that list,
 * so a scan must come before the change, and each new scan renumbers the cameras. The optional
 * wait uses a separate helper handler to look for a camera under the updater product id.
 */
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"

#include <algorithm>

#include "CameraWait.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "dev/PtpCodes.h"

namespace {

bool listed(const std::vector<std::uint32_t>& list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::vector<std::uint32_t> ZorDCComPTPHandler::scanDevicesUsingIOKitWithPIDs(const std::vector<std::uint32_t>& pids) {
    std::vector<std::uint32_t> found;
    if (!service_) return found;
    for (const auto& [vendor, product] : service_->usbDevices())
        if (vendor == zorcam::kVendorId && listed(pids, product)) found.push_back(product);
    return found;
}

std::uint32_t ZorDCComPTPHandler::scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) {
    clearError(error);
    // Emptied before anything can fail, so after a failed scan every camera number is out of range
    // instead of pointing at an old device.
    devices_.clear();
    if (!service_) {
        setError(error, kOutOfMemory);
        return 0;
    }
    const std::vector<std::uint32_t> tree = scanDevicesUsingIOKitWithPIDs(pids);
    std::vector<std::shared_ptr<ZorDCStillImageDevice>> listedDevices;
    if (std::int32_t status = service_->deviceList(listedDevices); status != 0) {
        setError(error, status);
        return 0;
    }
    for (const auto& device : listedDevices) {
        if (!device) continue;
        auto vendor = device->vendorId();
        auto product = device->productId();
        if (!vendor || !product || *vendor != zorcam::kVendorId) continue;
        // The product must be both asked for and present in the USB tree; a device the service
        // lists without a tree entry is skipped and takes no number.
        if (!listed(pids, *product) || !listed(tree, *product)) continue;
        devices_.push_back(device);
    }
    return std::uint32_t(devices_.size());
}

bool ZorDCComPTPHandler::changeToZRPTPConnectionWithCameraNo(std::uint32_t cameraNo, bool waitUntilDone,
                                                             const ZorDCPumpInvocation& pump, ZorDCErrorOut error) {
    clearError(error);
    if (cameraNo >= devices_.size()) {
        setError(error, kCameraNumberOutOfRange);
        return false;
    }
    pumpOnce(pump);
    const auto& device = devices_[cameraNo];
    if (!device) {
        setError(error, kOutOfMemory);
        return false;
    }
    ZorDCPTPPassThrough block;
    block.setField(ZorDCPTPPassThrough::kOperationOffset, dev::ptp::operation::kChangeConnection);
    block.setField(ZorDCPTPPassThrough::kParameterCountOffset, 1);
    block.setField(ZorDCPTPPassThrough::kFirstParameterOffset, 0);
    block.setField(ZorDCPTPPassThrough::kDataUsageOffset, ZorDCPTPPassThrough::kNoDataPhase);

    std::int32_t status;
    // The transport is scoped to this if statement, so it is gone before the pump below runs the
    // caller's code.
    if (auto transport = device->open())
        status = ZorDCSendPTPPassThrough(*transport, block);
    else
        status = kOutOfMemory;
    pumpOnce(pump);
    if (status != 0) {
        setError(error, status);
        return false;
    }
    if (!waitUntilDone) return true;

    auto helper = helperHandler_ ? helperHandler_() : nullptr;
    if (!helper) return true;
    const std::vector<std::uint32_t> updaterMode{zorcam::kUpdaterProductId};
    // The outcome of the wait is not used: the accepted command already counts as success, even if
    // no camera shows up in time.
    zordc::waitForCameraScan([&] { return helper->scanDevicesWithPIDs(updaterMode, nullptr) > 0; },
                             [&] {
                                 pumpOnce(pump);
                                 return true;
                             });
    return true;
}
