#pragma once
// XKUIDataWriter: builds a skin data file ("xks") that XKUIData reads.
//
// Layout written: header, item table, constant table, then one pixel block per item, each block
// starting on a 4-byte boundary. Blocks are never shared between items, so the file also keeps the
// stricter invariant of readers that convert pixels in place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "XKSkinFramework/XKUIData.h"

class XKUIDataWriter {
public:
    // The leading bytes and first header word we write; readers do not look at them.
    static constexpr char kSignature[5] = "XKSD";
    static constexpr std::uint32_t kVersion = 1;

    // rgba: width * height pixels, red, green, blue, alpha, colour premultiplied by alpha, rows
    // top to bottom. Answers false (adding nothing) when the size does not match or exceeds
    // 65535 in either direction.
    bool addItem(std::uint32_t itemID, std::uint16_t width, std::uint16_t height,
                 const std::vector<std::uint8_t>& rgba, std::uint32_t layerSetType = 0);
    void addConst(std::uint32_t constID, std::uint32_t kind, std::uint32_t value);
    void addColor(std::uint32_t constID, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        addConst(constID, 0, XKUIColor{r, g, b}.value());
    }

    std::size_t itemCount() const { return items_.size(); }
    std::size_t constCount() const { return consts_.size(); }

    // The file's bytes; empty when it would not fit the 32-bit offsets of the format.
    std::vector<std::uint8_t> data() const;
    bool writeToFile(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    struct Item {
        XKUIITEM record;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Item> items_;
    std::vector<XKUICONST> consts_;
};
