/*
 * Turns the text of a skin manifest into a SkinManifest. readSkinManifest loads the file and hands
 * its text to parseSkinManifest, which splits each line into words and picks a branch by the first
 * one. Constants, image statements and aliases keep their line number so that later steps can name
 * it in their messages. The first bad line ends the parse with an error and no manifest. A verb
 * the parser does not know is kept as an image statement, so a misspelt one is noticed only when
 * it is painted.
 */
#include "skin-pack/SkinManifest.h"

#include "XKSkinFramework/XKUIData.h"
#include "core/WholeFile.h"

#include <sstream>

std::optional<std::string> ManifestStatement::param(const std::string& name) const {
    auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    return it->second;
}

// Looks at bare words after the key, such as "animation"; a word written name=value is stored in
// params and does not count here.
bool ManifestStatement::flag(const std::string& name) const {
    for (const auto& p : positional)
        if (p == name) return true;
    return false;
}

std::optional<std::uint32_t> parseU32(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    unsigned long long v = 0;
    try {
        // Base 0 lets the prefix choose the base: "10" gives 10, "0x10" gives 16 and "010" gives
        // 8.
        v = std::stoull(text, &used, 0);
    } catch (...) {
        return std::nullopt;
    }
    // stoull stops at the first character it cannot use and wraps negative numbers round, so
    // "12px" (2 of 4 characters used) and "-1" have to be turned down here.
    if (used != text.size() || v > 0xFFFFFFFFull || text[0] == '-') return std::nullopt;
    return std::uint32_t(v);
}

std::optional<RGBA8> parseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto hex = [&](std::size_t at) -> std::optional<std::uint8_t> {
        unsigned v = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            const char c = text[i];
            // The first digit moves up four bits to make room for the second: "4A" gives 4, then
            // 64 | 10 = 74.
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return std::nullopt;
        }
        return std::uint8_t(v);
    };
    auto r = hex(1), g = hex(3), b = hex(5);
    if (!r || !g || !b) return std::nullopt;
    RGBA8 c{*r, *g, *b, 255};
    if (text.size() == 9) {
        auto a = hex(7);
        if (!a) return std::nullopt;
        c.a = *a;
    }
    return c;
}

std::optional<SkinManifest> parseSkinManifest(const std::string& text, const std::filesystem::path& folder,
                                              std::string* error) {
    SkinManifest m;
    m.folder = folder;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<SkinManifest> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment is a '#' standing alone or opening the line; "#RRGGBB" is a value.
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) {
            if (w == "#" || (tokens.empty() && w[0] == '#') || w.starts_with("# ")) break;
            tokens.push_back(w);
        }
        if (tokens.empty()) continue;
        const std::string& verb = tokens[0];

        if (verb == "package") {
            if (tokens.size() != 2) return fail("package takes one name");
            m.packageName = tokens[1];
            if (m.packageName.find('/') != std::string::npos || m.packageName.starts_with("."))
                return fail("package name must be a plain file name");
            continue;
        }
        if (verb == "color" || verb == "number") {
            if (tokens.size() != 3) return fail(verb + " takes an id and a value");
            auto id = parseU32(tokens[1]);
            if (!id) return fail("bad id " + tokens[1]);
            // Kind 0 marks a colour and 1 a plain number; verifySkinPackage accepts only kind 0
            // for a required colour.
            ManifestConstant c{lineNo, *id, verb == "color" ? 0u : 1u, 0};
            if (verb == "color") {
                auto rgb = parseHexColor(tokens[2]);
                // parseHexColor also takes #RRGGBBAA, but a constant keeps no alpha, so the
                // nine-character form is refused.
                if (!rgb || tokens[2].size() != 7) return fail("colour must be #RRGGBB");
                c.value = XKUIColor{rgb->r, rgb->g, rgb->b}.value();
            } else {
                auto v = parseU32(tokens[2]);
                if (!v) return fail("bad number " + tokens[2]);
                c.value = *v;
            }
            m.constants.push_back(c);
            continue;
        }
        if (tokens.size() < 2) return fail(verb + " needs a key");
        ManifestStatement s;
        s.line = lineNo;
        s.verb = verb;
        s.key = tokens[1];
        for (std::size_t i = 2; i < tokens.size(); ++i) {
            // Splits at the first '=', so a value may hold more of them; a word that begins with
            // '=' stays positional. When a name is repeated, the last value wins.
            const auto eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0)
                s.positional.push_back(tokens[i]);
            else
                s.params[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
        }
        if (verb == "alias") {
            // buildSkinPackage reads positional[0] of an alias without testing, so exactly one
            // bare word must be there.
            if (s.positional.size() != 1 || !s.params.empty()) return fail("alias takes a key and the key it copies");
            m.aliases.push_back(std::move(s));
        } else {
            m.images.push_back(std::move(s));
        }
    }
    return m;
}

std::optional<SkinManifest> readSkinManifest(const std::filesystem::path& path, std::string* error) {
    // A manifest is text of a few hundred lines; the pictures it names are read by their painters.
    constexpr std::uint64_t kMaxManifestBytes = 4u << 20;
    const core::FileContents file = core::readWholeFile(path.string(), kMaxManifestBytes);
    if (!file) {
        if (error) *error = file.error;
        return std::nullopt;
    }
    return parseSkinManifest(std::string(file.text()), path.parent_path(), error);
}
