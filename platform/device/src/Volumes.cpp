/*
 * Tells which volumes of a disk are mounted and unmounts or ejects them. For a real disk, the
 * device numbers of the disk and its partitions in sysfs are matched with those in the mount
 * table; ejecting tries UDisks2 first and plain unmounting as root after that. Virtual disks
 * registered by name are looked up before real ones and answer through their callbacks. One mutex
 * guards the source paths and the virtual disks. The tables are read afresh on each query, so
 * nothing about mounts is cached.
 */
#include "dev/Volumes.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/mount.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include "core/WholeFile.h"

namespace dev {

namespace fs = std::filesystem;

namespace {

// The mount table and the device numbers of sysfs, read whole; empty when missing. Even a machine
// with thousands of mounts keeps its table far below the cap.
std::string readFile(const std::string& path) {
    constexpr std::uint64_t kMaxSystemFileSize = 16u << 20;
    return std::string(core::readWholeFile(path, kMaxSystemFileSize).text());
}

// Mount points escape blanks, tabs, newlines and backslashes as three octal digits.
std::string unescapeMountField(const std::string& s) {
    auto oct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Three digits must follow the backslash within the string; otherwise it is copied as it
        // stands.
        if (s[i] == '\\' && i + 3 < s.size() && oct(s[i + 1]) && oct(s[i + 2]) && oct(s[i + 3])) {
            // For example, \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::optional<std::pair<unsigned, unsigned>> parseDevNumber(const std::string& text) {
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream in(text);
    // Reads "8:1" as 8, a colon and 1, and ignores what follows, such as the newline of a sysfs
    // file. Empty text, as from a missing file, gives nullopt.
    if (!(in >> major >> colon >> minor) || colon != ':') return std::nullopt;
    return std::make_pair(major, minor);
}

struct BlockNode {
    std::string name;
    unsigned major, minor;
};

// The disk and its partitions, as sysfs lists them under /sys/class/block/<disk>.
std::vector<BlockNode> diskAndPartitions(const std::string& sysBlockDir, const std::string& disk) {
    std::vector<BlockNode> nodes;
    // The name is joined to a directory path, so anything that could lead out of that directory is
    // refused.
    if (disk.empty() || disk.find('/') != std::string::npos || disk == "." || disk == "..") return nodes;
    fs::path dir = fs::path(sysBlockDir) / disk;
    std::error_code ec;
    // The disk itself comes first, since a file system may sit on it without a partition table. If
    // it has no device number there is no such disk, and the list stays empty.
    if (auto n = parseDevNumber(readFile((dir / "dev").string()))) nodes.push_back({disk, n->first, n->second});
    else return nodes;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // Sysfs gives a partition's directory a file named "partition"; other subdirectories, such
        // as "queue", lack it.
        if (!fs::exists(entry.path() / "partition", ec)) continue;
        if (auto n = parseDevNumber(readFile((entry.path() / "dev").string())))
            nodes.push_back({entry.path().filename().string(), n->first, n->second});
    }
    return nodes;
}

// True only when every call succeeded. A failure part-way gives false and does not mount again
// what was already unmounted.
bool udisksUnmountAndEject(const std::vector<MountedVolume>& volumes, const std::string& disk) {
    try {
        auto bus = sdbus::createSystemBusConnection();
        const std::string service = "org.freedesktop.UDisks2";
        const std::string base = "/org/freedesktop/UDisks2/block_devices/";
        std::map<std::string, sdbus::Variant> noOptions;
        for (const auto& v : volumes) {
            auto block = sdbus::createProxy(*bus, service, base + v.device);
            // Volumes are unmounted before the eject, since a drive with mounted file systems is
            // in use.
            block->callMethod("Unmount").onInterface("org.freedesktop.UDisks2.Filesystem").withArguments(noOptions);
        }
        auto diskProxy = sdbus::createProxy(*bus, service, base + disk);
        sdbus::ObjectPath drive = diskProxy->getProperty("Drive").onInterface("org.freedesktop.UDisks2.Block");
        // UDisks2 gives "/" as the drive of a block device that has none, such as a loop device;
        // unmounting is then all there is to do.
        if (drive != "/") {
            auto driveProxy = sdbus::createProxy(*bus, service, drive);
            driveProxy->callMethod("Eject").onInterface("org.freedesktop.UDisks2.Drive").withArguments(noOptions);
        }
        return true;
    } catch (const sdbus::Error&) {
        return false;
    }
}

}  // namespace

std::vector<MountInfoEntry> parseMountInfo(const std::string& text) {
    std::vector<MountInfoEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        // Splitting at blanks is sound because blanks inside a path are escaped; unescaping has to
        // wait until the fields are apart.
        for (std::string w; fields >> w;) f.push_back(w);
        // id parent maj:min root mountpoint options [optional...] - fstype source superoptions
        if (f.size() < 7) continue;
        auto n = parseDevNumber(f[2]);
        if (!n) continue;
        MountInfoEntry e;
        e.major = n->first;
        e.minor = n->second;
        e.mountPoint = unescapeMountField(f[4]);
        // The number of optional fields varies, so the lone dash is searched for from index 6, the
        // first place it can stand. In "36 35 8:1 / /mnt rw - ext4 /dev/sda1 rw" it is f[6] and
        // the source is f[8]. Without a dash the entry is kept with no source.
        for (std::size_t i = 6; i + 2 < f.size(); ++i)
            if (f[i] == "-") {
                e.source = unescapeMountField(f[i + 2]);
                break;
            }
        entries.push_back(std::move(e));
    }
    return entries;
}

Volumes& Volumes::shared() {
    static Volumes volumes;
    return volumes;
}

void Volumes::setSources(std::string sysBlockDir, std::string mountinfoPath) {
    std::lock_guard lock(mutex_);
    sysBlockDir_ = std::move(sysBlockDir);
    mountinfoPath_ = std::move(mountinfoPath);
}

// A volume mounted at several places appears once for each mount, in the order of the mount table.
std::vector<MountedVolume> Volumes::mountedOnDisk(const std::string& diskName) const {
    std::lock_guard lock(mutex_);
    std::vector<MountedVolume> out;
    if (auto v = virtualDisks_.find(diskName); v != virtualDisks_.end()) {
        // The callback runs with the mutex held. A virtual disk never falls through to sysfs, even
        // when it is not mounted.
        if (v->second.mounted && v->second.mounted()) out.push_back({diskName, diskName, "/"});
        return out;
    }
    auto nodes = diskAndPartitions(sysBlockDir_, diskName);
    if (nodes.empty()) return out;
    for (const auto& m : parseMountInfo(readFile(mountinfoPath_)))
        for (const auto& n : nodes)
            if (n.major == m.major && n.minor == m.minor) {
                out.push_back({n.name, diskName, m.mountPoint});
                break;
            }
    return out;
}

bool Volumes::ejectDisk(const std::string& diskName) {
    // Copied under the lock and called after it is released, so the callback may take its time or
    // use this object. The block also has to end before mountedOnDisk, which locks the mutex
    // itself.
    std::function<bool()> virtualEject;
    {
        std::lock_guard lock(mutex_);
        if (auto v = virtualDisks_.find(diskName); v != virtualDisks_.end()) virtualEject = v->second.eject;
    }
    if (virtualEject) return virtualEject();
    auto volumes = mountedOnDisk(diskName);
    // With nothing mounted there is nothing to do, and UDisks2 is not asked to eject the drive.
    if (volumes.empty()) return true;
    if (udisksUnmountAndEject(volumes, diskName)) return true;
    // umount2 needs privileges, so without root the failure of UDisks2 is final. This fallback
    // only unmounts and does not eject the drive.
    if (::geteuid() != 0) return false;
    bool ok = true;
    // umount2 stands before "&& ok" so that the remaining volumes are still tried after one has
    // failed.
    for (const auto& v : volumes) ok = ::umount2(v.mountPoint.c_str(), 0) == 0 && ok;
    return ok;
}

void Volumes::addVirtualDisk(const std::string& name, std::function<bool()> mounted, std::function<bool()> eject) {
    std::lock_guard lock(mutex_);
    // A disk already registered under this name is replaced.
    virtualDisks_[name] = {std::move(mounted), std::move(eject)};
}

void Volumes::removeVirtualDisk(const std::string& name) {
    std::lock_guard lock(mutex_);
    virtualDisks_.erase(name);
}

}  // namespace dev
