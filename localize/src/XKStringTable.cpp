#include "localize/XKStringTable.h"

#include <cstddef>
#include <functional>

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
                haveKey = isValidUTF8(field);
                key = haveKey ? std::string(field) : std::string();
            }
            if (cell == column && haveKey)
                table.insert_or_assign(key, isValidUTF8(field) ? std::string(field) : std::string());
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

bool XKStringTable::isValidUTF8(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = std::uint8_t(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        std::uint32_t min;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = std::uint8_t(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}
