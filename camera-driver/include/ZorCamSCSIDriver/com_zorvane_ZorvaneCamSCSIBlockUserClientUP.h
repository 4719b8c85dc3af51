#pragma once
// The user client of the camera driver: what a process gets when it opens a connection of type 0.
// Its constant method table routes open and close to itself and the SCSI request, the polling
// switches and the time-out to the driver; its asynchronous table arms the remove notification.

#include "ZorCamSCSIDriver/ZorIOKit.h"

class com_zorvane_CamBlockCommandsDeviceUP;

class com_zorvane_ZorvaneCamSCSIBlockUserClientUP : public ZorUserClient {
public:
    static constexpr const char* kClassName = "com_zorvane_ZorvaneCamSCSIBlockUserClientUP";
    const char* getClassName() const override { return kClassName; }

    static std::shared_ptr<com_zorvane_ZorvaneCamSCSIBlockUserClientUP> withTask(ZorTask task);

    bool initWithTask(ZorTask task, void* security, std::uint32_t type) override;
    bool start(const std::shared_ptr<ZorService>& provider) override;
    void stop(const std::shared_ptr<ZorService>& provider) override;
    ZorReturn clientClose() override;
    ZorReturn clientDied() override;
    const ZorExternalMethod* getTargetAndMethodForIndex(ZorService** target, std::uint32_t index) override;
    const ZorExternalMethod* getAsyncTargetAndMethodForIndex(ZorService** target, std::uint32_t index) override;

    virtual ZorReturn open();
    virtual ZorReturn close();
    virtual void removeNotify();
    virtual ZorReturn ZorSetCallback(const ZorAsyncReference& reference, std::uint64_t first, std::uint64_t second);
    virtual ZorReturn setRemoveNotify(const ZorAsyncReference& reference, std::uint64_t first, std::uint64_t second);
    static void staticRemoveNotify(void* context);

    std::shared_ptr<com_zorvane_CamBlockCommandsDeviceUP> provider() const { return provider_; }
    ZorTask owningTask() const { return owningTask_; }
    bool clientHasDied() const { return clientDied_; }

    static const ZorExternalMethod sMethods[6];
    static const ZorExternalMethod sAsyncMethods[2];

private:
    void clearProviderRemoveCallback();

    std::shared_ptr<com_zorvane_CamBlockCommandsDeviceUP> provider_;
    ZorTask owningTask_ = 0;
    bool clientDied_ = false;
    ZorAsyncReference unsolicitedReference_;
    ZorAsyncReference removeReference_;
};
