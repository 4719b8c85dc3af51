#pragma once
// The user's languages and locale, standing in for the platform preference "AppleLanguages" and
// its canonical locale identifiers.
//
// Preferred languages: the user default "AppleLanguages" when it is an array (its strings, in
// order), else the first of LANGUAGE (a colon-separated list), LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, in gettext's order. LANGUAGE counts only when the locale it would apply
// to is not "C"/"POSIX", as in gettext. Each entry is canonical: "pt_BR.UTF-8" -> "pt-BR",
// "en_US@euro" -> "en-US", "ZH_tw" -> "zh-TW", and the old language names the platform accepted
// ("English", "Japanese", "French", ...) -> "en", "ja", "fr"; "C" and "POSIX" give nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace core {

// Reads one environment variable; nothing when unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The canonical identifier of a language or locale name: language in lower case, region in
// upper case, script in title case, joined by '-'; codeset and modifier dropped. Nothing for
// "C", "POSIX", the empty string and text that is no identifier.
std::optional<std::string> canonicalLocaleIdentifier(std::string_view name);

// The value the platform preference "AppleLanguages" has for this program: the stored user
// default when it is an array (as stored, not canonicalised: callers check its type as they
// would the preference's), otherwise an array of the canonical identifiers from the environment;
// null when neither gives any language.
Value appleLanguagesPreference(const EnvironmentLookup& env = processEnvironment);

// The user's preferred languages, canonical, in order of preference, without duplicates.
std::vector<std::string> preferredLanguages(const EnvironmentLookup& env = processEnvironment);

// The identifier of the current locale with '_' between language and region ("en_US"), from
// LC_ALL, else LC_MESSAGES, else LANG; nothing for "C", "POSIX" or when none is set.
std::optional<std::string> currentLocaleIdentifier(
    const EnvironmentLookup& env = processEnvironment);

}  // namespace core
