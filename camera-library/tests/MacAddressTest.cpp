/*
 * Runs GetMACAddress against a made-up tree of network interface directories instead of the
 * machine's own. The fixture creates a directory for the running test and points the library at
 * it, then a test fills it with interfaces and looks at the return code, the six-byte buffer and
 * the printed text. The directory setting lives in the library, not in the fixture, so it has to
 * be put back after each test.
 */
#include "ZorDCComLib/ZorDCComLib.h"
#include "ZorDCComLib/ZorDCComLibTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MacAddress : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zordc-net-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can be reused, so a directory left by an earlier run is removed before it
        // can add interfaces to this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ZorDCComLibTesting::setNetClassDir(dir.string());
    }
    void TearDown() override {
        ZorDCComLibTesting::setNetClassDir("/sys/class/net");
        fs::remove_all(dir);
    }
    void interface(const std::string& name, int type, int index, const std::string& address, bool physical) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "type") << type << '\n';
        std::ofstream(dir / name / "ifindex") << index << '\n';
        std::ofstream(dir / name / "address") << address << '\n';
        // The presence of this directory, not its content, marks an interface as physical.
        if (physical) fs::create_directories(dir / name / "device");
    }
    fs::path dir;
};

// Index 3 wins over index 4 although enp3s0 is created first, so creation order does not matter.
// docker0 has the lower index 2 but no device directory, and lo and wlan0 have types other than 1.
TEST_F(MacAddress, FirstPhysicalEthernetInterfaceByIndex) {
    interface("lo", 772, 1, "00:00:00:00:00:00", false);
    interface("docker0", 1, 2, "02:42:00:00:00:01", false);  // virtual: no device behind it
    interface("enp3s0", 1, 4, "a4:bb:6d:00:00:04", true);
    interface("eno1", 1, 3, "a4:bb:6d:00:00:03", true);
    interface("wlan0", 801, 5, "11:22:33:44:55:66", true);
    std::uint8_t mac[6] = {};
    EXPECT_EQ(GetMACAddress(mac), 0u);
    const std::uint8_t expected[6] = {0xa4, 0xbb, 0x6d, 0, 0, 3};
    EXPECT_EQ(0, std::memcmp(mac, expected, 6));
}

TEST_F(MacAddress, NoEthernetInterfaceAnswersFiveWithAZeroBufferAndSaysSo) {
    interface("lo", 772, 1, "00:00:00:00:00:00", false);
    std::uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(GetMACAddress(mac), 5u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GetMACAddress returned 0x00000005\n");
    for (auto b : mac) EXPECT_EQ(b, 0);
}

TEST_F(MacAddress, UnreadableInterfaceListLeavesTheBufferAlone) {
    ZorDCComLibTesting::setNetClassDir((dir / "missing").string());
    std::uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(GetMACAddress(mac), std::uint32_t(ENOENT));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "IOServiceGetMatchingServices returned 2\nFindEthernetInterfaces returned 0x00000002\n");
    EXPECT_EQ(mac[0], 1);
}

}  // namespace
