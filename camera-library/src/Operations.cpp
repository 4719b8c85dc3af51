// The camera operations of a firmware update, each one transaction (or a short series) on one
// camera.

#include "LibInternal.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kContainerBufferSize = 1036;
constexpr std::uint32_t kStorageId = 0x80000001;
constexpr std::uint32_t kChunkSize = 4096;
constexpr std::uint32_t kObjectInfoSize = 65;

void putLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void putLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

bool indexValid(const ZorQiv* inst, std::int32_t cam) {
    return inst && inst->deviceRefNums && cam >= 0 && std::uint32_t(cam) < inst->cameraCount;
}

std::int16_t refOf(const ZorQiv* inst, std::int32_t cam) { return inst->deviceRefNums[cam]; }

std::uint32_t outcome(std::uint32_t transport, const std::uint8_t* response) {
    if (transport != 0) return kZorQivGeneralFailure;
    return responseCode2errorCode(get_swap_short(response + 6));
}

// A reading operation: the dataset from offset 12 of the data container into the caller's buffer.
// `present` receives the dataset bytes copied.
std::uint32_t readDataset(ZorQiv* inst, std::int32_t cam, std::uint16_t code, bool withListType, std::uint32_t listType, void* buffer,
                          std::uint32_t size, std::uint32_t allocFailure, std::uint32_t* present = nullptr) {
    if (present) *present = 0;
    // No data phase brings more than the cap, so a larger buffer would only cost memory.
    const std::uint32_t receiveSize = std::min(size, zorlib::kMaxDataIn) + 12;
    auto receive = zorlib::zeroed(receiveSize);
    if (!receive) return allocFailure;
    std::uint32_t id = ZorQivNewTransactionID(inst);
    std::uint8_t command[kContainerBufferSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t commandLength = 12;
    if (withListType) {
        putLE32(command + 12, listType);
        commandLength = 16;
    }
    std::uint32_t copied = 0;
    std::uint32_t transport = zorlib::commandDataInResponse(refOf(inst, cam), command, code, commandLength, receive->data(), receiveSize,
                                                            response, id, &copied);
    if (transport != 0) return kZorQivGeneralFailure;
    std::uint32_t result = responseCode2errorCode(get_swap_short(response + 6));
    // Whatever the response: the dataset bytes the camera really sent, cut to the caller's size.
    std::uint32_t containerLength = copied >= 4 ? get_swap_int(receive->data()) : 0;
    if (containerLength > 12 && copied > 12) {
        std::uint32_t n = std::min({size, containerLength - 12, copied - 12});
        std::memcpy(buffer, receive->data() + 12, n);
        if (present) *present = n;
    }
    return result;
}

std::uint32_t noData(ZorQiv* inst, std::int32_t cam, std::uint16_t code, std::uint32_t* out) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint32_t id = ZorQivNewTransactionID(inst);
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t transport = sendCommand_CommandSend_12_Response(refOf(inst, cam), code, response, id);
    if (transport != 0) return kZorQivGeneralFailure;
    if (out) *out = get_swap_int(response + 12);
    return outcome(0, response);
}

std::uint32_t sendInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t code, std::uint16_t format, std::uint32_t totalLength) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    putLE32(command + 12, kStorageId);
    std::uint8_t info[kObjectInfoSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t id = ZorQivNewTransactionID(inst);
    putLE32(info, kObjectInfoSize);
    putLE16(info + 4, 2);
    putLE16(info + 6, code);
    putLE32(info + 8, id);
    putLE32(info + 12, kStorageId);
    putLE16(info + 16, format);
    putLE16(info + 18, 0);
    putLE32(info + 20, totalLength);
    info[64] = 0;  // empty file name
    std::uint32_t transport =
        sendCommand_CommandSend_DataSend_Response(refOf(inst, cam), command, code, 16, info, kObjectInfoSize, response, id);
    return outcome(transport, response);
}

}  // namespace

std::uint32_t sendCommand_GetDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, 0x1001, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetStorageIDs(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, 0x1004, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetVersions(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, 0x9120, false, 0, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_GetDeviceStatus(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivInvalidArgument;
    return readDataset(inst, cam, 0x9111, false, 0, buffer, size, kZorQivOutOfMemory);
}

std::uint32_t sendCommand_GetLanguageCode(ZorQiv* inst, std::int32_t cam, std::uint32_t listType, void* buffer, std::uint32_t size) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, 0x9124, true, listType, buffer, size, kZorQivGeneralFailure);
}

std::uint32_t sendCommand_OpenSession(ZorQiv* inst, std::int32_t cam) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    std::uint8_t response[kContainerBufferSize] = {};
    putLE32(command + 12, 1);  // session id
    std::uint32_t transport = sendCommand_CommandSend_Response(refOf(inst, cam), command, 0x1002, 16, response, 0);
    // Whatever the outcome, the first transaction of the session carries id 1.
    inst->transactionID = 0;
    return outcome(transport, response);
}

std::uint32_t sendCommand_CloseSession(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, 0x1003, nullptr); }
std::uint32_t sendCommand_FirmwareCheck(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, 0x9121, nullptr); }
std::uint32_t sendCommand_UpdateInitiate(ZorQiv* inst, std::int32_t cam) { return noData(inst, cam, 0x9123, nullptr); }

std::uint32_t sendCommand_GetFirmwareUpdateMode(ZorQiv* inst, std::int32_t cam, std::uint32_t* mode) {
    return noData(inst, cam, 0x911C, mode);
}

std::uint32_t sendCommand_GetFirmwareStatus(ZorQiv* inst, std::int32_t cam, std::uint32_t* status) {
    return noData(inst, cam, 0x9122, status);
}

std::uint32_t sendCommand_SendObjectInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t format, std::uint32_t totalLength) {
    return sendInfo(inst, cam, 0x100C, format, totalLength);
}

std::uint32_t sendCommand_SendFirmDataInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t format, std::uint32_t totalLength) {
    return sendInfo(inst, cam, 0x9125, format, totalLength);
}

std::uint32_t sendCommand_SendObjectSplit(ZorQiv* inst, std::int32_t cam, const void* chunk, std::uint32_t length, std::uint32_t offset) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    if (!chunk && length) return kZorQivGeneralFailure;
    std::uint8_t command[kContainerBufferSize] = {};
    putLE32(command + 12, offset);
    putLE32(command + 16, length);
    auto container = zorlib::zeroed(std::size_t(length) + 524);
    if (!container) return kZorQivGeneralFailure;
    std::uint8_t* c = container->data();
    std::uint32_t id = ZorQivNewTransactionID(inst);
    putLE32(c, length + 12);
    putLE16(c + 4, 2);
    putLE16(c + 6, 0x9119);
    putLE32(c + 8, id);
    if (length) std::memcpy(c + 12, chunk, length);
    std::uint8_t response[kContainerBufferSize] = {};
    std::uint32_t transport =
        sendCommand_CommandSend_DataSend_Response(refOf(inst, cam), command, 0x9119, 20, c, length + 12, response, id);
    return outcome(transport, response);
}

// ---- DeviceInfo fields

namespace {
enum class FieldKind { U16, U32, String, Array16 };
struct Field {
    const char* name;
    FieldKind kind;
};
constexpr Field kDeviceInfoFields[] = {
    {"Standard Version", FieldKind::U16},        {"Vendor ExtensionID", FieldKind::U32},
    {"Vendor Extension Version", FieldKind::U16}, {"VendorExtension Descriptor", FieldKind::String},
    {"FunctionalMode", FieldKind::U16},          {"Operation Supported", FieldKind::Array16},
    {"Events Supported", FieldKind::Array16},    {"Properties Supported", FieldKind::Array16},
    {"Capture Format", FieldKind::Array16},      {"Image Format", FieldKind::Array16},
    {"Manufacture", FieldKind::String},          {"Model", FieldKind::String},
    {"Device Version", FieldKind::String},       {"Serial Number", FieldKind::String},
};
}  // namespace

const std::uint8_t* getDeviceInfoDatasetFieldPtr(const char* name, const void* dataset, std::uint32_t size) {
    if (!name || !dataset) return nullptr;
    const auto* b = static_cast<const std::uint8_t*>(dataset);
    const std::string_view wanted(name);
    std::uint64_t offset = 0;
    for (const Field& f : kDeviceInfoFields) {
        // The field's fixed part (for strings and arrays: their count) must lie in the data.
        std::uint64_t head = f.kind == FieldKind::U16 ? 2 : f.kind == FieldKind::U32 ? 4 : f.kind == FieldKind::String ? 1 : 4;
        if (offset + head > size) return nullptr;
        if (wanted == f.name) return b + offset;
        switch (f.kind) {
        case FieldKind::U16: offset += 2; break;
        case FieldKind::U32: offset += 4; break;
        case FieldKind::String: offset += 1 + 2 * std::uint64_t(b[offset]); break;
        case FieldKind::Array16: offset += 4 + 2 * std::uint64_t(get_swap_int(b + offset)); break;
        }
    }
    return nullptr;
}

std::uint32_t zorlib::readDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size, std::uint32_t* present) {
    if (!indexValid(inst, cam)) return kZorQivGeneralFailure;
    return readDataset(inst, cam, 0x1001, false, 0, buffer, size, kZorQivGeneralFailure, present);
}

std::uint32_t checkParameter(ZorQiv* inst, std::int32_t cam) {
    if (!inst || cam < 0 || std::uint32_t(cam) >= inst->cameraCount) return kZorQivInvalidArgument;
    return 0;
}

std::uint32_t GetModelName(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    if (!buffer || size < 1) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    auto dataset = zorlib::zeroed(2048);
    if (!dataset) return kZorQivOutOfMemory;
    std::uint32_t present = 0;
    std::uint32_t r = zorlib::readDeviceInfo(inst, cam, dataset->data(), 2048, &present);
    if (r != 0) return r;
    if (const std::uint8_t* model = getDeviceInfoDatasetFieldPtr("Model", dataset->data(), present)) {
        std::uint64_t at = std::uint64_t(model - dataset->data());
        std::uint64_t n = std::min<std::uint64_t>({std::uint64_t(size), 1 + 2 * std::uint64_t(*model), present - at});
        std::memcpy(buffer, model, n);
    }
    return r;
}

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
    if (present < 9) return kZorQivGeneralFailure;
    const std::uint64_t a = 11 + 2 * std::uint64_t(first[8]);
    if (a + 4 > present) return kZorQivGeneralFailure;
    const std::uint64_t e = a + 4 + 2 * std::uint64_t(get_swap_int(first + a));
    if (e > kMaxDataset) return kZorQivGeneralFailure;
    auto whole = zorlib::zeroed(std::size_t(e));
    if (!whole) return kZorQivOutOfMemory;
    r = zorlib::readDeviceInfo(inst, cam, whole->data(), std::uint32_t(e), &present);
    if (r != 0) return r;
    // The camera's count must not run past the data it really sent.
    if (present < e) return kZorQivGeneralFailure;
    std::memcpy(buffer, whole->data() + a, std::size_t(std::min<std::uint64_t>(std::uint64_t(size), e - a)));
    return r;
}

std::uint32_t TransFirmware(ZorQiv* inst, std::int32_t cam, std::uint16_t format, const void* data, std::int32_t length,
                            ZorProgressCallback callback, const core::Array* supportedOperations) {
    if (!data || length < 1) return kZorQivInvalidArgument;
    bool firmDataInfo = false;
    if (supportedOperations) {
        for (const core::Value& v : *supportedOperations) {
            if (!v.isNumber()) continue;
            auto n = v.toInteger();
            if (n && std::int32_t(*n) == 0x9125) {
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
    if (callback) callback(total, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t offset = 0; offset < total;) {
        std::uint32_t chunk = std::min(total - offset, kChunkSize);
        r = sendCommand_SendObjectSplit(inst, cam, bytes + offset, chunk, offset);
        if (r != 0) return r;
        offset += chunk;
        if (callback) callback(total, offset);
    }
    return 0;
}

void unmountDevice(ZorQiv* inst, std::int32_t cam) {
    if (!inst || !inst->deviceRefNums || std::uint32_t(cam) >= inst->cameraCount) return;
    (void)EjectMOMedia(inst->deviceRefNums[cam]);
}

std::uint32_t ZorQivStorageChangePID(ZorQiv* inst, std::int32_t cam, std::uint32_t mode) {
    if (!inst || !inst->deviceRefNums || std::uint32_t(cam) >= inst->cameraCount) return 1;
    unmountDevice(inst, cam);
    std::uint8_t cdb[12] = {};
    cdb[0] = 0xDF;
    putLE32(cdb + 6, mode);
    return ZorExecuteSCSICommand(inst->deviceRefNums[cam], 0x80, cdb, sizeof cdb, nullptr, 0, nullptr, 0) == 0 ? 0 : 1;
}

std::uint32_t sendCommand_Inquiry(ZorQiv* inst, std::int32_t cam, void* buffer) { return sendCommand_Inquiry2(inst, cam, buffer, 36); }

std::uint32_t sendCommand_Inquiry2(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    if (!inst || !inst->deviceRefNums || std::uint32_t(cam) >= inst->cameraCount) return 4;
    if (!buffer || size < 1) return 1;
    // The allocation length is one byte: ask for no more than it can say.
    const std::uint8_t n = std::uint8_t(std::min(size, 255));
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, n, 0};
    std::uint8_t sense[18] = {};
    return ZorExecuteSCSICommand(inst->deviceRefNums[cam], 0x80, cdb, sizeof cdb, buffer, n, sense, sizeof sense) == 0 ? 0 : 1;
}
