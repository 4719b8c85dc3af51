#pragma once
// The language of the user as the string tables know it.
//
// The family's tables and helpers name languages by their own localization names ("English",
// "Japanese", "zh_TW", "ko", "pt", ...), and each localization by a three-letter id ("ENU",
// "JPN", "CHT", "KOR", "PTG"/"PTB", ...) that heads its column. On Linux the user's languages
// come as canonical identifiers ("ja-JP", "pt-BR", "zh-Hant-TW"); this maps them to localization
// names, keeps those the application declares, and answers ids and the columns of the family's
// fixed table layout.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class XKLanguageChoice {
public:
    // The localization name for one language: "ja-JP" -> "Japanese", "pt-BR" -> "pt",
    // "zh-TW" / "zh-Hant" / "zh-HK" -> "zh_TW", other Chinese -> "zh_CN", "nb" -> "no". A name that
    // already is a localization name stays as it is; a language the family has no name for gives
    // its own language code ("cs"), which the tables read as English.
    static std::string localizationForLanguage(std::string_view language);

    // The localizations that serve the languages, best first and without repeats. With a
    // non-empty `declared` list only declared localizations count (declared names may be given in
    // either form, "ja" or "Japanese"). Ends with `development` when no language is served.
    static std::vector<std::string> preferredLocalizations(
        const std::vector<std::string>& languages, const std::vector<std::string>& declared,
        std::string_view development = "English");

    // The three-letter id of a localization ("ENU" for any name the family does not list). For
    // "pt" the id is "PTG" only when the canonical locale identifier contains "-PT" (case
    // ignored) and `availableIDs` (the language row's list, "KEY,ENU,PTG,") holds "PTG"; else PTB.
    static std::string languageIDForLocalization(std::string_view localization,
                                                 std::optional<std::string_view> canonicalLocale,
                                                 std::string_view availableIDs);

    // The localization name of a language id ("JPN" -> "Japanese", "PTB" -> "pt"); nothing for an
    // id the family does not list.
    static std::optional<std::string> localizationForLanguageID(std::string_view id);

    // The column of a localization in the family's fixed table layout (English 3, Japanese 4,
    // ... Portuguese 25 in Portugal, else 32; 3 for any other name).
    static int fixedColumnForLocalization(std::string_view localization,
                                          std::optional<std::string_view> canonicalLocale);

    // Weeks of a month calendar start on Monday for German, French, Italian and Spanish, on
    // Sunday for every other localization.
    static bool weekStartsOnSunday(std::string_view localization);
};
