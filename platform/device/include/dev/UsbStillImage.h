#pragma once
// Still-image (PTP) devices on USB through libusb: the devices with a still-image interface (class
// 6, subclass 1, protocol 1), and the interface's bulk pipe pair for the camera protocol's
// transactions. The abstract device and pipe let a caller hand in devices of its own (tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dev {

// One bulk pipe pair of a still-image interface: containers out, containers in.
class BulkPipe {
public:
    virtual ~BulkPipe() = default;
    // Answers 0 or a negative transport error.
    virtual int bulkOut(const std::vector<std::uint8_t>& container) = 0;
    virtual int bulkIn(std::vector<std::uint8_t>& container) = 0;
};

class StillImageDevice {
public:
    virtual ~StillImageDevice() = default;
    // The USB ids as the device reports them; none when it cannot be asked.
    virtual std::optional<std::uint16_t> vendorId() const = 0;
    virtual std::optional<std::uint16_t> productId() const = 0;
    // Opens the still-image interface for one exchange; null when it cannot be claimed.
    virtual std::unique_ptr<BulkPipe> open() = 0;
};

// The attached USB devices with a still-image interface, in bus order. Answers 0, or libusb's
// negative error (the list is then empty).
std::int32_t usbStillImageDevices(std::vector<std::shared_ptr<StillImageDevice>>& devices);

}  // namespace dev
