#pragma once
// XKUIData: one skin data file ("xks") held in memory for the length of a skin load.
//
// The file is little-endian: a 64-byte header, a table of 16-byte item records, a table of
// 12-byte constant records and the pixel blocks of the items (blue, green, red, alpha,
// premultiplied, rows top to bottom). The reader decodes every field with the byte codec, so the
// host's byte order and the alignment of the tables do not matter, and it never changes the buffer:
// pixels are put into red, green, blue, alpha order while they are copied out for one item, so
// items that share or overlap a block each get correct pixels.
//
// Validation: a header shorter than 64 bytes, or a table that does not lie inside the file, rejects
// the whole file. An item whose pixel block does not lie inside the file stays in the table (so
// tools can list it) but yields no pixels.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Value.h"
#include "gfx/Image.h"

struct XKUIFILEHEADER {
    std::uint8_t signature[4] = {0, 0, 0, 0};
    std::uint32_t version = 0;
    std::uint32_t itemCount = 0;
    std::uint32_t itemTableOffset = 0;
    std::uint32_t constCount = 0;
    std::uint32_t constTableOffset = 0;
};

struct XKUIITEM {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t itemID = 0;
    std::uint32_t layerSetType = 0;
};

struct XKUICONST {
    std::uint32_t constID = 0;
    std::uint32_t kind = 0;  // 0: a colour, its value an XKUIColor's; else a number
    std::uint32_t value = 0;
};

// The value of a colour constant, 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23. The
// top byte is written 0 and not read.
struct XKUIColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr XKUIColor fromValue(std::uint32_t value) {
        return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16)};
    }
    constexpr std::uint32_t value() const {
        return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16;
    }
};

inline constexpr std::size_t kXKUIHeaderSize = 64;
inline constexpr std::size_t kXKUIItemSize = 16;
inline constexpr std::size_t kXKUIConstSize = 12;
// The format's 32-bit offsets would reach 4 GiB, but the largest real skin data file is a few
// megabytes: a file above this is refused unread.
inline constexpr std::uint64_t kXKUIMaxFileSize = 128u << 20;

class XKUIData {
public:
    // Null, with the reason in *error, when the file cannot be read, is larger than
    // kXKUIMaxFileSize or breaks the table invariants.
    static std::shared_ptr<XKUIData> initWithContentsOfFile(const std::filesystem::path& path,
                                                            std::string* error = nullptr);
    static std::shared_ptr<XKUIData> initWithData(std::vector<std::uint8_t> data);

    const std::vector<std::uint8_t>& rawData() const { return raw_; }
    const XKUIFILEHEADER& fileHeader() const { return header_; }

    std::size_t numOfItemDatas() const { return items_.size(); }
    std::size_t numOfConstDatas() const { return consts_.size(); }
    std::span<const XKUIITEM> itemDatas() const { return items_; }
    std::span<const XKUICONST> constDatas() const { return consts_; }

    // Whether the item's pixel block lies wholly inside the file (and the item is not empty).
    bool hasPixels(const XKUIITEM& item) const;
    // The item's pixels as red, green, blue, alpha (premultiplied), 4 * width bytes per row;
    // nullopt for an empty item or one whose block lies outside the file.
    std::optional<std::vector<std::uint8_t>> rgbaPixels(const XKUIITEM& item) const;
    // The same, written into a caller's buffer of rows bytesPerRow apart (at least 4 * width).
    bool copyRGBAPixels(const XKUIITEM& item, std::uint8_t* dst, std::size_t bytesPerRow) const;

    // The item as an image of width x height points: its pixels in a calibrated-RGB bitmap that
    // carries `profile` when given, then, for layer-set types 1 and 2, the taste's entry
    // "layerSetType1" or "layerSetType2" applied (HSV from "hlsHue", "sat", "light"; with
    // "luminosity" present also the colour balance of "red", "green", "blue", brightness kept).
    // A taste value of the wrong type counts as absent. Null for an item without pixels.
    gfx::ImagePtr imageWithItemInfo(const XKUIITEM& item, const core::Dictionary* taste,
                                    const std::optional<gfx::Bytes>& profile) const;

    explicit XKUIData(std::vector<std::uint8_t> data) : raw_(std::move(data)) {}

private:
    bool decode();

    std::vector<std::uint8_t> raw_;
    XKUIFILEHEADER header_;
    std::vector<XKUIITEM> items_;
    std::vector<XKUICONST> consts_;
};
