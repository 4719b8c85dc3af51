#pragma once
// core::ByteReader and core::ByteWriter: numbers in byte buffers, little-endian unless the reader
// or writer is made for big-endian ones. The camera's containers and datasets, the skin data file
// and the simulated devices' socket messages are little-endian; the camera's command blocks, its
// UTF-16 product identifiers and the binary property list are big-endian. The bytes come from
// outside, so the reader checks every field against the bytes really present (in 64-bit
// arithmetic, so no count or offset can wrap) and answers nothing instead of reading past the end;
// the writer likewise writes nothing of a field that does not fit the buffer it was given. Both
// fail for good at the first field of the sequence that does not fit, so a message read or written
// field after field needs one check at its end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace core {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::endian order = std::endian::little)
        : bytes_(bytes), big_(order == std::endian::big) {}
    // A null pointer reads as no bytes at all.
    ByteReader(const void* data, std::size_t size, std::endian order = std::endian::little)
        : bytes_(static_cast<const std::uint8_t*>(data), data ? size : 0), big_(order == std::endian::big) {}

    std::size_t size() const { return bytes_.size(); }
    std::uint64_t offset() const { return offset_; }
    std::uint64_t remaining() const { return bytes_.size() - offset_; }

    // Moves the cursor to an offset from the start; false, and the cursor stays, when that lies
    // beyond the end (the end itself is a place).
    bool seek(std::uint64_t offset);

    // The field at the cursor, which then moves past it; nothing, and the cursor stays, when fewer
    // bytes remain than the field needs. Such a field marks the reader failed, and a failed
    // reader answers nothing more here (a field after the one missing would be read from the
    // wrong place); a seek does not mend it.
    std::optional<std::uint8_t> u8();
    std::optional<std::uint16_t> u16();
    std::optional<std::uint32_t> u32();
    std::optional<std::span<const std::uint8_t>> bytes(std::uint64_t n);
    // False once a field at the cursor did not fit.
    bool ok() const { return ok_; }

    // The field at an offset from the start; the cursor does not move.
    std::optional<std::uint8_t> u8At(std::uint64_t offset) const;
    std::optional<std::uint16_t> u16At(std::uint64_t offset) const;
    std::optional<std::uint32_t> u32At(std::uint64_t offset) const;
    // An unsigned number of any width from 1 to 8 bytes; nothing for another width too.
    std::optional<std::uint64_t> uintAt(std::uint64_t offset, unsigned width) const;
    std::optional<std::span<const std::uint8_t>> bytesAt(std::uint64_t offset,
                                                         std::uint64_t n) const;

private:
    bool fits(std::uint64_t offset, std::uint64_t n) const {
        return offset <= bytes_.size() && n <= bytes_.size() - offset;
    }
    std::uint64_t number(std::uint64_t offset, unsigned width) const;
    // The field at the cursor, the cursor moved past it; nothing, and the reader failed, when it
    // does not fit.
    template <class T> std::optional<T> advance(std::optional<T> field, std::uint64_t width);

    std::span<const std::uint8_t> bytes_;
    std::uint64_t offset_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

// Writes into a buffer of fixed size from its start, or onto the end of a growing one. A field
// that does not fit a fixed buffer is not written at all and marks the writer failed; a failed
// writer writes nothing more, so no later field lands where the one that failed belonged.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> fixed, std::endian order = std::endian::little)
        : fixed_(fixed), big_(order == std::endian::big) {}
    // A null pointer is a buffer of no bytes.
    ByteWriter(void* data, std::size_t size, std::endian order = std::endian::little)
        : fixed_(static_cast<std::uint8_t*>(data), data ? size : 0), big_(order == std::endian::big) {}
    // Every field goes onto the end of `out`.
    static ByteWriter appendingTo(std::vector<std::uint8_t>& out, std::endian order = std::endian::little) {
        ByteWriter w;
        w.growing_ = &out;
        w.big_ = order == std::endian::big;
        return w;
    }

    ByteWriter& u8(std::uint8_t v) { return put(v, 1); }
    ByteWriter& u16(std::uint16_t v) { return put(v, 2); }
    ByteWriter& u32(std::uint32_t v) { return put(v, 4); }
    ByteWriter& bytes(std::span<const std::uint8_t> b);

    // A field at an offset from the start, over bytes already there (of a growing buffer: bytes
    // already written); the cursor does not move. False, and nothing written, when it does not fit
    // or the writer failed before.
    bool u16At(std::uint64_t offset, std::uint16_t v) { return putAt(offset, v, 2); }
    bool u32At(std::uint64_t offset, std::uint32_t v) { return putAt(offset, v, 4); }

    // False once a field did not fit.
    bool ok() const { return ok_; }
    // Bytes written so far by the sequential calls (of a growing buffer: its whole size).
    std::uint64_t offset() const { return growing_ ? growing_->size() : offset_; }

private:
    ByteWriter() = default;
    ByteWriter& put(std::uint32_t v, unsigned width);
    bool putAt(std::uint64_t offset, std::uint32_t v, unsigned width);
    void encode(std::uint8_t* to, std::uint32_t v, unsigned width) const;
    std::span<std::uint8_t> span() const {
        return growing_ ? std::span<std::uint8_t>(*growing_) : fixed_;
    }

    std::vector<std::uint8_t>* growing_ = nullptr;
    std::span<std::uint8_t> fixed_;
    std::uint64_t offset_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

}  // namespace core
