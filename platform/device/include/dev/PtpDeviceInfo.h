#pragma once
// The layout of the camera's DeviceInfo dataset (ISO 15740): fourteen fields in a fixed order,
// each a 16-bit or 32-bit number, a string (a count byte of UTF-16 units, then the units) or an
// array of 16-bit codes (a 32-bit count, then the codes). All little-endian. Every field after the
// first string moves with the counts before it, so a field is found by walking the ones before.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/Bytes.h"

namespace dev::ptp {

enum class DeviceInfoField : std::uint8_t {
    StandardVersion,
    VendorExtensionId,
    VendorExtensionVersion,
    VendorExtensionDescription,
    FunctionalMode,
    OperationsSupported,
    EventsSupported,
    DevicePropertiesSupported,
    CaptureFormats,
    ImageFormats,
    Manufacturer,
    Model,
    DeviceVersion,
    SerialNumber,
};

enum class FieldKind : std::uint8_t { U16, U32, String, Array16 };

inline constexpr std::size_t kDeviceInfoFieldCount = 14;
inline constexpr std::array<FieldKind, kDeviceInfoFieldCount> kDeviceInfoLayout{
    FieldKind::U16,     FieldKind::U32,     FieldKind::U16,     FieldKind::String,
    FieldKind::U16,     FieldKind::Array16, FieldKind::Array16, FieldKind::Array16,
    FieldKind::Array16, FieldKind::Array16, FieldKind::String,  FieldKind::String,
    FieldKind::String,  FieldKind::String,
};

// The bytes a field of this kind has before anything its count governs: the whole number, or the
// count of a string or an array.
constexpr std::uint64_t fixedPartSize(FieldKind kind) {
    return kind == FieldKind::U16 ? 2 : kind == FieldKind::String ? 1 : 4;
}

// Where one field lies in a dataset, as the layout and the counts before it place it.
struct DeviceInfoPlace {
    DeviceInfoField field;
    FieldKind kind;
    std::uint64_t offset;
    std::uint64_t units;  // the 16-bit units a string or an array counts; 0 for a number
};

// Walks the layout: visit(place) for each field in order whose fixed part lies in the bytes, until
// visit answers false or a field's fixed part does not. Every reader of the layout goes through
// here, so the fields are placed one way only.
template <class Visit> void walkDeviceInfo(std::span<const std::uint8_t> dataset, Visit&& visit) {
    const core::ByteReader in(dataset);
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < kDeviceInfoFieldCount; ++i) {
        const FieldKind kind = kDeviceInfoLayout[i];
        if (!in.bytesAt(offset, fixedPartSize(kind))) return;
        const std::uint64_t units = kind == FieldKind::String    ? *in.u8At(offset)
                                    : kind == FieldKind::Array16 ? *in.u32At(offset)
                                                                 : 0;
        if (!visit(DeviceInfoPlace{DeviceInfoField(i), kind, offset, units})) return;
        offset += fixedPartSize(kind) + 2 * units;
    }
}

// Where the field starts in the dataset. Its fixed part, and that of every field before it, must
// lie in the bytes; the strings and arrays before it need not be whole, since only their counts
// place what follows. None otherwise.
std::optional<std::uint64_t> deviceInfoFieldOffset(std::span<const std::uint8_t> dataset,
                                                   DeviceInfoField field);

}  // namespace dev::ptp
