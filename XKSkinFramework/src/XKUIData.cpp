#include "XKSkinFramework/XKUIData.h"

#include <cstring>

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
    return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

bool XKUIData::decode() {
    const std::uint64_t size = raw_.size();
    if (size < kXKUIHeaderSize) return false;
    const std::uint8_t* p = raw_.data();
    std::memcpy(header_.signature, p, 4);
    header_.version = readU32(p + 4);
    header_.itemCount = readU32(p + 8);
    header_.itemTableOffset = readU32(p + 12);
    header_.constCount = readU32(p + 16);
    header_.constTableOffset = readU32(p + 20);

    // A count of 0 means no table, whatever its offset says.
    if (header_.itemCount != 0 &&
        !tableInside(header_.itemTableOffset, header_.itemCount, kXKUIItemSize, size))
        return false;
    if (header_.constCount != 0 &&
        !tableInside(header_.constTableOffset, header_.constCount, kXKUIConstSize, size))
        return false;

    items_.resize(header_.itemCount);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::uint8_t* r = p + header_.itemTableOffset + i * kXKUIItemSize;
        items_[i] = {readU16(r), readU16(r + 2), readU32(r + 4), readU32(r + 8), readU32(r + 12)};
    }
    consts_.resize(header_.constCount);
    for (std::size_t i = 0; i < consts_.size(); ++i) {
        const std::uint8_t* r = p + header_.constTableOffset + i * kXKUIConstSize;
        consts_[i] = {readU32(r), readU32(r + 4), readU32(r + 8)};
    }
    return true;
}

bool XKUIData::hasPixels(const XKUIITEM& item) const {
    if (item.width == 0 || item.height == 0) return false;
    return tableInside(item.pixelOffset, std::uint64_t(item.width) * item.height, 4, raw_.size());
}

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
    copyRGBAPixels(item, out.data(), std::size_t(item.width) * 4);
    return out;
}
