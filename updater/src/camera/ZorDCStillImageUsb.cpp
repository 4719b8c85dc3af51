// The system's still-image service: the USB devices with a still-image interface, and the device
// tree's USB devices from libudev.

#include "ZorDCFWUpdater/ZorDCStillImage.h"
#include "dev/Udev.h"

namespace {

class SystemStillImageService final : public ZorDCStillImageService {
public:
    std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& devices) override {
        return dev::usbStillImageDevices(devices);
    }

    std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() override {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;
        for (const auto& d : dev::enumerateDevices("usb", "usb_device")) {
            auto vendor = d.hexSysattr("idVendor");
            auto product = d.hexSysattr("idProduct");
            if (vendor && product) ids.emplace_back(std::uint16_t(*vendor), std::uint16_t(*product));
        }
        return ids;
    }
};

}  // namespace

std::shared_ptr<ZorDCStillImageService> ZorDCStillImageService::system() {
    return std::make_shared<SystemStillImageService>();
}
