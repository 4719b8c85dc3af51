#pragma once
// Network interfaces as the updater needs them: whether any interface other than loopback has an
// active link, and the hardware address of the first Ethernet interface. Read from sysfs
// (/sys/class/net); tests point the reader at a folder of their own or replace it altogether.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace net {

class LinkStatus {
public:
    virtual ~LinkStatus() = default;
    virtual bool hasActiveLink() const = 0;

    // The process-wide source; the sysfs reader unless a test set another.
    static std::shared_ptr<LinkStatus> current();
    static void setCurrent(std::shared_ptr<LinkStatus> status);  // null: back to sysfs
};

class SysfsLinkStatus : public LinkStatus {
public:
    explicit SysfsLinkStatus(std::string root = "/sys/class/net") : root_(std::move(root)) {}
    // Active: an interface that is not loopback, whose operstate is "up", or "unknown" (as
    // point-to-point and some virtual links report) with carrier 1.
    bool hasActiveLink() const override;

private:
    std::string root_;
};

using MacAddress = std::array<std::uint8_t, 6>;

struct EthernetAddress {
    int listError = 0;      // errno when the interfaces could not be listed; nothing else is known then
    bool found = false;     // whether there is an Ethernet interface
    MacAddress address{};   // its address; all zeros when it shows none that reads as one
};

// The hardware address of the first Ethernet interface: of the interfaces of type 1 (ARPHRD_ETHER)
// that a device stands behind (so no bridge, tunnel or other virtual one), the one with the lowest
// interface index, as the kernel numbers them in the order they came.
EthernetAddress firstEthernetAddress(const std::string& root = "/sys/class/net");

}  // namespace net
