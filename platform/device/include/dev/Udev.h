#pragma once
// dev::UdevDevice: one node of the sysfs device tree as libudev sees it, with its parent walk. A
// copy takes a reference of its own to the node.
// dev::UdevMonitor: removal and addition events as a pollable descriptor. It is moved, never
// copied: the descriptor and libudev's monitor behind it go once, with their last owner.

#include <libudev.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Owned.h"

namespace dev {

class UdevDevice {
public:
    UdevDevice(std::shared_ptr<udev> context, udev_device* device);  // takes the reference
    UdevDevice(const UdevDevice& other);
    UdevDevice& operator=(const UdevDevice& other);
    // Out of line, as libudev is this library's own: its users do not link it.
    UdevDevice(UdevDevice&&) noexcept;
    UdevDevice& operator=(UdevDevice&&) noexcept;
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
    core::Owned<udev_device, udev_device_unref> device_;
};

// Every device of a subsystem (and device type, when not empty), in sysfs order.
std::vector<UdevDevice> enumerateDevices(const std::string& subsystem, const std::string& devtype = {});

class UdevMonitor {
public:
    // Watches the given subsystem; nullptr when udev cannot be reached.
    static std::unique_ptr<UdevMonitor> open(const std::string& subsystem);
    UdevMonitor(UdevMonitor&&) noexcept;
    UdevMonitor& operator=(UdevMonitor&&) noexcept;
    ~UdevMonitor();
    // -1 once moved from.
    int fd() const;
    struct Event {
        std::string action;  // "add", "remove", ...
        std::string syspath;
    };
    // The pending events, without blocking; none once moved from.
    std::vector<Event> drain();

    using Handle = core::Owned<udev_monitor, udev_monitor_unref>;
    struct Key { explicit Key() = default; };
    UdevMonitor(Key, std::shared_ptr<udev> context, Handle monitor);

private:
    std::shared_ptr<udev> context_;
    Handle monitor_;
};

}  // namespace dev
