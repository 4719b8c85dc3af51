#pragma once
// The libusb side of the still-image devices: the library context they share, the check that
// finds a device's still-image interface, and the owners of a device reference and of an open,
// claimed interface. Each owner is moved, never copied: a copy would unref or close its handle
// twice.

#include <libusb-1.0/libusb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Owned.h"
#include "dev/UsbStillImage.h"

namespace dev {

// One libusb context for every device and pipe of the process; the last one to go ends it.
struct UsbContext {
    libusb_context* context = nullptr;
    UsbContext();
    ~UsbContext();
    UsbContext(const UsbContext&) = delete;
    UsbContext& operator=(const UsbContext&) = delete;
};

// The still-image interface of a device and its pair of bulk endpoints.
struct StillImageInterface {
    int number = -1;
    unsigned char in = 0, out = 0;
    bool operator==(const StillImageInterface&) const = default;
};

// The first alternate setting in `config` of the still-image class, subclass and protocol (6, 1,
// 1) with a bulk endpoint in each direction; none when the device has no such interface.
std::optional<StillImageInterface> stillImageInterface(const libusb_config_descriptor& config);

class UsbBulkPipe final : public BulkPipe {
public:
    // Takes over `handle`, whose interface `itf` is claimed.
    UsbBulkPipe(std::shared_ptr<UsbContext> context, libusb_device_handle* handle, StillImageInterface itf);
    UsbBulkPipe(UsbBulkPipe&&) noexcept = default;
    UsbBulkPipe& operator=(UsbBulkPipe&&) noexcept = default;

    int bulkOut(const std::vector<std::uint8_t>& container) override;
    int bulkIn(std::vector<std::uint8_t>& container) override;

private:
    // The interface is released before the handle closes.
    struct ReleaseAndClose {
        int interface = -1;
        void operator()(libusb_device_handle* handle) const;
    };
    std::shared_ptr<UsbContext> context_;
    std::unique_ptr<libusb_device_handle, ReleaseAndClose> handle_;
    StillImageInterface itf_;
};

class UsbStillImageDevice final : public StillImageDevice {
public:
    // Holds a reference of its own to `device`.
    UsbStillImageDevice(std::shared_ptr<UsbContext> context, libusb_device* device, StillImageInterface itf);
    UsbStillImageDevice(UsbStillImageDevice&&) noexcept = default;
    UsbStillImageDevice& operator=(UsbStillImageDevice&&) noexcept = default;

    std::optional<std::uint16_t> vendorId() const override { return vendor_; }
    std::optional<std::uint16_t> productId() const override { return product_; }
    std::unique_ptr<BulkPipe> open() override;

private:
    std::shared_ptr<UsbContext> context_;
    core::Owned<libusb_device, libusb_unref_device> device_;
    StillImageInterface itf_;
    std::optional<std::uint16_t> vendor_, product_;
};

}  // namespace dev
