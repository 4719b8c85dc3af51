/*
 * Checks how core::Bundle finds bundles, localizations, resources and helper programs, on real
 * folders on disk. The fixture builds a scratch resource root, makes it the process-wide root and
 * points the standard user defaults at a file inside it; teardown undoes both, since that state
 * outlives a test object. Tests then ask for the main bundle or a component, steer the language
 * choice through AppleLanguages, and compare the text of the file found with what setup wrote
 * there. The last test works without the fixture, on the staged tree next to the test program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "core/Bundle.h"
#include "core/PropertyList.h"
#include "core/UserDefaults.h"

using core::Bundle;
using core::Dictionary;
using core::Value;
using Strings = std::vector<std::string>;

namespace {

// A resource root shaped like share/<app>/: the application's Info.plist and localizations, and
// one component bundle.
class BundleFixture : public testing::Test {
protected:
    void SetUp() override {
        // No German folder is made here, so tests can use "de" as a language without a match. pt
        // and pt_PT both exist, which lets the tests tell a general match from an exact one.
        for (const char* loc : {"English", "Japanese", "zh_TW", "pt", "pt_PT", "French", "Base"})
            std::filesystem::create_directories(root_ / (std::string(loc) + ".lproj"));
        std::filesystem::create_directories(root_ / "nib");
        std::filesystem::create_directories(root_ / "Japanese.lproj/nib");
        std::filesystem::create_directories(root_ / "XKSkinFramework/English.lproj");
        // A fatal assertion in SetUp makes GoogleTest skip the test body but still run TearDown,
        // so the process-wide settings below are reset even then.
        ASSERT_TRUE(core::writePropertyList(
            root_ / "Info.plist",
            Value(Dictionary{{"CFBundleIdentifier", Value("com.example.updater")},
                             {"CFBundleVersion", Value("1.2.0")},
                             {"CFBundleDevelopmentRegion", Value("English")}})));
        ASSERT_TRUE(core::writePropertyList(
            root_ / "XKSkinFramework/Info.plist",
            Value(Dictionary{{"CFBundleIdentifier", Value("com.example.skin")}})));
        // The copies of Locales.plist share a name but differ in text, so reading the file back
        // shows which folder the lookup chose.
        coretest::writeText(root_ / "Locales.plist", "root");
        coretest::writeText(root_ / "English.lproj/Locales.plist", "english");
        coretest::writeText(root_ / "Japanese.lproj/Locales.plist", "japanese");
        coretest::writeText(root_ / "English.lproj/only-english.txt", "english");
        coretest::writeText(root_ / "nib/MainWindow.xml", "nib");
        coretest::writeText(root_ / "Japanese.lproj/nib/MainWindow.xml", "japanese nib");
        coretest::writeText(root_ / "XKSkinFramework/ridi.xks", "skin");
        coretest::writeText(root_ / "no-extension", "plain");
        // This must come before a test asks for the main bundle, which takes its resource path
        // from this root.
        Bundle::setResourceRoot(root_.path());
        core::UserDefaults::setStandardPath(root_ / "defaults.plist");
    }
    void TearDown() override {
        Bundle::setResourceRoot(std::nullopt);
        core::UserDefaults::setStandardPath("");
    }
    // Stores the list under AppleLanguages in the standard defaults, from which
    // preferredLocalizations() without an argument and pathForResource take the order. Calling it
    // again in the same test replaces the earlier list.
    void preferLanguages(const Strings& languages) {
        core::Array a;
        for (const auto& l : languages) a.emplace_back(l);
        core::UserDefaults::standardUserDefaults().setObject("AppleLanguages", Value(a));
    }
    // Turns a missing path into "(none)", so a failed lookup shows up as a readable mismatch
    // instead of dereferencing an empty optional.
    std::string contentOf(const std::optional<std::string>& path) {
        return path ? coretest::readText(*path) : std::string("(none)");
    }

    coretest::ScratchFolder root_;
};

TEST_F(BundleFixture, MainBundleReadsItsInformation) {
    auto main = Bundle::mainBundle();
    EXPECT_EQ(main->resourcePath(), root_.path());
    EXPECT_EQ(main->bundleIdentifier(), "com.example.updater");
    EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleVersion"), Value("1.2.0"));
    EXPECT_TRUE(main->objectForInfoDictionaryKey("TestServer").isNull());
    // The names come back sorted and without the .lproj suffix. The plain nib and XKSkinFramework
    // folders are not counted as localizations.
    EXPECT_EQ(main->localizations(),
              (Strings{"Base", "English", "French", "Japanese", "pt", "pt_PT", "zh_TW"}));
    // Asking again under the same root gives back the same bundle object, not a second one that is
    // merely equal in content.
    EXPECT_EQ(Bundle::mainBundle(), main);
}

TEST_F(BundleFixture, ComponentBundlesLiveInTheirOwnFolders) {
    auto skin = Bundle::bundleWithName("XKSkinFramework");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->bundlePath(), root_ / "XKSkinFramework");
    EXPECT_EQ(skin->bundleIdentifier(), "com.example.skin");
    EXPECT_EQ(contentOf(skin->pathForResource("ridi", "xks")), "skin");
    EXPECT_FALSE(skin->pathForResource("Locales", "plist"));  // the application's, not its own
    EXPECT_EQ(Bundle::bundleWithName("XKSkinFramework"), skin);
    // A component name has to be a single folder name directly below the root. The last entry
    // names a folder that does exist, so it is refused for its slash and not for being absent.
    for (const char* missing : {"XKNet", "", "..", "../x", "XKSkinFramework/English.lproj"})
        EXPECT_FALSE(Bundle::bundleWithName(missing)) << missing;
}

TEST_F(BundleFixture, PreferredLocalizationsFollowTheLanguages) {
    auto main = Bundle::mainBundle();
    struct Case {
        Strings languages;
        Strings expected;
    };
    // Matches are listed in the order of the languages asked for, and the development region
    // English closes the list without being repeated. For "pt-BR" there is no exact folder, so the
    // general pt comes first and the sibling pt_PT second; "pt-PT" matches exactly and does not
    // bring in pt. In the list with three languages "de-DE" matches nothing and is skipped,
    // leaving French, Japanese, English. Base is a localization but does not appear in these
    // answers.
    const Case cases[] = {
        {{"ja"}, {"Japanese", "English"}},
        {{"ja-JP"}, {"Japanese", "English"}},
        {{"en-GB"}, {"English"}},
        {{"zh-TW"}, {"zh_TW", "English"}},
        {{"zh-Hant"}, {"zh_TW", "English"}},
        {{"zh"}, {"zh_TW", "English"}},
        // Simplified and traditional Chinese do not stand in for each other.
        {{"zh-CN"}, {"English"}},
        {{"zh-Hans-CN"}, {"English"}},
        {{"pt-BR"}, {"pt", "pt_PT", "English"}},
        {{"pt-PT"}, {"pt_PT", "English"}},
        {{"de-DE", "fr-FR", "ja"}, {"French", "Japanese", "English"}},
        {{"de"}, {"English"}},
        {{}, {"English"}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& l : c.languages) label += l + " ";
        EXPECT_EQ(main->preferredLocalizations(c.languages), c.expected) << label;
    }
}

TEST_F(BundleFixture, PreferredLocalizationsReadTheUsersLanguages) {
    preferLanguages({"Japanese"});
    EXPECT_EQ(Bundle::mainBundle()->preferredLocalizations()[0], "Japanese");
    // English is both asked for and the development region, yet it is listed once.
    preferLanguages({"pt-PT", "en"});
    EXPECT_EQ(Bundle::mainBundle()->preferredLocalizations(), (Strings{"pt_PT", "English"}));
}

TEST_F(BundleFixture, DeclaredLocalizationsNeedNoFolder) {
    // Replaces the Info.plist from setup before this test first asks for the component. German has
    // no folder and comes from the declaration alone; the number 3 is not a string and is dropped.
    ASSERT_TRUE(core::writePropertyList(
        root_ / "XKSkinFramework/Info.plist",
        Value(Dictionary{{"CFBundleLocalizations",
                          Value(core::Array{Value("German"), Value("English"), Value(3)})}})));
    auto skin = Bundle::bundleWithName("XKSkinFramework");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->localizations(), (Strings{"English", "German"}));
    // "de-AT" reaches German through its language part, although the declared name is an English
    // word and not a code.
    EXPECT_EQ(skin->preferredLocalizations({"de-AT"}), (Strings{"German", "English"}));
}

TEST_F(BundleFixture, ABundleWithoutLocalizationsAnswersItsDevelopmentRegion) {
    // The nib folder has neither an Info.plist nor .lproj folders, so nothing can match "ja" and
    // English is the answer by default.
    auto skin = Bundle::bundleWithPath(root_ / "nib");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->preferredLocalizations({"ja"}), (Strings{"English"}));
    EXPECT_EQ(skin->developmentLocalization(), "English");
}

TEST_F(BundleFixture, ResourcesAreLookedUpLocalizedFirst) {
    preferLanguages({"ja"});
    auto main = Bundle::mainBundle();
    EXPECT_EQ(contentOf(main->pathForResource("Locales", "plist")), "japanese");
    // The type may be given with or without its leading dot.
    EXPECT_EQ(contentOf(main->pathForResource("Locales", ".plist")), "japanese");
    // Japanese is preferred but lacks this file, so the search goes on to the next localization
    // instead of giving up.
    EXPECT_EQ(contentOf(main->pathForResource("only-english", "txt")), "english");
    EXPECT_EQ(contentOf(main->pathForResource("MainWindow", "xml", "nib")), "japanese nib");
    EXPECT_EQ(contentOf(main->pathForResource("no-extension", "")), "plain");
    // The bundle object is kept while the preference changes, so the order must be worked out anew
    // for the lookup. French.lproj exists but is empty: Locales.plist then comes from English,
    // ahead of the copy at the root, while MainWindow.xml has no English copy and comes from the
    // unlocalized nib folder.
    preferLanguages({"fr"});
    EXPECT_EQ(contentOf(main->pathForResource("Locales", "plist")), "english");
    EXPECT_EQ(contentOf(main->pathForResource("MainWindow", "xml", "nib")), "nib");
    preferLanguages({"de"});
    // With no German folder and the English copy gone, the unlocalized file at the root is the
    // last place left.
    std::filesystem::remove(root_ / "English.lproj/Locales.plist");
    EXPECT_EQ(contentOf(main->pathForResource("Locales", "plist")), "root");
}

TEST_F(BundleFixture, ResourceNamesCannotLeaveTheBundle) {
    // The file really exists one level above the root, so an empty answer below means the path was
    // refused and not that nothing was there.
    coretest::writeText(root_ / "../outside-secret.txt", "secret");
    auto main = Bundle::mainBundle();
    struct Case {
        const char* name;
        const char* type;
        const char* subfolder;
    };
    // The climb is tried through the name, the subfolder, and a subfolder that first goes down:
    // "nib/../.." ends at the parent of the root. Absolute paths and slashes are refused in all
    // three arguments, even where the remaining parts name a real resource such as Locales.plist.
    const Case cases[] = {
        {"../outside-secret", "txt", ""},
        {"outside-secret", "txt", ".."},
        {"outside-secret", "txt", "nib/../.."},
        {"/etc/passwd", "", ""},
        {"Locales", "plist", "/"},
        {"Locales", "/plist", ""},
        {"", "plist", ""},
        {"nib", "", ""},  // a folder is no resource
        {"missing", "plist", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(main->pathForResource(c.name, c.type, c.subfolder))
            << c.name << " " << c.type << " " << c.subfolder;
    ::unlink((root_ / "../outside-secret.txt").c_str());
}

TEST(InstalledBundle, TestsFindTheStagedTree) {
    // Without an injected root the bundle has to be derived from where the running program lies.
    Bundle::setResourceRoot(std::nullopt);
    auto main = Bundle::mainBundle();
    // The test program lives in build/tests/; its bundle is the staged tree build/stage/.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // Two steps up from the program file: build/tests/<program> gives build, to which stage is
    // added.
    std::filesystem::path stage = exe.parent_path().parent_path() / "stage";
    EXPECT_EQ(main->executablePath(), exe.string());
    EXPECT_EQ(main->bundlePath(), stage.string());
    EXPECT_EQ(main->resourcePath(), (stage / "share" / ZORDC_APP_DIR).string());
    EXPECT_EQ(main->auxiliaryExecutablesPath(), (stage / "libexec" / ZORDC_APP_DIR).string());
    EXPECT_EQ(main->pathForAuxiliaryExecutable("no-such-helper"), "");
    EXPECT_EQ(main->pathForAuxiliaryExecutable("../../bin/x"), "");
}

}  // namespace
