#pragma once
// The camera's driver object: attaches to the SCSI nub of a supported camera and executes the
// command blocks its user client hands it, with the buffers of the process that opened it.

#include "ZorCamSCSIDriver/ZorSCSIIOStruct.h"
#include "ZorCamSCSIDriver/ZorSCSIPeripheralDevice.h"

#include <mutex>

#include "dev/ScsiTransport.h"

class com_zorvane_ZorvaneCamSCSIBlockUserClientUP;

class com_zorvane_CamBlockCommandsDeviceUP : public ZorSCSIPeripheralDevice {
public:
    static constexpr const char* kClassName = "com_zorvane_CamBlockCommandsDeviceUP";
    static constexpr std::uint32_t kDefaultTimeout = 10000;
    static constexpr const char* kModuleIdentifier = "com.zorvane.CamBlockCommandsDeviceUP";
    static constexpr const char* kModuleVersion = "3.0.0";

    const char* getClassName() const override { return kClassName; }

    bool init(const core::Dictionary* properties) override;
    // Answers true when the device above the nub is one of the supported cameras.
    virtual bool probe(const std::shared_ptr<ZorService>& provider, std::int32_t* score);
    bool start(const std::shared_ptr<ZorService>& provider) override;
    void stop(const std::shared_ptr<ZorService>& provider) override;
    bool terminate(std::uint32_t options) override;
    ZorReturn newUserClient(ZorTask task, void* security, std::uint32_t type, std::shared_ptr<ZorUserClient>* handler) override;

    // `result` (may be null) receives the bytes really moved in the data phase.
    virtual ZorReturn ZorExecuteSCSICommand(const ZorSCSIIOStruct* request, ZorSCSIIOResult* result);
    virtual ZorReturn ZorDisablePolling();
    virtual ZorReturn ZorEnablePolling();
    virtual ZorReturn ZorSetTimeout(void* timeout, void*, void*, void*, void*, void*);
    virtual void SetRemoveCallback(void* context, void (*callback)(void*));
    virtual bool createWorkLoop() { return true; }

    // Prepares a task's data phase: its time-out, its direction (0 none, 1 to the device, 2 from
    // it), its buffer and its byte count, in this order. Only a phase without bytes or with a
    // buffer is prepared; false (and the task untouched) otherwise, or for an unknown direction.
    static bool SetDataTransferControl(dev::ScsiCommand& task, std::uint32_t timeout, std::uint8_t direction,
                                       std::uint8_t* buffer, std::uint64_t count);

    std::uint32_t timeout() const { return timeout_; }
    ZorTask owningTask() const { return owningTask_; }
    std::shared_ptr<com_zorvane_ZorvaneCamSCSIBlockUserClientUP> userClient() const { return userClient_.lock(); }

private:
    // Callback and context change together and are called with the same lock held, so a user
    // client that clears them can never be called after it went away.
    mutable std::recursive_mutex removeMutex_;
    void (*removeCallback_)(void*) = nullptr;
    void* removeContext_ = nullptr;
    ZorTask owningTask_ = 0;
    std::uint32_t timeout_ = kDefaultTimeout;
    std::weak_ptr<com_zorvane_ZorvaneCamSCSIBlockUserClientUP> userClient_;
    std::mutex executeMutex_;
};
