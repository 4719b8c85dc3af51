// The camera operations of a firmware update, each one transaction (or a short series) on one
// camera.

#include "LibInternal.h"

#include "core/Bytes.h"
#include "dev/PtpCodes.h"
#include "dev/PtpContainer.h"
#include "dev/PtpDeviceInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

using zorlib::kContainerBufferSize;
// Builds the commands for the camera and turns their outcomes into library error codes. Reading
// operations go through readDataset, which strips the container header; operations without a data
// phase go through noData, and the two announcements of an upload through sendInfo. They test the
// index with indexValid, take a fresh transaction id from the instance and run one transaction
// with a zero-filled response buffer. TransFirmware joins them into an upload: one announcement,
// then the data in pieces in rising order. The last functions bypass the containers and send SCSI
// commands directly.
constexpr std::uint32_t kStorageId = 0x80000001;
constexpr std::uint32_t kChunkSize = 4096;
// The 12 byte container header and 53 bytes of dataset: 52 bytes of fixed fields and the count
// byte of an empty file name.
constexpr std::uint32_t kObjectInfoSize = 65;
constexpr std::uint32_t kSessionId = 1;
constexpr std::size_t kSplitSlack = 512;

namespace ptp = dev::ptp;
namespace op = dev::ptp::operation;
using ptp::ContainerType;

// The response code of a response container.
std::uint16_t responseCode(const std::uint8_t* response) { return get_swap_short(response + ptp::kCodeOffset); }
// Its first parameter, or a command container's.
std::uint32_t firstParameter(const std::uint8_t* container) { return get_swap_int(container + ptp::kPayloadOffset); }

// The one check of a camera index, whatever code each operation answers for a refusal: the index
// names a camera of the last search, and its reference list is there to be read.
bool indexValid(const ZorQiv* inst, std::int32_t cam) {
    // The sign is tested before the cast, so -1 is refused rather than read as a huge index. With
    // two cameras found, 0 and 1 pass and 2 does not.
    return inst && inst->deviceRefNums && cam >= 0 && std::uint32_t(cam) < inst->cameraCount;
}

// Reads the array unchecked, so indexValid must have accepted the index first.
std::int16_t refOf(const ZorQiv* inst, std::int32_t cam) { return inst->deviceRefNums[cam]; }

// The response is looked at only when the transport succeeded; otherwise the buffer may still hold
// its initial zeros. Such zeros would give code 0, which also maps to a general failure.
std::uint32_t outcome(std::uint32_t transport, const std::uint8_t* response) {
    if (transport != 0) return kZorQivGeneralFailure;
    return responseCode2errorCode(responseCode(response));
}

// A reading operation: the dataset after the data container's header into the caller's buffer.
// `present` receives the dataset bytes copied.
std::uint32_t readDataset(ZorQiv* inst, std::int32_t cam, std::uint16_t code, bool withListType, std::uint32_t listType, void* buffer,
                          std::uint32_t size, std::uint32_t allocFailure, std::uint32_t* present = nullptr) {
    // Cleared first, so that an early return reports no bytes.
    if (present) *present = 0;
    // No data phase brings more than the cap, so a larger buffer would only cost memory.
    const std::uint32_t receiveSize = std::min(size, zorlib::kMaxDataIn) + std::uint32_t(ptp::kHeaderSize);
    // The header needs room too: a caller's 600 bytes become a receive buffer of 612. The memory
    // is taken before the transaction id, so a failed allocation uses up no id.
    auto receive = zorlib::zeroed(receiveSize);
    if (!receive) return allocFailure;
    std::uint32_t id = ZorQivNewTransactionID(inst);
    std::uint8_t command[kContainerBufferSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    // Just the parameters are written here, as sendCommand_CommandSend fills in the header. The
    // length is 16 with the list type and 12 without.
    const std::uint32_t commandLength =
        withListType ? *ptp::writeParameters(command, {listType}) : ptp::containerLength(0);
    std::uint32_t copied = 0;
    std::uint32_t transport = zorlib::commandDataInResponse(refOf(inst, cam), command, code, commandLength, receive->data(), receiveSize,
                                                            response, id, &copied);
    if (transport != 0) return kZorQivGeneralFailure;
    std::uint32_t result = responseCode2errorCode(responseCode(response));
    // Whatever the response: the dataset bytes the camera really sent, cut to the caller's size.
    std::uint32_t containerLength = core::ByteReader(receive->data(), copied).u32At(ptp::kLengthOffset).value_or(0);
    constexpr auto kHeader = std::uint32_t(ptp::kHeaderSize);
    // Both lengths must exceed the header before it is subtracted, or the unsigned differences
    // would wrap. Fewer than four received bytes give a container length of 0 and copy nothing.
    if (containerLength > kHeader && copied > kHeader) {
        // The smallest of three limits counts: the caller's room, the length the container states
        // and the bytes received. With size 2048, a stated length of 500 and 400 received, this is
        // min(2048, 488, 388) = 388.
        std::uint32_t n = std::min({size, containerLength - kHeader, copied - kHeader});
        std::memcpy(buffer, receive->data() + ptp::kPayloadOffset, n);
        if (present) *present = n;
    }
    // This speaks of the response code alone; a caller that must know how much data arrived passes
    // present.
    return result;
}

// Sends a bare command and reads the response. The caller's out, if given, takes the first
// response parameter.
std::uint32_t noData(ZorQiv* inst, std::int32_t cam, std::uint16_t code, std::uint32_t* out) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint32_t id = ZorQivNewTransactionID(inst);
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t transport = sendCommand_CommandSend_12_Response(refOf(inst, cam), code, response, id);
    if (transport != 0) return kZorQivGeneralFailure;
    // Written whatever the response code says, but left alone when the transport fails. A response
    // that brings no parameter leaves the zeros of the buffer, so out becomes 0.
    if (out) *out = firstParameter(response);
    return outcome(0, response);
}

std::uint32_t sendInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t code, std::uint16_t format, std::uint32_t totalLength) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    // The storage id travels twice: as the command's one parameter here and as the first field of
    // the dataset below.
    const std::uint32_t commandLength = *ptp::writeParameters(command, {kStorageId});
    std::uint8_t info[kObjectInfoSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t id = ZorQivNewTransactionID(inst);
    ptp::writeHeader(info, {kObjectInfoSize, ContainerType::Data, code, id});
    // The ObjectInfo dataset as far as its file name: storage, format, protection status 0, size;
    // every other number 0 and an empty file name (count byte 0 at offset 64).
    core::ByteWriter dataset{std::span(info).subspan(ptp::kPayloadOffset)};
    // Behind the 12 byte header, the storage id fills bytes 12 to 15, the format 16 and 17, the
    // protection status 18 and 19, and the size 20 to 23.
    dataset.u32(kStorageId).u16(format).u16(0).u32(totalLength);
    std::uint32_t transport =
        sendCommand_CommandSend_DataSend_Response(refOf(inst, cam), command, code, commandLength, info, kObjectInfoSize, response, id);
    return outcome(transport, response);
}

}  // namespace

// The public functions have already checked the index through checkParameter; it is checked again
// here because this function can be called directly, and then a refusal is a general failure.
std::uint32_t sendCommand_GetDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, op::kGetDeviceInfo, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetStorageIDs(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, op::kGetStorageIDs, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetVersions(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, op::kGetVersions, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetDeviceStatus(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    // Unlike its neighbours, this operation answers a bad index with an invalid argument and a
    // failed allocation with out of memory.
    if (!indexValid(inst, cam)) return kZorQivInvalidArgument;
    return readDataset(inst, cam, op::kGetDeviceStatus, false, 0, buffer, size, kZorQivOutOfMemory);
}

std::uint32_t sendCommand_GetLanguageCode(ZorQiv* inst, std::int32_t cam, std::uint32_t listType, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    // The list type becomes the command's single parameter.
    return readDataset(inst, cam, op::kGetLanguageCode, true, listType, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_OpenSession(ZorQiv* inst, std::int32_t cam) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    const std::uint32_t commandLength = *ptp::writeParameters(command, {kSessionId});
    // PTP opens a session with transaction id 0, so no id is drawn from the instance. The counter
    // reset below belongs to the instance, not to this camera, so later transactions on its other
    // cameras restart from 1 as well.
    std::uint32_t transport = sendCommand_CommandSend_Response(refOf(inst, cam), command, op::kOpenSession, commandLength, response, 0);
    // Whatever the outcome, the first transaction of the session carries id 1.
    inst->transactionID = 0;
    return outcome(transport, response);
}

// Closing leaves the transaction counter as it is; opening a session is what resets it.
std::uint32_t sendCommand_CloseSession(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, op::kCloseSession, nullptr); }
std::uint32_t sendCommand_FirmwareCheck(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, op::kFirmwareCheck, nullptr); }
std::uint32_t sendCommand_UpdateInitiate(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, op::kUpdateInitiate, nullptr); }

std::uint32_t sendCommand_GetFirmwareUpdateMode(ZorQiv* inst, std::int32_t cam, std::uint32_t* mode) {
    // The mode comes back as a response parameter, so no data phase is needed.
    return noData(inst, cam, op::kGetFirmwareUpdateMode, mode);
}

std::uint32_t sendCommand_GetFirmwareStatus(ZorQiv* inst, std::int32_t cam, std::uint32_t* status) {
    return noData(inst, cam, op::kGetFirmwareStatus, status);
}

// Differs from sendCommand_SendFirmDataInfo in the operation code alone; TransFirmware picks one
// of the two.
std::uint32_t sendCommand_SendObjectInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t format, std::uint32_t totalLength) {
    return sendInfo(inst, cam, op::kSendObjectInfo, format, totalLength);
}

std::uint32_t sendCommand_SendFirmDataInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t format, std::uint32_t totalLength) {
    return sendInfo(inst, cam, op::kSendFirmDataInfo, format, totalLength);
}

std::uint32_t sendCommand_SendObjectSplit(ZorQiv* inst, std::int32_t cam, const void* chunk, std::uint32_t length, std::uint32_t offset) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    // A null chunk is accepted for a length of 0, and the copy below is then skipped.
    if (!chunk && length) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    // The order is offset, then length, which makes a command of 20 bytes.
    const std::uint32_t commandLength = *ptp::writeParameters(command, {offset, length});
    // The data container and room after it that no phase sends.
    auto container = zorlib::zeroed(std::size_t(length) + ptp::kHeaderSize + kSplitSlack);
    if (!container) return kZorQivGeneralFailure;
    std::uint8_t* c = container->data();
    std::uint32_t id = ZorQivNewTransactionID(inst);
    // Counts the header but not the slack: a chunk of 4096 bytes is sent as 4108.
    const std::uint32_t dataLength = length + std::uint32_t(ptp::kHeaderSize);
    ptp::writeHeader(*container, {dataLength, ContainerType::Data, op::kSendObjectSplit, id});
    if (length) std::memcpy(c + ptp::kPayloadOffset, chunk, length);
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t transport = sendCommand_CommandSend_DataSend_Response(refOf(inst, cam), command, op::kSendObjectSplit, commandLength,
                                                                        c, dataLength, response, id);
    return outcome(transport, response);
}

// ---- DeviceInfo fields

namespace {
// The library's names of the fields, in the dataset's order.
constexpr std::array<std::string_view, ptp::kDeviceInfoFieldCount> kDeviceInfoFieldNames{
    "Standard Version",     "Vendor ExtensionID", "Vendor Extension Version", "VendorExtension Descriptor",
    "FunctionalMode",       "Operation Supported", "Events Supported",        "Properties Supported",
    "Capture Format",       "Image Format",        "Manufacture",             "Model",
    "Device Version",       "Serial Number",
};
}  // namespace

// Finds a field by the library's name for it, which must match exactly, including case and spaces.
// The result points into the caller's dataset and is valid as long as that memory is; an unknown
// name or a field that cannot be located gives null.
const std::uint8_t* getDeviceInfoDatasetFieldPtr(const char* name, const void* dataset, std::uint32_t size) {
    if (!name || !dataset) return nullptr;
    const auto found = std::find(kDeviceInfoFieldNames.begin(), kDeviceInfoFieldNames.end(), std::string_view(name));
    if (found == kDeviceInfoFieldNames.end()) return nullptr;
    const auto* b = static_cast<const std::uint8_t*>(dataset);
    // The position in the name table is used as the field number, so the table must keep the order
    // of DeviceInfoField. "Model" is entry 11.
    const auto field = ptp::DeviceInfoField(found - kDeviceInfoFieldNames.begin());
    // Strings and arrays before a field vary in length, so its offset has to be worked out from
    // the data at hand.
    const auto offset = ptp::deviceInfoFieldOffset({b, size}, field);
    return offset ? b + *offset : nullptr;
}

std::uint32_t zorlib::readDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size, std::uint32_t* present) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, op::kGetDeviceInfo, false, 0, buffer, size, kZorQivGeneralFailure, present);
}

// The same test as in the sendCommand functions, answered with an invalid argument instead of
// their usual general failure.
std::uint32_t checkParameter(ZorQiv* inst, std::int32_t cam) {
    return indexValid(inst, cam) ? 0 : kZorQivInvalidArgument;
}

std::uint32_t GetModelName(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    if (!buffer || size < 1) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    auto dataset = zorlib::zeroed(2048);
    if (!dataset) return kZorQivOutOfMemory;
    std::uint32_t present = 0;
    std::uint32_t r = zorlib::readDeviceInfo(inst, cam, dataset->data(), 2048, &present);
    if (r != 0) return r;
    // The search is limited to the bytes received, so the zero filling after them is not taken for
    // fields.
    if (const std::uint8_t* model = getDeviceInfoDatasetFieldPtr("Model", dataset->data(), present)) {
        std::uint64_t at = std::uint64_t(model - dataset->data());
        // A PTP string is a count byte followed by two bytes per character, and it is copied in
        // that raw form. A count of 5 makes 11 bytes, of which a caller with room for 8 gets the
        // first 8. The last limit keeps the copy inside the received data.
        std::uint64_t n = std::min<std::uint64_t>({std::uint64_t(size), 1 + 2 * std::uint64_t(*model), present - at});
        std::memcpy(buffer, model, n);
    }
    return r;
}

// Copies the raw array of supported operations: a four byte count, then two bytes per code, cut to
// the caller's size.
std::uint32_t GetSupportCommand(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    if (!buffer || size < 1) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    // Read enough to find the array, then read again exactly as far as it reaches.
    constexpr std::uint32_t kFirstRead = 600;
    constexpr std::uint64_t kMaxDataset = 1u << 20;
    std::uint8_t first[kFirstRead] = {};
    std::uint32_t present = 0;
    std::uint32_t r = zorlib::readDeviceInfo(inst, cam, first, kFirstRead, &present);
    if (r != 0) return r;
    const auto a = ptp::deviceInfoFieldOffset({first, present}, ptp::DeviceInfoField::OperationsSupported);
    if (!a) return kZorQivGeneralFailure;
    // The end of the array, counted from the start of the dataset: at offset 30 with 40 codes it
    // is 30 + 4 + 80 = 114. The sum is 64 bits wide, so a huge count from the camera cannot wrap
    // to a small end.
    const std::uint64_t e = *a + 4 + 2 * std::uint64_t(get_swap_int(first + *a));
    // Refused before the count decides how much memory is requested.
    if (e > kMaxDataset) return kZorQivGeneralFailure;
    auto whole = zorlib::zeroed(std::size_t(e));
    if (!whole) return kZorQivOutOfMemory;
    r = zorlib::readDeviceInfo(inst, cam, whole->data(), std::uint32_t(e), &present);
    if (r != 0) return r;
    // The camera's count must not run past the data it really sent.
    if (present < e) return kZorQivGeneralFailure;
    std::memcpy(buffer, whole->data() + *a, std::size_t(std::min<std::uint64_t>(std::uint64_t(size), e - *a)));
    return r;
}

std::uint32_t TransFirmware(ZorQiv* inst, std::int32_t cam, std::uint16_t format, const void* data, std::int32_t length,
                            ZorProgressCallback callback, const core::Array* supportedOperations) {
    // The length is signed and positive from here on, so the unsigned offsets below cannot
    // overflow.
    if (!data || length < 1) return kZorQivInvalidArgument;
    bool firmDataInfo = false;
    // Without a list, or when the list lacks the code, the upload is announced with
    // SendObjectInfo.
    if (supportedOperations) {
        for (const core::Value& v : *supportedOperations) {
            // Entries that are not numbers are skipped, not treated as errors.
            if (!v.isNumber()) continue;
            auto n = v.toInteger();
            if (n && std::int32_t(*n) == op::kSendFirmDataInfo) {
                firmDataInfo = true;
                break;
            }
        }
    }
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    const auto total = std::uint32_t(length);
    std::uint32_t r = firmDataInfo ? sendCommand_SendFirmDataInfo(inst, cam, format, total)
                                   : sendCommand_SendObjectInfo(inst, cam, format, total);
    if (r != 0) return r;
    // The first report, with 0 bytes done, comes once the camera has accepted the announcement.
    if (callback) callback(total, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t offset = 0; offset < total;) {
        // For 10000 bytes the pieces are 4096, 4096 and 1808, at offsets 0, 4096 and 8192; the
        // callback then reports 4096, 8192 and 10000.
        std::uint32_t chunk = std::min(total - offset, kChunkSize);
        r = sendCommand_SendObjectSplit(inst, cam, bytes + offset, chunk, offset);
        // The first refused piece ends the upload, and its bytes are not reported as done.
        if (r != 0) return r;
        offset += chunk;
        if (callback) callback(total, offset);
    }
    return 0;
}

void unmountDevice(ZorQiv* inst, std::int32_t cam) {
    if (!indexValid(inst, cam)) return;
    (void)EjectMOMedia(refOf(inst, cam));
}

std::uint32_t ZorQivStorageChangePID(ZorQiv* inst, std::int32_t cam, std::uint32_t mode) {
    if (!indexValid(inst, cam)) return 1;
    // The medium is ejected before the command goes out. The result of that is dropped, so a
    // failed eject does not stop the change.
    unmountDevice(inst, cam);
    std::uint8_t cdb[12] = {};
    cdb[0] = 0xDF;
    // Written in the writer's default byte order, unlike the transfer length that the transport
    // puts at the same place in big-endian order.
    core::ByteWriter(cdb).u32At(6, mode);
    return ZorExecuteSCSICommand(refOf(inst, cam), 0x80, cdb, sizeof cdb, nullptr, 0, nullptr, 0) == 0 ? 0 : 1;
}

// 36 bytes is the length of standard SCSI INQUIRY data.
std::uint32_t sendCommand_Inquiry(ZorQiv* inst, std::int32_t cam, void* buffer) { return sendCommand_Inquiry2(inst, cam, buffer, 36); }

std::uint32_t sendCommand_Inquiry2(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    // This function has result values of its own: 4 for a bad index, 1 for a bad buffer or a
    // failed command.
    if (!indexValid(inst, cam)) return 4;
    if (!buffer || size < 1) return 1;
    // The allocation length is one byte: ask for no more than it can say.
    const std::uint8_t n = std::uint8_t(std::min(size, 255));
    // Opcode 0x12 is INQUIRY and byte 4 its allocation length. The transfer below uses the same n,
    // so a caller's size of 300 asks for and moves at most 255 bytes.
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, n, 0};
    std::uint8_t sense[18] = {};
    return ZorExecuteSCSICommand(refOf(inst, cam), 0x80, cdb, sizeof cdb, buffer, n, sense, sizeof sense) == 0 ? 0 : 1;
}
