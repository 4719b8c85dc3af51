#pragma once
// The text manifest from which skin-pack builds a package.
//
// One statement per line; a comment starts with a '#' opening the line or standing alone; tokens are separated by blanks; parameters are
// name=value. Statements:
//   package NAME                          base name of the main data file (NAME.xks)
//   color ID #RRGGBB                      colour record (kind 0)
//   number ID VALUE                       constant record (kind 1); ID and VALUE decimal or 0x..
//   RECIPE KEY [name=value ...] [flag]    images drawn by a recipe (see SkinPainter.h)
//   png KEY file=PATH [layer=N]           one image read from a PNG, PATH relative to the manifest
//   alias KEY OTHER                       KEY names the same item as OTHER

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ManifestStatement {
    int line = 0;
    std::string verb;
    std::string key;
    std::vector<std::string> positional;  // tokens after the key that are no name=value
    std::map<std::string, std::string> params;

    std::optional<std::string> param(const std::string& name) const;
    bool flag(const std::string& name) const;
};

struct ManifestConstant {
    int line = 0;
    std::uint32_t id = 0;
    std::uint32_t kind = 0;
    std::uint32_t value = 0;
};

struct SkinManifest {
    std::string packageName = "skin";
    std::filesystem::path folder;  // where relative file names are resolved
    std::vector<ManifestConstant> constants;
    std::vector<ManifestStatement> images;   // recipes and png statements, in order
    std::vector<ManifestStatement> aliases;
};

// Parses manifest text; on failure answers nothing and sets *error to "line N: reason".
std::optional<SkinManifest> parseSkinManifest(const std::string& text, const std::filesystem::path& folder,
                                              std::string* error);
std::optional<SkinManifest> readSkinManifest(const std::filesystem::path& path, std::string* error);

// "0x1000000A" or "42"; nothing for anything else or a value beyond 32 bits.
std::optional<std::uint32_t> parseU32(const std::string& text);
// "#RRGGBB" or "#RRGGBBAA" (alpha defaults to FF).
struct RGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
std::optional<RGBA8> parseHexColor(const std::string& text);
