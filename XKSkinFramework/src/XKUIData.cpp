/*
 * Reads a skin data file held in memory: a header, an item table and a table of constants. Both
 * factories end in decode, which checks that the tables lie inside the file before reading them,
 * and return null when it fails. Pixel ranges are checked later, item by item, when the pixels are
 * asked for.
 */
#include "XKSkinFramework/XKUIData.h"

#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "core/WholeFile.h"

std::shared_ptr<XKUIData> XKUIData::initWithContentsOfFile(const std::filesystem::path& path, std::string* error) {
    core::FileContents file = core::readWholeFile(path.string(), kXKUIMaxFileSize);
    if (!file) {
        if (error) *error = std::move(file.error);
        return nullptr;
    }
    auto data = initWithData(std::move(file.bytes));
    if (!data && error) *error = path.string() + " is no skin data file: its tables do not lie inside it";
    return data;
}

std::shared_ptr<XKUIData> XKUIData::initWithData(std::vector<std::uint8_t> data) {
    auto reader = std::make_shared<XKUIData>(std::move(data));
    if (!reader->decode()) return nullptr;
    return reader;
}

namespace {

// Whether [offset, offset + count * recordSize) lies inside a file of fileSize bytes. Counts and
// offsets are 32-bit in the file; the product and sum are formed in 64 bits, where they cannot wrap.
bool tableInside(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize, std::uint64_t fileSize) {
    const std::uint64_t length = count * recordSize;
    // The first test keeps the subtraction from wrapping. Two 16-byte records at offset 24 need a
    // file of at least 56 bytes.
    return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

bool XKUIData::decode() {
    const std::uint64_t size = raw_.size();
    // The reads below are dereferenced unchecked, so kXKUIHeaderSize has to cover the 24 bytes
    // they take.
    if (size < kXKUIHeaderSize) return false;
    core::ByteReader in(raw_);
    const auto signature = *in.bytes(4);
    std::copy(signature.begin(), signature.end(), header_.signature);
    header_.version = *in.u32();
    header_.itemCount = *in.u32();
    header_.itemTableOffset = *in.u32();
    header_.constCount = *in.u32();
    header_.constTableOffset = *in.u32();

    // A count of 0 means no table, whatever its offset says.
    if (header_.itemCount != 0 &&
        !tableInside(header_.itemTableOffset, header_.itemCount, kXKUIItemSize, size))
        return false;
    if (header_.constCount != 0 &&
        !tableInside(header_.constTableOffset, header_.constCount, kXKUIConstSize, size))
        return false;

    // Resized after the range checks, so a count too large for the file is refused before memory
    // is claimed for it.
    items_.resize(header_.itemCount);
    in.seek(header_.itemTableOffset);
    // Braced initialisers run in order, so the fields are read as they follow each other.
    for (XKUIITEM& item : items_) item = {*in.u16(), *in.u16(), *in.u32(), *in.u32(), *in.u32()};
    consts_.resize(header_.constCount);
    in.seek(header_.constTableOffset);
    for (XKUICONST& record : consts_) record = {*in.u32(), *in.u32(), *in.u32()};
    return true;
}

// decode does not look at pixel offsets, so an item can be listed and still have no usable pixels.
// Four bytes per pixel are expected.
bool XKUIData::hasPixels(const XKUIITEM& item) const {
    if (item.width == 0 || item.height == 0) return false;
    return tableInside(item.pixelOffset, std::uint64_t(item.width) * item.height, 4, raw_.size());
}

// Swaps the first and third byte of each pixel and copies the fourth unchanged. dst must hold
// bytesPerRow * (height - 1) + width * 4 bytes, which cannot be checked here; padding after each
// row is left untouched.
bool XKUIData::copyRGBAPixels(const XKUIITEM& item, std::uint8_t* dst, std::size_t bytesPerRow) const {
    if (!dst || !hasPixels(item) || bytesPerRow < std::size_t(item.width) * 4) return false;
    const std::uint8_t* src = raw_.data() + item.pixelOffset;
    const std::size_t rowBytes = std::size_t(item.width) * 4;
    for (std::size_t y = 0; y < item.height; ++y) {
        const std::uint8_t* s = src + y * rowBytes;
        std::uint8_t* d = dst + y * bytesPerRow;
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            d[x] = s[x + 2];
            d[x + 1] = s[x + 1];
            d[x + 2] = s[x];
            d[x + 3] = s[x + 3];
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> XKUIData::rgbaPixels(const XKUIITEM& item) const {
    if (!hasPixels(item)) return std::nullopt;
    std::vector<std::uint8_t> out(std::size_t(item.width) * item.height * 4);
    // The result can be ignored: hasPixels has passed, and the rows are exactly width * 4 bytes.
    copyRGBAPixels(item, out.data(), std::size_t(item.width) * 4);
    return out;
}
