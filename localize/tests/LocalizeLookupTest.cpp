/*
 * Checks what the localizer answers for a key and how its running count moves meanwhile. A test
 * writes a small table into the fixture's folder, loads it through XKLocalize::localizeObject,
 * asks for texts and compares the answers, often with NGCount() as well. A missing text comes back
 * as "_NG_" plus a number from that count, so the order of lookups on one localizer decides the
 * expected strings. Loading also sets the shared localizer, which some tests replace or drop.
 */
#include <optional>
#include <string>
#include <vector>

#include "LocalizeFixture.h"

namespace {

using Key = std::optional<std::string_view>;

class LocalizeLookup : public LocalizeFixture {
protected:
    // Uses the same t.zlc each time, so a second call in one test overwrites the first file and
    // replaces the shared localizer.
    std::shared_ptr<XKLocalize> withTable(const std::string& bytes) {
        return XKLocalize::localizeObject(write("t.zlc", bytes));
    }
    // A row needs three tabs between key and text, because ENU is the fourth column after KEY, REM
    // and MEM.
    std::shared_ptr<XKLocalize> englishTable(std::initializer_list<std::string> rows) {
        return withTable(table("KEY\tREM\tMEM\tENU", rows));
    }
};

// The keys are looked up in order on one localizer; std::nullopt stands for no key.
struct NumberCase {
    const char* name;
    bool table;
    std::vector<Key> keys;
    std::vector<std::string> answers;
    // Includes numbers taken but not shown: without a table "XYZ" takes 0 to 2 and shows 0, then
    // "IDS_A" takes 3 and 4 and shows 3, which leaves 5.
    std::uint32_t counterAfter;
};

TEST_F(LocalizeLookup, RunningNumbersOfMissingTexts) {
    const NumberCase cases[] = {
        {"two missing keys with a known prefix", true, {"IDS_A", "IDS_B"}, {"_NG_0", "_NG_1"}, 2},
        {"no key at all shows the second number", true, {std::nullopt}, {"_NG_1"}, 2},
        {"no table costs one more", false, {"IDS_A"}, {"_NG_0"}, 2},
        {"unknown prefix costs one more", true, {"IDF_MISSING"}, {"_NG_0"}, 2},
        {"unknown prefix still translates", true, {"IDF_HERE"}, {"Here"}, 2},
        {"empty key costs nothing", true, {""}, {""}, 0},
        {"no table and unknown prefix", false, {"XYZ", "IDS_A"}, {"_NG_0", "_NG_3"}, 5},
        {"a found text still takes its number", true, {"IDS_OK", "IDS_A"}, {"OK", "_NG_1"}, 2},
        {"every known prefix", true, {"IDG_A", "IDS_A", "iDS_A", "iDG_A", "IDD_A"},
         {"_NG_0", "_NG_1", "_NG_2", "_NG_3", "_NG_4"}, 5},
        {"prefixes are case-sensitive", true, {"ids_A", "IDs_A"}, {"_NG_0", "_NG_2"}, 4},
    };
    for (const auto& c : cases) {
        // A new localizer for each case starts the count at 0 again; the default-made one has no
        // table.
        auto localizer = c.table ? englishTable({"IDS_OK\t\t\tOK", "IDF_HERE\t\t\tHere"})
                                 : core::make<XKLocalize>();
        ASSERT_TRUE(localizer);
        std::vector<std::string> answers;
        for (const auto& key : c.keys) answers.push_back(localizer->getLocalizedString(key));
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(localizer->NGCount(), c.counterAfter) << c.name;
    }
}

// 0xEFFFFFFF is 4026531839, the last number shown before the count goes back to 0. The next lookup
// therefore shows 0 and leaves the count at 1.
TEST_F(LocalizeLookup, RunningNumberRestartsAfterItsLastBlock) {
    auto localizer = englishTable({});
    localizer->setNGCount(0xEFFFFFFFu);
    EXPECT_EQ(localizer->getLocalizedString("IDS_A"), "_NG_4026531839");
    EXPECT_EQ(localizer->getLocalizedString("IDS_A"), "_NG_0");
    EXPECT_EQ(localizer->NGCount(), 1u);
    // Even the largest count can take the three numbers of one lookup without wrapping into
    // numbers already shown.
    localizer->setNGCount(0xFFFFFFFFu);
    EXPECT_EQ(localizer->getLocalizedString("XYZ"), "_NG_0");
}

// A text that begins with a quote loses its first and its last character, whatever the last one
// is, so an unclosed quote turns Name into Nam. The cut takes a whole UTF-8 character: of two
// three-byte characters the first stays intact.
TEST_F(LocalizeLookup, SuffixesQuotesAndLineBreaks) {
    auto localizer = englishTable({
        "IDS_NAME\t\t\tName",
        "IDS_QUOTED\t\t\t\"Name\"",
        "IDS_TWO_LINES\t\t\tfirst\\nsecond",
        "IDS_QUOTED_LINES\t\t\t\"a\\nb\"",
        "IDS_LONE_QUOTE\t\t\t\"",
        "IDS_OPEN_QUOTE\t\t\t\"Name",
        "IDS_WIDE_LAST\t\t\t\"\xe5\x90\x8d\xe5\x89\x8d",
        "IDS_INNER_QUOTE\t\t\tsay \"hi\"",
        "IDS_EMPTY\t\t\t",
        "IDS_BACKSLASH\t\t\tC:\\\\new",
    });
    // The quotes go before the suffix is added; otherwise the character cut from the end would
    // belong to the suffix. A colon gets a space before it, while "..." is joined directly.
    const std::pair<const char*, const char*> cases[] = {
        {"IDS_NAME", "Name"},
        {"IDS_NAME:", "Name :"},
        {"IDS_NAME...", "Name..."},
        {"IDS_QUOTED", "Name"},
        {"IDS_QUOTED:", "Name :"},
        {"IDS_QUOTED...", "Name..."},
        {"IDS_TWO_LINES", "first\nsecond"},
        {"IDS_QUOTED_LINES", "a\nb"},
        {"IDS_LONE_QUOTE", ""},
        {"IDS_OPEN_QUOTE", "Nam"},
        {"IDS_WIDE_LAST", "\xe5\x90\x8d"},
        {"IDS_INNER_QUOTE", "say \"hi\""},
        {"IDS_EMPTY", ""},
        {"IDS_BACKSLASH", "C:\\\new"},  // only the second backslash pairs with the n
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(localizer->getLocalizedString(key), text) << key;
    // Only the start is compared, since the number depends on how many lookups the loop above has
    // made.
    EXPECT_TRUE(localizer->getLocalizedString("IDS_MISSING:").starts_with("_NG_"));
    EXPECT_TRUE(localizer->getLocalizedString("IDS_MISSING...").starts_with("_NG_"));
}

TEST_F(LocalizeLookup, ReplaceEscapeMakesObjectPlaceholders) {
    auto localizer = englishTable({"IDS_TWO\t\t\t%s of %s", "IDS_MIXED\t\t\t%d%% %s"});
    EXPECT_EQ(localizer->getLocalizedStringWithReplaceEscape("IDS_TWO"), "%@ of %@");
    EXPECT_EQ(localizer->getLocalizedStringWithReplaceEscape("IDS_MIXED"), "%d%% %@");
    EXPECT_TRUE(localizer->getLocalizedStringWithReplaceEscape("IDS_NONE").starts_with("_NG_"));
}

TEST_F(LocalizeLookup, NullPointerIsNoKey) {
    auto localizer = englishTable({"IDS_A\t\t\tone"});
    const char* none = nullptr;
    // A null pointer takes two numbers and shows the second: 0 and 1 here, then 2 and 3 in the
    // next call.
    EXPECT_EQ(localizer->getLocalizedString(none), "_NG_1");
    EXPECT_EQ(localizer->getLocalizedStringWithReplaceEscape(none), "_NG_3");
    EXPECT_FALSE(XKLocalize::isCorrectLocalizedString(none));
    EXPECT_EQ(localizer->getLocalizedString(std::string("IDS_A")), "one");
}

// The prefix counts only at the start, so "x_NG_1" is correct, and it needs no number after it, so
// "_NG_" alone is not.
TEST_F(LocalizeLookup, CorrectTextIsAGivenTextWithoutTheMissingPrefix) {
    const std::pair<std::optional<std::string_view>, bool> cases[] = {
        {"Cancel", true}, {"", true}, {"x_NG_1", true}, {"_NG_", false}, {"_NG_12", false},
        {std::nullopt, false},
    };
    for (const auto& [text, correct] : cases)
        EXPECT_EQ(XKLocalize::isCorrectLocalizedString(text), correct) << text.value_or("(none)");
}

TEST_F(LocalizeLookup, SharedLocalizerIsReplacedOrDropped) {
    EXPECT_EQ(XKLocalize::getLocalizeObject(), nullptr);
    auto first = englishTable({"IDS_A\t\t\tone"});
    ASSERT_TRUE(first);
    EXPECT_EQ(XKLocalize::getLocalizeObject(), first);
    EXPECT_EQ(first->getLocalizedString("IDS_A"), "one");

    auto second = XKLocalize::localizeObject(write("other.zlc", table("KEY\tREM\tMEM\tENU", {"IDS_A\t\t\ttwo"})));
    EXPECT_EQ(XKLocalize::getLocalizeObject(), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getLocalizedString("IDS_A"), "two");

    // Without a path no localizer is made and the shared one is dropped, though the test's own
    // pointers still hold the earlier two.
    EXPECT_EQ(XKLocalize::localizeObject(std::nullopt), nullptr);
    EXPECT_EQ(XKLocalize::getLocalizeObject(), nullptr);
}

TEST_F(LocalizeLookup, TableThatCannotBeReadLeavesALocalizerWithoutTexts) {
    auto missing = XKLocalize::localizeObject((dir_ / "nowhere.zlc").string());
    ASSERT_TRUE(missing);
    EXPECT_EQ(XKLocalize::getLocalizeObject(), missing);
    EXPECT_FALSE(missing->hasTable());

    // A folder exists but is no file: the localizer gets an empty table.
    std::filesystem::create_directories(dir_ / "folder.zlc");
    auto unreadable = XKLocalize::localizeObject((dir_ / "folder.zlc").string());
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->hasTable());
    EXPECT_EQ(unreadable->tableSize(), 0u);
    EXPECT_EQ(unreadable->getLocalizedString("IDS_A"), "_NG_0");

    // Loading again replaces the table, also by none.
    auto localizer = englishTable({"IDS_A\t\t\tone"});
    localizer->setLocalizeCSVFile(std::nullopt);
    EXPECT_FALSE(localizer->hasTable());
}

TEST_F(LocalizeLookup, DateTextsGoThroughTheSafeFormatter) {
    auto localizer = englishTable({
        "IDGZ_UNIT_YEAR\t\t\tyear %d",
        "IDGZ_UNIT_DAY\t\t\t%n%s%d. day",
        "IDGZ_XK5_JANUARY\t\t\tJanuary",
        "IDGZ_XK5_DECEMBER\t\t\tDecember",
    });
    EXPECT_EQ(localizer->getLocalizedYearString(2026), "year 2026");
    // A text with more placeholders than arguments, and one printf would write through, stay
    // literal where no argument is left.
    EXPECT_EQ(localizer->getLocalizedDayString(7), "%n7%d. day");
    EXPECT_EQ(localizer->getLocalizedMonthString(1), "January");
    EXPECT_EQ(localizer->getLocalizedMonthString(12), "December");
    // A month outside 1 to 12 gives an empty text, while a valid month without a row, such as 2
    // below, gives an "_NG_" one.
    for (int month : {0, 13, -1}) EXPECT_EQ(localizer->getLocalizedMonthString(month), "") << month;
    EXPECT_TRUE(localizer->getLocalizedMonthString(2).starts_with("_NG_"));

    // Without the key, the "_NG_" text is the format.
    auto bare = englishTable({});
    // This format holds no placeholder, so the year does not appear in the answer.
    EXPECT_EQ(bare->getLocalizedYearString(1999), "_NG_0");
}

}  // namespace
