#pragma once
// The camera protocol's generic container: u32 length (the header's 12 bytes included), u16 type,
// u16 code (an operation or a response), u32 transaction id, then up to five u32 parameters
// (command and response containers) or the payload (data containers). All little-endian. The
// camera library frames its SCSI-carried phases in place with the header calls; the USB side
// packs and unpacks whole containers.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace dev::ptp {

enum class ContainerType : std::uint16_t { Command = 1, Data = 2, Response = 3, Event = 4 };

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaximumParameters = 5;
// Where each header field and the first parameter (or the payload) start.
inline constexpr std::size_t kLengthOffset = 0;
inline constexpr std::size_t kTypeOffset = 4;
inline constexpr std::size_t kCodeOffset = 6;
inline constexpr std::size_t kTransactionIdOffset = 8;
inline constexpr std::size_t kPayloadOffset = kHeaderSize;

// The length of a command or response container with this many parameters.
constexpr std::uint32_t containerLength(std::size_t parameters) { return std::uint32_t(kHeaderSize + 4 * parameters); }

struct Header {
    std::uint32_t length = 0;
    ContainerType type = ContainerType::Command;
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
};

// Writes the header into the first 12 bytes; false, and nothing written, when there are fewer.
bool writeHeader(std::span<std::uint8_t> bytes, const Header& header);
// The header as the first 12 bytes hold it, its length unchecked; none when there are fewer.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);
// Writes the parameters after the header and answers the container's length with them; none,
// and nothing written, when they are more than five or do not fit the bytes.
std::optional<std::uint32_t> writeParameters(std::span<std::uint8_t> bytes, std::initializer_list<std::uint32_t> params);

struct Container {
    ContainerType type = ContainerType::Command;
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
    std::vector<std::uint32_t> params;
    std::vector<std::uint8_t> payload;  // data containers only
};

std::vector<std::uint8_t> pack(const Container& container);
// None when the bytes are no whole container: shorter than a header, a length below a header or
// beyond the bytes, or parameters that are not whole or more than five.
std::optional<Container> unpack(std::span<const std::uint8_t> bytes);

}  // namespace dev::ptp
