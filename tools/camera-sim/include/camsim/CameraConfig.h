#pragma once
// What a simulated camera is: its USB ids, the datasets it answers, and the scripted behaviour
// of its firmware installation and mode switch.

#include "ZorCamSCSIDriver/ZorCameraIds.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct StatusStep {
    std::uint16_t response = 0x2001;
    std::uint32_t status = 0;  // response parameter 1
};

struct CameraConfig {
    // A supported camera of the build's ids unless a test says otherwise.
    std::uint16_t vendorId = zorcam::kVendorId;
    std::uint16_t productId = zorcam::kProductIds[0];
    std::uint16_t updaterProductId = zorcam::kUpdaterProductId;

    // DeviceInfo
    std::uint16_t standardVersion = 100;
    std::uint32_t vendorExtensionId = 0x0000000A;
    std::uint16_t vendorExtensionVersion = 100;
    std::string vendorExtensionDescriptor = "zor.dc: 1.0";
    std::uint16_t functionalMode = 0;
    std::vector<std::uint16_t> operations;  // filled by defaultOperations()
    std::vector<std::uint16_t> events{0x4002, 0x4004};
    std::vector<std::uint16_t> properties{0x5001};
    std::vector<std::uint16_t> captureFormats{};
    std::vector<std::uint16_t> imageFormats{0x3801};
    std::string manufacturer = "Zor DC";
    std::string model = "ZD-100";
    std::string deviceVersion = "1.00";
    std::string serialNumber = "000012345678";
    // Replaces the generated DeviceInfo dataset (for malformed datasets).
    std::optional<std::vector<std::uint8_t>> deviceInfoOverride;

    // The product identifier of each device, in the order the versions dataset lists them. The
    // camera spells everything the updater needs into it: maker code (0-2), hardware kind (3: "E"
    // body, "L" lens, "F" flash), model code (4-7), hard code (0-15), firmware version (17-24,
    // whose last four characters are the full version: public 21-22, private 23-24) and, from 26
    // on, the serial number.
    std::vector<std::string> deviceProductIds{"ZORE0100_SIMBODY_00000100_1234",
                                              "ZORL0456_SIMLENS_00000110_5678",
                                              "ZORF0789_SIMFLSH_00000101_9012"};
    std::map<std::uint32_t, std::vector<std::uint32_t>> languageLists{
        {0, {0x656E, 0x6A61}}, {1, {0x656E, 0x6A61, 0x6672, 0x6465}}, {2, {}}};
    std::vector<std::uint32_t> storageIds{0x00010001};
    std::vector<std::uint8_t> deviceStatus{4, 0, 0, 0, 1, 0, 2, 0};
    std::uint32_t firmwareUpdateMode = 0;
    // Answers of successive GetFirmwareStatus polls; the last one repeats. The camera checks the
    // data for one poll (1), then accepts it (2).
    std::vector<StatusStep> firmwareStatus{{0x2001, 1}, {0x2001, 2}};

    // Mode switch: the value that makes the camera come back in updater mode, the one that makes it
    // come back as a still-image (PTP) device, and how many searches miss it while it re-attaches.
    std::uint32_t updaterMode = 0x0102;
    std::uint32_t ptpMode = 0x0001;
    int searchesWhileDetached = 1;

    bool volumeMounted = true;
    std::string diskName = "zsim0";
    std::string inquiryVendor = "ZORDC";
    std::string inquiryProduct = "SIM CAMERA";
    std::string inquiryRevision = "0100";

    // Time every SCSI command takes, for benchmarks; zero in tests.
    std::chrono::nanoseconds commandLatency{0};

    static std::vector<std::uint16_t> defaultOperations(bool withFirmDataInfo = true);
    CameraConfig() : operations(defaultOperations()) {}
};

// The DeviceInfo dataset of a configuration, little-endian as on the wire.
std::vector<std::uint8_t> buildDeviceInfo(const CameraConfig& config);
// The versions dataset: a u32 count, then per device one byte n, the UTF-16 units that follow
// including the terminating NUL, and the n units of its product identifier. Identifiers are ASCII;
// one longer than 254 characters is cut there, since n must fit a byte.
std::vector<std::uint8_t> buildVersions(const std::vector<std::string>& productIds);

}  // namespace camsim
