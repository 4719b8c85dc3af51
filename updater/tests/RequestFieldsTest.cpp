// The fields of the firmware request that describe the application and the computer, and the
// server list, from a request environment of the test's own.

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "localize/XKLocalize.h"

namespace {

using W = ZorDCFWMainWindowController;

// The hooks read the members at the time of the call, so a test changes info_, vars_, regions_ or
// mac_ and the next call sees it without installing the environment again.
class RequestFields : public ::testing::Test {
protected:
    void SetUp() override {
        env_.infoDictionary = [this] { return info_; };
        env_.firstPreferredLocalization = [this] { return localization_; };
        env_.environment = [this](const char* name) -> std::optional<std::string> {
            auto it = vars_.find(name);
            // An unset variable is nullopt, which keeps it apart from one that is set but empty.
            return it == vars_.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        env_.regionTable = [this] { return regions_; };
        env_.macAddress = [this] { return mac_; };
        previous_ = W::setRequestEnvironment(env_);
    }
    // The installed hooks hold a pointer to this fixture, so the earlier environment has to be
    // back before the fixture is destroyed.
    void TearDown() override { W::setRequestEnvironment(previous_); }

    core::Dictionary info_;
    std::string localization_ = "English";
    std::map<std::string, std::string> vars_;
    // Only two regions are known, so a locale such as en_GB has a region without an entry. An
    // empty optional stands for having no table at all.
    std::optional<core::Dictionary> regions_ = core::Dictionary{{"US", core::Value("USA")}, {"BR", core::Value("BRA")}};
    std::array<std::uint8_t, 6> mac_{};
    ZorDCFWRequestEnvironment env_, previous_;
};

TEST_F(RequestFields, BundleVersionGivesFourDigits) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"1.2.0", "1200"}, {"2.1", "2100"}, {"1.0.10", "1010"}, {"10.5.3.2", "1053"}, {"3", "3000"},
        {"1.2.3.4.5", "1234"}, {"1a2", "1200"}, {"", "0000"}, {std::nullopt, "0000"},
    };
    for (const auto& [version, digits] : cases) {
        // A case without a version leaves the key out altogether, which is not the same as an
        // empty text.
        info_ = version ? core::Dictionary{{"CFBundleVersion", core::Value(*version)}} : core::Dictionary{};
        EXPECT_EQ(W::applicationVersion(), digits) << version.value_or("(missing)");
    }
}

TEST_F(RequestFields, TestServerTextsWinOnlyWhenTheyAreNonEmptyTexts) {
    info_ = {{"CFBundleVersion", core::Value("1.2.0")}, {"TestServerAppVers", core::Value("0105")},
             {"TestServerAppName", core::Value("SIMAPP")}};
    // The test server's text is used as it stands, with its leading zero, and the bundle version
    // is not looked at.
    EXPECT_EQ(W::applicationVersion(), "0105");
    EXPECT_EQ(W::applicationName(), "SIMAPP");
    // An empty text and a number are both passed over, each field falling back by itself: the
    // version to the bundle's 1.2.0, the name to the built-in one.
    info_ = {{"CFBundleVersion", core::Value("1.2.0")}, {"TestServerAppVers", core::Value("")},
             {"TestServerAppName", core::Value(7)}};
    EXPECT_EQ(W::applicationVersion(), "1200");
    EXPECT_EQ(W::applicationName(), "DEVO");
}

TEST_F(RequestFields, LanguageTableAndPortugueseOfBrazil) {
    struct Case {
        std::string localization;
        std::optional<std::string> languages;  // LANGUAGE of the environment
        std::int32_t number;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"Japanese", {}, 1, "JPN"}, {"English", {}, 2, "ENU"}, {"French", {}, 3, "FRA"},
        {"German", {}, 4, "DEU"},   {"Spanish", {}, 5, "ESP"}, {"ko", {}, 6, "KOR"},
        {"zh_CN", {}, 7, "CHS"},    {"zh_TW", {}, 8, "CHT"},   {"Italian", {}, 9, "ITA"},
        {"da", {}, 10, "DAN"},      {"Dutch", {}, 11, "NLD"},  {"pt", "pt_PT", 12, "PTG"},
        {"pt", "pt_BR", 13, "PTB"}, {"en", {}, 2, "ENU"},      {"Klingon", {}, 2, "ENU"},
    };
    for (const auto& c : cases) {
        localization_ = c.localization;
        vars_.clear();
        // The localization "pt" alone does not tell the two kinds of Portuguese apart; the
        // environment decides between 12 and 13. LANG and LANGUAGE are set alike so that they
        // cannot contradict each other.
        if (c.languages) {
            vars_["LANG"] = *c.languages + ".UTF-8";
            vars_["LANGUAGE"] = *c.languages;
        }
        EXPECT_EQ(W::currentLanguage(), c.number) << c.localization;
        EXPECT_EQ(W::languageNameWithCode(W::currentLanguage()), c.name) << c.localization;
    }
    // The codes run from 1 to 13. The numbers just outside, 0 and 14, give English, as an unknown
    // localization does.
    EXPECT_EQ(W::languageNameWithCode(0), "ENU");
    EXPECT_EQ(W::languageNameWithCode(14), "ENU");
}

TEST_F(RequestFields, TheRequestAsksInTheLanguageTheInterfaceSpeaks) {
    // A string table without a German column, for a user who reads German first, French next.
    std::string folder = (std::filesystem::temp_directory_path() / "request-language-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in place, so the path of the table may be built
    // only after this call.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/t.zlc";
    // The temporary stream is closed at the end of this statement, so the table is complete on
    // disk before it is loaded below.
    std::ofstream(path, std::ios::binary) << "title\r\nKEY\tREM\tMEM\tENU\tFRA\r\nIDS_HELLO\t\t\ten\tfr\r\n";
    XKLocalize::setEnvironmentLookup([](const char* name) -> std::optional<std::string> {
        // LANGUAGE is a list in order of preference, separated by colons. German comes first but
        // the table has no column for it, so French is the first choice that can be met.
        if (std::string(name) == "LANGUAGE") return std::string("de:fr");
        if (std::string(name) == "LANG") return std::string("de_DE.UTF-8");
        return std::nullopt;
    });
    auto localizer = XKLocalize::localizeObject(path);
    // The fixture's own hook would answer "English" here; the system's one is needed to see what
    // the localizer really chose. The other hooks stay the test's own.
    env_.firstPreferredLocalization = ZorDCFWRequestEnvironment::system().firstPreferredLocalization;
    W::setRequestEnvironment(env_);
    EXPECT_EQ(localizer->getLocalizedString("IDS_HELLO"), "fr");
    EXPECT_EQ(W::languageNameWithCode(W::currentLanguage()), "FRA");
    // The localizer and its lookup are shared by the whole process and TearDown does not reset
    // them, so the test does it here.
    XKLocalize::localizeObject(std::nullopt);
    XKLocalize::setEnvironmentLookup(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(RequestFields, CountryComesFromTheRegionOfTheLocale) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"en_US.UTF-8", "USA"}, {"pt_BR", "BRA"}, {"en_GB", std::nullopt}, {"de", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // The region is the part after the underscore, without the character set: "en_US.UTF-8" gives
    // US and so USA. A locale with no region, or with one the table lacks, gives no country
    // instead of a default.
    for (const auto& [lang, country] : cases) {
        vars_.clear();
        if (lang) vars_["LANG"] = *lang;
        EXPECT_EQ(W::countryCodeString(), country) << lang.value_or("(unset)");
    }
    // This locale would give USA if there were a table, so the missing table alone causes the
    // empty result.
    vars_["LANG"] = "en_US";
    regions_.reset();
    EXPECT_EQ(W::countryCodeString(), std::nullopt);
}

TEST_F(RequestFields, FixedFieldsAndTheMACAddress) {
    EXPECT_EQ(W::xmlRevision(), "0001");
    EXPECT_EQ(W::applicationTypeString(), "0000");
    EXPECT_EQ(W::operationSystemString(), "MAC");
    EXPECT_EQ(W::MACAddress(), "00-00-00-00-00-00");
    // Bytes below 0x10 show the leading zero (0x02 is "02") and 0xAB shows the capital letters.
    mac_ = {0x02, 0x00, 0x5E, 0x10, 0xAB, 0x0C};
    EXPECT_EQ(W::MACAddress(), "02-00-5E-10-AB-0C");
}

TEST_F(RequestFields, ServerListDropsWhatIsNoAddressAndFallsBackWhenNothingIsLeft) {
    auto controller = core::make<W>();
    ASSERT_TRUE(controller);
    const auto builtIn = W::builtInServerURLs();
    ASSERT_EQ(builtIn.size(), 2u);
    for (const auto& a : builtIn) EXPECT_NE(a.find("/ww_inform/fcache.do"), std::string::npos);
    EXPECT_EQ(controller->serverURLStringArray(), builtIn);
    // An empty list counts as no list, so the built-in servers stay in use.
    info_ = {{"TestServer", core::Array{}}};
    EXPECT_EQ(controller->serverURLStringArray(), builtIn);
    // The number and the empty text are dropped one by one. The address that is left replaces the
    // built-in servers and is not added to them.
    info_ = {{"TestServer", core::Array{core::Value(3), core::Value(""), core::Value("http://127.0.0.1:9/x")}}};
    EXPECT_EQ(controller->serverURLStringArray(), std::vector<std::string>{"http://127.0.0.1:9/x"});
    // The check page keeps the scheme, host and port of the listed server and puts its own path in
    // place of /x.
    EXPECT_EQ(controller->updateCheckPageAddress(), "http://127.0.0.1:9/soft/pv20/check/index.html");
    // A bare text is not taken for a list of one: only an array replaces the built-in servers.
    info_ = {{"TestServer", core::Value("http://127.0.0.1:9/x")}};
    EXPECT_EQ(controller->serverURLStringArray(), builtIn);
}

}  // namespace
