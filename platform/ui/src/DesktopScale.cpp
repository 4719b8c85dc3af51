#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "ui/Backend.h"

namespace ui {

namespace {

// A whole number from 1 up, with nothing after it but blanks.
std::optional<int> wholeScale(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// The value of Xft.dpi in a resource database's text ("Xft.dpi:\t192" on a line of its own).
std::optional<double> xftDpi(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (line.substr(0, kName.size()) != kName) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        double value = 0;
        auto [at, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // The last definition wins, as in the resource manager.
        if (error == std::errc() && at != line.data() && std::isfinite(value) && value > 0) dpi = value;
    }
    return dpi;
}

}  // namespace

int desktopScaleFactor(const char* gdkScale, std::string_view xResources) {
    if (gdkScale)
        if (auto scale = wholeScale(gdkScale)) return std::min(*scale, 8);
    if (auto dpi = xftDpi(xResources)) return std::clamp(int(std::lround(*dpi / 96.0)), 1, 8);
    return 1;
}

}  // namespace ui
