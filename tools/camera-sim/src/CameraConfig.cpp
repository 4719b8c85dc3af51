/*
 * Serializes a camera description into the byte datasets that the simulated operations return.
 * Fields are appended in order to one growing vector, little-endian and without padding, so the
 * order of the calls is itself the wire format. The helpers in the unnamed namespace encode
 * numbers, strings and arrays for both builders.
 */
#include "camsim/CameraConfig.h"

#include <algorithm>

namespace camsim {

namespace {
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
// PTP string: count byte of UTF-16 code units with the terminating null, then the units.
void putString(std::vector<std::uint8_t>& b, const std::string& s) {
    if (s.empty()) {
        b.push_back(0);
        return;
    }
    // The count byte includes the null, so 254 characters give the largest count, 255; longer text
    // is cut. "ZD" is written as count 3, two units and a null unit.
    std::size_t n = s.size() > 254 ? 254 : s.size();
    b.push_back(std::uint8_t(n + 1));
    // The cast to an unsigned byte comes first, so a char above 0x7F does not sign-extend into the
    // high half of the unit.
    for (std::size_t i = 0; i < n; ++i) put16(b, std::uint8_t(s[i]));
    put16(b, 0);
}
void putArray16(std::vector<std::uint8_t>& b, const std::vector<std::uint16_t>& a) {
    put32(b, std::uint32_t(a.size()));
    for (auto v : a) put16(b, v);
}
}  // namespace

std::vector<std::uint16_t> CameraConfig::defaultOperations(bool withFirmDataInfo) {
    std::vector<std::uint16_t> ops{0x1001, 0x1002, 0x1003, 0x1004, 0x100C, 0x9111, 0x9119,
                                   0x911C, 0x9120, 0x9121, 0x9122, 0x9123, 0x9124};
    if (withFirmDataInfo) ops.push_back(0x9125);
    return ops;
}

std::vector<std::uint8_t> buildDeviceInfo(const CameraConfig& c) {
    // An override replaces the whole dataset byte for byte; the other fields are then ignored.
    if (c.deviceInfoOverride) return *c.deviceInfoOverride;
    std::vector<std::uint8_t> b;
    put16(b, c.standardVersion);
    put32(b, c.vendorExtensionId);
    put16(b, c.vendorExtensionVersion);
    putString(b, c.vendorExtensionDescriptor);
    put16(b, c.functionalMode);
    putArray16(b, c.operations);
    putArray16(b, c.events);
    putArray16(b, c.properties);
    putArray16(b, c.captureFormats);
    putArray16(b, c.imageFormats);
    putString(b, c.manufacturer);
    putString(b, c.model);
    putString(b, c.deviceVersion);
    putString(b, c.serialNumber);
    return b;
}

std::vector<std::uint8_t> buildVersions(const std::vector<std::string>& productIds) {
    std::vector<std::uint8_t> b;
    put32(b, std::uint32_t(productIds.size()));
    for (const auto& id : productIds) {
        // Unlike a dataset string, an empty identifier still carries its NUL unit.
        const std::size_t n = std::min<std::size_t>(id.size(), 254);
        b.push_back(std::uint8_t(n + 1));
        for (std::size_t i = 0; i < n; ++i) put16(b, std::uint8_t(id[i]));
        put16(b, 0);
    }
    return b;
}

}  // namespace camsim
