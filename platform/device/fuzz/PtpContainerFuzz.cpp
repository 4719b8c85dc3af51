// Any bytes as what a camera sends: a container from its bulk pipe, or a DeviceInfo dataset.
// Nothing may be read outside them, and a container that unpacks packs back to its own bytes.
#include "dev/PtpContainer.h"
#include "dev/PtpDeviceInfo.h"

#include <algorithm>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto c = dev::ptp::unpack(bytes)) {
        const auto again = dev::ptp::pack(*c);
        if (again.size() > size || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
    }
    for (std::size_t f = 0; f < dev::ptp::kDeviceInfoFieldCount; ++f) {
        auto at = dev::ptp::deviceInfoFieldOffset(bytes, dev::ptp::DeviceInfoField(f));
        if (at && *at >= size) std::abort();
    }
    return 0;
}
