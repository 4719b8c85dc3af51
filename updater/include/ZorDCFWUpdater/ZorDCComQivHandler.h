#pragma once
// ZorDCComQivHandler: the camera handler that reaches the camera through the helper service. It
// can do everything the wizard needs: count cameras, switch a camera's USB mode, open and close
// the session, read the devices and their menu-language lists, and transfer firmware.
//
// The helper lives exactly as long as the handler: create() quits any helper left running, starts
// a fresh one and connects; destruction closes an open session and quits the helper.
//
// Main thread only. Requests block until the helper answers, or until their bound has passed
// (the link is lost then, see ZorDCComQivRequestBounds); during a transfer the helper's progress
// reports are served inside that wait and pump the transfer's modal session. One transfer at a
// time.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCComQivLink.h"

// Raised by a failing step of the device reading and caught by the reading itself, which turns
// its code into the camera-side error. It carries no text: nobody would read one.
inline constexpr const char kExceptionName[] = "ZorDCComQivHandlerException";
class ZorDCComQivHandlerException : public std::exception {
public:
    // The helper's code of the failed answer; none when there is no code (the error then says 0).
    explicit ZorDCComQivHandlerException(std::optional<std::int32_t> errCode) : errCode_(errCode) {}
    const char* what() const noexcept override { return kExceptionName; }
    std::optional<std::int32_t> errCode() const { return errCode_; }

private:
    std::optional<std::int32_t> errCode_;
};

// The progress object the helper calls back during a transfer: each report pumps the transfer's
// modal session once.
class ZorDCComQivHandlerProgress {
public:
    static std::int32_t doProgressWithCurrentValue(std::uint32_t current, std::uint32_t max);
};

class ZorDCComQivHandler : public ZorDCComHandler {
public:
    // Counts above these are taken as garbage rather than used to size the next request.
    static constexpr std::uint32_t kMaximumDeviceCount = 16;
    static constexpr std::uint32_t kMaximumLanguageCount = 1024;
    // A camera that keeps answering "still checking" for this long is given up on.
    static constexpr double kFirmwareStatusTimeLimit = 300.0;
    // A camera that keeps answering its status with "busy" for this long has failed.
    static constexpr double kFirmwareStatusBusyTimeLimit = 10.0;

    // Starts the helper and connects; null when it cannot be reached. Without a session bus to
    // start it on, a handler without a link (one line on standard error names the bus).
    static std::shared_ptr<ZorDCComQivHandler> create(const ZorDCComQivLaunchOptions& options = {});
    // A handler over a link made elsewhere (tests).
    static std::shared_ptr<ZorDCComQivHandler> createWithLink(std::unique_ptr<ZorDCComQivLink> link);
    ~ZorDCComQivHandler() override;

    std::uint32_t scanDevicesWithPIDs(const std::vector<std::uint32_t>& pids, ZorDCErrorOut error) override;
    std::optional<ZorDCDeviceList> deviceInfoWithCameraNo(std::uint32_t cameraNo, const ZorDCPumpInvocation& pump,
                                                          ZorDCErrorOut error) override;
    std::optional<ZorDCLanguageCodes> languagesWithDeviceInfo(const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                                              std::int32_t type, const ZorDCPumpInvocation& pump,
                                                              ZorDCErrorOut error) override;
    bool transferFWData(const std::optional<core::Data>& firmware, const std::optional<core::Data>& additionalData,
                        const std::shared_ptr<ZorDCComDeviceInfo>& device, const ZorDCPumpInvocation& modalSession,
                        ZorDCErrorOut error) override;
    bool changeToZRPTPConnectionWithCameraNo(std::uint32_t cameraNo, bool waitUntilDone,
                                             const ZorDCPumpInvocation& pump, ZorDCErrorOut error) override;
    bool openSessionWithCameraNo(std::uint32_t cameraNo, ZorDCErrorOut error) override;
    void closeSessionWithCameraNo(std::uint32_t cameraNo) override;

    // Quits the helper and drops the link; the handler answers every request as unlinked then.
    bool exitDSCLib();
    // For a process that ends at once (its display is gone): closes an open camera session, giving
    // the helper only a moment to answer, and ends the helper without the usual waits.
    void abandon();
    // The link is gone or has failed (the helper ended or stopped answering, the bus went away):
    // nothing sent through this handler can reach the camera any more.
    bool hasLostLink() const { return !client_ || client_->isLost(); }
    bool isSessionOpened() const { return isSessionOpened_; }
    ZorDCComQivLink* link() const { return client_.get(); }

    // Parsers of the camera's datasets; every count and offset is checked against the bytes present.
    static ZorDCDeviceList deviceInfoArrayWithGetVersionsDataset(const core::Data& versions,
                                                                 const std::optional<core::Data>& inquiry);
    static std::optional<std::string> modelNameWithInquiry(const std::optional<core::Data>& inquiry);
    static ZorDCOperationCodes supportedOperationsArrayFromGetDeviceInfoDataset(const core::Data& deviceInfo);
    static ZorDCLanguageCodes arrayWithLanguageCodeArrayData(const std::optional<core::Data>& data);
    // The request data of cameraCountWithPidArray: count, then the identifiers (host order).
    static core::Data productIdentifierList(const std::vector<std::uint32_t>& pids);
    // Object format of the payload: 0xB021 both, 0xB001 firmware only, 0xB011 language only.
    static std::uint16_t objectFormatFor(bool hasFirmware, bool hasLanguage);

    explicit ZorDCComQivHandler(std::unique_ptr<ZorDCComQivLink> link) : client_(std::move(link)) {}

private:
    // One request of the transfer chain: pumps, sends it and answers its answer; none when the
    // chain must stop without one (the link failed, the application is ending).
    using TransferStep = std::function<std::shared_ptr<VskClientResultImp>(const char* selector, ipc::Arguments args)>;
    std::shared_ptr<VskClientResultImp> pollFirmwareStatus(const TransferStep& ask, const core::Value& camera,
                                                           const ZorDCPumpInvocation& modalSession,
                                                           std::uint32_t& status, std::int32_t& lastCode);
    std::optional<std::int32_t> sendTransfer(core::Data payload, std::uint16_t format, const ZorDCComDeviceInfo& device,
                                             const ZorDCPumpInvocation& modalSession);
    std::optional<ZorDCLanguageCodes> readLanguages(const std::shared_ptr<ZorDCComDeviceInfo>& device,
                                                    std::int32_t type, const ZorDCPumpInvocation& pump,
                                                    bool& linkFailed);
    void storeLanguages(const std::shared_ptr<ZorDCComDeviceInfo>& body, const ZorDCPumpInvocation& pump,
                        ZorDCErrorOut error);

    bool isSessionOpened_ = false;
    std::unique_ptr<ZorDCComQivLink> client_;
};
