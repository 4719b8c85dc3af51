// The process's one library instance, the camera search and the argument checks of the
// public camera functions.

#include "LibInternal.h"

#include <new>

namespace {
// Owns the single library object and guards the camera functions built on it. CreateInstance comes
// first, then InitControl, which opens the communication library and runs a first search;
// GetCameraCount repeats the search and replaces the stored reference numbers. The camera
// functions after it check the pointers and sizes they are given, let checkParameter test the
// index against the last search, and pass the call to the matching sendCommand function. Until a
// search has found a camera they answer with an invalid argument. Release closes the library and
// destroys the object.
std::unique_ptr<ZorQiv> sZorQiv;
}

ZorQiv* CreateInstance() {
    // A later call returns the same object, so callers share its search results and its
    // transaction counter.
    if (!sZorQiv) {
        try {
            sZorQiv = std::make_unique<ZorQiv>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return sZorQiv.get();
}

void Release(ZorQiv* inst) {
    // A null pointer, or one other than the current instance, changes nothing and leaves the
    // library open.
    if (!inst || inst != sZorQiv.get()) return;
    CloseUSBZorvComLib();
    sZorQiv.reset();
}

std::uint32_t InitControl(ZorQiv* inst) {
    if (!inst) return kZorQivInvalidArgument;
    if (inst->initialized) return kZorQivWrongState;
    if (InitZorvComLib() != 0) return kZorQivDriverSearchFailed;
    // Set before the search, because GetCameraCount refuses an uninitialized instance. It stays
    // set if the search runs out of memory, so a retry then goes through GetCameraCount, not
    // InitControl.
    inst->initialized = true;
    std::uint32_t scratch = 0;
    return GetCameraCount(inst, nullptr, &scratch);
}

std::uint32_t GetCameraCount(ZorQiv* inst, const std::uint32_t* list, std::uint32_t* out) {
    if (!inst || !out) return kZorQivInvalidArgument;
    if (!inst->initialized) return kZorQivWrongState;
    *out = 0;
    inst->deviceRefNums.reset();
    inst->cameraCount = 0;
    ZorvSearchDevice();
    std::uint32_t count = 0;
    CountDevice(&count);
    std::uint32_t result = 0;
    if (count != 0) {
        try {
            inst->deviceRefNums = std::make_unique<std::int16_t[]>(count);
            // Set after the array exists, because indexValid takes the count as the number of
            // entries it may read.
            inst->cameraCount = count;
            GetDeviceRefNums(inst->deviceRefNums.get(), count);
        } catch (const std::bad_alloc&) {
            inst->cameraCount = 0;
            result = kZorQivOutOfMemory;
        }
    }
    // A given list is counted by RawZorQivGetCameraCount, while the instance keeps the result of
    // its own search. An out of memory result is returned either way.
    if (list) *out = RawZorQivGetCameraCount(list);
    else *out = inst->cameraCount;
    return result;
}

std::uint32_t GetDeviceInfo(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!buffer || size == 0) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetDeviceInfo(inst, cam, buffer, size);
}

std::uint32_t GetStorageIDs(ZorQiv* inst, std::int32_t cam, void* buffer, std::uint32_t size) {
    if (!buffer || size == 0) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetStorageIDs(inst, cam, buffer, size);
}

std::uint32_t GetVersions(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    // A negative size would read as a huge one; no buffer is that large.
    if (!buffer || size < 1) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetVersions(inst, cam, buffer, std::uint32_t(size));
}

std::uint32_t GetLanguageCode(ZorQiv* inst, std::int32_t cam, std::uint32_t listType, void* buffer, std::uint32_t size) {
    if (!buffer || size == 0) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetLanguageCode(inst, cam, listType, buffer, size);
}

std::uint32_t GetDeviceStatus(ZorQiv* inst, std::int32_t cam, void* buffer, std::int32_t size) {
    // The size is signed here, so zero and below are refused before the cast to unsigned.
    if (!buffer || size < 1) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetDeviceStatus(inst, cam, buffer, std::uint32_t(size));
}

std::uint32_t GetFirmwareUpdateMode(ZorQiv* inst, std::int32_t cam, std::uint32_t* mode) {
    if (!mode) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetFirmwareUpdateMode(inst, cam, mode);
}

std::uint32_t GetFirmwareStatus(ZorQiv* inst, std::int32_t cam, std::uint32_t* status) {
    if (!status) return kZorQivInvalidArgument;
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_GetFirmwareStatus(inst, cam, status);
}

std::uint32_t OpenSession(ZorQiv* inst, std::int32_t cam) {
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_OpenSession(inst, cam);
}

std::uint32_t CloseSession(ZorQiv* inst, std::int32_t cam) {
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_CloseSession(inst, cam);
}

std::uint32_t FirmwareCheck(ZorQiv* inst, std::int32_t cam) {
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_FirmwareCheck(inst, cam);
}

std::uint32_t UpdateInitiate(ZorQiv* inst, std::int32_t cam) {
    if (std::uint32_t r = checkParameter(inst, cam)) return r;
    return sendCommand_UpdateInitiate(inst, cam);
}
