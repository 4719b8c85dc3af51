/*
 * Collects pictures and their identifiers, then writes them as a data file and a property list
 * that maps each identifier to a picture's number. The overloads of addImage and addSolidImage all
 * end in the raw RGBA one, which stores equal pictures once. Add pictures and aliases first, as
 * the write methods save what has been gathered so far.
 */
#include "XKSkinFramework/XKSkinPackageWriter.h"

#include "core/Bytes.h"
#include "core/PropertyList.h"

namespace fs = std::filesystem;

bool XKSkinPackageWriter::addImage(const std::string& identifier, int width, int height,
                                   const std::vector<std::uint8_t>& rgba, std::uint32_t layerSetType) {
    if (identifier.empty() || keys_.count(identifier)) return false;
    // Sides are stored as 16-bit values, so larger ones would be cut off by the casts below. A
    // side of 0 passes, with an empty buffer.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return false;
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) return false;
    // Pictures are told apart with their shape and layer, so equal bytes of another size stay apart.
    std::vector<std::uint8_t> signature = rgba;
    core::ByteWriter::appendingTo(signature).u32(std::uint32_t(width)).u32(std::uint32_t(height)).u32(layerSetType);
    // Either claims nextID_ for a new picture or finds the number of an equal one, in which case
    // no pixels are added.
    auto [it, fresh] = pictures_.emplace(std::move(signature), nextID_);
    if (fresh) {
        if (!data_.addItem(nextID_, std::uint16_t(width), std::uint16_t(height), rgba, layerSetType)) {
            // Without this, a later equal picture would be given a number that has no item behind
            // it.
            pictures_.erase(it);
            return false;
        }
        ++nextID_;
    }
    keys_[identifier] = it->second;
    return true;
}

bool XKSkinPackageWriter::addImage(const std::string& identifier, const gfx::Image& image, std::uint32_t layerSetType) {
    const gfx::Bitmap bitmap = image.bitmap();
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(bitmap.width()) * bitmap.height() * 4);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const gfx::Pixel p = bitmap.pixel(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    return addImage(identifier, bitmap.width(), bitmap.height(), rgba, layerSetType);
}

bool XKSkinPackageWriter::addSolidImage(const std::string& identifier, int width, int height, gfx::Pixel colour,
                                        std::uint32_t layerSetType) {
    // Checked before the loop, since a negative side cast to size_t would become a huge count.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return false;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return addImage(identifier, width, height, rgba, layerSetType);
}

// Gives a second identifier the number of a picture already added, so existing must come first. It
// may itself be an alias, since keys_ holds numbers rather than names.
bool XKSkinPackageWriter::addAlias(const std::string& identifier, const std::string& existing) {
    auto it = keys_.find(existing);
    if (it == keys_.end() || identifier.empty() || keys_.count(identifier)) return false;
    keys_[identifier] = it->second;
    return true;
}

// Writes the data file first and stops if that fails. If the property list fails instead, the data
// file is already on disk.
bool XKSkinPackageWriter::writeFiles(const fs::path& data, const fs::path& keys, std::string* error) const {
    if (!data_.writeToFile(data, error)) return false;
    core::Dictionary map;
    for (const auto& [k, id] : keys_) map.set(k, core::Value(id));
    return core::writePropertyList(keys.string(), core::Value(map), core::PropertyListFormat::XML, 0644, error);
}

bool XKSkinPackageWriter::write(const fs::path& folder, const std::string& name, std::string* error) const {
    return writeFiles(folder / (name + ".xks"), folder / "XKSkinRegister.dict", error);
}

// Names the list after the package, while write uses one fixed list name per folder; this lets
// several packages lie side by side.
bool XKSkinPackageWriter::writeFurther(const fs::path& folder, const std::string& name, std::string* error) const {
    return writeFiles(folder / (name + ".xks"), folder / (name + ".dict"), error);
}
