/*
 * Converts the protocol's containers between structures and bytes. The header calls and
 * writeParameters work in place on a caller's buffer, while pack and unpack build on the header
 * calls to copy whole containers. No state is kept between calls; in both directions the type
 * decides whether payload or parameters follow the header.
 */
#include "dev/PtpContainer.h"

#include "core/Bytes.h"

namespace dev::ptp {

bool writeHeader(std::span<std::uint8_t> bytes, const Header& header) {
    if (bytes.size() < kHeaderSize) return false;
    core::ByteWriter(bytes)
        .u32(header.length)
        .u16(std::uint16_t(header.type))
        .u16(header.code)
        .u32(header.transactionId);
    return true;
}

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    // Braced initialisers run in order, so the fields are read as they follow each other.
    core::ByteReader in(bytes);
    return Header{*in.u32(), ContainerType(*in.u16()), *in.u16(), *in.u32()};
}

std::optional<std::uint32_t> writeParameters(std::span<std::uint8_t> bytes, std::initializer_list<std::uint32_t> params) {
    const std::uint32_t length = containerLength(params.size());
    // Two parameters need 12 + 8 = 20 bytes, so 19 are refused before anything is written. The
    // header stays untouched; its length field is the caller's to fill.
    if (params.size() > kMaximumParameters || bytes.size() < length) return std::nullopt;
    core::ByteWriter out(bytes.subspan(kPayloadOffset));
    for (std::uint32_t p : params) out.u32(p);
    return length;
}

std::vector<std::uint8_t> pack(const Container& c) {
    const bool data = c.type == ContainerType::Data;
    const std::size_t body = data ? c.payload.size() : 4 * c.params.size();
    // The first 12 bytes must exist before writeHeader, which fills them in place; the body is
    // then appended behind them.
    std::vector<std::uint8_t> b(kHeaderSize);
    b.reserve(kHeaderSize + body);
    writeHeader(b, {std::uint32_t(kHeaderSize + body), c.type, c.code, c.transactionId});
    auto out = core::ByteWriter::appendingTo(b);
    if (data)
        out.bytes(c.payload);
    else
        for (std::uint32_t p : c.params) out.u32(p);
    return b;
}

std::optional<Container> unpack(std::span<const std::uint8_t> bytes) {
    auto header = readHeader(bytes);
    if (!header) return std::nullopt;
    const std::uint64_t length = header->length;
    // Bytes beyond the stated length are ignored: a length of 20 in 24 bytes leaves the last four
    // unread.
    if (length < kHeaderSize || length > bytes.size()) return std::nullopt;
    Container c{header->type, header->code, header->transactionId, {}, {}};
    core::ByteReader body(bytes.subspan(kHeaderSize, std::size_t(length - kHeaderSize)));
    if (c.type == ContainerType::Data) {
        c.payload.assign(bytes.begin() + kHeaderSize, bytes.begin() + std::ptrdiff_t(length));
        return c;
    }
    if (body.size() % 4 != 0 || body.size() / 4 > kMaximumParameters) return std::nullopt;
    while (auto p = body.u32()) c.params.push_back(*p);
    return c;
}

}  // namespace dev::ptp
