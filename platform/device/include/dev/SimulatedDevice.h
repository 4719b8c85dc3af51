#pragma once
// dev::SimulatedDevice: a camera that is not on a USB bus. The device search asks it at every
// search whether it is attached and under which USB ids; its command blocks go through the same
// ScsiTransport interface as a real camera's.

#include "dev/ScsiTransport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dev {

enum class UsbPersonality : std::uint8_t {
    MassStorage,  // answers vendor command blocks as a SCSI disk
    Ptp,          // the still-image side; not a SCSI device at all
};

struct SimulatedIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    UsbPersonality personality = UsbPersonality::MassStorage;
    bool volumeMounted = false;  // the camera's card shows as a mounted volume
    std::string diskName;        // name of its block disk, e.g. "zsim0"
};

// One PTP transaction as the still-image side sends it, without SCSI framing.
struct PtpRequest {
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
    std::vector<std::uint32_t> params;
    std::vector<std::uint8_t> dataOut;
};
struct PtpResponse {
    std::uint16_t response = 0;
    std::vector<std::uint32_t> params;
    std::vector<std::uint8_t> dataIn;
};

class SimulatedDevice : public ScsiTransport {
public:
    // The still-image side of a camera attached in its PTP personality; nullopt when it cannot be
    // reached that way.
    virtual std::optional<PtpResponse> ptpTransaction(const PtpRequest&) { return std::nullopt; }
    // Called once per device search; nullopt while the camera is detached.
    virtual std::optional<SimulatedIdentity> probeAttached() = 0;
    // Ejects the camera's volume; false when that failed.
    virtual bool ejectVolume() = 0;
};

}  // namespace dev
