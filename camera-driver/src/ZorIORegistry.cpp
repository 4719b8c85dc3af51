/*
 * Keeps one node per attached SCSI device. synchronize drops nodes whose driver went inactive,
 * lets the udev and simulator passes add nodes for new devices, then removes nodes whose key
 * neither pass reported. A new node gets its ancestry, a registered nub and, if the probe accepts
 * it, a started driver. getMatchingServices only reads the nodes, so synchronize has to run first
 * for new devices to appear.
 */
#include "ZorCamSCSIDriver/ZorIORegistry.h"

#include "ZorCamSCSIDriver/ZorSCSIPeripheralDevice.h"
#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"
#include "dev/SgTransport.h"
#include "dev/SimSocket.h"
#include "dev/Udev.h"
#include "dev/Volumes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>

namespace {

class UsbDeviceEntry : public ZorRegistryEntry {
public:
    const char* getClassName() const override { return "IOUSBDevice"; }
};

class GenericEntry : public ZorRegistryEntry {
public:
    const char* getClassName() const override { return "ZorDeviceTreeNode"; }
};

class BlockDiskEntry : public ZorRegistryEntry {
public:
    const char* getClassName() const override { return "ZorBlockStorageDisk"; }
};

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Read anew at each search, so a changed variable counts from the next one. Empty and repeated
// paths are skipped: "/a::/b:/a" yields "/a" and "/b".
std::vector<std::string> simulatorSockets() {
    std::vector<std::string> paths;
    const char* env = std::getenv("ZORDC_CAMERA_SIM");
    if (!env) return paths;
    std::stringstream in(env);
    for (std::string p; std::getline(in, p, ':');)
        if (!p.empty() && !contains(paths, p)) paths.push_back(p);
    return paths;
}

}  // namespace

ZorIORegistry& ZorIORegistry::shared() {
    static ZorIORegistry registry;
    return registry;
}

ZorIORegistry::~ZorIORegistry() = default;

// The node gets its driver only after a successful start, so removeNode never stops one that did
// not start. A refused device keeps its nub and stays listed without a driver.
void ZorIORegistry::attachDriver(Node& node) {
    auto driver = std::make_shared<com_zorvane_CamBlockCommandsDeviceUP>();
    std::int32_t score = 0;
    if (!driver->init(nullptr) || !driver->probe(node.nub, &score)) return;
    driver->attachToParent(node.nub);
    if (!driver->start(node.nub)) {
        driver->detachFromParent();
        return;
    }
    if (!node.nub->diskName.empty()) {
        auto disk = std::make_shared<BlockDiskEntry>();
        disk->setProperty("BSD Name", node.nub->diskName);
        disk->attachToParent(driver);
    }
    node.driver = driver;
}

// The driver is torn down before the nub, because stop still receives the nub as its provider. The
// caller takes the node out of nodes_ afterwards.
void ZorIORegistry::removeNode(Node& node) {
    if (node.driver) {
        node.driver->terminate(0);
        node.driver->stop(node.nub);
        node.driver->detachFromParent();
    }
    if (node.nub) node.nub->terminate(0);
    if (!node.virtualDisk.empty()) dev::Volumes::shared().removeVirtualDisk(node.virtualDisk);
}

void ZorIORegistry::synchronizeUdev(std::vector<std::string>& seen) {
    if (!udevEnabled_) return;
    auto disks = dev::enumerateDevices("block", "disk");
    for (const auto& sg : dev::enumerateDevices("scsi_generic")) {
        auto scsiDevice = sg.parent();
        if (!scsiDevice) continue;
        std::string key = sg.syspath();
        // Known devices are reported too, before the duplicate check, or synchronize would take
        // them for unplugged.
        seen.push_back(key);
        if (std::any_of(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.key == key; })) continue;

        // The USB ancestry, top first, so each entry can be attached to the one above it.
        std::vector<dev::UdevDevice> chain;
        for (auto p = scsiDevice->parent(); p; p = p->parent()) chain.insert(chain.begin(), *p);
        std::shared_ptr<ZorRegistryEntry> above, top;
        for (const auto& d : chain) {
            std::shared_ptr<ZorRegistryEntry> e;
            if (d.subsystem() == "usb" && d.devtype() == "usb_device") e = std::make_shared<UsbDeviceEntry>();
            else e = std::make_shared<GenericEntry>();
            if (auto v = d.hexSysattr("idVendor")) e->setProperty("idVendor", std::int64_t(*v));
            if (auto v = d.hexSysattr("idProduct")) e->setProperty("idProduct", std::int64_t(*v));
            // Each entry is held by the one above it, so keeping top in the node keeps the whole
            // chain alive.
            if (above) e->attachToParent(above);
            else top = e;
            above = e;
        }
        Node node;
        node.key = key;
        node.nub = std::make_shared<ZorSCSIPeripheralNub>();
        if (above) node.nub->attachToParent(above);
        node.top = top ? top : node.nub;
        // A disk and a generic node belong together when they share the same parent SCSI device,
        // for example sg2 and sdb both below 1:0:0:0.
        for (const auto& disk : disks)
            if (auto p = disk.parent(); p && p->syspath() == scsiDevice->syspath()) {
                node.nub->diskName = disk.sysname();
                node.nub->eventsPollPath = disk.syspath() + "/events_poll_msecs";
                break;
            }
        std::string devnode = sg.devnode();
        // The path is captured by value because the device is opened later, when sg is gone.
        node.nub->openTransport = [devnode]() -> std::shared_ptr<dev::ScsiTransport> {
            if (devnode.empty()) return nullptr;
            return dev::SgTransport::open(devnode);
        };
        node.nub->registerService();
        attachDriver(node);
        nodes_.push_back(std::move(node));
    }
}

void ZorIORegistry::synchronizeSimulated(std::vector<std::string>& seen) {
    std::vector<std::shared_ptr<dev::SimulatedDevice>> devices = simulated_;
    for (const auto& path : simulatorSockets()) {
        // The device object of a path is kept between searches because its address is part of the
        // node key; a new object would look like another camera and replace the node.
        auto it = std::find_if(socketDevices_.begin(), socketDevices_.end(), [&](const auto& p) { return p.first == path; });
        if (it == socketDevices_.end()) {
            socketDevices_.emplace_back(path, std::make_shared<dev::SocketSimulatedDevice>(path));
            it = socketDevices_.end() - 1;
        }
        devices.push_back(it->second);
    }
    for (const auto& device : devices) {
        // A device that is not attached, or not in mass storage mode, is left out of seen, so
        // synchronize removes the node it had.
        auto id = device->probeAttached();
        if (!id || id->personality != dev::UsbPersonality::MassStorage) continue;
        std::ostringstream k;
        // The address tells two cameras with equal ids apart; the ids give a device that comes
        // back with different ones a new node.
        k << "sim:" << device.get() << ':' << id->vendorId << ':' << id->productId;
        std::string key = k.str();
        seen.push_back(key);
        if (auto n = std::find_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.key == key; }); n != nodes_.end()) {
            continue;
        }
        Node node;
        node.key = key;
        auto usb = std::make_shared<UsbDeviceEntry>();
        usb->setProperty("idVendor", std::int64_t(id->vendorId));
        usb->setProperty("idProduct", std::int64_t(id->productId));
        node.top = usb;
        node.nub = std::make_shared<ZorSCSIPeripheralNub>();
        node.nub->attachToParent(usb);
        // Each simulated camera gets a disk name of its own, whatever the simulator calls it.
        node.virtualDisk = (id->diskName.empty() ? std::string("zsim") : id->diskName) + "-" + std::to_string(nextDiskNumber_++);
        // Without a name from the simulator the first two disks are zsim-0 and zsim-1. reset does
        // not restart the counter, so later devices do not get the earlier names.
        node.nub->diskName = node.virtualDisk;
        // Shared by both callbacks, which outlive this function. It starts from the state at
        // attach time and changes only when an eject through this disk succeeds, so after a failed
        // eject the disk still counts as mounted.
        auto mounted = std::make_shared<std::atomic<bool>>(id->volumeMounted);
        // The callbacks must not keep the device alive. Once it is gone, eject answers false and
        // openTransport null; while it lives, the device itself is the transport.
        std::weak_ptr<dev::SimulatedDevice> weak = device;
        dev::Volumes::shared().addVirtualDisk(
            node.virtualDisk, [mounted] { return mounted->load(); },
            [mounted, weak] {
                auto d = weak.lock();
                if (!d || !d->ejectVolume()) return false;
                mounted->store(false);
                return true;
            });
        node.nub->openTransport = [weak]() -> std::shared_ptr<dev::ScsiTransport> { return weak.lock(); };
        node.nub->registerService();
        attachDriver(node);
        nodes_.push_back(std::move(node));
    }
}

void ZorIORegistry::synchronize() {
    std::lock_guard lock(mutex_);
    // A driver whose device answered "gone" is done with. Its node goes before the devices are
    // looked at, so that a camera plugged back under the same name (the same simulator socket, the
    // same sysfs path) gets a fresh node and driver in this very search, not only in the next one.
    removeNodesIf([](const Node& n) { return n.driver && n.driver->isInactive(); });
    std::vector<std::string> seen;
    synchronizeUdev(seen);
    synchronizeSimulated(seen);
    // Has to come last: before both passes have run, seen is incomplete and attached devices would
    // be dropped.
    removeNodesIf([&](const Node& n) { return !contains(seen, n.key); });
}

void ZorIORegistry::removeNodesIf(const std::function<bool(const Node&)>& gone) {
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (gone(*it)) {
            removeNode(*it);
            it = nodes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Compares exact class names, so asking for a base class does not find the drivers derived from
// it. Within a node the nub comes before its driver.
std::vector<std::shared_ptr<ZorService>> ZorIORegistry::getMatchingServices(const std::string& className) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ZorService>> out;
    for (const auto& n : nodes_) {
        if (n.nub && n.nub->isRegistered() && className == n.nub->getClassName()) out.push_back(n.nub);
        if (n.driver && n.driver->isRegistered() && className == n.driver->getClassName()) out.push_back(n.driver);
    }
    return out;
}

void ZorIORegistry::addSimulatedDevice(std::shared_ptr<dev::SimulatedDevice> device) {
    std::lock_guard lock(mutex_);
    if (device && std::find(simulated_.begin(), simulated_.end(), device) == simulated_.end())
        simulated_.push_back(std::move(device));
}

// The node stays until the next synchronize no longer finds the device.
void ZorIORegistry::removeSimulatedDevice(const std::shared_ptr<dev::SimulatedDevice>& device) {
    std::lock_guard lock(mutex_);
    simulated_.erase(std::remove(simulated_.begin(), simulated_.end(), device), simulated_.end());
}

// Switching off removes the real devices at the next synchronize, since none of them is reported
// any more.
void ZorIORegistry::setUdevEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    udevEnabled_ = enabled;
}

void ZorIORegistry::reset() {
    std::lock_guard lock(mutex_);
    // Drivers are stopped while the lists below still hold the simulated devices.
    for (auto& n : nodes_) removeNode(n);
    nodes_.clear();
    simulated_.clear();
    socketDevices_.clear();
    udevEnabled_ = true;
}

int ZorIORegistry::monitorFd() {
    std::lock_guard lock(mutex_);
    // Opened at the first call; after a failed open the next call tries again.
    if (!monitor_) monitor_ = dev::UdevMonitor::open("scsi_generic");
    return monitor_ ? monitor_->fd() : -1;
}

void ZorIORegistry::processDeviceEvents() {
    std::lock_guard lock(mutex_);
    if (!monitor_) return;
    for (const auto& e : monitor_->drain()) {
        // Only removals act at once; new devices wait for the next synchronize. Keys of simulated
        // devices start with "sim:", so they do not match a sysfs path.
        if (e.action != "remove") continue;
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it)
            if (it->key == e.syspath) {
                removeNode(*it);
                nodes_.erase(it);
                break;
            }
    }
}
