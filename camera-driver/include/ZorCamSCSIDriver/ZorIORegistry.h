#pragma once
// ZorIORegistry: the process's view of the camera devices as driver objects. Each search brings
// it up to date with what is attached: the SCSI generic devices libudev lists, the in-process
// simulated cameras and the simulator sockets named in ZORDC_CAMERA_SIM (paths separated by ':').
// Every SCSI device gets a nub whose parent chain is its USB ancestry; the camera driver attaches
// where its probe accepts the ids. Devices that went away are terminated, which fires their
// remove callbacks.

#include "ZorCamSCSIDriver/ZorIOKit.h"
#include "dev/SimulatedDevice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dev {
class UdevMonitor;
}
class ZorSCSIPeripheralNub;
class com_zorvane_CamBlockCommandsDeviceUP;

class ZorIORegistry {
public:
    static ZorIORegistry& shared();
    ~ZorIORegistry();

    void synchronize();
    // Registered services whose class is className, in the order they were matched.
    std::vector<std::shared_ptr<ZorService>> getMatchingServices(const std::string& className);

    void addSimulatedDevice(std::shared_ptr<dev::SimulatedDevice> device);
    void removeSimulatedDevice(const std::shared_ptr<dev::SimulatedDevice>& device);
    // Whether the real device tree is looked at; on by default.
    void setUdevEnabled(bool enabled);
    // Forgets (and terminates) every device; for tests.
    void reset();

    // Removal events of the real device tree: poll monitorFd() (-1 when udev cannot be watched)
    // and call processDeviceEvents() when it is readable.
    int monitorFd();
    void processDeviceEvents();

private:
    struct Node {
        std::string key;
        std::shared_ptr<ZorRegistryEntry> top;
        std::shared_ptr<ZorSCSIPeripheralNub> nub;
        std::shared_ptr<com_zorvane_CamBlockCommandsDeviceUP> driver;
        std::string virtualDisk;
    };
    void attachDriver(Node& node);
    void removeNode(Node& node);
    void removeNodesIf(const std::function<bool(const Node&)>& gone);
    void synchronizeUdev(std::vector<std::string>& seen);
    void synchronizeSimulated(std::vector<std::string>& seen);

    std::recursive_mutex mutex_;
    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<dev::SimulatedDevice>> simulated_;
    std::vector<std::pair<std::string, std::shared_ptr<dev::SimulatedDevice>>> socketDevices_;
    bool udevEnabled_ = true;
    std::unique_ptr<dev::UdevMonitor> monitor_;
    unsigned nextDiskNumber_ = 0;
};
