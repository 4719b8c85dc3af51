#pragma once
// What the layers of the library share beyond the exported functions.

#include "ZorDCComLib/ZorDCComLib.h"
#include "dev/PtpContainer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zorlib {

// The most a camera may announce for one data phase; anything above is treated as a failed phase.
inline constexpr std::uint32_t kMaxDataIn = 16u << 20;
// Command and response containers live in buffers of a header and 1024 bytes of parameters.
inline constexpr std::size_t kContainerBufferSize = dev::ptp::kHeaderSize + 1024;

// The transport entry with the bytes really moved in the data phase.
std::uint32_t executeSCSI(std::int16_t ref, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength, void* buffer,
                          std::uint32_t transferLength, void* sense, std::uint32_t senseLength, std::uint32_t* transferred);

// The data-in transaction; `copied` (may be null) receives the bytes placed in the caller's buffer.
std::uint32_t commandDataInResponse(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength, void* buffer,
                                    std::uint32_t bufferSize, void* response, std::uint32_t transactionID, std::uint32_t* copied);

// A zero-filled buffer, or nothing when memory runs out.
std::optional<std::vector<std::uint8_t>> zeroed(std::size_t n);

// The DeviceInfo dataset read into buffer (size bytes at most); `present` receives the dataset
// bytes really there (never more than size).
std::uint32_t readDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size, std::uint32_t* present);

bool driverOpenFails();

}  // namespace zorlib
