/*
 * Maps a user's language identifiers to localization names, and those names to table ids and fixed
 * columns, through one constant table. Identifiers are split and lowercased first, and user and
 * declared languages take the same path, so different spellings compare equal. The name "pt"
 * carries no region, so the id and column lookups take the canonical locale as well. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "localize/XKLanguageChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct Entry {
    std::string_view localization;
    std::string_view id;
    int column;
};

// The family's languages, in the order of its fixed table layout. Portuguese has two entries:
// "pt" stands for the one chosen by region (see languageIDForLocalization).
constexpr std::array<Entry, 17> kLanguages = {{
    {"English", "ENU", 3},
    {"Japanese", "JPN", 4},
    {"zh_TW", "CHT", 5},
    {"zh_CN", "CHS", 6},
    {"ko", "KOR", 7},
    {"French", "FRA", 8},
    {"German", "DEU", 9},
    {"Italian", "ITA", 10},
    {"Spanish", "ESP", 11},
    {"ru", "RUS", 12},
    {"pl", "PLK", 21},
    {"da", "DAN", 22},
    {"Dutch", "NLD", 23},
    {"fi", "FIN", 24},
    {"no", "NOR", 26},
    {"sv", "SVE", 27},
    {"pt", "PTB", 32},
}};
constexpr int kPortugalColumn = 25;

// Matches exactly, case included. The pointer leads into the constant table, so it stays valid;
// null means the name is not listed.
const Entry* entryFor(std::string_view localization) {
    for (const auto& e : kLanguages)
        if (e.localization == localization) return &e;
    return nullptr;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return lower(text).find(lower(part)) != std::string::npos;
}

// The parts of an identifier, split at '-' and '_', with codeset and modifier dropped.
std::vector<std::string> partsOf(std::string_view language) {
    const auto cut = language.find_first_of(".@");
    if (cut != std::string_view::npos) language = language.substr(0, cut);
    std::vector<std::string> parts;
    std::string current;
    for (char c : language) {
        if (c == '-' || c == '_') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // Pushed even when empty, so the result has at least one part and callers may use front() on
    // an empty identifier.
    parts.push_back(current);
    return parts;
}

// The hyphen is part of the match: "pt-PT" passes while "pt_PT" does not, so callers must hand in
// the canonical form.
bool isPortugal(std::optional<std::string_view> canonicalLocale) {
    return canonicalLocale && containsIgnoringCase(*canonicalLocale, "-PT");
}

}  // namespace

std::string XKLanguageChoice::localizationForLanguage(std::string_view language) {
    // Must precede the lowercasing below, which would turn "Japanese" into the unlisted
    // "japanese".
    if (entryFor(language)) return std::string(language);
    const auto parts = partsOf(language);
    const std::string code = lower(parts.front());
    if (code == "en") return "English";
    if (code == "ja") return "Japanese";
    if (code == "fr") return "French";
    if (code == "de") return "German";
    if (code == "it") return "Italian";
    if (code == "es") return "Spanish";
    if (code == "nl") return "Dutch";
    if (code == "nb" || code == "nn" || code == "no") return "no";
    if (code == "zh") {
        // Script and region may stand at any position after the code: "zh-Hant-TW" is decided at
        // "hant", "zh_TW.UTF-8" at "tw".
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto p = lower(parts[i]);
            if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "zh_TW";
        }
        return "zh_CN";
    }
    if (entryFor(code)) return code;  // ko, ru, pl, da, fi, pt, sv
    // "C.UTF-8" arrives here as "c", because the codeset was cut off.
    if (code == "c" || code == "posix" || code.empty()) return "English";
    return code;
}

std::vector<std::string> XKLanguageChoice::preferredLocalizations(
    const std::vector<std::string>& languages, const std::vector<std::string>& declared,
    std::string_view development) {
    std::vector<std::string> allowed;
    for (const auto& d : declared) allowed.push_back(localizationForLanguage(d));

    std::vector<std::string> chosen;
    for (const auto& language : languages) {
        auto name = localizationForLanguage(language);
        // An empty allowed list filters nothing.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            continue;
        // Distinct identifiers can share a name: "pt-PT" then "pt-BR" gives a single "pt", at the
        // earlier position.
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end())
            chosen.push_back(std::move(name));
    }
    // The fallback is added as given, neither mapped nor checked against the declared names. It
    // keeps the result non-empty, so callers can take front().
    if (chosen.empty()) chosen.emplace_back(development);
    return chosen;
}

std::string XKLanguageChoice::languageIDForLocalization(
    std::string_view localization, std::optional<std::string_view> canonicalLocale,
    std::string_view availableIDs) {
    // Handled before the table, whose "pt" row knows only PTB. With "pt-PT" and the list
    // "KEY,ENU,PTB," the answer is still PTB.
    if (localization == "pt")
        return isPortugal(canonicalLocale) && availableIDs.find("PTG") != std::string_view::npos
                   ? "PTG"
                   : "PTB";
    const auto* e = entryFor(localization);
    return std::string(e ? e->id : "ENU");
}

std::optional<std::string> XKLanguageChoice::localizationForLanguageID(std::string_view id) {
    // PTG has no row of its own; both Portuguese ids lead back to "pt".
    if (id == "PTG") return "pt";
    for (const auto& e : kLanguages)
        if (e.id == id) return std::string(e.localization);
    return std::nullopt;
}

int XKLanguageChoice::fixedColumnForLocalization(std::string_view localization,
                                                 std::optional<std::string_view> canonicalLocale) {
    if (localization == "pt") return isPortugal(canonicalLocale) ? kPortugalColumn : 32;
    const auto* e = entryFor(localization);
    return e ? e->column : 3;
}

// Expects a localization name, not an identifier: "German" gives false, but "de" would give true.
bool XKLanguageChoice::weekStartsOnSunday(std::string_view localization) {
    return localization != "German" && localization != "French" && localization != "Italian" &&
           localization != "Spanish";
}
