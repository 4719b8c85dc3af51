#pragma once
// Reading of string tables (files of type "zlc") from their bytes alone: no file access, no state.
//
// The format, as the tables of the product family are written:
// - UTF-8 text. A field ends at a TAB or a CR; a line ends where a CR is directly followed by an
//   LF (the LF belongs to the line end). A CR without an LF only ends a field, and a lone LF stays
//   inside the field it stands in. The end of the data ends the field and the line.
// - Line 1 is ignored. Line 2 is the language row: one three-letter language id per cell, the
//   column of a language being the number of TABs before its cell. Line 2 is also read as an
//   ordinary row, so its first cell becomes a key like any other.
// - Every further line is a row: cell 0 holds the key, the cell at a language's column its text.
//   A later row with the same key replaces an earlier one.
//
// Texts are stored as they stand in the file: quotes and the two characters backslash-n are the
// localizer's business at lookup time, not the reader's.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

class XKStringTable {
public:
    using Bytes = std::span<const std::uint8_t>;
    using Column = std::unordered_map<std::string, std::string>;

    // The column used when the language row lacks the language asked for: English in the
    // family's fixed layout.
    static constexpr int kDefaultColumn = 3;

    // The first three characters of every cell of the language row, each followed by a comma
    // ("KEY,ENU,JPN,"); empty when the data has no second line.
    static std::string availableLanguageIDs(Bytes data);

    // The column of a language id in the language row, or kDefaultColumn when it is not there.
    static int columnOfLanguage(Bytes data, std::string_view languageID);

    // Key -> text of one column, for every row from line 2 on. A key that is not valid UTF-8 gives
    // no entry; a text that is not valid UTF-8 is stored as the empty string. A negative column
    // reads nothing.
    static Column readColumn(Bytes data, int column);

    static Bytes bytesOf(std::string_view text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
};
