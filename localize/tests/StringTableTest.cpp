/*
 * Pins down how the XKStringTable reader treats sound and damaged tables, and which byte sequences
 * core::isValidUtf8 accepts. Most tests run a list of small tables through one function:
 * availableLanguageIDs and columnOfLanguage for the language row, readColumn for the texts. The
 * cases show a tolerant reader, which answers damaged input with a default column, a skipped row
 * or an empty text. The names of the cases appear in the failure messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Utf8.h"
#include "localize/XKStringTable.h"

namespace {

XKStringTable::Bytes b(const std::string& s) { return XKStringTable::bytesOf(s); }

// expected has a comma after every id, the last one too.
struct RowCase {
    const char* name;
    std::string data;
    std::string expected;
};

TEST(StringTableLanguageRow, ListsTheFirstThreeCharactersOfEveryCell) {
    // The reader takes three characters per cell, so EN followed by a TAB is listed as "EN\t",
    // while a CR or the end of the data cuts a short cell to "EN" or "JP". Because empty cells are
    // skipped, a position in this list is not always a column number.
    const RowCase cases[] = {
        {"plain row", "title\r\nKEY\tENU\tJPN\r\nIDS_A\tx\r\n", "KEY,ENU,JPN,"},
        {"row ends with the data", "title\r\nKEY\tENU", "KEY,ENU,"},
        {"short last cell at the end", "title\r\nKEY\tEN", "KEY,EN,"},
        {"two-character cell takes its TAB", "t\r\nKEY\tEN\tJPN\r\n", "KEY,EN\t,JPN,"},
        {"empty cells are skipped", "t\r\nKEY\t\tENU\r\n", "KEY,ENU,"},
        {"no second line", "title only", ""},
        {"data ends after the first CR", "title\r", ""},
        {"empty data", "", ""},
        {"scan stops at the row's CR", "t\r\nKEY\tJP\r\nZZZ\tENU\r\n", "KEY,JP,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XKStringTable::availableLanguageIDs(b(c.data)), c.expected) << c.name;
}

// An expected column of 3 can mean two things: the cell was found there, or the language was not
// found and the default was returned.
struct ColumnCase {
    const char* name;
    std::string data;
    const char* id;
    int column;
};

TEST(StringTableLanguageRow, ColumnIsTheNumberOfTabsBeforeTheCell) {
    const std::string row = "head\r\nKEY\tREM\tMEM\tENU\tJPN\r\nIDS_A\t\t\tA\tB\r\n";
    const ColumnCase cases[] = {
        {"English", row, "ENU", 3},
        {"Japanese", row, "JPN", 4},
        {"missing language", row, "FRA", 3},
        {"first cell", row, "KEY", 0},
        {"two-character cell counts its TAB", "h\r\nKEY\tEN\tJPN\r\n", "JPN", 2},
        {"four-character cell breaks the steps", "h\r\nKEYS\tJPN\r\n", "JPN", 3},
        {"window cut at the end of the data", "h\r\nKEY\tJP", "JPN", 3},
        {"window cut at the row's CR", "h\r\nKEY\tJP\r\nN\r\n", "JPN", 3},
        {"ids after line 2 are not the row", "h\r\nKEY\tENU\r\nJPN\tJPN\r\n", "JPN", 3},
        {"no line break at all", "KEY\tENU\tJPN", "JPN", 3},
        {"empty data", "", "ENU", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XKStringTable::columnOfLanguage(b(c.data), c.id), c.column) << c.name;
}

// expected is the whole result: a key left out means that the row gave no entry, while "" means
// that an entry with an empty text was stored.
struct ReadCase {
    const char* name;
    std::string data;
    int column;
    XKStringTable::Column expected;
};

TEST(StringTableRows, ReadTheChosenColumnUnderEachKey) {
    const ReadCase cases[] = {
        {"line 1 ignored, line 2 is a row",
         "IGNORED\tx\tx\tx\r\nKEY\tREM\tMEM\tENU\r\nIDS_OK\t\t\tOK\r\n", 3,
         {{"KEY", "ENU"}, {"IDS_OK", "OK"}}},
        {"last line without a line end", "h\r\nK\tE\r\nIDS_A\tone", 1, {{"K", "E"}, {"IDS_A", "one"}}},
        {"later row replaces", "h\r\nK\tE\r\nIDS_A\tone\r\nIDS_A\ttwo\r\n", 1,
         {{"K", "E"}, {"IDS_A", "two"}}},
        {"short row has no text", "h\r\nK\tE\tJ\r\nIDS_A\tone\r\n", 2, {{"K", "J"}}},
        {"empty cell is an empty text", "h\r\nK\tE\r\nIDS_A\t\r\n", 1, {{"K", "E"}, {"IDS_A", ""}}},
        {"lone CR only ends a field", "h\r\nK\tE\r\nIDS_A\rone\r\n", 1, {{"K", "E"}, {"IDS_A", "one"}}},
        {"lone LF stays in the field", "h\r\nK\tE\r\nIDS_A\tone\ntwo\r\n", 1,
         {{"K", "E"}, {"IDS_A", "one\ntwo"}}},
        {"LF line ends make one long line", "h\nK\tE\nIDS_A\tone\n", 1, {}},
        {"quotes and backslash-n are kept", "h\r\nK\tE\r\nIDS_A\t\"a\\nb\"\r\n", 1,
         {{"K", "E"}, {"IDS_A", "\"a\\nb\""}}},
        {"invalid key skips the row", "h\r\nK\tE\r\nIDS_\xff\tone\r\nIDS_B\ttwo\r\n", 1,
         {{"K", "E"}, {"IDS_B", "two"}}},
        {"invalid text is stored empty", "h\r\nK\tE\r\nIDS_A\tab\xc3\r\n", 1,
         {{"K", "E"}, {"IDS_A", ""}}},
        {"column 0 maps each key to itself", "h\r\nK\tE\r\nIDS_A\tone\r\n", 0,
         {{"K", "K"}, {"IDS_A", "IDS_A"}}},
        {"negative column reads nothing", "h\r\nK\tE\r\nIDS_A\tone\r\n", -1, {}},
        {"one line only", "K\tE\tJ", 1, {}},
        {"empty data", "", 3, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XKStringTable::readColumn(b(c.data), c.column), c.expected) << c.name;
}

// Japanese is in column 2 here and the rows have no column 3, so falling back to the default
// column would not find the text. The expected bytes are two characters of three bytes each.
TEST(StringTableRows, TextsKeepMultiByteCharacters) {
    const std::string data = "h\r\nKEY\tENU\tJPN\r\nIDS_YES\tYes\t\xe3\x81\xaf\xe3\x81\x84\r\n";
    const auto japanese = XKStringTable::readColumn(b(data), XKStringTable::columnOfLanguage(b(data), "JPN"));
    EXPECT_EQ(japanese.at("IDS_YES"), "\xe3\x81\xaf\xe3\x81\x84");
}

TEST(StringTableUTF8, AcceptsOnlyWellFormedSequences) {
    // The accepted and refused cases meet at the upper limit: F4 8F BF BF is the last code point,
    // and F4 90 80 80 is just above it. The last two cases are a lead byte that UTF-8 does not
    // have and a two-byte lead followed by a plain "(".
    const std::pair<const char*, bool> cases[] = {
        {"plain ascii", true},
        {"caf\xc3\xa9", true},
        {"\xe6\x97\xa5\xe6\x9c\xac", true},
        {"\xf0\x9f\x93\xb7", true},
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
        {"\xc0\x80", false},          // overlong NUL
        {"\xe0\x80\xaf", false},      // overlong slash
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xe3\x81", false},          // cut short
        {"\x80", false},              // stray continuation
        {"\xf8\x88\x80\x80\x80", false},
        {"a\xc3(", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(core::isValidUtf8(text), valid) << text;
}

}  // namespace
