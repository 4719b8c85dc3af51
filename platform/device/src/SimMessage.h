#pragma once
// The messages between a SocketSimulatedDevice and serveSimulatedDevice, described once. Each
// fixed part of a message is a struct whose fields() names its fields in wire order; both sides
// encode and decode through that one list, so the client and the server cannot drift apart. All
// numbers little-endian; one request and one answer at a time:
//
//   request  u8 kind, then by kind:
//   execute  ExecuteRequest, [length bytes out when the direction is to the device]
//            answer ExecuteAnswer, senseBytes of sense, [transferred bytes in]
//   probe    answer ProbeAnswer, nameLength bytes of the disk name
//   eject    answer EjectAnswer
//   ptp      PtpRequestHead, then a PTP body (the parameters and the data out)
//            answer PtpAnswerHead, then a PTP body (the parameters and the data in)
//   PTP body u8 n (at most 5), n x u32 parameters, u32 length, length bytes

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Bytes.h"
#include "dev/PtpContainer.h"

namespace dev::sim {

enum class Kind : std::uint8_t { Execute = 1, Probe = 2, Eject = 3, Ptp = 4 };

// A PTP body carries what a container can: at most five parameters.
inline constexpr std::size_t kMaxPtpParameters = ptp::kMaximumParameters;

struct ExecuteRequest {
    std::uint8_t cdbLength = 0;
    std::array<std::uint8_t, 16> cdb{};  // the command block, zero-padded
    std::uint8_t direction = 0;
    std::uint32_t length = 0;
    std::uint32_t timeoutMs = 0;
    template <class F> constexpr void fields(F& f) { f(cdbLength), f(cdb), f(direction), f(length), f(timeoutMs); }
};

struct ExecuteAnswer {
    std::uint8_t status = 0;
    std::uint32_t transferred = 0;
    std::uint8_t senseBytes = 0;
    template <class F> constexpr void fields(F& f) { f(status), f(transferred), f(senseBytes); }
};

struct ProbeAnswer {
    std::uint8_t attached = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint8_t ptpPersonality = 0;
    std::uint8_t volumeMounted = 0;
    std::uint8_t nameLength = 0;
    template <class F> constexpr void fields(F& f) {
        f(attached), f(vendorId), f(productId), f(ptpPersonality), f(volumeMounted), f(nameLength);
    }
};

struct EjectAnswer {
    std::uint8_t ok = 0;
    template <class F> constexpr void fields(F& f) { f(ok); }
};

struct PtpRequestHead {
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
    template <class F> constexpr void fields(F& f) { f(code), f(transactionId); }
};

struct PtpAnswerHead {
    std::uint8_t reachable = 0;
    std::uint16_t response = 0;
    template <class F> constexpr void fields(F& f) { f(reachable), f(response); }
};

namespace detail {

struct Sizer {
    std::size_t n = 0;
    constexpr void operator()(std::uint8_t&) { n += 1; }
    constexpr void operator()(std::uint16_t&) { n += 2; }
    constexpr void operator()(std::uint32_t&) { n += 4; }
    template <std::size_t N> constexpr void operator()(std::array<std::uint8_t, N>&) { n += N; }
};

struct Encoder {
    core::ByteWriter& out;
    void operator()(std::uint8_t& v) { out.u8(v); }
    void operator()(std::uint16_t& v) { out.u16(v); }
    void operator()(std::uint32_t& v) { out.u32(v); }
    template <std::size_t N> void operator()(std::array<std::uint8_t, N>& v) { out.bytes(v); }
};

// Reads every field in turn; the reader's failure after the last says whether all were there.
struct Decoder {
    core::ByteReader& in;
    void operator()(std::uint8_t& v) { v = in.u8().value_or(0); }
    void operator()(std::uint16_t& v) { v = in.u16().value_or(0); }
    void operator()(std::uint32_t& v) { v = in.u32().value_or(0); }
    template <std::size_t N> void operator()(std::array<std::uint8_t, N>& v) {
        if (const auto got = in.bytes(N)) std::copy(got->begin(), got->end(), v.begin());
    }
};

}  // namespace detail

// The bytes a part takes on the wire.
template <class Part> constexpr std::size_t sizeOf() {
    Part part{};
    detail::Sizer sizer;
    part.fields(sizer);
    return sizer.n;
}

template <class Part> void encode(Part part, std::vector<std::uint8_t>& message) {
    core::ByteWriter out = core::ByteWriter::appendingTo(message);
    detail::Encoder encoder{out};
    part.fields(encoder);
}

// The part at the start of the bytes; none when they are fewer than it takes.
template <class Part> std::optional<Part> decode(std::span<const std::uint8_t> bytes) {
    Part part{};
    core::ByteReader in(bytes);
    detail::Decoder decoder{in};
    part.fields(decoder);
    if (!in.ok()) return std::nullopt;
    return part;
}

}  // namespace dev::sim
