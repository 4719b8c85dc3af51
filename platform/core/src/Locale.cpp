/*
 * Turns locale names, taken from the stored "AppleLanguages" preference or from environment
 * variables, into hyphenated identifiers and builds the language list and current locale from
 * them. Environment names and the entries read by preferredLanguages pass through
 * canonicalLocaleIdentifier, which drops what it cannot parse. A stored preference takes
 * precedence over the environment for languages, while currentLocaleIdentifier looks at the
 * environment alone. Variables are read through the lookup passed in, so a caller decides where
 * they come from.
 */
#include "core/Locale.h"

#include <cstdlib>
#include <utility>

#include "core/UserDefaults.h"

namespace core {

namespace {

// The language names older systems stored in the preference and used as localization folder
// names; the platform canonicalised them to ISO codes.
constexpr std::pair<std::string_view, std::string_view> kLegacyNames[] = {
    {"English", "en"},   {"Japanese", "ja"}, {"French", "fr"},    {"German", "de"},
    {"Italian", "it"},   {"Spanish", "es"},  {"Dutch", "nl"},     {"Portuguese", "pt"},
    {"Swedish", "sv"},   {"Danish", "da"},   {"Finnish", "fi"},   {"Norwegian", "nb"},
    {"Korean", "ko"},    {"Chinese", "zh"},  {"Russian", "ru"},   {"Polish", "pl"},
};

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// False for an empty string, which is how a name with a stray separator, such as "en_" or
// "en__US", gets rejected.
bool allOf(std::string_view s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c)) return false;
    return !s.empty();
}

std::optional<std::string> nonEmpty(const EnvironmentLookup& env, const char* name) {
    auto v = env(name);
    // A variable set to nothing counts as unset, so the search moves on to the next name.
    if (v && v->empty()) return std::nullopt;
    return v;
}

// The locale that decides the language of messages: the first of LC_ALL, LC_MESSAGES, LANG
// that is set and not empty.
std::optional<std::string> messagesLocale(const EnvironmentLookup& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto v = nonEmpty(env, name)) return v;
    return std::nullopt;
}

// Keeps the first occurrence, because list order is preference order.
void addUnique(std::vector<std::string>& list, std::string s) {
    for (const auto& e : list)
        if (e == s) return;
    list.push_back(std::move(s));
}

std::vector<std::string> environmentLanguages(const EnvironmentLookup& env) {
    std::vector<std::string> out;
    auto locale = messagesLocale(env);
    // An unparsable locale gives nullopt just as "C" does, and then the list stays empty whatever
    // LANGUAGE holds.
    auto localeId = locale ? canonicalLocaleIdentifier(*locale) : std::nullopt;
    // gettext ignores LANGUAGE while the messages locale is "C".
    if (localeId) {
        if (auto list = nonEmpty(env, "LANGUAGE")) {
            std::string_view rest = *list;
            while (!rest.empty()) {
                auto colon = rest.find(':');
                // For the last entry colon is npos and substr takes the whole rest. Unusable
                // entries are skipped: "de:C:fr:de" gives de, fr.
                if (auto id = canonicalLocaleIdentifier(rest.substr(0, colon)))
                    addUnique(out, std::move(*id));
                if (colon == std::string_view::npos) break;
                rest.remove_prefix(colon + 1);
            }
        }
        // Reached with an empty list when LANGUAGE is unset or has no usable entry.
        if (out.empty()) out.push_back(*localeId);
    }
    return out;
}

}  // namespace

std::optional<std::string> processEnvironment(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    // Copied at once, since a later change to the environment may overwrite getenv's storage.
    return std::string(v);
}

// Reduces a name to language, optional script and further subtags: "de_DE.UTF-8@euro" becomes
// "de-DE", "zh_hant_tw" becomes "zh-Hant-TW".
std::optional<std::string> canonicalLocaleIdentifier(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (auto at = name.find('@'); at != std::string_view::npos) name = name.substr(0, at);
    if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    // Must come before the length check below, which would refuse these long names. The match is
    // case-sensitive.
    for (const auto& [legacy, code] : kLegacyNames)
        if (name == legacy) return std::string(code);

    std::vector<std::string_view> parts;
    while (true) {
        auto sep = name.find_first_of("_-");
        // Empty pieces are kept for the later checks to refuse, and at least one piece is always
        // pushed, so parts[0] exists.
        parts.push_back(name.substr(0, sep));
        if (sep == std::string_view::npos) break;
        name.remove_prefix(sep + 1);
    }
    std::string_view language = parts[0];
    if (language.size() < 2 || language.size() > 3 || !allOf(language, isAlpha))
        return std::nullopt;
    std::string out;
    for (char c : language) out.push_back(lower(c));
    if (out == "no") out = "nb";  // both name Norwegian Bokmål; one spelling lets them match

    std::size_t i = 1;
    // Four letters count as a script only directly after the language; anywhere else they are
    // uppercased like a region.
    if (i < parts.size() && parts[i].size() == 4 && allOf(parts[i], isAlpha)) {
        out.push_back('-');
        out.push_back(upper(parts[i][0]));
        for (char c : parts[i].substr(1)) out.push_back(lower(c));
        ++i;
    }
    for (; i < parts.size(); ++i) {
        if (!allOf(parts[i], isAlnum)) return std::nullopt;
        out.push_back('-');
        for (char c : parts[i]) out.push_back(upper(c));
    }
    return out;
}

Value appleLanguagesPreference(const EnvironmentLookup& env) {
    Value stored = UserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    // A stored array is returned untouched, even if empty or holding unusable entries;
    // preferredLanguages filters it instead.
    if (stored.isArray()) return stored;
    auto languages = environmentLanguages(env);
    if (languages.empty()) return Value();
    Array a;
    for (auto& l : languages) a.emplace_back(std::move(l));
    return Value(std::move(a));
}

std::vector<std::string> preferredLanguages(const EnvironmentLookup& env) {
    std::vector<std::string> out;
    Value stored = UserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    if (const Array* a = stored.array())
        for (const Value& v : *a)
            if (const std::string* s = v.string())
                if (auto id = canonicalLocaleIdentifier(*s)) addUnique(out, std::move(*id));
    // Also covers a stored array in which no entry was usable.
    if (out.empty()) out = environmentLanguages(env);
    return out;
}

std::optional<std::string> currentLocaleIdentifier(const EnvironmentLookup& env) {
    auto locale = messagesLocale(env);
    if (!locale) return std::nullopt;
    auto id = canonicalLocaleIdentifier(*locale);
    if (!id) return std::nullopt;
    // Callers get the underscore form here, "de_DE", unlike the language lists, which use "de-DE".
    for (char& c : *id)
        if (c == '-') c = '_';
    return id;
}

}  // namespace core
