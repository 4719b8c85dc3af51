#pragma once
// Checks of a string table as we ship it, stricter than the reader: the reader accepts anything,
// while a table that breaks these rules shows wrong or missing texts in some language.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lint {

// Problems found in the table's bytes, one line each ("line 7: ..."); empty when the table is sound.
// - valid UTF-8, every line ended by CR LF (no lone CR or LF anywhere);
// - a language row of three-character cells, with English in column 3 and at least one more
//   language;
// - every row exactly as many cells as the language row (a TAB inside a text shifts every later
//   column), a key, no key twice, every language cell filled, quotes closed, and the same format
//   placeholders in every language as in English.
std::vector<std::string> checkStringTable(std::string_view bytes);

// The keys of the table (cell 0 of every row from line 3 on).
std::set<std::string> keysOf(std::string_view bytes);

// String-table keys written as literals in the sources and interface descriptions below root
// (C++ sources and headers, XML and property lists), leaving out build trees, tests and fuzz
// inputs, which use keys of their own fixtures. A trailing ":" or "..." is the localizer's suffix
// and not part of the key.
std::set<std::string> keysUsedBelow(const std::filesystem::path& root);

}  // namespace lint
