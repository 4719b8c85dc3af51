/*
 * Finds a field by letting the shared layout walk run until it reaches that field; a walk cut
 * short leaves none.
 */
#include "dev/PtpDeviceInfo.h"

namespace dev::ptp {

std::optional<std::uint64_t> deviceInfoFieldOffset(std::span<const std::uint8_t> dataset,
                                                   DeviceInfoField field) {
    std::optional<std::uint64_t> found;
    walkDeviceInfo(dataset, [&](const DeviceInfoPlace& place) {
        if (place.field == field) found = place.offset;
        return !found;
    });
    return found;
}

}  // namespace dev::ptp
