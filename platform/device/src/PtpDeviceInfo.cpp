#include "dev/PtpDeviceInfo.h"

#include "core/Bytes.h"

namespace dev::ptp {

std::optional<std::uint64_t> deviceInfoFieldOffset(std::span<const std::uint8_t> dataset,
                                                   DeviceInfoField field) {
    const core::ByteReader in(dataset);
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < kDeviceInfoFieldCount; ++i) {
        const FieldKind kind = kDeviceInfoLayout[i];
        if (!in.bytesAt(offset, fixedPartSize(kind))) return std::nullopt;
        if (i == std::size_t(field)) return offset;
        // The 16-bit units a string or an array counts.
        const std::uint64_t units = kind == FieldKind::String    ? *in.u8At(offset)
                                    : kind == FieldKind::Array16 ? *in.u32At(offset)
                                                                 : 0;
        offset += fixedPartSize(kind) + 2 * units;
    }
    return std::nullopt;
}

}  // namespace dev::ptp
