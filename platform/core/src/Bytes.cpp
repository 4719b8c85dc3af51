/*
 * Reads and writes integers and byte runs in either byte order, with bounds checks and a failure
 * flag that sticks. Reads at a given offset leave the reader's state alone; sequential ones pass
 * through advance, which moves the offset or records the failure. Appends all end in
 * ByteWriter::bytes, which fills a growing vector or a fixed span.
 */
#include "core/Bytes.h"

#include <cstring>

namespace core {

// The end itself is a valid position. A refused seek changes neither the offset nor ok_.
bool ByteReader::seek(std::uint64_t offset) {
    if (offset > bytes_.size()) return false;
    offset_ = offset;
    return true;
}

// Does no bounds check; callers test fits first. The bytes 12 34 (hex) give 0x1234 in big-endian
// order and 0x3412 in little-endian.
std::uint64_t ByteReader::number(std::uint64_t offset, unsigned width) const {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) {
        const unsigned k = big_ ? i : width - 1 - i;  // most significant byte first
        v = v << 8 | bytes_[std::size_t(offset + k)];
    }
    return v;
}

std::optional<std::uint8_t> ByteReader::u8At(std::uint64_t offset) const {
    if (!fits(offset, 1)) return std::nullopt;
    return bytes_[std::size_t(offset)];
}

std::optional<std::uint16_t> ByteReader::u16At(std::uint64_t offset) const {
    if (!fits(offset, 2)) return std::nullopt;
    return std::uint16_t(number(offset, 2));
}

std::optional<std::uint32_t> ByteReader::u32At(std::uint64_t offset) const {
    if (!fits(offset, 4)) return std::nullopt;
    return std::uint32_t(number(offset, 4));
}

std::optional<std::uint64_t> ByteReader::uintAt(std::uint64_t offset, unsigned width) const {
    if (width < 1 || width > 8 || !fits(offset, width)) return std::nullopt;
    return number(offset, width);
}

std::optional<std::span<const std::uint8_t>> ByteReader::bytesAt(std::uint64_t offset,
                                                                 std::uint64_t n) const {
    if (!fits(offset, n)) return std::nullopt;
    return bytes_.subspan(std::size_t(offset), std::size_t(n));
}

template <class T> std::optional<T> ByteReader::advance(std::optional<T> field, std::uint64_t width) {
    if (!field) {
        // After one short read the sequential readers answer nothing, so a caller can read several
        // fields and check once at the end.
        ok_ = false;
        return std::nullopt;
    }
    offset_ += width;
    return field;
}

std::optional<std::uint8_t> ByteReader::u8() {
    return ok_ ? advance(u8At(offset_), 1) : std::nullopt;
}

std::optional<std::uint16_t> ByteReader::u16() {
    return ok_ ? advance(u16At(offset_), 2) : std::nullopt;
}

std::optional<std::uint32_t> ByteReader::u32() {
    return ok_ ? advance(u32At(offset_), 4) : std::nullopt;
}

std::optional<std::span<const std::uint8_t>> ByteReader::bytes(std::uint64_t n) {
    return ok_ ? advance(bytesAt(offset_, n), n) : std::nullopt;
}

void ByteWriter::encode(std::uint8_t* to, std::uint32_t v, unsigned width) const {
    for (unsigned i = 0; i < width; ++i) to[big_ ? width - 1 - i : i] = std::uint8_t(v >> (8 * i));
}

ByteWriter& ByteWriter::put(std::uint32_t v, unsigned width) {
    // Sets the limit for `width`: at most 4 bytes.
    std::uint8_t b[4];
    encode(b, v, width);
    return bytes(std::span<const std::uint8_t>(b, width));
}

ByteWriter& ByteWriter::bytes(std::span<const std::uint8_t> b) {
    if (!ok_) return *this;
    if (growing_) {
        growing_->insert(growing_->end(), b.begin(), b.end());
        return *this;
    }
    // Comparing with the room left avoids a sum that could overflow. A run that does not fit is
    // refused whole.
    if (b.size() > fixed_.size() - offset_) {
        ok_ = false;
        return *this;
    }
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!b.empty()) std::memcpy(fixed_.data() + offset_, b.data(), b.size());
    offset_ += b.size();
    return *this;
}

bool ByteWriter::putAt(std::uint64_t offset, std::uint32_t v, unsigned width) {
    const std::span<std::uint8_t> to = span();
    if (!ok_) return false;
    // The offset is tested first, so the subtraction after it cannot wrap.
    if (offset > to.size() || width > to.size() - offset) {
        ok_ = false;
        return false;
    }
    encode(to.data() + offset, v, width);
    return true;
}

}  // namespace core
