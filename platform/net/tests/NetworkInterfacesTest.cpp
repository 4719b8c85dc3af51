#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/NetworkInterfaces.h"

namespace fs = std::filesystem;

namespace {

// A fake /sys/class/net made of plain files.
class FakeSysfs {
public:
    FakeSysfs() {
        root_ = fs::temp_directory_path() /
                ("net-sysfs-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(root_);
    }
    ~FakeSysfs() { fs::remove_all(root_); }
    void add(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> attrs) {
        fs::create_directories(root_ / name);
        for (auto [k, v] : attrs) std::ofstream(root_ / name / k) << v << "\n";
    }
    std::string root() const { return root_.string(); }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

}  // namespace

TEST(LinkStatus, OnlyNonLoopbackInterfacesWithALinkCount) {
    struct Iface {
        const char* name;
        const char* type;
        const char* operstate;
        const char* carrier;  // null: unreadable, as for a down interface
    };
    struct Case {
        const char* what;
        std::vector<Iface> ifaces;
        bool active;
    } cases[] = {
        {"none", {}, false},
        {"loopback up", {{"lo", "772", "unknown", "1"}}, false},
        {"loopback type under another name", {{"lo2", "772", "up", "1"}}, false},
        {"ethernet down", {{"eth0", "1", "down", nullptr}}, false},
        {"ethernet up", {{"lo", "772", "unknown", "1"}, {"eth0", "1", "up", "1"}}, true},
        {"tunnel unknown with carrier", {{"tun0", "65534", "unknown", "1"}}, true},
        {"unknown without carrier", {{"x0", "1", "unknown", "0"}}, false},
        {"dormant", {{"wlan0", "1", "dormant", "1"}}, false},
    };
    for (const auto& c : cases) {
        FakeSysfs sys;
        for (const auto& i : c.ifaces) {
            if (i.carrier) sys.add(i.name, {{"type", i.type}, {"operstate", i.operstate}, {"carrier", i.carrier}});
            else sys.add(i.name, {{"type", i.type}, {"operstate", i.operstate}});
        }
        EXPECT_EQ(net::SysfsLinkStatus(sys.root()).hasActiveLink(), c.active) << c.what;
    }
    EXPECT_FALSE(net::SysfsLinkStatus("/nonexistent/net").hasActiveLink());
}

TEST(LinkStatus, CurrentCanBeReplaced) {
    struct Always : net::LinkStatus {
        bool hasActiveLink() const override { return true; }
    };
    net::LinkStatus::setCurrent(std::make_shared<Always>());
    EXPECT_TRUE(net::LinkStatus::current()->hasActiveLink());
    net::LinkStatus::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<net::SysfsLinkStatus*>(net::LinkStatus::current().get()), nullptr);
}

TEST(NetworkInterfaces, FirstEthernetAddressSkipsLoopbackAndZeros) {
    FakeSysfs sys;
    sys.add("lo", {{"type", "772"}, {"address", "00:00:00:00:00:00"}});
    sys.add("dummy0", {{"type", "1"}, {"address", "00:00:00:00:00:00"}});
    sys.add("eth1", {{"type", "1"}, {"address", "0a:1B:2c:3D:4e:5F"}});
    sys.add("wg0", {{"type", "65534"}, {"address", ""}});
    EXPECT_EQ(net::firstEthernetAddress(sys.root()),
              (net::MacAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}));
    FakeSysfs empty;
    EXPECT_FALSE(net::firstEthernetAddress(empty.root()));
}
