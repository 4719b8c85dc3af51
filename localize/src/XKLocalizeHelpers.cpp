// Date and language helpers built on the lookup. Texts from the table that serve as formats go
// through core::format: a translation may hold any '%' sequence.
#include <array>

#include "core/Bundle.h"
#include "core/Format.h"
#include "core/PropertyList.h"
#include "core/Utf8.h"
#include "localize/XKLanguageChoice.h"
#include "localize/XKLocalize.h"

namespace {

// January sits at index 0, so a month counted from 1 needs one taken off. The order carries the
// meaning: moving an entry would give another month's name.
constexpr std::array<std::string_view, 12> kMonthKeys = {
    "IDGZ_XK5_JANUARY", "IDGZ_XK5_FEBRUARY", "IDGZ_XK5_MARCH",     "IDGZ_XK5_APRIL",
    "IDGZ_XK5_MAY",     "IDGZ_XK5_JUNE",     "IDGZ_XK5_JULY",      "IDGZ_XK5_AUGUST",
    "IDGZ_XK5_SEPTEMBER", "IDGZ_XK5_OCTOBER", "IDGZ_XK5_NOVEMBER", "IDGZ_XK5_DECEMBER"};

// The first n UTF-8 characters of text, or nothing when it has fewer.
std::optional<std::string> firstCharacters(std::string_view text, std::size_t n) {
    // A byte offset that always rests on a character boundary, so the cut never splits a
    // multi-byte character.
    std::size_t end = 0;
    for (std::size_t count = 0; count < n; ++count) {
        // Tested before each step, so a text of exactly n characters passes: "JPN" steps from 0, 1
        // and 2 to 3, while "JP" fails on the third pass with end at 2.
        if (end >= text.size()) return std::nullopt;
        end = core::nextCodePointBoundary(text, end);
    }
    return std::string(text.substr(0, end));
}

}  // namespace

std::string XKLocalize::getLocalizedYearString(int year) {
    return core::format(getLocalizedString("IDGZ_UNIT_YEAR"), {year});
}

std::string XKLocalize::getLocalizedDayString(int day) {
    return core::format(getLocalizedString("IDGZ_UNIT_DAY"), {day});
}

std::string XKLocalize::getLocalizedMonthString(int month) {
    // A month outside 1 to 12 gives an empty string without any lookup; 12 reads index 11.
    if (month < 1 || month > 12) return {};
    return getLocalizedString(kMonthKeys[std::size_t(month - 1)]);
}

bool XKLocalize::isStartFromSundayInMonthCalendar() {
    return XKLanguageChoice::weekStartsOnSunday(preferredLocalization());
}

std::optional<std::string> XKLocalize::getLocalizedLanguageNameString(std::string_view code) {
    // Only the first three characters form the key, so "JPNX" finds the entry of "JPN".
    const auto prefix = firstCharacters(code, 3);
    if (!prefix) return std::nullopt;
    // The property list is found and read again at each call; nothing is kept between calls.
    const auto path = core::Bundle::mainBundle()->pathForResource("PVCameraLangTable", "plist");
    if (!path) return std::nullopt;
    const auto table = core::readPropertyListDictionary(*path);
    if (!table) return std::nullopt;
    const auto* name = (*table)[*prefix].string();
    // An entry that is not a string counts as no name.
    if (!name) return std::nullopt;
    return *name;
}

bool XKLocalize::isLangCodeExsist(std::string_view code) {
    // Costs a full lookup, file reading included.
    return getLocalizedLanguageNameString(code).has_value();
}

std::optional<std::string> XKLocalize::getWindowTitleJudgedApplycationType(const core::Value&) {
    return std::nullopt;
}
