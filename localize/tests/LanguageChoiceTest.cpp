/*
 * Checks the way from a user's language settings to the text the localizer answers. The first
 * tests call the mapping functions directly: language to localization name, then to language ID
 * and fixed column. The later ones set environment variables, write small tables whose cells name
 * their own column, and read the choice back from the looked-up text. The last group covers
 * language names and string dictionaries read from bundle resources. Most expectations sit in case
 * tables, so a new language usually means a new row.
 */
#include <string>

#include "LocalizeFixture.h"
#include "localize/XKLanguageChoice.h"

namespace {

// Regions are mostly dropped, so "fr-CA" gives French, but Chinese splits: Taiwan, Hong Kong and
// the Hant script give zh_TW, and a bare "zh" gives zh_CN. Both nb and nn become "no". Names
// already in the family's form map to themselves, and a language without a special name, such as
// cs-CZ, keeps its bare code.
TEST(LanguageChoice, LanguagesMapToTheFamilysLocalizationNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"ja-JP", "Japanese"}, {"en", "English"},     {"en-GB", "English"},   {"fr-CA", "French"},
        {"de-AT", "German"},   {"it", "Italian"},     {"es-419", "Spanish"},  {"nl-BE", "Dutch"},
        {"zh-TW", "zh_TW"},    {"zh-Hant", "zh_TW"},  {"zh-HK", "zh_TW"},     {"zh-Hant-TW", "zh_TW"},
        {"zh-Hans-CN", "zh_CN"}, {"zh", "zh_CN"},     {"ko-KR", "ko"},        {"ru", "ru"},
        {"pt-BR", "pt"},       {"pt-PT", "pt"},       {"nb-NO", "no"},        {"nn", "no"},
        {"sv-SE", "sv"},       {"Japanese", "Japanese"}, {"zh_TW", "zh_TW"},  {"ja_JP.UTF-8", "Japanese"},
        {"cs-CZ", "cs"},
    };
    for (const auto& [language, name] : cases)
        EXPECT_EQ(XKLanguageChoice::localizationForLanguage(language), name) << language;
}

TEST(LanguageChoice, PreferredLocalizationsKeepTheDeclaredOnes) {
    using List = std::vector<std::string>;
    // fr-FR and fr-CA both map to French, which is listed once, at its first position.
    EXPECT_EQ(XKLanguageChoice::preferredLocalizations({"fr-FR", "ja-JP", "fr-CA"}, {}),
              (List{"French", "Japanese"}));
    // The declared "ja" is mapped as well before comparing, so it matches Japanese; French is not
    // declared and drops out.
    EXPECT_EQ(XKLanguageChoice::preferredLocalizations({"fr-FR", "ja-JP"}, {"ja", "English"}),
              (List{"Japanese"}));
    // No language of the user is declared, so the answer is English, the first declared one.
    EXPECT_EQ(XKLanguageChoice::preferredLocalizations({"cs-CZ"}, {"English", "German"}), (List{"English"}));
    // With neither languages nor declarations, the third argument decides.
    EXPECT_EQ(XKLanguageChoice::preferredLocalizations({}, {}, "German"), (List{"German"}));
}

TEST(LanguageChoice, IDsAndFixedColumns) {
    // The canonical identifier is what tells the two kinds of Portuguese apart. The available list
    // has the form getPVAvailableLangIDList() returns, with a comma after each ID.
    struct Case {
        const char* localization;
        std::optional<std::string_view> canonical;
        const char* available;
        const char* id;
        int column;
    };
    // For pt-PT the ID falls back from PTG to PTB when the list lacks PTG, yet the fixed column
    // stays 25, because that function never sees the list. Without a canonical identifier pt means
    // PTB and column 32, even if only PTG is listed. The identifier is compared without regard to
    // case, and cs ends at ENU and column 3.
    const Case cases[] = {
        {"English", std::nullopt, "", "ENU", 3},
        {"Japanese", "ja-JP", "", "JPN", 4},
        {"zh_CN", "zh-CN", "", "CHS", 6},
        {"ko", "ko-KR", "", "KOR", 7},
        {"pl", "pl-PL", "", "PLK", 21},
        {"sv", "sv-SE", "", "SVE", 27},
        {"pt", "pt-PT", "KEY,ENU,PTG,PTB,", "PTG", 25},
        {"pt", "pt-pt", "KEY,ENU,PTG,", "PTG", 25},
        {"pt", "pt-PT", "KEY,ENU,PTB,", "PTB", 25},
        {"pt", "pt-BR", "KEY,ENU,PTG,PTB,", "PTB", 32},
        {"pt", std::nullopt, "KEY,PTG,", "PTB", 32},
        {"cs", "cs-CZ", "KEY,ENU,", "ENU", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XKLanguageChoice::languageIDForLocalization(c.localization, c.canonical, c.available), c.id)
            << c.localization << " " << c.canonical.value_or("-");
        EXPECT_EQ(XKLanguageChoice::fixedColumnForLocalization(c.localization, c.canonical), c.column)
            << c.localization << " " << c.canonical.value_or("-");
    }
}

class LanguageOfTheUser : public LocalizeFixture {};

// One text per column, so the text shows which column the localizer chose.
const std::string kRow = "KEY\tREM\tMEM\tENU\tJPN\tCHT\tFRA\tPTG\tPTB";
// The two empty cells stand under REM and MEM and keep the texts in step with kRow: "en" is column
// 3 under ENU, "ptb" column 8 under PTB.
const std::string kHello = "IDS_HELLO\t\t\ten\tja\ttw\tfr\tptg\tptb";

TEST_F(LanguageOfTheUser, EnvironmentPicksTheColumn) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string row;
        const char* text;
    };
    // PTG is renamed and not removed, so PTB stays at column 8 and kHello still lines up. The
    // replacement is also three characters wide, which the scan of the language row depends on.
    const std::string brazilOnly = "KEY\tREM\tMEM\tENU\tJPN\tCHT\tFRA\tXXX\tPTB";
    // LC_ALL wins over LANG, and "C" or an empty environment means English. The row has no CHS
    // column, so zh_CN ends at English and not at the CHT text.
    const Case cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, kRow, "ja"},
        {{{"LANG", "pt_PT.UTF-8"}}, kRow, "ptg"},
        {{{"LANG", "pt_PT"}}, brazilOnly, "ptb"},
        {{{"LANG", "pt_BR.UTF-8"}}, kRow, "ptb"},
        {{{"LANG", "C"}}, kRow, "en"},
        {{}, kRow, "en"},
        {{{"LC_ALL", "zh_TW.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, kRow, "tw"},
        {{{"LANG", "en_GB.UTF-8"}}, kRow, "en"},
        // No column for the first language: the next one the table has.
        {{{"LANGUAGE", "de:fr"}, {"LANG", "de_DE.UTF-8"}}, kRow, "fr"},
        {{{"LANG", "zh_CN.UTF-8"}}, kRow, "en"},
    };
    for (const auto& c : cases) {
        setEnvironment(c.environment);
        auto localizer = XKLocalize::localizeObject(write("t.zlc", table(c.row, {kHello})));
        ASSERT_TRUE(localizer);
        // A map is sorted by key and LANG comes before LANGUAGE and LC_ALL, so the message shows
        // the value of LANG even where another variable decides. The empty case needs its own
        // label, as begin() cannot be dereferenced there.
        const auto where = c.environment.empty() ? std::string("(nothing set)")
                                                 : c.environment.begin()->second;
        EXPECT_EQ(localizer->getLocalizedString("IDS_HELLO"), c.text) << where << " " << c.row;
    }
}

// Once a table is loaded, the static preferredLocalization() must agree with the column in use, so
// helpers such as the week start follow the language of the visible texts.
TEST_F(LanguageOfTheUser, EveryoneWhoAsksGetsTheLanguageTheInterfaceSpeaks) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* text;
        const char* localization;
    };
    const Case cases[] = {
        // The table has no German column: the interface speaks French, and so must the rest.
        {{{"LANGUAGE", "de:fr"}, {"LANG", "de_DE.UTF-8"}}, "fr", "French"},
        {{{"LANG", "zh_CN.UTF-8"}}, "en", "English"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja", "Japanese"},
        {{{"LANG", "pt_BR.UTF-8"}}, "ptb", "pt"},
    };
    for (const auto& c : cases) {
        setEnvironment(c.environment);
        // Drops the shared localizer of the pass before, so that the next line records the choice
        // made without a table. That value appears only in the failure message.
        gLocalizeObj.reset();
        const std::string before = XKLocalize::preferredLocalization();
        auto localizer = XKLocalize::localizeObject(write("t.zlc", table(kRow, {kHello})));
        ASSERT_TRUE(localizer);
        const auto where = c.environment.begin()->second;
        EXPECT_EQ(localizer->getLocalizedString("IDS_HELLO"), c.text) << where;
        EXPECT_EQ(localizer->tableLocalization(), c.localization) << where;
        EXPECT_EQ(XKLocalize::preferredLocalization(), c.localization) << where << " (before the table: " << before << ")";
    }
    // Replaces the shared localizer by one without a table. The same environment that gave French
    // above now gives German, as no missing column stands in the way.
    XKLocalize::localizeObject(std::nullopt);
    setEnvironment({{"LANGUAGE", "de:fr"}, {"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(XKLocalize::preferredLocalization(), "German") << "without a table, the user's first language";
}

TEST_F(LanguageOfTheUser, OnlyDeclaredLocalizationsAreChosen) {
    // Declares English and "fr" only. The table does have a Japanese column and the user asks for
    // Japanese first, so the declarations alone make French the answer.
    write("res/Info.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>CFBundleLocalizations</key><array><string>English</string><string>fr</string></array>"
          "</dict></plist>\n");
    core::Bundle::setResourceRoot((dir_ / "res").string());
    setEnvironment({{"LANGUAGE", "ja:fr"}, {"LANG", "ja_JP.UTF-8"}});
    auto localizer = XKLocalize::localizeObject(write("t.zlc", table(kRow, {kHello})));
    EXPECT_EQ(localizer->getLocalizedString("IDS_HELLO"), "fr");
    EXPECT_EQ(XKLocalize::preferredLocalization(), "French");
}

// Runs against the project's own table. Swedish expects the English text here, and a key with a
// colon at its end expects the translated text followed by " :", as in "Annuler :".
TEST_F(LanguageOfTheUser, OurTableSpeaksEachOfItsLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "Cancel"},
        {"ja_JP.UTF-8", "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab"},
        {"fr_FR.UTF-8", "Annuler"},
        {"de_DE.UTF-8", "Abbrechen"},
        {"sv_SE.UTF-8", "Cancel"},
    };
    for (const auto& [lang, text] : cases) {
        setEnvironment({{"LANG", lang}});
        auto localizer = XKLocalize::localizeObject(ZORDC_STRING_TABLE);
        EXPECT_EQ(localizer->getLocalizedString("IDFS_CANCEL"), text) << lang;
        EXPECT_EQ(localizer->getLocalizedString("IDFS_CANCEL:"), std::string(text) + " :") << lang;
    }
}

TEST_F(LanguageOfTheUser, FixedColumnCanonicalIdentifierAndWeekStart) {
    struct Case {
        const char* lang;
        int column;
        std::optional<std::string> canonical;
        bool sunday;
    };
    // Czech keeps its canonical identifier although its column falls back to 3, so the two answers
    // are independent. "C" names no locale and has no identifier. Only German, French, Italian and
    // Spanish expect a week that does not start on Sunday.
    const Case cases[] = {
        {"ja_JP.UTF-8", 4, "ja-JP", true},
        {"pt_PT.UTF-8", 25, "pt-PT", true},
        {"pt_BR.UTF-8", 32, "pt-BR", true},
        {"ko_KR.UTF-8", 7, "ko-KR", true},
        {"de_DE.UTF-8", 9, "de-DE", false},
        {"fr_FR.UTF-8", 8, "fr-FR", false},
        {"it_IT.UTF-8", 10, "it-IT", false},
        {"es_ES.UTF-8", 11, "es-ES", false},
        {"cs_CZ.UTF-8", 3, "cs-CZ", true},
        {"C", 3, std::nullopt, true},
    };
    // One localizer serves all rows while the environment changes under it, so these answers must
    // be worked out at each call and not kept from construction.
    auto localizer = core::make<XKLocalize>();
    for (const auto& c : cases) {
        setEnvironment({{"LANG", c.lang}});
        EXPECT_EQ(localizer->getCurrentLanguageNo(), c.column) << c.lang;
        EXPECT_EQ(localizer->getCanonicalLocaleIdentifier(), c.canonical) << c.lang;
        EXPECT_EQ(localizer->isStartFromSundayInMonthCalendar(), c.sunday) << c.lang;
    }
}

TEST_F(LanguageOfTheUser, FileQueriesWithoutAFile) {
    auto localizer = core::make<XKLocalize>();
    const auto missing = (dir_ / "none.zlc").string();
    // A file that cannot be read gives an empty list and the default column 3, not an error.
    EXPECT_EQ(localizer->getPVAvailableLangIDList(missing), "");
    EXPECT_EQ(localizer->getCSVColumNO(missing, "JPN"), 3);
    const auto path = write("t.zlc", table(kRow, {}));
    // KEY, REM and MEM are listed too: the scan takes every cell of the row and does not tell
    // languages from other headings.
    EXPECT_EQ(localizer->getPVAvailableLangIDList(path), "KEY,REM,MEM,ENU,JPN,CHT,FRA,PTG,PTB,");
    // The column is the number of TABs before the ID, eight for PTB.
    EXPECT_EQ(localizer->getCSVColumNO(path, "PTB"), 8);
}

class LanguageNames : public LocalizeFixture {};

// The same localizer is asked before and after the file appears, so keeping a failed read would
// break this test.
TEST_F(LanguageNames, ReadFromTheLanguageTableAtEachCall) {
    auto localizer = core::make<XKLocalize>();
    EXPECT_EQ(localizer->getLocalizedLanguageNameString("JPN"), std::nullopt);  // no table yet
    write("res/PVCameraLangTable.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>JPN</key><string>Nihongo</string><key>BAD</key><integer>5</integer>"
          "</dict></plist>\n");
    // "JPNX" is cut to "JPN", while "JP" and the empty code are too short. BAD holds a number and
    // XYZ has no entry. The last code is nine bytes but three characters, so it passes the length
    // check and fails only at the lookup.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"JPN", "Nihongo"}, {"JPNX", "Nihongo"}, {"JP", std::nullopt}, {"", std::nullopt},
        {"BAD", std::nullopt}, {"XYZ", std::nullopt}, {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", std::nullopt},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(localizer->getLocalizedLanguageNameString(code), name) << code;
        EXPECT_EQ(localizer->isLangCodeExsist(code), name.has_value()) << code;
    }
    // The argument is ignored; any value gives no title.
    EXPECT_EQ(localizer->getWindowTitleJudgedApplycationType(core::Value("anything")), std::nullopt);
}

TEST_F(LanguageNames, OurResourcesServeTheBundleHelpers) {
    // Has to run before the resource root is set below, while there is no strings file to find.
    EXPECT_EQ(XKLocalize::getLocalizeStringsDictionaryWithLanguageNo(3), std::nullopt);
    core::Bundle::setResourceRoot(std::string(ZORDC_SOURCE_DIR) + "/resources/strings");
    auto localizer = core::make<XKLocalize>();
    EXPECT_EQ(localizer->getLocalizedLanguageNameString("JPN"), "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    EXPECT_EQ(localizer->getLocalizedLanguageNameString("DEU"), "Deutsch");
    setEnvironment({{"LANG", "ja_JP.UTF-8"}});
    // The environment asks for Japanese, yet the number given decides. It counts one higher than
    // the columns above: 4 reads the ENU column, which is 3 when counted from 0.
    const auto english = XKLocalize::getLocalizeStringsDictionaryWithLanguageNo(4);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->operator[]("IDFS_CANCEL"), core::Value("Cancel"));
    // The heading row is read like any other, so the key "KEY" holds the ID of the column that was
    // chosen.
    EXPECT_EQ(english->operator[]("KEY"), core::Value("ENU"));
}

}  // namespace
