/*
 * Collects pictures and constants and lays them out as one block of skin data: header, item table,
 * constant table, padding, then the pixels in the order the items were added. Offsets are worked
 * out only when the bytes are built, so more can be added and the data built again. A result too
 * large for 32-bit offsets comes back empty, which the file writing step reports as an error.
 */
#include "XKSkinFramework/XKUIDataWriter.h"

#include <limits>
#include <span>

#include "core/Bytes.h"
#include "core/TempFiles.h"

bool XKUIDataWriter::addItem(std::uint32_t itemID, std::uint16_t width, std::uint16_t height,
                             const std::vector<std::uint8_t>& rgba, std::uint32_t layerSetType) {
    // A 2 x 3 picture needs exactly 24 bytes. A width or height of zero is accepted with an empty
    // buffer, and a repeated itemID is not refused.
    if (rgba.size() != std::size_t(width) * height * 4) return false;
    items_.push_back({{width, height, 0, itemID, layerSetType}, rgba});
    return true;
}

void XKUIDataWriter::addConst(std::uint32_t constID, std::uint32_t kind, std::uint32_t value) {
    consts_.push_back({constID, kind, value});
}

std::vector<std::uint8_t> XKUIDataWriter::data() const {
    const std::uint64_t itemTable = kXKUIHeaderSize;
    const std::uint64_t constTable = itemTable + items_.size() * kXKUIItemSize;
    std::uint64_t pixels = constTable + consts_.size() * kXKUIConstSize;
    // Rounds the start of the pixels up to a multiple of four: 70 becomes 72, while 72 stays.
    pixels = (pixels + 3) & ~std::uint64_t(3);
    std::uint64_t total = pixels;
    for (const Item& item : items_) total += item.rgba.size();
    // Empty can only mean too large, because a writer with nothing added still yields a header.
    if (total > std::numeric_limits<std::uint32_t>::max()) return {};

    std::vector<std::uint8_t> out(total, 0);
    std::uint8_t* p = out.data();
    core::ByteWriter(out)
        .bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kSignature), 4))
        .u32(kVersion)
        .u32(std::uint32_t(items_.size()))
        .u32(items_.empty() ? 0 : std::uint32_t(itemTable))
        .u32(std::uint32_t(consts_.size()))
        .u32(consts_.empty() ? 0 : std::uint32_t(constTable));

    // The tables follow each other from the end of the header.
    core::ByteWriter tables{std::span(out).subspan(std::size_t(itemTable))};
    // Moves on by each item's size, so the offset recorded in the table and the place written stay
    // the same.
    std::uint64_t at = pixels;
    for (const Item& item : items_) {
        tables.u16(item.record.width)
            .u16(item.record.height)
            .u32(std::uint32_t(at))
            .u32(item.record.itemID)
            .u32(item.record.layerSetType);
        // Stored order is blue, green, red, alpha.
        for (std::size_t k = 0; k < item.rgba.size(); k += 4) {
            p[at + k] = item.rgba[k + 2];
            p[at + k + 1] = item.rgba[k + 1];
            p[at + k + 2] = item.rgba[k];
            p[at + k + 3] = item.rgba[k + 3];
        }
        at += item.rgba.size();
    }
    for (const XKUICONST& c : consts_) tables.u32(c.constID).u32(c.kind).u32(c.value);
    return out;
}

bool XKUIDataWriter::writeToFile(const std::filesystem::path& path, std::string* error) const {
    const std::vector<std::uint8_t> bytes = data();
    if (bytes.empty()) {
        if (error) *error = "skin data too large for 32-bit offsets";
        return false;
    }
    // Replaced whole, so a program reading the skin meanwhile never sees half a file; readable by
    // everyone, as the skin files are installed.
    return core::writeFileAtomically(path.string(), bytes, 0644, error);
}
