#pragma once
// ZorDCComHandler: what the wizard asks of a camera, whichever way the camera is reached.
//
// Error convention: an operation with an error out-parameter clears it first when one is given
// and, on failure, stores an error there. Callers judge by the error, not by the answer.
//
// Pump invocation: the caller's "run one iteration of my progress dialog's modal session". A
// handler calls it between camera steps and in its waits so the dialog keeps drawing; what the
// iteration answers is ignored (cancel does not stop a camera step), and the handler never keeps
// the callable beyond the call. An empty callable pumps nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"
#include "core/Object.h"

// The camera-side error domain, and the server side's (raised by the download).
extern const char* const ZorDCComHandlerErrorDomain;
extern const char* const ZorDCComServerErrorDomain;

struct ZorDCError {
    std::string domain;
    std::int32_t code = 0;
    friend bool operator==(const ZorDCError&, const ZorDCError&) = default;
};
using ZorDCErrorOut = std::optional<ZorDCError>*;

using ZorDCPumpInvocation = std::function<void()>;

// Handler type numbers, as the window controller hands handlers out and records remember them.
enum ZorDCComHandlerType : std::int32_t { kZorDCComHandlerQiv = 1, kZorDCComHandlerPTP = 3 };

class ZorDCComHandler : public core::Object {
public:
    // The count of attached cameras whose product identifier is in pids.
    virtual std::uint32_t scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error);
    // One record per device of the camera; none when the handler cannot read devices.
    virtual std::optional<ZorDCDeviceList> deviceInfoWithCameraNo(std::uint32_t cameraNo,
                                                                  const ZorDCPumpInvocation& pump,
                                                                  ZorDCErrorOut error);
    // type: 0 installed list, 1 optional list, 2 default list.
    virtual std::optional<ZorDCLanguageCodes> languagesWithDeviceInfo(const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                                                      std::int32_t type,
                                                                      const ZorDCPumpInvocation& pump,
                                                                      ZorDCErrorOut error);
    // modalSession is the pump of the progress dialog's session for the transfer's length.
    virtual bool transferFWData(const std::optional<core::Data>& firmware,
                                const std::optional<core::Data>& additionalData,
                                const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                const ZorDCPumpInvocation& modalSession, ZorDCErrorOut error);
    virtual bool changeToZRPTPConnectionWithCameraNo(std::uint32_t cameraNo, bool waitUntilDone,
                                                     const ZorDCPumpInvocation& pump, ZorDCErrorOut error);
    virtual bool openSessionWithCameraNo(std::uint32_t cameraNo, ZorDCErrorOut error);
    virtual void closeSessionWithCameraNo(std::uint32_t cameraNo);

    // Exchanges the bytes of every whole pair inside length (little- to big-endian UTF-16); a
    // trailing odd byte stays.
    static void swapBytes(std::uint8_t* bytes, std::size_t length);

protected:
    static void clearError(ZorDCErrorOut error) {
        if (error) error->reset();
    }
    static void setError(ZorDCErrorOut error, std::int32_t code) {
        if (error) *error = ZorDCError{ZorDCComHandlerErrorDomain, code};
    }
    static void pumpOnce(const ZorDCPumpInvocation& pump) {
        if (pump) pump();
    }
};
