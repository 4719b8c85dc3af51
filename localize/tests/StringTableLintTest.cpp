/*
 * Tests the application's real string table and the lint functions that judge it. The
 * OurStringTable tests load the table with readFile and hand it to the lint, to the XKStringTable
 * reader and to the font code, and one compares the staged files with their sources. The
 * StringTableLint tests feed the lint small tables, mostly built on kHead, and a temporary source
 * tree, to show what it reports and what it accepts. Several tests collect their findings in one
 * string and compare it with "", so that a failure prints the whole list.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StringTableLint.h"
#include "core/Bundle.h"
#include "gfx/Fonts.h"
#include "gfx/Text.h"
#include "localize/XKStringTable.h"

namespace {

// Binary mode keeps the CR LF line ends that the tests are about. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No problems give "", which is what the tests for a sound table compare with.
std::string joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
}

// Drops every CR, so each CR LF becomes a lone LF.
std::string withLF(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out.push_back(c);
    return out;
}

const std::string kHead = "title\r\nKEY\tREM\tMEM\tENU\tJPN\r\n";

TEST(OurStringTable, PassesEveryFormatCheck) {
    const auto table = readFile(ZORDC_STRING_TABLE);
    // Stops here with the path when the file is missing or empty, which tells more than the lint's
    // findings on empty input.
    ASSERT_FALSE(table.empty()) << ZORDC_STRING_TABLE;
    EXPECT_EQ(joined(lint::checkStringTable(table)), "");
}

TEST(OurStringTable, HoldsEveryKeyTheSourcesAndDescriptionsUse) {
    const auto keys = lint::keysOf(readFile(ZORDC_STRING_TABLE));
    const auto used = lint::keysUsedBelow(ZORDC_SOURCE_DIR);
    // The localizer's own date keys live in its sources, so the scan cannot come back empty.
    EXPECT_TRUE(used.count("IDGZ_XK5_JANUARY")) << "the source scan found nothing";
    // The comparison goes one way only: a key that is used but not in the table fails the test,
    // while a table key that no source uses does not.
    std::string missing;
    for (const auto& k : used)
        if (!keys.count(k)) missing += k + "\n";
    EXPECT_EQ(missing, "");
}

TEST(OurStringTable, ReadsAsEnglishInColumnThree) {
    const auto table = readFile(ZORDC_STRING_TABLE);
    const auto bytes = XKStringTable::bytesOf(table);
    // The reader also answers 3 for a language it does not find, so this line alone would not
    // prove that English is there; the texts below do.
    EXPECT_EQ(XKStringTable::columnOfLanguage(bytes, "ENU"), 3);
    const auto english = XKStringTable::readColumn(bytes, 3);
    EXPECT_EQ(english.at("IDFS_CANCEL"), "Cancel");
    EXPECT_EQ(english.at("IDFS_ERR_SERVER_COMMUNICATION_ERRCODE_S").find("%s") != std::string::npos, true);
}

TEST(OurStringTable, EveryLanguageHasGlyphsInTheFontsOfOurWindows) {
    const auto table = readFile(ZORDC_STRING_TABLE);
    const auto bytes = XKStringTable::bytesOf(table);
    const std::string ids = XKStringTable::availableLanguageIDs(bytes);
    // Without this check an empty list of ids would skip the loop and the test would pass without
    // looking at a text.
    ASSERT_NE(ids.find("JPN,"), std::string::npos) << ids;
    std::string missing;
    int column = 0;
    // Each id is followed by a comma, the last one included, so find succeeds for every start
    // inside the string and the last step lands on its end. Counting entries gives the column only
    // while the row has no empty cell, since the reader leaves those out of the list; the lint's
    // width check covers that.
    for (std::size_t start = 0; start < ids.size(); start = ids.find(',', start) + 1, ++column) {
        if (column < XKStringTable::kDefaultColumn) continue;  // key and remarks
        const std::string id = ids.substr(start, ids.find(',', start) - start);
        // Each text is tried in both fonts, so one text can add two lines to the report.
        for (const auto& [key, text] : XKStringTable::readColumn(bytes, column))
            for (const gfx::Font& font : {gfx::Font::systemFont(13), gfx::Font::named("Helvetica", 13)})
                if (const std::size_t n = gfx::missingGlyphs(text, gfx::TextAttributes{font}))
                    missing += id + " " + key + " in " + gfx::resolvedFamily(font) + ": " + std::to_string(n) +
                               " missing in \"" + text + "\"\n";
    }
    EXPECT_EQ(missing, "");
}

// Without any CR LF the whole copy is one line to the lint, so it also reports a missing language
// row. The test looks only for the line end message.
TEST(OurStringTable, CopyWithLFLineEndsFails) {
    const auto problems = lint::checkStringTable(withLF(readFile(ZORDC_STRING_TABLE)));
    EXPECT_NE(joined(problems).find("line end other than CR LF"), std::string::npos) << joined(problems);
}

struct LintCase {
    const char* name;
    std::string table;
    const char* expected;  // a part of one of the problems
};

// A case may cause further problems, as only the expected part is searched for. JPNX, for example,
// is reported for its width and also leaves English as the only known language, which gives "fewer
// than two languages".
TEST(StringTableLint, FindsEachKindOfFault) {
    const LintCase cases[] = {
        {"lone LF inside a text", kHead + "IDS_A\t\t\tone\ntwo\tichi\r\n", "line end other than CR LF"},
        {"lone CR", kHead + "IDS_A\t\t\tone\rtwo\tichi\r\n", "line end other than CR LF"},
        {"no CR LF at the end", kHead + "IDS_A\t\t\tone\tichi", "the last line has no CR LF"},
        {"invalid UTF-8", kHead + "IDS_A\t\t\tone\t\xe3\x81\r\n", "not valid UTF-8"},
        {"four-character language cell", "t\r\nKEY\tREM\tMEM\tENU\tJPNX\r\n", "is not three characters wide"},
        {"English elsewhere", "t\r\nKEY\tREM\tENU\tJPN\r\n", "English is not in column 3"},
        {"English only", "t\r\nKEY\tREM\tMEM\tENU\r\n", "fewer than two languages"},
        {"TAB inside a text", kHead + "IDS_A\t\t\tone\ttwo\tichi\r\n", "a TAB inside a text?"},
        {"missing cell", kHead + "IDS_A\t\t\tone\r\n", "4 cells"},
        {"empty language cell", kHead + "IDS_A\t\t\tone\t\r\n", "IDS_A has no JPN text"},
        {"key twice", kHead + "IDS_A\t\t\tone\tichi\r\nIDS_A\t\t\tone\tichi\r\n", "IDS_A appears twice"},
        {"bad key", kHead + "IDS A\t\t\tone\tichi\r\n", "bad key"},
        {"unclosed quote", kHead + "IDS_A\t\t\t\"one\tichi\r\n", "opens a quote it never closes"},
        {"lone quote", kHead + "IDS_A\t\t\tone\t\"\r\n", "opens a quote it never closes"},
        {"placeholder lost", kHead + "IDS_A\t\t\tcode %s\tkodo\r\n", "JPN placeholders differ"},
        {"placeholder changed", kHead + "IDS_A\t\t\tcode %08X\tkodo %d\r\n", "JPN placeholders differ"},
        {"no language row", "title only\r\n", "no language row"},
    };
    for (const auto& c : cases) {
        const auto all = joined(lint::checkStringTable(c.table));
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << "\n" << all;
    }
}

// Covers what must not be reported: closed quotes around padded text, and %% in different places.
// Both texts of IDS_B have the single placeholder "%@".
TEST(StringTableLint, AcceptsASoundSmallTable) {
    const std::string table =
        kHead + "IDS_A\t\t\t\"  padded \"\t\"x\"\r\nIDS_B\t\t\t100%% of %@\t%@ no 100%%\r\n";
    EXPECT_EQ(joined(lint::checkStringTable(table)), "");
}

}  // namespace

namespace {

TEST(StringTableLint, KeyScanReadsLiteralsOfSourcesAndDescriptionsOnly) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X characters in place, so the name must be in a writable string and
    // root can be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "xklint-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // scan starts.
    const auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    };
    // The first three keys are found, two of them without their suffix. The last three literals
    // fail on the prefix, on the missing underscore and on having nothing after it.
    put("updater/src/Page.cpp",
        "auto a = loc->getLocalizedString(\"IDFS_OK\");\n"
        "auto b = loc->getLocalizedString(\"IDS_NAME:\");  auto c = \"IDGZ_MORE...\";\n"
        "char d = 'x'; auto e = \"ZOR_IDC_LOGO\"; auto f = \"IDFSX\"; auto g = \"IDFS_\";\n");
    put("updater/include/Keys.h", "inline constexpr const char* kKey = \"iDS_LOWER\";\n");
    // One key for each kind of delimiter: double quotes, element text and single quotes.
    put("resources/ui/PageOpening.xml",
        "<view title=\"IDFS_NEXT\"><text>IDS_WELCOME</text><cell title='IDD_CELL'/></view>\n");
    // These three must not be found: the first two because of their folders, the third because of
    // its extension.
    put("updater/tests/PageTest.cpp", "\"IDS_ONLY_IN_TESTS\"\n");
    put("build/gen/Gen.cpp", "\"IDS_GENERATED\"\n");
    put("README.md", "\"IDS_IN_PROSE\"\n");
    const auto keys = lint::keysUsedBelow(root);
    // Removed before the comparison, so the folder is gone even when that fails.
    fs::remove_all(root);
    EXPECT_EQ(keys, (std::set<std::string>{"IDD_CELL", "IDFS_NEXT", "IDFS_OK", "IDGZ_MORE", "IDS_NAME",
                                           "IDS_WELCOME", "iDS_LOWER"}));
}

}  // namespace

namespace {

// What the application will open: the staged copies, found through its main bundle, byte for byte
// the tables of the source tree (line ends included).
TEST(OurStringTable, StagedBesideTheApplicationUnchanged) {
    // Undoes any override, ZORDC_RESOURCE_ROOT included, so that the staged tree is examined. It
    // must come before mainBundle(), which would otherwise hand out a bundle found earlier.
    core::Bundle::setResourceRoot(std::nullopt);
    const auto bundle = core::Bundle::mainBundle();
    const std::string source = std::string(ZORDC_SOURCE_DIR) + "/resources/strings/";
    for (const auto& [name, type] : {std::pair{"localizeStrings", "zlc"}, {"PVCameraLangTable", "plist"}}) {
        const auto staged = bundle->pathForResource(name, type);
        // Ends the test when the file is not found, because the next line dereferences staged.
        ASSERT_TRUE(staged) << name << " is not in " << bundle->resourcePath();
        EXPECT_EQ(readFile(staged->c_str()), readFile((source + name + "." + type).c_str())) << name;
    }
}

}  // namespace
