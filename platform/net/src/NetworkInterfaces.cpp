#include "net/NetworkInterfaces.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/InjectionSlot.h"

namespace net {

namespace {

namespace fs = std::filesystem;

// The first line of a small sysfs attribute; nothing when it cannot be read (a carrier of a
// down interface answers EINVAL).
std::optional<std::string> readAttribute(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

constexpr const char* kLoopbackType = "772";  // ARPHRD_LOOPBACK
constexpr const char* kEthernetType = "1";    // ARPHRD_ETHER

std::vector<fs::path> interfaceFolders(const std::string& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

bool isLoopback(const fs::path& dir) {
    return dir.filename() == "lo" || readAttribute(dir / "type") == kLoopbackType;
}

// Null while no test has set a source: the sysfs reader.
core::InjectionSlot<std::shared_ptr<LinkStatus>>& currentSlot() {
    static core::InjectionSlot<std::shared_ptr<LinkStatus>> slot;
    return slot;
}

}  // namespace

std::shared_ptr<LinkStatus> LinkStatus::current() {
    if (std::shared_ptr<LinkStatus> status = currentSlot().get()) return status;
    static const std::shared_ptr<LinkStatus> sysfs = std::make_shared<SysfsLinkStatus>();
    return sysfs;
}

void LinkStatus::setCurrent(std::shared_ptr<LinkStatus> status) { currentSlot().set(std::move(status)); }

bool SysfsLinkStatus::hasActiveLink() const {
    for (const fs::path& dir : interfaceFolders(root_)) {
        if (isLoopback(dir)) continue;
        std::optional<std::string> state = readAttribute(dir / "operstate");
        if (state == "up") return true;
        if (state == "unknown" && readAttribute(dir / "carrier") == "1") return true;
    }
    return false;
}

std::optional<MacAddress> firstEthernetAddress(const std::string& root) {
    for (const fs::path& dir : interfaceFolders(root)) {
        if (isLoopback(dir) || readAttribute(dir / "type") != kEthernetType) continue;
        std::optional<std::string> text = readAttribute(dir / "address");
        if (!text || text->size() != 17) continue;
        MacAddress mac{};
        bool ok = true;
        for (std::size_t i = 0; i < 6 && ok; ++i) {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            int hi = hex((*text)[i * 3]), lo = hex((*text)[i * 3 + 1]);
            if (hi < 0 || lo < 0 || (i < 5 && (*text)[i * 3 + 2] != ':')) ok = false;
            else mac[i] = std::uint8_t(hi * 16 + lo);
        }
        if (ok && std::any_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b != 0; }))
            return mac;
    }
    return std::nullopt;
}

}  // namespace net
