/*
 * Declares the layers that lead from a camera index down to one SCSI command. The upper functions
 * take a ZorQiv record and an index; the record's deviceRefNums holds the device reference number
 * for that index, which the transaction phases take, and the driver layer finds the open
 * connection for a reference. ZorvSearchDevice fills the driver layer's list, after which
 * CountDevice gives the count that GetDeviceRefNums must be called with. A new search numbers the
 * cameras afresh, so references taken before it no longer hold. CloseUSBZorvComLib closes the
 * connections and empties the list.
 */
#pragma once
// ZorDCComLib: the camera protocol library. Plain functions over one instance record per
// process: it finds the cameras through the camera driver, frames every camera operation as a
// transaction of vendor SCSI commands and offers the operations of a firmware update.
// Every function runs on the caller's thread, answers a result code (unless noted) and never
// throws. One client thread at a time.

#include "ZorCamSCSIDriver/ZorIOKit.h"
#include "core/Value.h"

#include <cstdint>
#include <memory>

// Result codes
inline constexpr std::uint32_t kZorQivSuccess = 0;
inline constexpr std::uint32_t kZorQivOutOfMemory = 0x40001;
inline constexpr std::uint32_t kZorQivWrongState = 0x40007;
inline constexpr std::uint32_t kZorQivGeneralFailure = 0x42000;
// Shares its number with a camera's answer: by the rule at kZorQivResponseBase a response 0x2002
// becomes 0x40000 + 0x2002 = 0x42002, so the number alone does not tell the two apart.
inline constexpr std::uint32_t kZorQivDriverSearchFailed = 0x42002;
// Response 0x201D lands on this value in the same way, so it can stand for a bad argument or for a
// camera's refusal.
inline constexpr std::uint32_t kZorQivInvalidArgument = 0x4201D;
// A camera's response code r other than OK, within the standard's range, answers as this plus r.
inline constexpr std::uint32_t kZorQivResponseBase = 0x40000;

// The reference array carries no length of its own, so cameraCount is the only bound the record
// offers for an index; the two have to change together. The record owns the array and therefore
// cannot be copied.
struct ZorQiv {
    bool initialized = false;
    std::uint32_t cameraCount = 0;
    std::unique_ptr<std::int16_t[]> deviceRefNums;  // entry i: device reference number of camera i
    std::uint32_t transactionID = 0;
};

// Total length and bytes sent so far; the answer is ignored.
using ZorProgressCallback = std::uint32_t (*)(std::uint32_t total, std::uint32_t sent);

// ---- the function interface
ZorQiv* CreateInstance();
void Release(ZorQiv* inst);
std::uint32_t InitControl(ZorQiv* inst);
std::uint32_t GetCameraCount(ZorQiv* inst, const std::uint32_t* productIdList, std::uint32_t* count);
std::uint32_t GetDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t GetModelName(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size);
std::uint32_t OpenSession(ZorQiv* inst, std::int32_t cam);
std::uint32_t CloseSession(ZorQiv* inst, std::int32_t cam);
std::uint32_t GetStorageIDs(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t GetFirmwareUpdateMode(ZorQiv* inst, std::int32_t cam, std::uint32_t* mode);
std::uint32_t GetVersions(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size);
std::uint32_t GetLanguageCode(ZorQiv* inst, std::int32_t cam, std::uint32_t listType, void* buffer, std::uint32_t size);
// supportedOperations: the operation codes of the camera's DeviceInfo as numbers; other values are skipped.
std::uint32_t TransFirmware(ZorQiv* inst, std::int32_t cam, std::uint16_t objectFormat, const void* data, std::int32_t length,
                            ZorProgressCallback callback, const core::Array* supportedOperations);
std::uint32_t FirmwareCheck(ZorQiv* inst, std::int32_t cam);
std::uint32_t GetFirmwareStatus(ZorQiv* inst, std::int32_t cam, std::uint32_t* status);
std::uint32_t UpdateInitiate(ZorQiv* inst, std::int32_t cam);
std::uint32_t GetSupportCommand(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size);
std::uint32_t GetDeviceStatus(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size);
void unmountDevice(ZorQiv* inst, std::int32_t cam);
std::uint32_t ZorQivStorageChangePID(ZorQiv* inst, std::int32_t cam, std::uint32_t connectionMode);  // 0 or 1
std::uint32_t sendCommand_Inquiry(ZorQiv* inst, std::int32_t cam, void* buffer36);                  // 0, 1 or 4
std::uint32_t sendCommand_Inquiry2(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size); // 0, 1 or 4
// A null buffer6 is accepted; the answer then tells only whether an interface was found. Otherwise
// the contents mean something only when the answer is 0.
std::uint32_t GetMACAddress(void* buffer6);  // 0, 5 or the failing call's error number

// ---- transaction layer: each phase answers 0 (done) or 1 (failed)
std::uint32_t sendCommand_CommandSend(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t length, std::uint32_t transactionID);
std::uint32_t sendCommand_DataSend(std::int16_t ref, void* data, std::uint32_t length, std::uint32_t transactionID);
std::uint32_t sendCommand_GetDataSize(std::int16_t ref, std::uint16_t code, std::uint32_t* size, std::uint32_t transactionID);
std::uint32_t sendCommand_DataRecieve(std::int16_t ref, void* buffer, std::uint32_t length, std::uint32_t transactionID);
std::uint32_t sendCommand_ResponseRecieve(std::int16_t ref, void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_DataRecieve_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                                           void* buffer, std::uint32_t bufferSize, void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_DataSend_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                                        void* data, std::uint32_t dataLength, void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_12_DataRecieve_Response(std::int16_t ref, std::uint16_t code, void* buffer, std::uint32_t bufferSize,
                                                              void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_16_DataRecieve_Response(std::int16_t ref, std::uint16_t code, void* buffer, std::uint32_t bufferSize,
                                                              void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_Response(std::int16_t ref, void* command, std::uint16_t code, std::uint32_t commandLength,
                                               void* response, std::uint32_t transactionID);
std::uint32_t sendCommand_CommandSend_12_Response(std::int16_t ref, std::uint16_t code, void* response, std::uint32_t transactionID);
std::uint32_t ZorQivNewTransactionID(ZorQiv* inst);
std::uint32_t responseCode2errorCode(std::uint16_t responseCode);
// Byte order: wire values are little-endian; on a little-endian host these change nothing.
std::uint16_t get_swap_short(const void* p);
std::uint32_t get_swap_int(const void* p);
void swap_buffer(void* field, std::uint32_t width);
void swap_array(void* array, std::uint32_t count, std::uint32_t width);
// Works in place, so the dataset must be writable. Its size is passed because the bytes come from
// outside and must not lead the pass beyond their end.
void swapDeviceInfoDataset(void* dataset, std::uint32_t size);

// ---- operation layer
std::uint32_t sendCommand_GetDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t sendCommand_OpenSession(ZorQiv* inst, std::int32_t cam);
std::uint32_t sendCommand_CloseSession(ZorQiv* inst, std::int32_t cam);
std::uint32_t sendCommand_GetStorageIDs(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t sendCommand_GetFirmwareUpdateMode(ZorQiv* inst, std::int32_t cam, std::uint32_t* mode);
std::uint32_t sendCommand_GetVersions(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t sendCommand_GetLanguageCode(ZorQiv* inst, std::int32_t cam, std::uint32_t listType, void* buffer, std::uint32_t size);
std::uint32_t sendCommand_FirmwareCheck(ZorQiv* inst, std::int32_t cam);
std::uint32_t sendCommand_GetFirmwareStatus(ZorQiv* inst, std::int32_t cam, std::uint32_t* status);
std::uint32_t sendCommand_UpdateInitiate(ZorQiv* inst, std::int32_t cam);
std::uint32_t sendCommand_GetDeviceStatus(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size);
std::uint32_t sendCommand_SendObjectInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t objectFormat, std::uint32_t totalLength);
std::uint32_t sendCommand_SendFirmDataInfo(ZorQiv* inst, std::int32_t cam, std::uint16_t objectFormat, std::uint32_t totalLength);
std::uint32_t sendCommand_SendObjectSplit(ZorQiv* inst, std::int32_t cam, const void* chunk, std::uint32_t length, std::uint32_t offset);
// The answer points into the caller's dataset and lives no longer than it does. It can be null, so
// test it before reading; when it is not null, at least the field's first byte lies within size.
const std::uint8_t* getDeviceInfoDatasetFieldPtr(const char* name, const void* dataset, std::uint32_t size);
std::uint32_t checkParameter(ZorQiv* inst, std::int32_t cam);

// ---- driver layer
using ZorAddRemoveCallback = void (*)(void* refcon, std::uint32_t iterator);
// May be called again: what an earlier call set up is kept. A failure answers a driver-side code
// such as kZorReturnNoDevice, not one of the result codes above.
std::uint32_t InitZorvComLib();
// Answers 0 even when no camera was found or one could not be opened, so the outcome has to be
// read from CountDevice.
std::uint32_t ZorvSearchDevice();
std::uint32_t CloseUSBZorvComLib();
std::uint32_t CountDevice(std::uint32_t* count);
std::uint32_t GetDeviceRefNums(std::int16_t* refNums, std::uint32_t n);
// One opened camera. volumeRefNum is a number the library gives to a disk with a mounted volume,
// counted from 1, and it is looked up once, during the search; a volume mounted later is not seen
// until the next one.
struct ZorUSBMOInfo {
    ZorConnect connection = 0;
    std::int16_t volumeRefNum = 0;  // 0: no mounted volume found
};
// Null for an unknown reference. The pointer leads into the library's own list, so it must not be
// kept across ZorvSearchDevice or CloseUSBZorvComLib.
const ZorUSBMOInfo* GetInfoStructByDriveRefNum(std::int16_t ref);
// Answers 0 or 1 only; the driver's own code is dropped. A caller that needs it has to use
// ZorvComLibExecuteSCSICommand with the connection.
std::uint32_t ZorExecuteSCSICommand(std::int16_t ref, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength, void* buffer,
                                    std::uint32_t transferLength, void* sense, std::uint32_t senseLength);
// Answers 0 when the camera has no known volume, since there is nothing to eject, and 1 for an
// unknown reference or a failed eject.
std::uint32_t EjectMOMedia(std::int16_t ref);
ZorReturn ZorvComLibUserClientOpen(std::uint32_t ignored, ZorConnect connection);
ZorReturn ZorvComLibUserClientClose(ZorConnect connection);
ZorReturn ZorvComLibExecuteSCSICommand(ZorConnect connection, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength,
                                       void* buffer, std::uint32_t transferLength, void* sense, std::uint32_t senseLength);
ZorReturn ZorvComLibDisablePolling(ZorConnect connection);
ZorReturn ZorvComLibEnablePolling(ZorConnect connection);
ZorReturn ZorvComLibGetInquiry(ZorConnect connection, void* buffer36);
// The answer is 0 in every case; whether a volume was found shows only in volumeRefNum, where 0
// means none.
std::uint32_t ZorvComLibGetMediaVolumeRefNum(const char* bsdName, std::int16_t* volumeRefNum);
std::int32_t SetAddRemoveNotification(ZorAddRemoveCallback added, void* addedRef, ZorAddRemoveCallback removed, void* removedRef);
void StopNotification();
std::int32_t SetUnsolicitedNotification(ZorConnect connection, ZorAsyncCallback callback, void* refcon);
std::int32_t SetRemoveNotification(ZorConnect connection, ZorAsyncCallback callback, void* refcon);
// list[0] holds the number of product IDs and the IDs follow it: {2, a, b} counts cameras whose
// product is a or b. A null list or a leading 0 answers 0.
std::uint32_t RawZorQivGetCameraCount(const std::uint32_t* list);

// ---- diagnostics hooks: they do nothing, the library keeps no log
void debug_log(std::uint32_t value);
void debug_log_file(const char* name, std::uint32_t value, const void* data, const void* response);
