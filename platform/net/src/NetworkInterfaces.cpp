/*
 * Walks a folder tree that holds one folder per network interface to tell whether a link is up and
 * to find the hardware address of the first Ethernet device. Both queries list the folders through
 * interfaceFolders and read small attribute files; an attribute that gives no value simply matches
 * none of the comparisons. LinkStatus::current picks the source: the one given to setCurrent, or
 * else one shared SysfsLinkStatus.
 */
#include "net/NetworkInterfaces.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/InjectionSlot.h"
#include "core/WholeFile.h"

namespace net {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readAttribute(const fs::path& file) { return core::readFirstLine(file.string()); }

constexpr const char* kLoopbackType = "772";  // ARPHRD_LOOPBACK
constexpr const char* kEthernetType = "1";    // ARPHRD_ETHER

// The interface folders in name order; `error` receives the errno when the list cannot be read.
std::vector<fs::path> interfaceFolders(const std::string& root, int* error = nullptr) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec && error) *error = ec.value() ? ec.value() : ENOENT;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// "0a:1b:2c:3d:4e:5f", as the kernel shows an Ethernet address.
std::optional<MacAddress> parseMacAddress(std::string_view text) {
    if (text.size() != 17) return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Byte i has its digits at i * 3 and i * 3 + 1 and its colon at i * 3 + 2. For i = 5 that
        // colon would be at 17, past the end, hence the i < 5 test. "1b" gives 1 * 16 + 11 = 27.
        const int hi = hex(text[i * 3]), lo = hex(text[i * 3 + 1]);
        if (hi < 0 || lo < 0 || (i < 5 && text[i * 3 + 2] != ':')) return std::nullopt;
        mac[i] = std::uint8_t(hi * 16 + lo);
    }
    return mac;
}

// The interface's index; one that cannot be read ranks after every other.
std::uint64_t interfaceIndex(const fs::path& dir) {
    const std::optional<std::string> text = readAttribute(dir / "ifindex");
    std::uint64_t index = 0;
    if (!text || text->empty()) return std::numeric_limits<std::uint64_t>::max();
    const char* end = text->data() + text->size();
    // Parsing must consume the whole text: "3x" stops at the "x" and so counts as unreadable.
    if (std::from_chars(text->data(), end, index).ptr != end) return std::numeric_limits<std::uint64_t>::max();
    return index;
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
        // Some drivers never report an operational state and stay "unknown"; for those the carrier
        // decides.
        if (state == "unknown" && readAttribute(dir / "carrier") == "1") return true;
    }
    return false;
}

EthernetAddress firstEthernetAddress(const std::string& root) {
    EthernetAddress out;
    const std::vector<fs::path> folders = interfaceFolders(root, &out.listError);
    // A list that cannot be read is reported apart from a list without a match, which leaves
    // `found` unset.
    if (out.listError) return out;
    std::optional<fs::path> first;
    std::uint64_t firstIndex = 0;
    for (const fs::path& dir : folders) {
        if (readAttribute(dir / "type") != kEthernetType) continue;
        std::error_code ec;
        // Bridges and similar virtual interfaces also have the Ethernet type, but no `device`
        // entry.
        if (!fs::exists(dir / "device", ec)) continue;
        const std::uint64_t index = interfaceIndex(dir);
        // The lowest index wins, whatever the name order; on a tie the earlier name stays. An
        // interface with an unreadable index can still be chosen when no other qualifies.
        if (!first || index < firstIndex) {
            first = dir;
            firstIndex = index;
        }
    }
    if (!first) return out;
    // `found` speaks for the interface, not its address: text that does not parse leaves six zero
    // bytes.
    out.found = true;
    if (const std::optional<std::string> text = readAttribute(*first / "address"))
        out.address = parseMacAddress(*text).value_or(MacAddress{});
    return out;
}

}  // namespace net
