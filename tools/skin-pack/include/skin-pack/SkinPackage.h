#pragma once
// Building, checking and listing skin packages: a folder with the main data file NAME.xks and its
// key map "XKSkinRegister.dict", plus further data files each with a key map of its own base
// name and the extension "dict".

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "skin-pack/SkinManifest.h"

inline constexpr const char* kSkinKeyMapName = "XKSkinRegister.dict";

// Draws every image of the manifest, gives each distinct picture one item, and writes NAME.xks
// and its key map into outDir (created when missing).
bool buildSkinPackage(const SkinManifest& manifest, const std::filesystem::path& outDir, std::string* error);

// What a package must provide: image identifiers and colour records (ids written 0x...).
struct RequiredContent {
    std::vector<std::string> identifiers;
    std::vector<std::uint32_t> colors;
};
bool readRequiredContent(const std::filesystem::path& path, RequiredContent& out, std::string* error);

// What a check went through: the package's data files, their items, constants and keys, and the
// required content it looked for (none without a list).
struct SkinPackageSummary {
    std::size_t dataFiles = 0, items = 0, constants = 0, keys = 0;
    std::size_t requiredImages = 0, requiredColors = 0;
};

// Checks every invariant of the package whose main data file is mainFile: each data file reads,
// every item has pixels inside the file, no two items share or overlap a block, item and
// constant ids are unique per file, each key map is a dictionary of strings to ids its file
// holds, and, when given, the required content is present. Problems go to `problems`, one line
// each; `summary`, when given, counts what was checked.
bool verifySkinPackage(const std::filesystem::path& mainFile, const RequiredContent* required,
                       std::vector<std::string>& problems, SkinPackageSummary* summary = nullptr);

// The line that reports a package found sound: what the check went through.
std::string describeVerifiedPackage(const std::filesystem::path& mainFile, const SkinPackageSummary& summary);

// Draws every image of a manifest of pictures (recipes only: no colours, constants or aliases) and
// writes each as a TIFF file in outDir (created when missing), named by its identifier: the
// application's own pictures, which are resources of their own rather than skin images.
bool writePictureFiles(const SkinManifest& manifest, const std::filesystem::path& outDir, std::string* error);

// Writes a 1 x 1 TIFF that carries an sRGB ICC profile: a colour-space hint image for skin loads,
// which tags every skin image with that profile and matches colours from it.
bool writeHintImage(const std::filesystem::path& tiff, std::string* error);

// Lists the items, constants and keys of every data file of the package.
bool dumpSkinPackage(const std::filesystem::path& mainFile, std::ostream& out, std::string* error);
