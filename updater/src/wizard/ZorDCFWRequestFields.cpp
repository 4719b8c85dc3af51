// The fields of the update request that describe the application and the computer, and the list
// of update-server addresses.

#include <array>
#include <cctype>

#include "ZorDCComLib/ZorDCComLib.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/PropertyList.h"
#include "localize/XKLocalize.h"

namespace {

// The slot is built on first use, starting with the system sources, so it does not depend on the
// order in which static objects of different files are initialised. The methods below read their
// input through it, so replacing the environment changes what they report.
core::InjectionSlot<ZorDCFWRequestEnvironment>& environmentSlot() {
    static core::InjectionSlot<ZorDCFWRequestEnvironment> s(ZorDCFWRequestEnvironment::system());
    return s;
}

// A missing key, a value that is not a string and an empty string all give nullopt, so a caller
// needs just one fallback.
std::optional<std::string> nonEmptyString(const core::Dictionary& info, const char* key) {
    const core::Value* v = info.find(key);
    if (!v || !v->string() || v->string()->empty()) return std::nullopt;
    return *v->string();
}

// Ties a localization name to the language number used in the program and to the code sent to the
// server. A null localization marks a row that is found by number only.
struct LanguageRow {
    const char* localization;
    std::int32_t number;
    const char* serverName;
};
// The names are compared exactly, which is why full names and short codes stand side by side. Row
// 13 has no name of its own: currentLanguage() gets there from 12 by looking at the locale.
constexpr LanguageRow kLanguages[] = {
    {"Japanese", 1, "JPN"}, {"English", 2, "ENU"}, {"French", 3, "FRA"}, {"German", 4, "DEU"},
    {"Spanish", 5, "ESP"},  {"ko", 6, "KOR"},      {"zh_CN", 7, "CHS"},  {"zh_TW", 8, "CHT"},
    {"Italian", 9, "ITA"},  {"da", 10, "DAN"},     {"Dutch", 11, "NLD"}, {"pt", 12, "PTG"},
    {nullptr, 13, "PTB"},
};

}  // namespace

// Stores callables rather than values, so each source is asked again whenever a field is built.
ZorDCFWRequestEnvironment ZorDCFWRequestEnvironment::system() {
    ZorDCFWRequestEnvironment e;
    e.infoDictionary = [] { return core::Bundle::mainBundle()->infoDictionary(); };
    e.firstPreferredLocalization = [] { return XKLocalize::preferredLocalization(); };
    e.environment = core::processEnvironment;
    e.regionTable = []() -> std::optional<core::Dictionary> {
        auto bundle = core::Bundle::bundleWithName("ZorDCFWUpdater");
        auto path = bundle ? bundle->pathForResource("Locales", "plist") : std::nullopt;
        if (!path) return std::nullopt;
        return core::readPropertyListDictionary(*path);
    };
    e.macAddress = [] {
        // Zeroed first because the result of the call below is not looked at: if it leaves the
        // buffer untouched, the bytes are zeros and not leftovers from the stack.
        std::array<std::uint8_t, 6> bytes{};
        (void)GetMACAddress(bytes.data());
        return bytes;
    };
    return e;
}

ZorDCFWRequestEnvironment ZorDCFWMainWindowController::setRequestEnvironment(ZorDCFWRequestEnvironment environment) {
    return environmentSlot().set(std::move(environment));
}

ZorDCFWRequestEnvironment ZorDCFWMainWindowController::requestEnvironment() { return environmentSlot().get(); }

std::string ZorDCFWMainWindowController::MACAddress() {
    const auto b = requestEnvironment().macAddress();
    return core::format("%02X-%02X-%02X-%02X-%02X-%02X", {core::Value(b[0]), core::Value(b[1]), core::Value(b[2]),
                                                          core::Value(b[3]), core::Value(b[4]), core::Value(b[5])});
}

std::string ZorDCFWMainWindowController::applicationName() {
    return nonEmptyString(requestEnvironment().infoDictionary(), "TestServerAppName").value_or("DEVO");
}

// Keeps the first four digits, drops everything else and pads with zeros on the right, so the
// result is exactly four characters. "1.2.10" gives "1210", "1.2" gives "1200", and no version at
// all gives "0000".
std::string ZorDCFWMainWindowController::versionDigits(const std::optional<std::string>& bundleVersion) {
    std::string digits;
    if (bundleVersion)
        for (char c : *bundleVersion) {
            if (digits.size() == 4) break;
            if (c >= '0' && c <= '9') digits += c;
        }
    digits.resize(4, '0');
    return digits;
}

std::string ZorDCFWMainWindowController::applicationVersion() {
    const core::Dictionary info = requestEnvironment().infoDictionary();
    // The override is returned as it stands; it is not cut or padded to four digits like the
    // bundle version.
    if (auto v = nonEmptyString(info, "TestServerAppVers")) return *v;
    const core::Value* bundleVersion = info.find("CFBundleVersion");
    return versionDigits(bundleVersion && bundleVersion->string() ? std::optional<std::string>(*bundleVersion->string())
                                                                 : std::nullopt);
}

std::string ZorDCFWMainWindowController::applicationTypeString() { return core::format("%04d", {core::Value(0)}); }

// Takes the part of the locale after the first underscore and looks it up in the region table:
// "en_US_POSIX" becomes "US_POSIX", then "US". A locale without an underscore, an unreadable table
// or an unlisted region gives nullopt.
std::optional<std::string> ZorDCFWMainWindowController::countryCodeString() {
    const auto env = requestEnvironment();
    const auto locale = core::currentLocaleIdentifier(env.environment);
    if (!locale) return std::nullopt;
    const auto cut = locale->find('_');
    if (cut == std::string::npos) return std::nullopt;
    std::string region = locale->substr(cut + 1);
    if (const auto next = region.find('_'); next != std::string::npos) region.resize(next);
    // Cuts off a suffix that follows the region without an underscore, so "JP.UTF-8" is looked up
    // as "JP".
    if (region.size() > 2) region.resize(2);
    const auto table = env.regionTable();
    if (!table) return std::nullopt;
    const core::Value* code = table->find(region);
    if (!code || !code->string()) return std::nullopt;
    return *code->string();
}

// Looks at the first preferred language only; if that entry is not a string, later ones are not
// tried.
std::optional<std::string> ZorDCFWMainWindowController::canonicalLocaleIdentifier() {
    const core::Value languages = core::appleLanguagesPreference(requestEnvironment().environment);
    const core::Array* list = languages.array();
    if (!list || list->empty() || !list->front().string()) return std::nullopt;
    return core::canonicalLocaleIdentifier(*list->front().string());
}

std::int32_t ZorDCFWMainWindowController::currentLanguage() {
    const std::string first = requestEnvironment().firstPreferredLocalization();
    // English is the starting value and stays when the table has no row for the localization.
    std::int32_t number = 2;
    for (const auto& row : kLanguages)
        if (row.localization && first == row.localization) number = row.number;
    // The localization "pt" does not tell the two Portuguese rows apart, so the locale decides:
    // "pt_BR" contains "BR" and turns 12 into 13, "pt_PT" stays 12. The search runs on an
    // upper-case copy, so letter case does not matter.
    if (number == 12) {
        if (auto id = canonicalLocaleIdentifier()) {
            std::string upper = *id;
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            if (upper.find("BR") != std::string::npos) number = 13;
        }
    }
    return number;
}

std::string ZorDCFWMainWindowController::languageNameWithCode(std::int32_t code) {
    for (const auto& row : kLanguages)
        if (row.number == code) return row.serverName;
    return "ENU";
}

// The paths are joined to the macros as adjacent literals, so both macros must expand to string
// literals.
std::vector<std::string> ZorDCFWMainWindowController::builtInServerURLs() {
    return {ZORDC_UPDATE_SERVER_1 "/ww_inform/fcache.do", ZORDC_UPDATE_SERVER_2 "/ww_inform/fcache.do"};
}

std::vector<std::string> ZorDCFWMainWindowController::serverURLStringArray() const {
    // Entries that are no address text would only make the exchange fail later; they are dropped,
    // and a list left empty counts as missing.
    std::vector<std::string> addresses;
    const core::Dictionary info = requestEnvironment().infoDictionary();
    // Usable test entries replace the built-in addresses altogether, in their listed order; the
    // two lists are not mixed.
    if (const core::Value* test = info.find("TestServer"); test && test->array())
        for (const core::Value& v : *test->array())
            if (v.string() && !v.string()->empty()) addresses.push_back(*v.string());
    return addresses.empty() ? builtInServerURLs() : addresses;
}
