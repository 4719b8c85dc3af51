#pragma once
// dev::UdevDevice: one node of the sysfs device tree as libudev sees it, with its parent walk.
// dev::UdevMonitor: removal and addition events as a pollable descriptor.

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

namespace dev {

class UdevDevice {
public:
    UdevDevice(std::shared_ptr<udev> context, udev_device* device);  // takes the reference
    UdevDevice(const UdevDevice& other);
    UdevDevice& operator=(const UdevDevice& other);
    ~UdevDevice();

    std::string syspath() const;
    std::string sysname() const;
    std::string subsystem() const;
    std::string devtype() const;
    std::string devnode() const;  // empty when the node has none
    std::optional<std::string> sysattr(const std::string& name) const;
    // A sysfs attribute holding a hexadecimal number ("04b0"), as USB ids are written.
    std::optional<unsigned> hexSysattr(const std::string& name) const;
    std::optional<UdevDevice> parent() const;

private:
    std::shared_ptr<udev> context_;
    udev_device* device_;
};

// Every device of a subsystem (and device type, when not empty), in sysfs order.
std::vector<UdevDevice> enumerateDevices(const std::string& subsystem, const std::string& devtype = {});

class UdevMonitor {
public:
    // Watches the given subsystem; nullptr when udev cannot be reached.
    static std::unique_ptr<UdevMonitor> open(const std::string& subsystem);
    ~UdevMonitor();
    int fd() const;
    struct Event {
        std::string action;  // "add", "remove", ...
        std::string syspath;
    };
    // The pending events, without blocking.
    std::vector<Event> drain();

    struct Key { explicit Key() = default; };
    UdevMonitor(Key, std::shared_ptr<udev> context, udev_monitor* monitor);

private:
    std::shared_ptr<udev> context_;
    udev_monitor* monitor_;
};

}  // namespace dev
