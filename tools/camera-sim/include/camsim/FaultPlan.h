#pragma once
// Scripted misbehaviour of a simulated camera.

#include "dev/ScsiTransport.h"

#include <cstdint>
#include <map>
#include <optional>

namespace camsim {

struct FaultPlan {
    // SCSI command number k (1-based, counting every command block received) fails this way.
    std::map<std::uint64_t, dev::ScsiStatus> failCommand;
    // The response code answered for an operation, whatever really happened.
    std::map<std::uint16_t, std::uint16_t> responseOverride;
    // The data-in phase of an operation moves this many bytes fewer than asked.
    std::map<std::uint16_t, std::uint32_t> shortData;
    // The data-size phase of an operation announces this length instead of the real one.
    std::map<std::uint16_t, std::uint32_t> announcedSize;
    // The camera is unplugged after the response of operation number k (1-based) ...
    std::optional<std::uint64_t> unplugAfterOperation;
    // ... or after firmware chunk number k (1-based) was received.
    std::optional<std::uint64_t> unplugAfterChunk;
};

}  // namespace camsim
