#pragma once
// The codes of the camera's still-image protocol (PTP, ISO 15740) that the camera library and the
// updater send or read: the operations of a firmware update, the standard ones (0x1xxx) and the
// camera maker's own (0x9xxx), and the responses they tell apart. The library carries them in
// vendor SCSI command blocks, the updater's image-capture side in USB bulk containers.

#include <cstdint>

namespace dev::ptp {

namespace operation {
inline constexpr std::uint16_t kGetDeviceInfo = 0x1001;
inline constexpr std::uint16_t kOpenSession = 0x1002;
inline constexpr std::uint16_t kCloseSession = 0x1003;
inline constexpr std::uint16_t kGetStorageIDs = 0x1004;
inline constexpr std::uint16_t kSendObjectInfo = 0x100C;
// Switches the camera's USB connection to the vendor mode in which the helper service reaches it.
inline constexpr std::uint16_t kChangeConnection = 0x902F;
inline constexpr std::uint16_t kGetDeviceStatus = 0x9111;
inline constexpr std::uint16_t kSendObjectSplit = 0x9119;
inline constexpr std::uint16_t kGetFirmwareUpdateMode = 0x911C;
inline constexpr std::uint16_t kGetVersions = 0x9120;
inline constexpr std::uint16_t kFirmwareCheck = 0x9121;
inline constexpr std::uint16_t kGetFirmwareStatus = 0x9122;
inline constexpr std::uint16_t kUpdateInitiate = 0x9123;
inline constexpr std::uint16_t kGetLanguageCode = 0x9124;
inline constexpr std::uint16_t kSendFirmDataInfo = 0x9125;
}  // namespace operation

namespace response {
inline constexpr std::uint16_t kOK = 0x2001;
inline constexpr std::uint16_t kGeneralError = 0x2002;
inline constexpr std::uint16_t kDeviceBusy = 0x2019;
inline constexpr std::uint16_t kSessionAlreadyOpen = 0x201E;
// The standard's response codes run from kOK to this one.
inline constexpr std::uint16_t kLastStandard = 0x2020;
}  // namespace response

}  // namespace dev::ptp
