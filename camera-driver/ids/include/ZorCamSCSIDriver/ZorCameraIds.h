#pragma once
// The USB ids of the supported cameras, from the build settings.

#include <array>
#include <cstdint>

namespace zorcam {

inline constexpr std::uint16_t kVendorId = ZORDC_CAMERA_VENDOR_ID;
inline constexpr std::uint16_t kUpdaterProductId = ZORDC_CAMERA_UPDATER_PRODUCT_ID;
inline constexpr std::array<std::uint16_t, 11> kProductIds{ZORDC_CAMERA_PRODUCT_IDS};

constexpr bool isSupportedProduct(std::uint32_t productId) {
    for (auto p : kProductIds)
        if (p == productId) return true;
    return false;
}

}  // namespace zorcam
