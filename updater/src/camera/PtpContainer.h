#pragma once
// PTP-over-USB containers: u32 length, u16 type, u16 code, u32 transaction id, then up to five u32
// parameters (command and response) or the payload (data). All little-endian.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Value.h"

namespace zordc::ptp {

enum ContainerType : std::uint16_t { kCommand = 1, kData = 2, kResponse = 3, kEvent = 4 };
inline constexpr std::uint16_t kOpenSession = 0x1002;
inline constexpr std::uint16_t kResponseOK = 0x2001;
inline constexpr std::uint16_t kSessionAlreadyOpen = 0x201E;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaximumParameters = 5;

struct Container {
    std::uint16_t type = kCommand;
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
    std::vector<std::uint32_t> params;
    core::Data payload;  // data containers only
};

core::Data pack(const Container& c);
// None when the bytes are no whole container (short, or a length that disagrees with them).
std::optional<Container> unpack(const core::Data& bytes);

}  // namespace zordc::ptp
