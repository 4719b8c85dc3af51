/*
 * Builds a skin package from a parsed manifest, checks or lists a finished one, and writes loose
 * TIFF pictures. buildSkinPackage and writePictureFiles both take their pixels from
 * paintStatement; the first gathers them in an XKSkinPackageWriter, the second encodes them one by
 * one. These two stop at the first error. verifySkinPackage and dumpSkinPackage load their data
 * through packageFiles, which notes faults in a list and carries on with what it could read.
 */
#include "skin-pack/SkinPackage.h"

#include <algorithm>
#include <span>
#include <sstream>

#include "SkinPainter.h"
#include "XKSkinFramework/XKUIData.h"
#include "XKSkinFramework/XKSkinPackageWriter.h"
#include "XKSkinFramework/XKUIDataWriter.h"
#include "core/PropertyList.h"
#include "core/TempFiles.h"
#include "core/WholeFile.h"
#include "gfx/Bitmap.h"
#include "gfx/Tiff.h"

#include <lcms2.h>

namespace fs = std::filesystem;

namespace {

// Gives "0x" and exactly eight upper-case digits; dumpSkinPackage relies on that fixed width when
// it cuts a colour out of the result.
std::string hex32(std::uint32_t v) {
    char buf[11];
    static const char digits[] = "0123456789ABCDEF";
    buf[0] = '0';
    buf[1] = 'x';
    // Takes the highest digit first, with the shift falling from 28 to 0: for 0x1A the last two
    // rounds give '1' and 'A'.
    for (int i = 0; i < 8; ++i) buf[2 + i] = digits[(v >> (28 - 4 * i)) & 0xF];
    buf[10] = 0;
    return buf;
}

// The lists of required content are a few hundred lines.
constexpr std::uint64_t kMaxRequiredListBytes = 1u << 20;

bool writeWhole(const fs::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return core::writeFileAtomically(path.string(), bytes, 0644, error);
}

// The key map of a data file: "XKSkinRegister.dict" for the main file, BASE.dict for the others.
fs::path keyMapPathFor(const fs::path& dataFile, bool isMain) {
    // The extension is replaced on a copy, so "Extra.xks" is paired with "Extra.dict" in the same
    // folder and dataFile keeps its name.
    return isMain ? dataFile.parent_path() / kSkinKeyMapName : fs::path(dataFile).replace_extension(".dict");
}

}  // namespace

// Gathers images, then aliases, then constants in the writer, and touches outDir only once they
// are all accepted. A mistake in the manifest therefore leaves the folder as it was.
bool buildSkinPackage(const SkinManifest& manifest, const fs::path& outDir, std::string* error) {
    XKSkinPackageWriter writer;
    auto fail = [&](int line, const std::string& why) {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    for (const ManifestStatement& s : manifest.images) {
        // A statement without layer= uses 0; the value applies to every image the statement makes.
        std::uint32_t layer = 0;
        if (auto l = s.param("layer")) {
            auto v = parseU32(*l);
            if (!v) return fail(s.line, "bad layer");
            layer = *v;
        }
        std::string why;
        std::vector<PaintedImage> images = paintStatement(s, manifest.folder, &why);
        if (images.empty()) {
            // The painter's own message is passed on unchanged; the line number is added here only
            // when it left none.
            if (error) *error = why.empty() ? "line " + std::to_string(s.line) + ": no images" : why;
            return false;
        }
        for (const PaintedImage& img : images) {
            // Tested before addImage so that a repeated name gets its own message and is not
            // reported as a bad picture. The repeat may come from an earlier statement or from the
            // same one.
            if (writer.keyMap().count(img.identifier)) return fail(s.line, img.identifier + " defined twice");
            if (!writer.addImage(img.identifier, img.picture.width, img.picture.height, img.picture.rgba, layer))
                return fail(s.line, "bad picture for " + img.identifier);
        }
    }
    for (const ManifestStatement& a : manifest.aliases) {
        // All images are in the writer by now, so an alias may stand above its source in the
        // manifest.
        if (!writer.keyMap().count(a.positional[0])) return fail(a.line, "alias of unknown key " + a.positional[0]);
        if (!writer.addAlias(a.key, a.positional[0])) return fail(a.line, a.key + " defined twice");
    }
    std::set<std::uint32_t> constIDs;
    for (const ManifestConstant& c : manifest.constants) {
        // Colours and numbers share one set of ids: "color 5 #FFFFFF" followed by "number 5 1" is
        // refused.
        if (!constIDs.insert(c.id).second) return fail(c.line, "constant " + hex32(c.id) + " defined twice");
        writer.addNumber(c.id, c.value, c.kind);
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    // create_directories also returns false when the folder was there already, so the error code
    // is what tells a failure.
    if (ec) {
        if (error) *error = "cannot create " + outDir.string();
        return false;
    }
    return writer.write(outDir, manifest.packageName, error);
}

// Writes each painted image to outDir under its identifier, with no extension added, so the
// manifest key has to carry one if it is wanted. Files go out one at a time: an error in a later
// statement leaves the earlier pictures on disk.
bool writePictureFiles(const SkinManifest& manifest, const fs::path& outDir, std::string* error) {
    auto fail = [&](int line, const std::string& why) {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    // Constants and aliases are refused before the folder is made, so such a manifest leaves
    // nothing behind.
    if (!manifest.constants.empty()) return fail(manifest.constants.front().line, "pictures take no colours or constants");
    if (!manifest.aliases.empty()) return fail(manifest.aliases.front().line, "pictures take no aliases");
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + outDir.string();
        return false;
    }
    std::set<std::string> written;
    for (const ManifestStatement& s : manifest.images) {
        std::string why;
        std::vector<PaintedImage> images = paintStatement(s, manifest.folder, &why);
        if (images.empty()) {
            if (error) *error = why.empty() ? "line " + std::to_string(s.line) + ": no images" : why;
            return false;
        }
        for (const PaintedImage& img : images) {
            const std::string& name = img.identifier;
            // The name is joined to outDir below, so "../a" would end up outside that folder, and
            // an empty name would point at the folder itself.
            if (name.empty() || name.find('/') != std::string::npos || name.starts_with("."))
                return fail(s.line, "picture name must be a plain file name: " + name);
            // Without this test a second picture of the same name would replace the file just
            // written.
            if (!written.insert(name).second) return fail(s.line, name + " defined twice");
            auto bitmap = gfx::Bitmap::createRGBA(img.picture.width, img.picture.height);
            if (!bitmap) return fail(s.line, "bad picture for " + name);
            // The painted rows are packed with four bytes a pixel: at a width of 3, row 2 starts
            // at byte 24. The bitmap is asked for the address of each of its rows, so its own row
            // length need not match.
            const std::size_t rowBytes = std::size_t(img.picture.width) * 4;
            for (int y = 0; y < img.picture.height; ++y)
                std::copy_n(img.picture.rgba.begin() + std::ptrdiff_t(rowBytes * std::size_t(y)), rowBytes, bitmap->row(y));
            auto bytes = gfx::writeTIFF(*bitmap);
            if (!bytes) return fail(s.line, "cannot encode " + name);
            if (!writeWhole(outDir / name, *bytes, error)) return false;
        }
    }
    return true;
}

// Writes a TIFF of one opaque white pixel that carries an sRGB profile.
bool writeHintImage(const fs::path& tiff, std::string* error) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    gfx::Bytes profile;
    // With a null buffer lcms only reports the size it needs; the second call fills the buffer.
    if (srgb && cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
        profile.resize(size);
        // Clearing the buffer turns a failed save into the same empty-profile case that is tested
        // below.
        if (!cmsSaveProfileToMem(srgb, profile.data(), &size)) profile.clear();
    }
    // No return lies between the creation of the profile and this line, so the handle is released
    // on every path.
    if (srgb) cmsCloseProfile(srgb);
    auto bitmap = gfx::Bitmap::createRGBA(1, 1);
    if (profile.empty() || !bitmap) {
        if (error) *error = "cannot make an sRGB profile";
        return false;
    }
    bitmap->setPixel(0, 0, {255, 255, 255, 255});
    bitmap->setIccProfile(profile);
    auto bytes = gfx::writeTIFF(*bitmap);
    if (!bytes) {
        if (error) *error = "cannot encode the hint image";
        return false;
    }
    return writeWhole(tiff, *bytes, error);
}

// Adds to whatever out already holds, and a line may list several words. When an id is bad, the
// entries read before it stay in out.
bool readRequiredContent(const fs::path& path, RequiredContent& out, std::string* error) {
    const core::FileContents file = core::readWholeFile(path.string(), kMaxRequiredListBytes);
    if (!file) {
        if (error) *error = file.error;
        return false;
    }
    std::istringstream in{std::string(file.text())};
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Here a '#' begins a comment even inside a word, unlike in a manifest: "KEY#note" leaves
        // KEY.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            // Only a lower-case "0x" marks a colour id; a plain "12" is taken as an image
            // identifier.
            if (w.starts_with("0x")) {
                auto v = parseU32(w);
                if (!v) {
                    if (error) *error = path.string() + ":" + std::to_string(n) + ": bad colour id " + w;
                    return false;
                }
                out.colors.push_back(*v);
            } else {
                out.identifiers.push_back(w);
            }
        }
    }
    return true;
}

namespace {

struct LoadedFile {
    fs::path path;
    // Not null in any entry that packageFiles returns, so the callers use it without a test.
    std::shared_ptr<XKUIData> data;
    std::map<std::string, std::uint32_t> keys;
    bool hasKeyMap = false;
};

// The main file first, then every further data file that has a key map, in name order.
std::vector<LoadedFile> packageFiles(const fs::path& mainFile, std::vector<std::string>& problems) {
    std::vector<LoadedFile> files;
    std::vector<fs::path> paths{mainFile};
    std::vector<fs::path> further;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty loop, and only the
    // main file is tried.
    for (const auto& entry : fs::directory_iterator(mainFile.parent_path(), ec)) {
        const fs::path p = entry.path();
        if (p.filename() == mainFile.filename() || p.extension() != ".xks") continue;
        // An .xks file without a .dict beside it is passed over and not reported as a problem.
        if (!fs::exists(keyMapPathFor(p, false))) continue;
        further.push_back(p);
    }
    // Directory order is unspecified; sorting keeps the order of files and messages the same from
    // run to run.
    std::sort(further.begin(), further.end());
    paths.insert(paths.end(), further.begin(), further.end());

    for (std::size_t i = 0; i < paths.size(); ++i) {
        LoadedFile f;
        f.path = paths[i];
        f.data = XKUIData::initWithContentsOfFile(f.path);
        if (!f.data) {
            problems.push_back(f.path.filename().string() + ": not a readable skin data file");
            continue;
        }
        // Goes by the index in paths, not by files.size(), because a skipped main file would
        // otherwise make the next file look like the main one.
        const fs::path mapPath = keyMapPathFor(f.path, i == 0);
        if (fs::exists(mapPath)) {
            f.hasKeyMap = true;
            std::string why;
            auto dict = core::readPropertyListDictionary(mapPath.string(), &why);
            if (!dict) {
                problems.push_back(mapPath.filename().string() + ": not a property-list dictionary (" + why + ")");
            } else {
                for (const auto& [key, value] : *dict) {
                    const std::int64_t* id = value.integer();
                    // The range test must come before the cast below, which would cut 0x100000001
                    // down to 1 and point the key at another item.
                    if (!id || *id < 0 || *id > 0xFFFFFFFFll) {
                        problems.push_back(mapPath.filename().string() + ": " + key + " is no item id");
                        continue;
                    }
                    f.keys[key] = std::uint32_t(*id);
                }
            }
        } else if (i == 0) {
            // Only the main file can get here in the normal course, as the further files were
            // picked because their map exists.
            problems.push_back(std::string(kSkinKeyMapName) + ": missing");
        }
        files.push_back(std::move(f));
    }
    return files;
}

}  // namespace

// Runs through all checks and adds each fault to problems. The result depends only on entries
// added by this call, so the list may already hold some. Both required and summary may be null.
bool verifySkinPackage(const fs::path& mainFile, const RequiredContent* required, std::vector<std::string>& problems,
                       SkinPackageSummary* summary) {
    const std::size_t before = problems.size();
    std::vector<LoadedFile> files = packageFiles(mainFile, problems);
    if (summary) {
        *summary = {};
        summary->dataFiles = files.size();
        for (const LoadedFile& f : files) {
            summary->items += f.data->numOfItemDatas();
            summary->constants += f.data->numOfConstDatas();
            summary->keys += f.keys.size();
        }
        if (required) {
            // These count what was asked for, not what was found, and they are filled in before
            // the checks run.
            summary->requiredImages = required->identifiers.size();
            summary->requiredColors = required->colors.size();
        }
    }
    std::set<std::string> allKeys;
    std::map<std::uint32_t, std::uint32_t> colorKinds;  // const id -> kind; the main file wins
    // Walks backwards so that the main file comes last and its kind overwrites the others: an id
    // that is a number in a further file and a colour in the main one ends up as 0.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const LoadedFile& f = *it;
        const std::string name = f.path.filename().string();
        std::set<std::uint32_t> itemIDs;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks;
        for (const XKUIITEM& item : f.data->itemDatas()) {
            // Ids need to be unique only within one file, since each key map refers to the items
            // of its own data file.
            if (!itemIDs.insert(item.itemID).second) problems.push_back(name + ": item id " + std::to_string(item.itemID) + " used twice");
            if (!f.data->hasPixels(item)) {
                problems.push_back(name + ": item " + std::to_string(item.itemID) + " has no pixels inside the file");
                // Without pixels there is no range to compare for overlap. The id is already
                // recorded, so keys that name this item are not reported as missing it.
                continue;
            }
            // The end is exclusive: a 10x4 item at offset 100 covers 100 to 260, and a block
            // starting at 260 only touches it. The cast makes the product 64 bits wide.
            blocks.push_back({item.pixelOffset, item.pixelOffset + std::uint64_t(item.width) * item.height * 4});
        }
        // Once sorted by start, comparing neighbours is enough to find at least one pair whenever
        // any two blocks overlap, though not every overlapping pair is listed.
        std::sort(blocks.begin(), blocks.end());
        for (std::size_t i = 1; i < blocks.size(); ++i)
            if (blocks[i].first < blocks[i - 1].second)
                problems.push_back(name + ": pixel blocks at " + std::to_string(blocks[i - 1].first) + " and " +
                                   std::to_string(blocks[i].first) + " overlap");
        std::set<std::uint32_t> constIDs;
        for (const XKUICONST& c : f.data->constDatas()) {
            if (!constIDs.insert(c.constID).second) problems.push_back(name + ": constant " + hex32(c.constID) + " defined twice");
            colorKinds[c.constID] = c.kind;
        }
        for (const auto& [key, id] : f.keys) {
            if (!itemIDs.count(id)) problems.push_back(name + ": key " + key + " names missing item " + std::to_string(id));
            // Added even when the item is missing, so the required-image check does not report the
            // same key a second time.
            allKeys.insert(key);
        }
    }
    if (required) {
        for (const std::string& id : required->identifiers)
            if (!allKeys.count(id)) problems.push_back("required image missing: " + id);
        for (std::uint32_t c : required->colors) {
            // Tells two faults apart: an id found in no file, and one that exists but whose
            // winning record is not of kind 0.
            auto it = colorKinds.find(c);
            if (it == colorKinds.end()) problems.push_back("required colour missing: " + hex32(c));
            else if (it->second != 0) problems.push_back("required colour is no colour record: " + hex32(c));
        }
    }
    return problems.size() == before;
}

// Words the result as a success, with "all ... present", so it is meant for a summary whose
// verifySkinPackage call returned true.
std::string describeVerifiedPackage(const fs::path& mainFile, const SkinPackageSummary& summary) {
    // Adds an "s" unless the count is 1: "0 items", "1 item", "2 items".
    auto count = [](std::size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); };
    std::string line = mainFile.filename().string() + ": verified " + count(summary.dataFiles, "data file") + ", " +
                       count(summary.items, "item") + ", " + count(summary.constants, "constant") + ", " +
                       count(summary.keys, "key");
    // Left out when no required list was given or the list was empty, since both counts are then
    // 0.
    if (summary.requiredImages + summary.requiredColors > 0)
        line += "; all " + count(summary.requiredImages, "required image") + " and " +
                count(summary.requiredColors, "required colour") + " present";
    return line;
}

// Prints whatever could be loaded and puts the problems at the end. It fails only when not one
// data file could be read, and then reports the first problem.
bool dumpSkinPackage(const fs::path& mainFile, std::ostream& out, std::string* error) {
    std::vector<std::string> problems;
    std::vector<LoadedFile> files = packageFiles(mainFile, problems);
    if (files.empty()) {
        if (error) *error = problems.empty() ? "no data file" : problems.front();
        return false;
    }
    for (const LoadedFile& f : files) {
        out << "file " << f.path.filename().string() << ": " << f.data->numOfItemDatas() << " items, "
            << f.data->numOfConstDatas() << " constants, " << f.keys.size() << " keys\n";
        for (const XKUIITEM& item : f.data->itemDatas())
            out << "  item " << item.itemID << " " << item.width << "x" << item.height << " at " << item.pixelOffset
                << " layer " << item.layerSetType << (f.data->hasPixels(item) ? "" : " (no pixels)") << "\n";
        for (const XKUICONST& c : f.data->constDatas()) {
            out << "  const " << hex32(c.constID) << " ";
            if (c.kind == 0) {
                const XKUIColor rgb = XKUIColor::fromValue(c.value);
                // Packs the channels as 0x00RRGGBB and drops the first four characters:
                // "0x00F3F5F8" is printed as #F3F5F8.
                out << "colour #" << hex32(std::uint32_t(rgb.red) << 16 | std::uint32_t(rgb.green) << 8 | rgb.blue).substr(4) << "\n";
            } else {
                out << "number " << c.value << " (kind " << c.kind << ")\n";
            }
        }
        for (const auto& [key, id] : f.keys) out << "  key " << key << " -> " << id << "\n";
    }
    for (const auto& p : problems) out << "problem: " << p << "\n";
    return true;
}
