/*
 * Checks a string table for faults and collects the keys that a table holds and that source files
 * use, so that callers can compare the two sets. checkStringTable gathers its findings as text
 * lines instead of stopping at the first; split cuts the table into lines and cells, and
 * placeholders extracts the format directives to compare between languages. keysOf reads the same
 * layout of title line, language row and one row per key. keysUsedBelow walks a folder instead and
 * searches the file texts with a regular expression.
 */
#include "StringTableLint.h"

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "core/Utf8.h"
#include "localize/XKStringTable.h"

namespace lint {
namespace {

// The language ids of the family's tables.
const std::set<std::string> kLanguageIDs = {"ENU", "JPN", "CHT", "CHS", "KOR", "FRA", "DEU",
                                            "ITA", "ESP", "RUS", "PLK", "DAN", "NLD", "FIN",
                                            "PTG", "NOR", "SVE", "PTB"};

// The result has at least one part, since n separators give n + 1 parts: "a\r\nb\r\n" gives "a",
// "b" and "", and empty input gives one "". Callers rely on this when they read cells[0] without a
// size check.
std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + sep.size();
    }
}

// The placeholders of a text in order, as the safe formatter reads them: % with flags, width and a
// conversion letter; %% is no placeholder.
std::vector<std::string> placeholders(const std::string& text) {
    // The %% alternative has to consume both signs. Otherwise the second % of "100%% of" would
    // start the match "% o", because a space counts as a flag.
    static const std::regex directive(R"(%(%|[-+ 0#]*[0-9]*[a-zA-Z@]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive);
         it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "%") found.push_back(it->str());
    return found;
}

std::string at(std::size_t line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

// Goes over the bytes first and over the rows afterwards, so the findings come in that order. Only
// a table without a language row ends the check early.
std::vector<std::string> checkStringTable(std::string_view bytes) {
    std::vector<std::string> problems;
    if (!core::isValidUtf8(bytes)) problems.push_back("the table is not valid UTF-8");

    for (std::size_t i = 0, line = 1; i < bytes.size(); ++i) {
        const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (crlf) {
            ++line;
            // Steps over the LF of the pair, which the next round would otherwise report as a lone
            // one.
            ++i;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            problems.push_back(at(line) + "line end other than CR LF");
            if (bytes[i] == '\n') ++line;
        }
    }
    // The size is tested first: for shorter input size() - 2 would wrap around and substr would
    // throw.
    if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
        problems.push_back("the last line has no CR LF");

    auto lines = split(bytes, "\r\n");
    // A final CR LF leaves an empty part behind it, which would otherwise count as a row with one
    // cell.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() < 2) {
        problems.push_back("no language row");
        return problems;
    }

    const auto row = split(lines[1], "\t");
    std::map<std::size_t, std::string> languages;
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (row[c].size() != 3) problems.push_back(at(2) + "cell " + std::to_string(c) + " \"" +
                                                   row[c] + "\" is not three characters wide");
        // Cells such as KEY or REM pass the width test too, so only known ids get their column
        // recorded.
        if (kLanguageIDs.count(row[c])) languages[c] = row[c];
    }
    if (row.size() <= 3 || row[3] != "ENU") problems.push_back(at(2) + "English is not in column 3");
    if (languages.size() < 2) problems.push_back(at(2) + "fewer than two languages");

    static const std::regex keyForm("[A-Za-z][A-Za-z0-9_]*");
    std::set<std::string> seen;
    for (std::size_t l = 2; l < lines.size(); ++l) {
        const std::size_t number = l + 1;
        const auto cells = split(lines[l], "\t");
        // With another cell count the texts may stand under the wrong language, so the row gets
        // this one finding and its key is not entered in seen. Against a row of five, six cells
        // add the TAB hint and four do not.
        if (cells.size() != row.size()) {
            problems.push_back(at(number) + std::to_string(cells.size()) + " cells, the language row has " +
                               std::to_string(row.size()) +
                               (cells.size() > row.size() ? " (a TAB inside a text?)" : ""));
            continue;
        }
        const auto& key = cells[0];
        if (!std::regex_match(key, keyForm)) problems.push_back(at(number) + "bad key \"" + key + "\"");
        if (!seen.insert(key).second) problems.push_back(at(number) + key + " appears twice");
        const auto english = placeholders(cells[3]);
        for (const auto& [column, id] : languages) {
            const auto& text = cells[column];
            // An empty text must leave here, because front() below needs a character.
            if (text.empty()) {
                problems.push_back(at(number) + key + " has no " + id + " text");
                continue;
            }
            // A text that is just one quote has it as first and last character alike; the size
            // test catches that case.
            if (text.front() == '"' && (text.size() < 2 || text.back() != '"'))
                problems.push_back(at(number) + key + " " + id + " text opens a quote it never closes");
            // Order and exact spelling count: "%08X" against "%d" differs, and so do two
            // directives in swapped order.
            if (placeholders(text) != english)
                problems.push_back(at(number) + key + " " + id + " placeholders differ from English");
        }
    }
    return problems;
}

std::set<std::string> keysOf(std::string_view bytes) {
    std::set<std::string> keys;
    // The empty part after the last CR LF stays in, but its cell 0 is empty and is not inserted.
    auto lines = split(bytes, "\r\n");
    for (std::size_t l = 2; l < lines.size(); ++l) {
        const auto cells = split(lines[l], "\t");
        if (!cells[0].empty()) keys.insert(cells[0]);
    }
    return keys;
}

std::set<std::string> keysUsedBelow(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    static const std::set<std::string> kinds = {".cpp", ".cc", ".h", ".hpp", ".xml", ".plist"};
    // The key must fill the whole literal, apart from the suffix, which stays outside group 1. At
    // least one letter or digit must follow the underscore, so "IDFS_" alone does not match.
    static const std::regex literal(
        R"re(["'>]((?:IDFS|IDGZ|IDS|IDG|IDD|iDS|iDG)_[A-Za-z0-9_]*[A-Za-z0-9])(?::|\.\.\.)?["'<])re");
    std::set<std::string> keys;
    // With ec, a root that cannot be opened gives an empty set and a failed step ends the walk,
    // neither with an exception. A caller who needs certainty should look for a key known to be
    // there.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const auto name = it->path().filename().string();
        if (it->is_directory()) {
            // Names are tested at every depth below root, but not root's own name. "build" is a
            // prefix, so "build-debug" is left out as well.
            if (name.starts_with("build") || name.starts_with(".") || name == "tests" || name == "fuzz")
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !kinds.count(it->path().extension().string())) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), literal); m != std::sregex_iterator(); ++m)
            keys.insert((*m)[1]);
    }
    return keys;
}

}  // namespace lint
