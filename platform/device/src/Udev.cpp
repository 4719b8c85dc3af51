/*
 * Wraps libudev's reference-counted objects in owning C++ types, for listing devices and for
 * watching them come and go. enumerateDevices and UdevMonitor::open each create a udev context,
 * which the resulting devices or monitor then share and keep alive. Strings are copied out of
 * libudev at once, so they stay valid after the device they came from is released. Missing strings
 * become empty ones, while a missing attribute or parent gives nullopt.
 */
#include "dev/Udev.h"

#include <cstdlib>
#include <libudev.h>

namespace dev {

namespace {
std::shared_ptr<udev> sharedContext() {
    udev* raw = udev_new();
    if (!raw) return nullptr;
    // The deleter gives back the reference that udev_new returned, once the last device or monitor
    // sharing the context is gone.
    return std::shared_ptr<udev>(raw, core::FreeWith<udev_unref>{});
}
std::string text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

// Takes over the caller's reference to the device and adds none, so a borrowed pointer must be
// referenced before it is passed in.
UdevDevice::UdevDevice(std::shared_ptr<udev> context, udev_device* device)
    : context_(std::move(context)), device_(device) {}
UdevDevice::UdevDevice(const UdevDevice& other)
    : context_(other.context_), device_(udev_device_ref(other.device_.get())) {}
UdevDevice& UdevDevice::operator=(const UdevDevice& other) {
    if (this != &other) {
        // The other device's reference is taken before the old one is dropped, and the old device
        // goes while its own context is still held.
        device_.reset(udev_device_ref(other.device_.get()));
        context_ = other.context_;
    }
    return *this;
}
UdevDevice::UdevDevice(UdevDevice&&) noexcept = default;
UdevDevice& UdevDevice::operator=(UdevDevice&&) noexcept = default;
UdevDevice::~UdevDevice() = default;

std::string UdevDevice::syspath() const { return text(udev_device_get_syspath(device_.get())); }
std::string UdevDevice::sysname() const { return text(udev_device_get_sysname(device_.get())); }
std::string UdevDevice::subsystem() const { return text(udev_device_get_subsystem(device_.get())); }
std::string UdevDevice::devtype() const { return text(udev_device_get_devtype(device_.get())); }
std::string UdevDevice::devnode() const { return text(udev_device_get_devnode(device_.get())); }

// nullopt means that libudev has no value for the attribute; an attribute that is present but
// blank gives an empty string. Sysfs values usually end in a newline, which is trimmed off the end
// along with blanks.
std::optional<std::string> UdevDevice::sysattr(const std::string& name) const {
    const char* v = udev_device_get_sysattr_value(device_.get(), name.c_str());
    if (!v) return std::nullopt;
    std::string s(v);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::optional<unsigned> UdevDevice::hexSysattr(const std::string& name) const {
    auto s = sysattr(name);
    // Eight hex digits fill 32 bits, so a longer text could not fit the unsigned result.
    if (!s || s->empty() || s->size() > 8) return std::nullopt;
    char* end = nullptr;
    unsigned long v = std::strtoul(s->c_str(), &end, 16);
    // The whole text must be a number: "1d6b" gives 0x1d6b, while "1d6b:2" stops at the colon and
    // is refused.
    if (!end || *end != '\0') return std::nullopt;
    return static_cast<unsigned>(v);
}

std::optional<UdevDevice> UdevDevice::parent() const {
    // The parent is owned by its child in libudev; take a reference of our own.
    udev_device* p = udev_device_get_parent(device_.get());
    if (!p) return std::nullopt;
    return UdevDevice(context_, udev_device_ref(p));
}

// An empty devtype matches all devices of the subsystem. A failure of libudev gives an empty list,
// which a caller cannot tell from finding nothing.
std::vector<UdevDevice> enumerateDevices(const std::string& subsystem, const std::string& devtype) {
    std::vector<UdevDevice> out;
    auto context = sharedContext();
    if (!context) return out;
    core::Owned<udev_enumerate, udev_enumerate_unref> e(udev_enumerate_new(context.get()));
    if (!e) return out;
    udev_enumerate_add_match_subsystem(e.get(), subsystem.c_str());
    if (udev_enumerate_scan_devices(e.get()) >= 0) {
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get())) {
            udev_device* d = udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry));
            // A device may be unplugged between the scan and this lookup; it is passed over.
            if (!d) continue;
            UdevDevice device(context, d);
            if (!devtype.empty() && device.devtype() != devtype) continue;
            out.push_back(std::move(device));
        }
    }
    return out;
}

std::unique_ptr<UdevMonitor> UdevMonitor::open(const std::string& subsystem) {
    auto context = sharedContext();
    if (!context) return nullptr;
    // The name "udev" selects events sent after the udev daemon has handled the device, rather
    // than the kernel's raw ones.
    Handle m(udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!m) return nullptr;
    // The filter is set before receiving starts, so events of other subsystems do not get into the
    // queue. The null devtype lets every type within the subsystem through.
    if (udev_monitor_filter_add_match_subsystem_devtype(m.get(), subsystem.c_str(), nullptr) < 0 ||
        udev_monitor_enable_receiving(m.get()) < 0) {
        return nullptr;
    }
    return std::make_unique<UdevMonitor>(Key{}, std::move(context), std::move(m));
}

UdevMonitor::UdevMonitor(Key, std::shared_ptr<udev> context, Handle monitor)
    : context_(std::move(context)), monitor_(std::move(monitor)) {}
UdevMonitor::UdevMonitor(UdevMonitor&&) noexcept = default;
UdevMonitor& UdevMonitor::operator=(UdevMonitor&&) noexcept = default;
UdevMonitor::~UdevMonitor() = default;
// Meant for waiting in poll or the like; when it is readable, drain takes the events. A monitor
// that has been moved from gives -1.
int UdevMonitor::fd() const { return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1; }

std::vector<UdevMonitor::Event> UdevMonitor::drain() {
    std::vector<Event> events;
    if (!monitor_) return events;
    // Takes events until libudev returns null, which ends the batch. Each device is released at
    // the end of its turn, after its action and path have been copied.
    while (core::Owned<udev_device, udev_device_unref> d{udev_monitor_receive_device(monitor_.get())}) {
        events.push_back({text(udev_device_get_action(d.get())), text(udev_device_get_syspath(d.get()))});
    }
    return events;
}

}  // namespace dev
