#pragma once
// Network interfaces as the updater needs them: whether any interface other than loopback has an
// active link, and the hardware address of the first Ethernet interface. Read from sysfs
// (/sys/class/net); tests point the reader at a folder of their own or replace it altogether.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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

// The address of the first Ethernet interface (type 1) in name order that is not all zeros.
std::optional<MacAddress> firstEthernetAddress(const std::string& root = "/sys/class/net");

}  // namespace net
