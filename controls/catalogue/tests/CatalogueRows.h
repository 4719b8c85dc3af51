#pragma once
// The rows file beside the tests (catalogue-rows.txt): what every catalogue class is to show,
// written apart from the code's tables, read once per program. A class's line with the lines
// that belong to it (its cells, menu items and titles), and the reading of a class through its
// bases: a key or a setting the class leaves out is its base's.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cataloguetest {

struct RowLine {
    std::string name, base, skin, icon, toolTip, notification, tag;
    std::vector<std::string> settings;
};

struct ClassRows {
    RowLine line;
    std::vector<RowLine> parts;  // cells, items and titles, in file order
};

inline std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

inline std::vector<std::string> splitOn(std::string_view s, std::string_view separator) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
        const std::size_t next = s.find(separator, at);
        const std::string piece = trimmed(
            s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (!piece.empty())
            out.push_back(piece);
        if (next == std::string_view::npos)
            return out;
        at = next + separator.size();
    }
}

inline bool isPartLine(const RowLine& l) {
    return l.base == "titled" || l.base == "cell" || l.base == "item" ||
           l.base.starts_with("cell ") || l.base.starts_with("item ");
}

// Every class of the file, in its order; a failure names a line that does not read.
inline const std::vector<ClassRows>& catalogueRows() {
    static const std::vector<ClassRows> rows = [] {
        std::vector<ClassRows> out;
        std::ifstream in(CATALOGUE_ROWS_FILE);
        EXPECT_TRUE(in) << CATALOGUE_ROWS_FILE;
        for (std::string text; std::getline(in, text);) {
            if (text.empty() || text[0] == '#')
                continue;
            const std::vector<std::string> c = splitOn(text, " | ");
            if (c.size() != 8) {
                ADD_FAILURE() << "a line of eight columns: " << text;
                continue;
            }
            RowLine l{c[0], c[1], c[2], c[3], c[4], c[5], c[6], {}};
            if (c[7] != "-")
                l.settings = splitOn(c[7], ";");
            if (isPartLine(l)) {
                if (out.empty() || out.back().line.name != l.name)
                    ADD_FAILURE() << "a part without its class: " << text;
                else
                    out.back().parts.push_back(l);
            } else {
                out.push_back({l, {}});
            }
        }
        return out;
    }();
    return rows;
}

inline const ClassRows* rowsOf(std::string_view name) {
    for (const auto& c : catalogueRows())
        if (c.line.name == name)
            return &c;
    return nullptr;
}

// The kind of a setting: its words before the value ("icon type" of "icon type 4"); the two
// title colours are one kind.
inline std::string settingKind(const std::string& token) {
    static const char* const valued[] = {
        "icon type ",     "skin type ",       "type ",   "icon keys ", "keys ",    "rail ",
        "page ",          "number ",          "mark ",   "frame ",     "colours ", "colour ",
        "indeterminate ", "progress type 1 ", "corner ", "title "};
    for (const char* k : valued)
        if (token.starts_with(k))
            return trimmed(k);
    if (token == "white text" || token == "plain text")
        return "text";
    return token;
}
inline std::string settingValue(const std::string& token) {
    const std::string kind = settingKind(token);
    if (kind == "text")
        return token.substr(0, token.find(' '));  // "white" or "plain"
    return kind == "text" || kind == token ? std::string()
                                           : trimmed(std::string_view(token).substr(kind.size()));
}

// A class read through its bases: the nearest key that is not "-", each kind of setting from the
// nearest line that has it. "own" and "no announcement" belong to their class alone. The tool
// tip is the class's own, and so are its parts, but for titles: a class that takes its tool tip
// by title has the titles of its bases too, its own replacing theirs.
struct Resolved {
    std::string name, skin, icon, toolTip;
    std::vector<std::string> notifications, posts;
    std::map<std::string, std::string> settings;  // kind -> value ("" for a switch)
    std::vector<RowLine> parts;                   // cells and items
    std::map<std::string, std::string> titles;    // title -> tool tip
    std::vector<std::string> chain;               // the class, then its bases in the file

    bool has(const std::string& kind) const { return settings.count(kind) != 0; }
    std::string value(const std::string& kind) const {
        auto it = settings.find(kind);
        return it == settings.end() ? std::string() : it->second;
    }
    bool derivesFrom(std::string_view base) const {
        for (const auto& c : chain)
            if (c == base)
                return true;
        return false;
    }
};

inline Resolved resolved(std::string_view name) {
    Resolved r;
    r.name = std::string(name);
    std::vector<const ClassRows*> chain;
    for (const ClassRows* c = rowsOf(name); c; c = rowsOf(c->line.base)) {
        chain.push_back(c);
        r.chain.push_back(c->line.name);
        if (chain.size() > 10)
            break;
    }
    if (chain.empty())
        return r;
    r.chain.push_back(chain.back()->line.base);
    const ClassRows& own = *chain.front();
    for (const ClassRows* c : chain) {
        if (r.skin.empty() && c->line.skin != "-")
            r.skin = c->line.skin;
        if (r.icon.empty() && c->line.icon != "-")
            r.icon = c->line.icon;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& token : (*it)->line.settings) {
            const std::string kind = settingKind(token);
            if ((kind == "own" || kind == "no announcement") && *it != &own)
                continue;
            r.settings[kind] = settingValue(token);
        }
    r.toolTip = own.line.toolTip;
    for (const auto& n : splitOn(own.line.notification, ",")) {
        if (n == "-")
            continue;
        if (n.starts_with("posts "))
            r.posts.push_back(n.substr(6));
        else
            r.notifications.push_back(n);
    }
    if (r.toolTip == "by title")
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const auto& p : (*it)->parts)
                if (p.base == "titled")
                    r.titles[p.skin] = p.toolTip;
    for (const auto& p : own.parts)
        if (p.base != "titled")
            r.parts.push_back(p);
    return r;
}

// Every image identifier the file names, as the stem of a family of pictures: keys, icons, key
// lists, rails, cells, items, titles and corners.
inline std::set<std::string> namedIdentifiers() {
    std::set<std::string> ids;
    auto add = [&](const std::string& s) {
        if (s.starts_with("ZOR_"))
            ids.insert(s);
    };
    for (const auto& c : catalogueRows()) {
        std::vector<RowLine> lines{c.line};
        lines.insert(lines.end(), c.parts.begin(), c.parts.end());
        for (const auto& l : lines) {
            for (std::string k : splitOn(l.skin, ",")) {
                for (const char* side : {"horizontal ", "vertical "})
                    if (k.starts_with(side))
                        k = k.substr(std::string_view(side).size());
                add(k);
            }
            add(l.icon);
            for (const auto& token : l.settings) {
                const std::string kind = settingKind(token);
                if (kind == "keys" || kind == "icon keys")
                    for (const auto& k : splitOn(settingValue(token), ","))
                        add(k);
                if (kind == "rail" || kind == "indeterminate" || kind == "corner")
                    add(settingValue(token));
                if (kind == "progress type 1")
                    add(settingValue(token));
            }
        }
    }
    return ids;
}

// The colour identifiers the file names ("colours" and "colour").
inline std::set<std::uint32_t> namedColours() {
    std::set<std::uint32_t> ids;
    for (const auto& c : catalogueRows())
        for (const auto& token : c.line.settings) {
            const std::string kind = settingKind(token);
            if (kind == "colours" || kind == "colour")
                for (const auto& v : splitOn(settingValue(token), ","))
                    ids.insert(std::uint32_t(std::stoul(v, nullptr, 16)));
        }
    return ids;
}

}  // namespace cataloguetest
