#pragma once
// The link between the camera helper service and its client on the session bus.
//
// The helper owns two names: its bundle identifier and the identifier followed by
// ".ClientInterface". Its root object sits at "/" and answers the interface
// "<bundle identifier>.VskClient", one method per request, named after the request's selector
// with the keywords capitalised and joined and the token keyword dropped
// (deviceInfoWithCameraNo:requestSize:token: -> DeviceInfoWithCameraNoRequestSize); the token is
// always the last argument. Every answer but UnmountDeviceWithCameraNo's is the helper result as a
// dictionary (see VskClientResult) whose "code" travels as "i". The firmware image travels as a file descriptor of a sealed
// memory file. During a transfer the helper calls "DoProgressWithCurrentValueMaxValue" (uu -> i)
// of the interface "<bundle identifier>.VskProgress" at "/" on the name the client passed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsk {

// Request names and their argument signatures, token included. Answers are "a{sv}" except where
// noted.
struct Request {
    const char* selector;
    const char* method;
    const char* inSignature;
    const char* outSignature;
};

inline constexpr Request kRequests[] = {
    {"cameraCountWithPidArray:token:", "CameraCountWithPidArray", "ays", "a{sv}"},
    {"deviceInfoWithCameraNo:requestSize:token:", "DeviceInfoWithCameraNoRequestSize", "iis", "a{sv}"},
    {"openSessionWithCameraNo:token:", "OpenSessionWithCameraNo", "is", "a{sv}"},
    {"closeSessionWithCameraNo:closeMode:token:", "CloseSessionWithCameraNoCloseMode", "iis", "a{sv}"},
    {"modelNameWithCameraNo:requestSize:token:", "ModelNameWithCameraNoRequestSize", "iis", "a{sv}"},
    {"storageIDsWithCameraNo:requestSize:token:", "StorageIDsWithCameraNoRequestSize", "iis", "a{sv}"},
    {"firmwareUpdateModeWithCameraNo:token:", "FirmwareUpdateModeWithCameraNo", "is", "a{sv}"},
    {"versionsWithCameraNo:requestSize:token:", "VersionsWithCameraNoRequestSize", "iis", "a{sv}"},
    {"languageCodeWithCameraNo:type:requestSize:token:", "LanguageCodeWithCameraNoTypeRequestSize", "iiis", "a{sv}"},
    {"transFirmwareWithCameraNo:type:firmware:progressConnectionName:supportedOperationsArray:token:",
     "TransFirmwareWithCameraNoTypeFirmwareProgressConnectionNameSupportedOperationsArray", "iihsavs", "a{sv}"},
    {"firmwareCheckWithCameraNo:token:", "FirmwareCheckWithCameraNo", "is", "a{sv}"},
    {"firmwareStatusWithCameraNo:token:", "FirmwareStatusWithCameraNo", "is", "a{sv}"},
    {"updateInitiateWithCameraNo:token:", "UpdateInitiateWithCameraNo", "is", "a{sv}"},
    {"supportCommandWithCameraNo:requestSize:token:", "SupportCommandWithCameraNoRequestSize", "iis", "a{sv}"},
    {"deviceStatusWithCameraNo:requestSize:token:", "DeviceStatusWithCameraNoRequestSize", "iis", "a{sv}"},
    {"unmountDeviceWithCameraNo:token:", "UnmountDeviceWithCameraNo", "is", ""},
    {"inquiryWithCameraNo:token:", "InquiryWithCameraNo", "is", "a{sv}"},
    {"inquiryWithCameraNo:requestSize:token:", "InquiryWithCameraNoRequestSize", "iis", "a{sv}"},
    {"storageChangePIDWithCameraNo:connectionMode:token:", "StorageChangePIDWithCameraNoConnectionMode", "ius", "a{sv}"},
};

// The request whose selector or method name is given, or null.
const Request* findRequest(std::string_view selectorOrMethod);

inline constexpr const char kObjectPath[] = "/";
inline constexpr const char kClientInterfaceSuffix[] = ".ClientInterface";
inline constexpr const char kTransferProgressSuffix[] = ".TransferProgress";
inline constexpr const char kProgressMethod[] = "DoProgressWithCurrentValueMaxValue";

std::string clientInterfaceName(const std::string& bundleIdentifier);  // the bus name of requests
std::string clientInterface(const std::string& bundleIdentifier);      // "<id>.VskClient"
std::string progressInterface(const std::string& bundleIdentifier);    // "<id>.VskProgress"
// The token every request carries: the bundle identifier followed directly by the suffix.
std::string requestToken(const std::string& bundleIdentifier, const std::string& suffix);

// Longest answer buffer a client may ask for; larger requests are refused as invalid.
inline constexpr int kMaximumRequestSize = 1 << 20;

// Most product ids a camera-count request may list (a build knows eleven); a longer list is
// refused as invalid before any of it is read.
inline constexpr std::uint32_t kMaximumProductIds = 1024;
// The size of a product-id list of n ids on the wire: a 32-bit count, then the ids.
inline constexpr std::uint64_t pidArrayBytes(std::uint64_t n) { return 4 + 4 * n; }

}  // namespace vsk
