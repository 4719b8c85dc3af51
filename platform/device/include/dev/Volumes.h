#pragma once
// dev::Volumes: the mounted volumes of a block disk and the ejecting of that disk.
// A disk's volumes are the disk itself and its own partitions, matched by device number against
// the mount table; a name prefix is never enough (sda is not sdaa's disk). Simulated cameras add
// virtual disks whose eject goes to the simulator.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dev {

struct MountedVolume {
    std::string device;      // kernel name of the mounted block device: "sdb1" (or the disk itself)
    std::string disk;        // its whole disk: "sdb"
    std::string mountPoint;  // unescaped
};

class Volumes {
public:
    static Volumes& shared();

    // Where sysfs and the mount table are read from; tests point these at fixture files.
    void setSources(std::string sysBlockDir, std::string mountinfoPath);

    std::vector<MountedVolume> mountedOnDisk(const std::string& diskName) const;
    // Unmounts every mounted volume of the disk and ejects it: through UDisks2 on the system bus,
    // or with umount2 when the process is privileged. False when a volume stayed mounted.
    bool ejectDisk(const std::string& diskName);

    void addVirtualDisk(const std::string& name, std::function<bool()> mounted, std::function<bool()> eject);
    void removeVirtualDisk(const std::string& name);

private:
    struct VirtualDisk {
        std::function<bool()> mounted;
        std::function<bool()> eject;
    };
    mutable std::mutex mutex_;
    std::string sysBlockDir_ = "/sys/class/block";
    std::string mountinfoPath_ = "/proc/self/mountinfo";
    std::map<std::string, VirtualDisk> virtualDisks_;
};

// One mount-table line split into the fields we use; exposed for tests.
struct MountInfoEntry {
    unsigned major = 0, minor = 0;
    std::string mountPoint;
    std::string source;
};
std::vector<MountInfoEntry> parseMountInfo(const std::string& text);

}  // namespace dev
