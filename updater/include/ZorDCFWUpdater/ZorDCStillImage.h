#pragma once
// The still-image stand-in: Linux has no image-capture service, so the image-capture handler
// lists the USB devices that carry a still-image (PTP) interface itself and talks PTP to them in
// bulk transactions. Tests hand the handler a service of their own.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Value.h"
#include "dev/UsbStillImage.h"

// The pass-through block the handler fills: 32-bit fields in host order at fixed offsets.
struct ZorDCPTPPassThrough {
    static constexpr std::size_t kSize = 48;
    static constexpr std::size_t kOperationOffset = 0;
    static constexpr std::size_t kParameterCountOffset = 8;
    static constexpr std::size_t kFirstParameterOffset = 16;  // up to 4 parameters
    static constexpr std::size_t kDataUsageOffset = 32;
    static constexpr std::uint32_t kNoDataPhase = 2;
    std::array<std::uint8_t, kSize> bytes{};

    std::uint32_t field(std::size_t offset) const;
    void setField(std::size_t offset, std::uint32_t value);
};

// One bulk pipe pair of a still-image interface, and a device that has one (dev::BulkPipe,
// dev::StillImageDevice): the system's are on USB, tests hand in their own.
using ZorDCPtpTransport = dev::BulkPipe;
using ZorDCStillImageDevice = dev::StillImageDevice;

// Sends the block as a PTP transaction within a session of its own: OpenSession, the operation
// with its parameters (no data phase), its response. 0 when the camera answered OK; otherwise the
// camera's response code, or the negative transport error.
std::int32_t ZorDCSendPTPPassThrough(ZorDCPtpTransport& transport, const ZorDCPTPPassThrough& block);

class ZorDCStillImageService {
public:
    virtual ~ZorDCStillImageService() = default;
    // The attached still-image devices, in bus order. Answers 0 or the service's status.
    virtual std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& devices) = 0;
    // The (vendor, product) ids of every attached USB device, from the device tree.
    virtual std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() = 0;

    // The USB still-image devices (dev::usbStillImageDevices), the device tree from libudev.
    static std::shared_ptr<ZorDCStillImageService> system();
};
