/*
 * Tests the parsing of mountinfo text and the lookup from a disk's name to its mounted volumes.
 * The fixture writes a small block tree and a mountinfo file to a temporary folder and points the
 * shared Volumes object at them. That object outlives each test, so the system paths are put back
 * afterwards. The last test adds a virtual disk, whose state and ejection come from callbacks.
 */
#include "dev/Volumes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The number of optional fields before the lone "-" varies, one in the first line and two in the
// second, so the source has to be found from the dash. \040 is octal for a space. The line without
// fields and the one with x:y for a device number are dropped without losing the others.
TEST(MountInfo, FieldsAfterTheOptionalOnesAndEscapedMountPoints) {
    const std::string text =
        "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "40 30 8:17 / /media/user/EOS\\040DIGITAL rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
        "garbage line\n"
        "41 30 x:y / /bad rw - vfat /dev/x rw\n";
    auto entries = dev::parseMountInfo(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].major, 98u);
    EXPECT_EQ(entries[0].source, "/dev/root");
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[1].mountPoint, "/media/user/EOS DIGITAL");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
}

class DiskVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folders of parallel runs and of different tests apart.
        root_ = fs::temp_directory_path() / ("zordc-vol-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        disk("sda", "8:0");
        partition("sda", "sda1", "8:1");
        disk("sdaa", "65:160");
        partition("sdaa", "sdaa1", "65:161");
        disk("sdb", "8:16");
        // Mounts are matched by device number: 65:161 is the number in sdaa1/dev, so CARD is on
        // sdaa, while 8:16 is sdb itself.
        std::ofstream(root_ / "mountinfo") << "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                             "21 20 65:161 / /media/u/CARD rw - vfat /dev/sdaa1 rw\n"
                                             "22 20 8:16 / /media/u/WHOLE rw - vfat /dev/sdb rw\n";
        dev::Volumes::shared().setSources((root_ / "block").string(), (root_ / "mountinfo").string());
    }
    void TearDown() override {
        dev::Volumes::shared().setSources("/sys/class/block", "/proc/self/mountinfo");
        fs::remove_all(root_);
    }
    void disk(const std::string& name, const std::string& number) {
        fs::create_directories(root_ / "block" / name);
        std::ofstream(root_ / "block" / name / "dev") << number << '\n';
    }
    void partition(const std::string& diskName, const std::string& name, const std::string& number) {
        // A partition's folder lies inside its disk's, as in sysfs, and its "partition" file sets
        // it apart from a whole disk.
        fs::create_directories(root_ / "block" / diskName / name);
        std::ofstream(root_ / "block" / diskName / name / "dev") << number << '\n';
        std::ofstream(root_ / "block" / diskName / name / "partition") << "1\n";
    }
    fs::path root_;
};

TEST_F(DiskVolumes, ADiskOwnsItselfAndItsOwnPartitionsOnly) {
    struct Case {
        const char* disk;
        std::vector<std::string> devices;
    };
    const Case cases[] = {
        {"sda", {"sda1"}},    // not sdaa1, although its name begins with sda
        {"sdaa", {"sdaa1"}},
        {"sdb", {"sdb"}},     // a card without a partition table
        {"sdc", {}},
        {"../sda", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> devices;
        for (const auto& v : dev::Volumes::shared().mountedOnDisk(c.disk)) devices.push_back(v.device);
        EXPECT_EQ(devices, c.devices) << c.disk;
    }
    EXPECT_EQ(dev::Volumes::shared().mountedOnDisk("sdaa").at(0).mountPoint, "/media/u/CARD");
}

TEST_F(DiskVolumes, VirtualDisksAnswerForThemselves) {
    // The callbacks share this flag: ejecting clears it, so the disk goes from one volume to none.
    bool mounted = true;
    int ejects = 0;
    dev::Volumes::shared().addVirtualDisk("zsim-0", [&] { return mounted; }, [&] {
        ++ejects;
        mounted = false;
        return true;
    });
    EXPECT_EQ(dev::Volumes::shared().mountedOnDisk("zsim-0").size(), 1u);
    EXPECT_TRUE(dev::Volumes::shared().ejectDisk("zsim-0"));
    EXPECT_EQ(ejects, 1);
    EXPECT_TRUE(dev::Volumes::shared().mountedOnDisk("zsim-0").empty());
    // The callbacks hold references to this test's locals, so the disk must be removed before they
    // go out of scope.
    dev::Volumes::shared().removeVirtualDisk("zsim-0");
    EXPECT_TRUE(dev::Volumes::shared().ejectDisk("zsim-0"));  // unknown and unmounted: nothing to do
    EXPECT_EQ(ejects, 1);
}

}  // namespace
