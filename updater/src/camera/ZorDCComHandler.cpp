/*
 * Gives the camera operations their neutral answers: every call that takes an error clears it and
 * then reports zero cameras, no value or false, without contacting a camera. A caller has to judge
 * by the returned value, since a refusal here sets no error code. The byte swapping at the end is
 * independent of the rest and works on the caller's buffer in place.
 */
#include "ZorDCFWUpdater/ZorDCComHandler.h"

#include <utility>

const char* const ZorDCComHandlerErrorDomain = "ZorDCComHandlerErrorDomain";
const char* const ZorDCComServerErrorDomain = "ZorDCComServerErrorDomain";

std::uint32_t ZorDCComHandler::scanDevicesWithPIDs(const std::vector<std::uint32_t>&, ZorDCErrorOut error) {
    clearError(error);
    return 0;
}

std::optional<ZorDCDeviceList> ZorDCComHandler::deviceInfoWithCameraNo(std::uint32_t, const ZorDCPumpInvocation&,
                                                                       ZorDCErrorOut error) {
    clearError(error);
    return std::nullopt;
}

std::optional<ZorDCLanguageCodes> ZorDCComHandler::languagesWithDeviceInfo(const std::shared_ptr<ZorDCComDeviceInfo>&,
                                                                           std::int32_t, const ZorDCPumpInvocation&,
                                                                           ZorDCErrorOut error) {
    clearError(error);
    return std::nullopt;
}

bool ZorDCComHandler::transferFWData(const std::optional<core::Data>&, const std::optional<core::Data>&,
                                     const std::shared_ptr<ZorDCComDeviceInfo>&, const ZorDCPumpInvocation&,
                                     ZorDCErrorOut error) {
    clearError(error);
    return false;
}

bool ZorDCComHandler::changeToZRPTPConnectionWithCameraNo(std::uint32_t, bool, const ZorDCPumpInvocation&,
                                                          ZorDCErrorOut error) {
    clearError(error);
    return false;
}

bool ZorDCComHandler::openSessionWithCameraNo(std::uint32_t, ZorDCErrorOut error) {
    clearError(error);
    return false;
}

void ZorDCComHandler::closeSessionWithCameraNo(std::uint32_t) {}

void ZorDCComHandler::swapBytes(std::uint8_t* bytes, std::size_t length) {
    if (!bytes) return;
    // Testing i + 1 keeps the pair inside the buffer: with length 3 only bytes 0 and 1 are
    // exchanged and the last stays put, and length 0 or 1 changes nothing.
    for (std::size_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}
