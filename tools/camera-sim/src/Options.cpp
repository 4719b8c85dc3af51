/*
 * Turns the text of command-line options into values for the camera configuration. Each parser
 * splits its text at separators, converts the pieces with the helpers and gives up with nullopt at
 * the first bad piece, so a caller gets a complete value or none.
 */
#include "camsim/Options.h"

#include <charconv>

namespace camsim {

namespace {

// Keeps empty parts: "a,,b" gives three, and empty text gives one empty part. The callers decide
// whether an empty part is an error.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// A whole unsigned number, decimal or with a 0x prefix; no sign, no trailing text.
template <typename T>
std::optional<T> number(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for the prefix, is read as decimal and fails on the leftover x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Values too large for T fail here as well, such as 70000 for a 16-bit number.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool printable(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

std::optional<std::uint32_t> languageSlot(std::string_view code) {
    if (code.empty() || code.size() > 4) return std::nullopt;
    std::uint32_t slot = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (!printable(code[i])) return std::nullopt;
        // The first character lands in the lowest byte: "fra" becomes 0x00617266. Unused high
        // bytes stay zero.
        slot |= std::uint32_t(std::uint8_t(code[i])) << (8 * i);
    }
    return slot;
}

std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> parseLanguageList(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto type = number<std::uint32_t>(text.substr(0, colon));
    if (!type) return std::nullopt;
    std::vector<std::uint32_t> slots;
    const std::string_view codes = text.substr(colon + 1);
    // Splitting empty text would give one empty code, which languageSlot refuses, so "1:" needs
    // this test to mean an empty list.
    if (!codes.empty()) {
        for (auto code : split(codes, ',')) {
            auto slot = languageSlot(code);
            if (!slot) return std::nullopt;
            slots.push_back(*slot);
        }
    }
    return std::make_pair(*type, std::move(slots));
}

std::optional<std::vector<StatusStep>> parseStatusScript(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<StatusStep> steps;
    for (auto entry : split(text, ',')) {
        StatusStep step;
        auto colon = entry.find(':');
        // Without a colon the step keeps its default response. "0x2019:1,2" sets the response for
        // the first step only.
        if (colon != std::string_view::npos) {
            auto response = number<std::uint16_t>(entry.substr(0, colon));
            if (!response) return std::nullopt;
            step.response = *response;
            entry.remove_prefix(colon + 1);
        }
        auto status = number<std::uint32_t>(entry);
        if (!status) return std::nullopt;
        step.status = *status;
        steps.push_back(step);
    }
    return steps;
}

std::optional<std::vector<std::string>> parseProductIds(std::string_view text) {
    std::vector<std::string> ids;
    // Empty text is a valid list of no devices, while an empty entry between commas is an error.
    if (text.empty()) return ids;
    for (auto id : split(text, ',')) {
        if (id.empty() || id.size() > 254) return std::nullopt;
        for (char c : id)  // a body's identifier may begin with a space
            if (c != ' ' && !printable(c)) return std::nullopt;
        ids.emplace_back(id);
    }
    return ids;
}

}  // namespace camsim
