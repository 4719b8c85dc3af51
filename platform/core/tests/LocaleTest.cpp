/*
 * Tests how locale names are normalized and how the user's languages and locale are chosen. The
 * environment is passed in as a lookup function built from a map, so results do not depend on the
 * machine running the tests. A usable AppleLanguages list in the user defaults goes before the
 * environment variables, which is why the language tests run on a fresh defaults file.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "core/Locale.h"
#include "core/UserDefaults.h"

using core::Array;
using core::Value;

namespace {

using Env = std::map<std::string, std::string>;

// The returned function owns the map, so it can outlive the argument. An unset variable gives no
// value, which stays distinct from one that is set but empty.
core::EnvironmentLookup lookup(Env env) {
    return [env = std::move(env)](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

TEST(CanonicalLocaleIdentifier, Table) {
    // The codeset after the dot and the modifier after the @ are cut, underscores become hyphens,
    // and the case of each part is corrected: "ZH_tw" gives "zh-TW". Full English names are
    // matched with their case, so "English" gives "en" but "english" is neither a known name nor a
    // code. An empty part, as in "en__US", spoils the whole name.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"pt-PT", "pt-PT"},
        {"en_US@euro", "en-US"},
        {"de_DE.ISO-8859-1@euro", "de-DE"},
        {"ZH_tw", "zh-TW"},
        {"zh_Hant_TW", "zh-Hant-TW"},
        {"zh-hans", "zh-Hans"},
        {"ja", "ja"},
        {"English", "en"},
        {"Japanese", "ja"},
        {"Dutch", "nl"},
        {"no", "nb"},
        {"es-419", "es-419"},
        {" fr_CA ", "fr-CA"},
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"english", std::nullopt},
        {"en_U$", std::nullopt},
        {"en__US", std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(core::canonicalLocaleIdentifier(in), out) << in;
}

// Every test here sees its own, empty user defaults unless it stores something.
class Languages : public testing::Test {
protected:
    void SetUp() override { core::UserDefaults::setStandardPath(dir_ / "defaults.plist"); }
    void TearDown() override { core::UserDefaults::setStandardPath(""); }
    coretest::ScratchFolder dir_;
};

TEST_F(Languages, FollowGettextOrderInTheEnvironment) {
    struct Case {
        Env env;
        std::vector<std::string> expected;
    };
    // LC_ALL goes before LC_MESSAGES and that before LANG; an LC_ALL set to nothing is passed
    // over. LANGUAGE is a list split at colons: "ja:en_GB:ja_JP.UTF-8:C" loses the C entry but
    // keeps both ja and ja-JP, which count as different. A list with no entries, "::", leaves the
    // choice to LANG.
    const Case cases[] = {
        {{{"LANG", "pt_BR.UTF-8"}}, {"pt-BR"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr-FR"}},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "de_DE"}}, {"de-DE"}},
        {{{"LANG", "en_US"}, {"LC_ALL", ""}}, {"en-US"}},
        {{{"LANG", "en_US"}, {"LANGUAGE", "ja:en_GB:ja_JP.UTF-8:C"}}, {"ja", "en-GB", "ja-JP"}},
        {{{"LANG", "en_US"}, {"LANGUAGE", "::"}}, {"en-US"}},
        // LANGUAGE counts only while the messages locale is a real one, as in gettext.
        {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, {}},
        {{{"LANGUAGE", "ja"}}, {}},
        {{{"LC_ALL", "POSIX"}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
        EXPECT_EQ(core::preferredLanguages(lookup(c.env)), c.expected) << label;
        // Built from the environment, the preference has one element for each language found, and
        // is null instead of an empty array when there is none.
        Value pref = core::appleLanguagesPreference(lookup(c.env));
        if (c.expected.empty()) {
            EXPECT_TRUE(pref.isNull()) << label;
        } else {
            ASSERT_TRUE(pref.isArray()) << label;
            EXPECT_EQ(pref.array()->size(), c.expected.size()) << label;
        }
    }
}

TEST_F(Languages, AStoredPreferenceWins) {
    auto& defaults = core::UserDefaults::standardUserDefaults();
    // Becomes ja and pt-PT: the number is skipped, and the final "ja" repeats what "Japanese" was
    // already turned into.
    defaults.setObject("AppleLanguages",
                       Value(Array{Value("Japanese"), Value(3), Value("pt_PT"), Value("ja")}));
    const Env env{{"LANG", "de_DE.UTF-8"}};
    EXPECT_EQ(core::preferredLanguages(lookup(env)), (std::vector<std::string>{"ja", "pt-PT"}));
    // The preference itself comes back as stored, for callers that check its elements.
    Value pref = core::appleLanguagesPreference(lookup(env));
    ASSERT_TRUE(pref.isArray());
    EXPECT_EQ((*pref.array())[0], Value("Japanese"));
    EXPECT_EQ(pref.array()->size(), 4u);
}

TEST_F(Languages, AStoredPreferenceOfNoUseFallsBackToTheEnvironment) {
    auto& defaults = core::UserDefaults::standardUserDefaults();
    const Env env{{"LANG", "de_DE.UTF-8"}};
    // A string instead of an array, an empty array, and an array without a single string: none
    // yields a language.
    for (const Value& stored : {Value("ja"), Value(Array{}), Value(Array{Value(1)})}) {
        defaults.setObject("AppleLanguages", stored);
        EXPECT_EQ(core::preferredLanguages(lookup(env)), (std::vector<std::string>{"de-DE"}));
    }
    defaults.setObject("AppleLanguages", Value("ja"));
    EXPECT_EQ(core::appleLanguagesPreference(lookup(env)), Value(Array{Value("de-DE")}));
}

TEST(CurrentLocale, Table) {
    // Unlike the language list, this answer keeps the underscore between language and region. The
    // first variable that is set decides even when it names no real locale: LC_ALL=C gives no
    // answer although LANG holds en_US. LANGUAGE alone does not count here.
    const std::pair<Env, std::optional<std::string>> cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "en_US"},
        {{{"LANG", "en_US"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja_JP"},
        {{{"LANG", "fr"}}, "fr"},
        {{{"LANG", "C"}}, std::nullopt},
        {{{"LC_ALL", "C"}, {"LANG", "en_US"}}, std::nullopt},
        {{{"LANGUAGE", "de"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [env, expected] : cases)
        EXPECT_EQ(core::currentLocaleIdentifier(lookup(env)), expected);
}

}  // namespace
