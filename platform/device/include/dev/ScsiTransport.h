#pragma once
// dev::ScsiTransport: where one SCSI command block goes to a device. The SG_IO pass-through and the
// simulated cameras implement it; the camera driver above never knows which one it talks to.

#include <cstddef>
#include <cstdint>
#include <span>

namespace dev {

enum class ScsiDirection : std::uint8_t { None, ToDevice, FromDevice };

struct ScsiCommand {
    std::span<const std::uint8_t> cdb;
    ScsiDirection direction = ScsiDirection::None;
    std::uint8_t* data = nullptr;      // ToDevice: read from; FromDevice: written into
    std::uint32_t length = 0;          // bytes of the data phase
    std::uint8_t* sense = nullptr;     // may be null
    std::uint32_t senseLength = 0;
    std::uint32_t timeoutMs = 10000;
};

enum class ScsiStatus : std::uint8_t {
    Good,
    CheckCondition,  // the device refused the command (sense data may tell why)
    Timeout,         // no answer within the time-out
    NoConnect,       // the device is gone: unplugged or detached
    Error,           // anything else the transport could not deliver
};

struct ScsiOutcome {
    ScsiStatus status = ScsiStatus::Error;
    // Bytes really moved in the data phase; a short transfer leaves the rest of the buffer alone.
    std::uint32_t transferred = 0;
    std::uint32_t senseBytes = 0;

    bool good() const { return status == ScsiStatus::Good; }
};

class ScsiTransport {
public:
    virtual ~ScsiTransport() = default;
    [[nodiscard]] virtual ScsiOutcome execute(const ScsiCommand& command) = 0;
};

// Command-block lengths the SCSI command groups allow.
constexpr bool validCdbLength(std::size_t n) { return n == 6 || n == 10 || n == 12 || n == 16; }

}  // namespace dev
