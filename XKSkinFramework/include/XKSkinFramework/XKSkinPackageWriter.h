#pragma once
// XKSkinPackageWriter: writes a skin package (data file and key map) from images named by their
// skin image identifiers. Tools build the application's skin with it, and tests of skinned
// classes make tiny synthetic skins (a solid colour per piece) in a scratch folder:
//
//   XKSkinPackageWriter w;
//   w.addSolidImage("ZOR_IDC_PUSH_BTN_LEFT_NORMAL", 4, 20, {255, 0, 0, 255});
//   w.addColor(0x10000006, 0, 0, 0);
//   w.write(folder);                      // folder/ridi.xks + folder/XKSkinRegister.dict
//   skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt);
//
// Identical pictures given under several identifiers share one item, as the loader expects.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "XKSkinFramework/XKUIDataWriter.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"

class XKSkinPackageWriter {
public:
    // rgba: premultiplied red, green, blue, alpha, rows top to bottom. False (nothing added) for a
    // size mismatch, a size beyond 65535 or an identifier already given.
    bool addImage(const std::string& identifier, int width, int height, const std::vector<std::uint8_t>& rgba,
                  std::uint32_t layerSetType = 0);
    bool addImage(const std::string& identifier, const gfx::Image& image, std::uint32_t layerSetType = 0);
    bool addSolidImage(const std::string& identifier, int width, int height, gfx::Pixel colour,
                       std::uint32_t layerSetType = 0);
    // identifier names the same item as an identifier added before; false when there is none.
    bool addAlias(const std::string& identifier, const std::string& existing);

    void addColor(std::uint32_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b) { data_.addColor(id, r, g, b); }
    void addNumber(std::uint32_t id, std::uint32_t value, std::uint32_t kind = 1) { data_.addConst(id, kind, value); }

    const std::map<std::string, std::uint32_t>& keyMap() const { return keys_; }
    std::size_t itemCount() const { return data_.itemCount(); }

    // The main data file NAME.xks with "XKSkinRegister.dict" beside it.
    bool write(const std::filesystem::path& folder, const std::string& name = "ridi", std::string* error = nullptr) const;
    // A further data file NAME.xks with its own NAME.dict, read by loads of a main file in that folder.
    bool writeFurther(const std::filesystem::path& folder, const std::string& name, std::string* error = nullptr) const;

private:
    bool writeFiles(const std::filesystem::path& data, const std::filesystem::path& keys, std::string* error) const;

    XKUIDataWriter data_;
    std::map<std::string, std::uint32_t> keys_;
    std::map<std::vector<std::uint8_t>, std::uint32_t> pictures_;
    std::uint32_t nextID_ = 1;
};
