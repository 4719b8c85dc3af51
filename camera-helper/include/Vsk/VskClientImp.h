#pragma once
// VskClientImp: the helper's root object. It owns the process's camera-library instance and serves
// the requests of VskClient: it checks each request's token, calls exactly one library function
// and answers a VskClientResultImp. It knows nothing of the bus (VskService adapts it), so it is
// tested directly against simulated cameras.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Vsk/VskClientResult.h"
#include "core/Object.h"

struct ZorQiv;

// The client's progress object during a transfer. An empty answer means reporting has stopped
// (the client went away, or refused a report); no more reports are made then.
class VskProgress {
public:
    virtual ~VskProgress() = default;
    virtual std::optional<std::int32_t> doProgressWithCurrentValue(std::uint32_t current,
                                                                   std::uint32_t max) = 0;
    // Returns once the reports made have reached the client (or failed): the last of them at
    // least, since a report that still waited may have given way to a later one. The transfer
    // answers only after it. False when a report failed.
    virtual bool flush() { return true; }
};

class VskClientImp : public core::Object {
public:
    using Result = std::shared_ptr<VskClientResultImp>;
    // Finds the progress object registered under a name, or answers null when there is none (or
    // it belongs to someone other than the caller of the transfer).
    using ProgressConnector = std::function<std::shared_ptr<VskProgress>(const std::string& name)>;

    VskClientImp(std::string bundleIdentifier, std::string tokenSuffix);
    ~VskClientImp() override;

    // Creates and initialises the library instance; fails (make answers null) when either fails.
    bool init() override;

    bool isValidToken(std::string_view token) const;

    // pidArray: empty data for no list, else an unsigned 32-bit count n and n product ids.
    Result cameraCountWithPidArray(const core::Data& pidArray, std::string_view token);
    // What a camera-count request gets before its product-id list is even read, when its token or
    // the list's size in bytes already decides it; null when the request may go on.
    Result screenCameraCount(std::uint64_t pidArrayBytes, std::string_view token) const;
    Result deviceInfoWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result openSessionWithCameraNo(std::int32_t cam, std::string_view token);
    Result closeSessionWithCameraNo(std::int32_t cam, std::int32_t closeMode, std::string_view token);
    Result modelNameWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result storageIDsWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result firmwareUpdateModeWithCameraNo(std::int32_t cam, std::string_view token);
    Result versionsWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result languageCodeWithCameraNo(std::int32_t cam, std::int32_t type, std::int32_t requestSize,
                                    std::string_view token);
    // progressName: empty for none. supportedOperations: numbers; anything else is skipped.
    Result transFirmwareWithCameraNo(std::int32_t cam, std::int32_t type,
                                     std::span<const std::uint8_t> firmware,
                                     const std::string& progressName,
                                     const core::Array& supportedOperations,
                                     std::string_view token, const ProgressConnector& connect);
    Result firmwareCheckWithCameraNo(std::int32_t cam, std::string_view token);
    Result firmwareStatusWithCameraNo(std::int32_t cam, std::string_view token);
    Result updateInitiateWithCameraNo(std::int32_t cam, std::string_view token);
    Result supportCommandWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result deviceStatusWithCameraNo(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    void unmountDeviceWithCameraNo(std::int32_t cam, std::string_view token);
    Result inquiryWithCameraNo(std::int32_t cam, std::string_view token);
    Result inquiryWithCameraNoRequestSize(std::int32_t cam, std::int32_t requestSize, std::string_view token);
    Result storageChangePIDWithCameraNo(std::int32_t cam, std::uint32_t connectionMode,
                                        std::string_view token);

private:
    bool accepts(std::string_view token) const { return zorqiv_ && isValidToken(token); }
    // A request that answers a buffer of requestSize bytes filled by read().
    Result dataRequest(std::int32_t requestSize, std::string_view token,
                       const std::function<std::uint32_t(void* buffer, std::int32_t size)>& read);

    std::string bundleIdentifier_;
    std::string tokenSuffix_;
    ZorQiv* zorqiv_ = nullptr;
};
