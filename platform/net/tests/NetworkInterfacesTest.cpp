/*
 * Checks how link status and the first Ethernet address are read, using throwaway folders in place
 * of the kernel's interface list. FakeSysfs writes a folder per interface and a file per
 * attribute, and its root() is handed to the code under test, so the results do not depend on the
 * machine's own network. The table-driven cases build a fresh tree each time. One test swaps the
 * process-wide LinkStatus and puts the default back before it ends.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "net/NetworkInterfaces.h"

namespace fs = std::filesystem;

namespace {

// A fake /sys/class/net made of plain files.
class FakeSysfs {
public:
    FakeSysfs() {
        // The process id keeps parallel test runs apart, and the counter keeps trees within one
        // process apart; the address test has two alive at once.
        root_ = fs::temp_directory_path() /
                ("net-sysfs-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(root_);
    }
    ~FakeSysfs() { fs::remove_all(root_); }
    void add(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> attrs) {
        fs::create_directories(root_ / name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. An empty value still makes a file, holding just a newline, while an
        // attribute left out makes none.
        for (auto [k, v] : attrs) std::ofstream(root_ / name / k) << v << "\n";
    }
    // An interface a device stands behind, as sysfs links the device's folder into it.
    void addPhysical(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> attrs) {
        add(name, attrs);
        // A plain folder stands in for the link. This entry is the sole difference from add().
        fs::create_directories(root_ / name / "device");
    }
    std::string root() const { return root_.string(); }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

}  // namespace

// One interface with a link is enough, whatever stands beside it. The type rules out loopback, as
// "lo2" shows, and the state "unknown" needs a carrier of 1: tun0 counts and x0 does not.
// "dormant" does not count even with a carrier.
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
        // A new tree for each case, or interfaces of earlier cases would still be listed.
        FakeSysfs sys;
        for (const auto& i : c.ifaces) {
            if (i.carrier) sys.add(i.name, {{"type", i.type}, {"operstate", i.operstate}, {"carrier", i.carrier}});
            else sys.add(i.name, {{"type", i.type}, {"operstate", i.operstate}});
        }
        EXPECT_EQ(net::SysfsLinkStatus(sys.root()).hasActiveLink(), c.active) << c.what;
    }
    // A folder that cannot be listed reads as no link.
    EXPECT_FALSE(net::SysfsLinkStatus("/nonexistent/net").hasActiveLink());
}

TEST(LinkStatus, CurrentCanBeReplaced) {
    struct Always : net::LinkStatus {
        bool hasActiveLink() const override { return true; }
    };
    net::LinkStatus::setCurrent(std::make_shared<Always>());
    EXPECT_TRUE(net::LinkStatus::current()->hasActiveLink());
    // Null brings back the default. The check is on its type, since its answer would depend on the
    // machine running the test.
    net::LinkStatus::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<net::SysfsLinkStatus*>(net::LinkStatus::current().get()), nullptr);
}

// Each rule removes a candidate: lo and docker0 have the lowest indexes but no device folder, and
// wwan0 (3) has a device but the wrong type. Of the rest, eth1 has index 4, eth0 has 7 and eth2
// has none, so eth1 wins although eth0 comes first by name.
TEST(NetworkInterfaces, TheFirstEthernetInterfaceIsThePhysicalOneWithTheLowestIndex) {
    using Mac = net::MacAddress;
    FakeSysfs sys;
    sys.add("lo", {{"type", "772"}, {"ifindex", "1"}, {"address", "00:00:00:00:00:00"}});
    sys.add("docker0", {{"type", "1"}, {"ifindex", "2"}, {"address", "02:42:00:00:00:01"}});  // virtual
    sys.addPhysical("wwan0", {{"type", "65534"}, {"ifindex", "3"}, {"address", ""}});         // not Ethernet
    sys.addPhysical("eth0", {{"type", "1"}, {"ifindex", "7"}, {"address", "a4:bb:6d:00:00:07"}});
    // Mixed case on purpose: both cases of hexadecimal digit must parse.
    sys.addPhysical("eth1", {{"type", "1"}, {"ifindex", "4"}, {"address", "0a:1B:2c:3D:4e:5F"}});
    sys.addPhysical("eth2", {{"type", "1"}, {"address", "a4:bb:6d:00:00:09"}});  // no index: last
    const net::EthernetAddress first = net::firstEthernetAddress(sys.root());
    EXPECT_EQ(first.listError, 0);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.address, (Mac{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f})) << "index order, not name order";

    // The first interface is the first whatever its address shows; one that is no address reads
    // as zeros.
    struct Case {
        const char* what;
        const char* address;  // null: no address file
        Mac expected;
    };
    for (const Case& c : std::vector<Case>{
             {"zeros", "00:00:00:00:00:00", Mac{}},
             {"short", "0a:1b:2c:3d:4e", Mac{}},
             {"not hexadecimal", "0a:1b:2c:3d:4e:5g", Mac{}},
             {"other separators", "0a-1b-2c-3d-4e-5f", Mac{}},
             {"no address", nullptr, Mac{}},
             {"upper case", "A4:BB:6D:00:00:01", Mac{0xa4, 0xbb, 0x6d, 0, 0, 1}},
         }) {
        FakeSysfs one;
        if (c.address) one.addPhysical("eth0", {{"type", "1"}, {"ifindex", "2"}, {"address", c.address}});
        else one.addPhysical("eth0", {{"type", "1"}, {"ifindex", "2"}});
        // A second interface with a good address shows that a bad one is not skipped: were eth0
        // passed over, the result would end in 03 instead of being zeros.
        one.addPhysical("eth1", {{"type", "1"}, {"ifindex", "3"}, {"address", "a4:bb:6d:00:00:03"}});
        const net::EthernetAddress got = net::firstEthernetAddress(one.root());
        EXPECT_TRUE(got.found) << c.what;
        EXPECT_EQ(got.address, c.expected) << c.what;
    }
}

TEST(NetworkInterfaces, NoEthernetInterfaceOrNoListIsSaid) {
    FakeSysfs virtualOnly;
    virtualOnly.add("lo", {{"type", "772"}, {"ifindex", "1"}});
    // Type and address would do, but without a device folder br0 is not physical.
    virtualOnly.add("br0", {{"type", "1"}, {"ifindex", "2"}, {"address", "02:42:00:00:00:01"}});
    const net::EthernetAddress none = net::firstEthernetAddress(virtualOnly.root());
    EXPECT_EQ(none.listError, 0);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.address, net::MacAddress{});

    const net::EthernetAddress unlisted = net::firstEthernetAddress(virtualOnly.root() + "/missing");
    // The error number tells a list that could not be read from one without a match, where
    // listError is 0; found is false in both.
    EXPECT_EQ(unlisted.listError, ENOENT);
    EXPECT_FALSE(unlisted.found);
}
