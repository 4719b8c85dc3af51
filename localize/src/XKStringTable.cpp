#include "localize/XKStringTable.h"

#include <cstddef>
#include <functional>

#include "core/Utf8.h"

namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kCR = 13;

// Walks the language row the way the tables have always been read: three characters at a time
// from the start of each cell, so a cell of two characters takes the TAB after it as its third
// (and that TAB is counted), while a cell of any other width throws the steps out of line. The
// row starts after the first CR of the data (and the LF after it) and ends at the next CR or at
// the end of the data. The visitor gets each three-character window, cut short at a CR or at the
// end, with the number of TABs before it, and answers true to stop.
void scanLanguageRow(XKStringTable::Bytes data,
                     const std::function<bool(std::string_view window, int tabsBefore)>& visit) {
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n && data[i] != kCR) ++i;
    if (i >= n) return;
    ++i;
    if (i < n && data[i] == kLF) ++i;

    int tabs = 0;
    while (i < n && data[i] != kCR) {
        if (data[i] == kTab) {
            ++tabs;
            ++i;
            continue;
        }
        std::size_t len = 0;
        bool rowEnds = false;
        while (len < 3 && i + len < n) {
            if (data[i + len] == kCR) {
                rowEnds = true;
                break;
            }
            ++len;
        }
        std::string_view window(reinterpret_cast<const char*>(data.data() + i), len);
        if (visit(window, tabs)) return;
        for (char c : window)
            if (c == char(kTab)) ++tabs;
        i += len;
        if (rowEnds) return;
    }
}

}  // namespace

std::string XKStringTable::availableLanguageIDs(Bytes data) {
    std::string list;
    scanLanguageRow(data, [&](std::string_view window, int) {
        list.append(window);
        list.push_back(',');
        return false;
    });
    return list;
}

int XKStringTable::columnOfLanguage(Bytes data, std::string_view languageID) {
    int column = kDefaultColumn;
    scanLanguageRow(data, [&](std::string_view window, int tabsBefore) {
        if (window != languageID) return false;
        column = tabsBefore;
        return true;
    });
    return column;
}

XKStringTable::Column XKStringTable::readColumn(Bytes data, int column) {
    Column table;
    if (column < 0) return table;

    const std::size_t n = data.size();
    const char* bytes = reinterpret_cast<const char*>(data.data());
    bool firstLine = true;
    int cell = 0;
    bool haveKey = false;
    std::string key;
    std::size_t fieldStart = 0;

    std::size_t i = 0;
    while (true) {
        const bool atEnd = i >= n;
        if (!atEnd && data[i] != kTab && data[i] != kCR) {
            ++i;
            continue;
        }
        // A field ends here: at a TAB, a CR or the end of the data.
        if (!firstLine) {
            std::string_view field(bytes + fieldStart, i - fieldStart);
            if (cell == 0) {
                haveKey = core::isValidUtf8(field);
                key = haveKey ? std::string(field) : std::string();
            }
            if (cell == column && haveKey)
                table.insert_or_assign(key, core::isValidUtf8(field) ? std::string(field) : std::string());
        }
        if (atEnd) break;

        bool lineEnds = false;
        if (data[i] == kCR && i + 1 < n && data[i + 1] == kLF) {
            lineEnds = true;
            i += 2;
        } else {
            ++i;
        }
        fieldStart = i;
        if (lineEnds) {
            firstLine = false;
            cell = 0;
            haveKey = false;
        } else {
            ++cell;
        }
        if (i >= n && lineEnds) break;
    }
    return table;
}
