#include "localize/XKLocalize.h"

#include <algorithm>
#include <system_error>
#include <filesystem>

#include "core/Bundle.h"
#include "core/Format.h"
#include "core/Utf8.h"
#include "core/WholeFile.h"
#include "gfx/Text.h"
#include "localize/XKLanguageChoice.h"

std::shared_ptr<XKLocalize> gLocalizeObj;

namespace {

// A string table of the family is a few hundred kilobytes; anything far larger is no table.
constexpr std::uint64_t kMaxTableSize = 32u * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> readTable(const std::string& path) {
    core::FileContents file = core::readWholeFile(path, kMaxTableSize);
    if (!file) return std::nullopt;
    return std::move(file.bytes);
}

core::EnvironmentLookup& environment() {
    static core::EnvironmentLookup lookup = core::processEnvironment;
    return lookup;
}

// The localizations the application declares in its information dictionary; empty: any.
std::vector<std::string> declaredLocalizations() {
    std::vector<std::string> names;
    const auto& value = core::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleLocalizations");
    if (const auto* list = value.array())
        for (const auto& entry : *list)
            if (const auto* name = entry.string()) names.push_back(*name);
    return names;
}

bool hasKnownPrefix(std::string_view key) {
    for (std::string_view prefix : {"IDG", "IDS", "iDS", "iDG", "IDD"})
        if (key.starts_with(prefix)) return true;
    return false;
}

// A text between double quotes loses its first and its last character, whatever the last one is;
// one that is only an opening quote becomes empty. The last character is a whole UTF-8 sequence,
// so what is left stays valid UTF-8.
std::string withoutQuotes(const std::string& text) {
    if (text.empty() || text.front() != '"') return text;
    std::string inner = text.substr(1);
    inner.erase(core::previousCodePointBoundary(inner, inner.size()));
    return inner;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string missing(std::uint32_t number) { return core::format("_NG_%u", {number}); }

}  // namespace

XKLocalize::XKLocalize() = default;
XKLocalize::~XKLocalize() = default;

std::shared_ptr<XKLocalize> XKLocalize::localizeObject(std::optional<std::string> path) {
    gLocalizeObj.reset();
    if (!path) return nullptr;
    auto localizer = core::make<XKLocalize>();
    if (!localizer) return nullptr;
    localizer->setLocalizeCSVFile(std::move(path));
    gLocalizeObj = localizer;
    return localizer;
}

std::shared_ptr<XKLocalize> XKLocalize::getLocalizeObject() { return gLocalizeObj; }

void XKLocalize::setLocalizeCSVFile(std::optional<std::string> path) {
    localizeDictionary_.reset();
    tableLocalization_.reset();
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return;

    // One read serves the ids, the column and the rows, so all three come from the same bytes
    // even when the file is replaced meanwhile.
    localizeDictionary_ = std::make_unique<XKStringTable::Column>();
    const auto bytes = readTable(*path);
    if (!bytes) return;
    const auto data = XKStringTable::Bytes(*bytes);
    const auto available = XKStringTable::availableLanguageIDs(data);
    tableLocalization_ = preferredLocalizationsFor(available).front();
    const auto languageID = getCurrentLanguageID(available);
    const int column = XKStringTable::columnOfLanguage(data, languageID);
    *localizeDictionary_ = XKStringTable::readColumn(data, column);
}

std::string XKLocalize::getPVAvailableLangIDList(const std::string& path) {
    const auto bytes = readTable(path);
    return bytes ? XKStringTable::availableLanguageIDs(XKStringTable::Bytes(*bytes)) : std::string();
}

std::string XKLocalize::getCurrentLanguageID(std::string_view availableIDs) {
    const auto localization = preferredLocalizationsFor(availableIDs).front();
    const auto canonical = getCanonicalLocaleIdentifier();
    return XKLanguageChoice::languageIDForLocalization(
        localization, canonical ? std::optional<std::string_view>(*canonical) : std::nullopt,
        availableIDs);
}

int XKLocalize::getCSVColumNO(const std::string& path, std::string_view langID) {
    const auto bytes = readTable(path);
    if (!bytes) return XKStringTable::kDefaultColumn;
    return XKStringTable::columnOfLanguage(XKStringTable::Bytes(*bytes), langID);
}

int XKLocalize::getCurrentLanguageNo() {
    const auto canonical = getCanonicalLocaleIdentifier();
    return XKLanguageChoice::fixedColumnForLocalization(
        preferredLocalization(),
        canonical ? std::optional<std::string_view>(*canonical) : std::nullopt);
}

std::optional<std::string> XKLocalize::getCanonicalLocaleIdentifier() {
    const auto preference = core::appleLanguagesPreference(environment());
    const auto* list = preference.array();
    if (!list || list->empty()) return std::nullopt;
    const auto* first = list->front().string();
    if (!first) return std::nullopt;
    return core::canonicalLocaleIdentifier(*first);
}

std::optional<core::Dictionary> XKLocalize::getLocalizeStringsDictionaryWithLanguageNo(int) {
    const auto path = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc");
    if (!path) return std::nullopt;
    core::Dictionary texts;
    const auto bytes = readTable(*path);
    if (!bytes) return texts;
    auto column = XKStringTable::readColumn(XKStringTable::Bytes(*bytes), XKStringTable::kDefaultColumn);
    // The reader's map has no order; sort the keys so the dictionary is the same on every run.
    std::vector<std::string> keys;
    keys.reserve(column.size());
    for (const auto& entry : column) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) texts.set(key, std::move(column[key]));
    return texts;
}

std::optional<std::string> XKLocalize::textFor(std::string_view key) const {
    if (!localizeDictionary_) return std::nullopt;
    const auto found = localizeDictionary_->find(std::string(key));
    if (found == localizeDictionary_->end()) return std::nullopt;
    return withoutQuotes(found->second);
}

std::string XKLocalize::getLocalizedString(std::optional<std::string_view> key) {
    if (NGCount_ > 0xEFFFFFFFu) NGCount_ = 0;
    if (key && key->empty()) return {};

    const std::uint32_t shown = NGCount_++;
    if (!key) return missing(NGCount_++);
    // These two numbers are taken and never shown; the order of the numbers callers see
    // depends on it.
    if (!localizeDictionary_) ++NGCount_;
    if (!hasKnownPrefix(*key)) ++NGCount_;

    std::optional<std::string> result;
    if (key->ends_with(":")) {
        if (auto text = textFor(key->substr(0, key->size() - 1))) result = *text + " :";
    } else if (key->ends_with("...")) {
        if (auto text = textFor(key->substr(0, key->size() - 3))) result = *text + "...";
    } else {
        result = textFor(*key);
    }
    std::string text = result ? std::move(*result) : missing(shown);
    replaceAll(text, "\\n", "\n");
    // By the time a text is drawn nothing else knows its key; a text drawn with missing glyphs is
    // reported by it.
    if (result) gfx::noteTextOrigin(text, *key);
    return text;
}

std::string XKLocalize::getLocalizedStringWithReplaceEscape(std::optional<std::string_view> key) {
    auto text = getLocalizedString(key);
    replaceAll(text, "%s", "%@");
    return text;
}

bool XKLocalize::isCorrectLocalizedString(std::optional<std::string_view> text) {
    return text && !text->starts_with("_NG_");
}

std::vector<std::string> XKLocalize::preferredLocalizationsFor(std::string_view availableIDs) {
    const auto bundle = core::Bundle::mainBundle();
    const auto development = XKLanguageChoice::localizationForLanguage(bundle->developmentLocalization());
    const auto languages = core::preferredLanguages(environment());
    auto declared = declaredLocalizations();

    // A table declares the languages it has columns for: a user whose first language has no
    // column is better served by the next language that has one than by English.
    std::vector<std::string> inTable;
    std::size_t start = 0;
    while (start < availableIDs.size()) {
        auto end = availableIDs.find(',', start);
        if (end == std::string_view::npos) end = availableIDs.size();
        if (auto name = XKLanguageChoice::localizationForLanguageID(availableIDs.substr(start, end - start)))
            inTable.push_back(*name);
        start = end + 1;
    }
    if (!inTable.empty()) {
        std::vector<std::string> both;
        for (const auto& name : inTable) {
            const bool isDeclared =
                declared.empty() || std::any_of(declared.begin(), declared.end(), [&](const std::string& d) {
                    return XKLanguageChoice::localizationForLanguage(d) == name;
                });
            if (isDeclared) both.push_back(name);
        }
        if (!both.empty()) declared = std::move(both);
    }
    return XKLanguageChoice::preferredLocalizations(languages, declared, development);
}

std::string XKLocalize::preferredLocalization() {
    if (gLocalizeObj && gLocalizeObj->tableLocalization_) return *gLocalizeObj->tableLocalization_;
    return preferredLocalizationsFor({}).front();
}

void XKLocalize::setEnvironmentLookup(core::EnvironmentLookup lookup) {
    environment() = lookup ? std::move(lookup) : core::EnvironmentLookup(core::processEnvironment);
}
