#pragma once
// XKLocalize: texts by string-table key in the user's language, and the translation of whole
// windows, views and menus.
//
// One localizer is shared by the process (localizeObject / getLocalizeObject). It holds one column
// of one string table (XKStringTable.h). A key without a text answers "_NG_" followed by a running
// number, so callers can tell a missing translation by its prefix (isCorrectLocalizedString); the
// number only serves to make such texts differ, and how many numbers a lookup consumes is fixed
// (see getLocalizedString), since windows that show several missing texts rely on their order.
//
// Main thread only, like the views it changes; nothing here takes a lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Locale.h"
#include "core/Object.h"
#include "core/Value.h"
#include "localize/XKLocalizable.h"
#include "localize/XKStringTable.h"

class XKLocalize : public core::Object {
public:
    XKLocalize();
    ~XKLocalize() override;

    // --- The shared localizer
    // Releases the shared localizer; then, for a path, makes a new one that loads that table
    // (a table that cannot be read leaves a shared localizer without a table) and answers it.
    // Without a path the process has no shared localizer and the answer is null.
    static std::shared_ptr<XKLocalize> localizeObject(std::optional<std::string> path);
    // The shared localizer; null before localizeObject. Never creates one.
    static std::shared_ptr<XKLocalize> getLocalizeObject();

    // --- Loading and the language of the user
    // Replaces the table by the column of the user's language from the file at path; without a
    // path or a file the localizer has no table, and an unreadable file gives an empty one.
    void setLocalizeCSVFile(std::optional<std::string> path);
    // "KEY,ENU,JPN," for the file's language row; empty when the file cannot be read.
    std::string getPVAvailableLangIDList(const std::string& path);
    // The id of the user's language ("JPN"), given the language row's list of ids.
    std::string getCurrentLanguageID(std::string_view availableIDs);
    // The column of langID in the file's language row; 3 when it is not there or on no file.
    int getCSVColumNO(const std::string& path, std::string_view langID);
    // The column of the user's language in the family's fixed layout.
    int getCurrentLanguageNo();
    // The canonical identifier ("pt-PT") of the first entry of the preferred-languages
    // preference; nothing when that is no array, is empty, or does not start with a string.
    std::optional<std::string> getCanonicalLocaleIdentifier();
    // English texts of the application's own table "localizeStrings.zlc", whatever the number;
    // nothing when the application has no such resource.
    static std::optional<core::Dictionary> getLocalizeStringsDictionaryWithLanguageNo(int languageNo);

    // --- Lookups
    // The text of key, quotes removed and each backslash-n turned into a line feed. "KEY:" and
    // "KEY..." answer the text of KEY followed by " :" or "...". The empty key answers the empty
    // string. A missing key (or no key at all) answers "_NG_<number>".
    std::string getLocalizedString(std::optional<std::string_view> key);
    // A null pointer is no key at all, as above.
    std::string getLocalizedString(const char* key) {
        return getLocalizedString(key ? std::optional<std::string_view>(key) : std::nullopt);
    }
    // getLocalizedString with every "%s" turned into "%@", for texts used as formats (which go
    // through core::format, never printf).
    std::string getLocalizedStringWithReplaceEscape(std::optional<std::string_view> key);
    std::string getLocalizedStringWithReplaceEscape(const char* key) {
        return getLocalizedStringWithReplaceEscape(key ? std::optional<std::string_view>(key) : std::nullopt);
    }
    // True for a text that is given and does not start with "_NG_".
    static bool isCorrectLocalizedString(std::optional<std::string_view> text);
    static bool isCorrectLocalizedString(const char* text) {
        return isCorrectLocalizedString(text ? std::optional<std::string_view>(text) : std::nullopt);
    }

    // --- Translation of windows, views and menus
    // Replaces, in place, every text of the object that is a key with a translation: a window's
    // title and content view; a view's subviews, titles, string values, cell titles, tab labels
    // and table column headings; a menu's item titles (submenus first) and its own title.
    // Objects of other kinds, and null, are left alone.
    void localizeObjectsRelativeTo(const std::shared_ptr<core::Object>& object);
    void localizeObjectsRelativeTo(const XKLocalizableObject& object);
    void localizeObjects(const XKLocalizableObject& object);
    void localizeWindowObject(XKLocalizableWindow& window);
    void localizeMenuObjects(XKLocalizableMenu& menu);
    void localizeViewObjectsLeaf(XKLocalizableView& view);

    // Turns toolkit objects into what the walk reads (XKLocalizable.h); answers an empty object
    // for anything it does not know. Objects that implement the interfaces themselves need none.
    using Adapter = std::function<XKLocalizableObject(const std::shared_ptr<core::Object>&)>;
    static void addAdapter(Adapter adapter);

    // --- Date and language helpers
    // The text of "IDGZ_UNIT_YEAR" / "IDGZ_UNIT_DAY" as a format with the number as its argument.
    std::string getLocalizedYearString(int year);
    std::string getLocalizedDayString(int day);
    // The month's name for 1 to 12, the empty string for any other number.
    std::string getLocalizedMonthString(int month);
    bool isStartFromSundayInMonthCalendar();
    // The display name of a language from "PVCameraLangTable.plist" (read at each call) for the
    // first three characters of code; nothing for a shorter code, a missing file or entry.
    std::optional<std::string> getLocalizedLanguageNameString(std::string_view code);
    bool isLangCodeExsist(std::string_view code);
    std::optional<std::string> getWindowTitleJudgedApplycationType(const core::Value& any);

    // --- State
    bool hasTable() const { return localizeDictionary_ != nullptr; }
    std::size_t tableSize() const { return localizeDictionary_ ? localizeDictionary_->size() : 0; }
    std::uint32_t NGCount() const { return NGCount_; }
    // Tests and a process that hands its state on set the running number directly.
    void setNGCount(std::uint32_t count) { NGCount_ = count; }

    // The first of the application's preferred localizations ("Japanese"): the user's languages
    // (core/Locale.h) as localization names, kept to those the main bundle declares and, once
    // the shared localizer has read a table, to those the table has a column for. So it names
    // the language the interface speaks, and everything that asks (the update request's
    // language, the calendar's first weekday) says the same.
    static std::string preferredLocalization();
    // The localization this localizer chose for its table; nothing before it read one.
    const std::optional<std::string>& tableLocalization() const { return tableLocalization_; }
    // Where the user's languages are read from; tests set their own environment. Null restores
    // the process environment.
    static void setEnvironmentLookup(core::EnvironmentLookup lookup);

private:
    // One attempt at translating a text: the translation when there is one, else nothing.
    std::optional<std::string> translate(const std::string& text);
    void translateTitle(XKLocalizableTitled& titled);
    std::optional<std::string> textFor(std::string_view key) const;
    static std::vector<std::string> preferredLocalizationsFor(std::string_view availableIDs);

    std::unique_ptr<XKStringTable::Column> localizeDictionary_;
    std::optional<std::string> tableLocalization_;
    std::uint32_t NGCount_ = 0;
};

// The shared localizer of the process; it owns that object.
extern std::shared_ptr<XKLocalize> gLocalizeObj;
