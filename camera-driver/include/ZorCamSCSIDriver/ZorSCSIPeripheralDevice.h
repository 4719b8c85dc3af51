#pragma once
// The SCSI side the camera driver builds on: the peripheral nub published for every SCSI device
// (a /dev/sgN node or a simulated camera) and the direct-access disk driver that attaches to it.

#include "ZorCamSCSIDriver/ZorIOKit.h"
#include "dev/ScsiTransport.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// One SCSI device. Its parent chain is the device's USB ancestry.
class ZorSCSIPeripheralNub : public ZorService {
public:
    const char* getClassName() const override { return "IOSCSIPeripheralDeviceNub"; }

    // Opens the way to the device; null when it cannot be opened.
    std::function<std::shared_ptr<dev::ScsiTransport>()> openTransport;
    std::string diskName;          // its block disk ("sdb"); empty when it has none
    std::string eventsPollPath;    // sysfs events_poll_msecs of that disk, empty when unknown
};

// What the direct-access disk driver gives its subclasses: the transport of its nub and the
// media polling switches. Polling is the disk's events_poll_msecs: 0 stops it, and the previous
// value is put back when it is enabled again. A disk whose setting cannot be written answers
// success all the same.
class ZorSCSIPeripheralDevice : public ZorService {
public:
    const char* getClassName() const override { return "ZorSCSIPeripheralDevice"; }
    bool start(const std::shared_ptr<ZorService>& provider) override;
    void stop(const std::shared_ptr<ZorService>& provider) override;

protected:
    // Opened at the first request, so a device we may not open still shows in the list and
    // answers every request with an error.
    std::shared_ptr<dev::ScsiTransport> transport();
    std::shared_ptr<ZorSCSIPeripheralNub> nub() const { return nub_.lock(); }
    void DisablePolling();
    void EnablePolling();

private:
    std::mutex transportMutex_;
    std::shared_ptr<dev::ScsiTransport> transport_;
    std::weak_ptr<ZorSCSIPeripheralNub> nub_;
    std::string savedPollSetting_;
};
