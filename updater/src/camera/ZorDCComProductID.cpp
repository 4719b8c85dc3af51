/*
 * Cuts a product id text into fields by fixed character positions, counted after UTF-8 decoding; a
 * field the text is too short for has no value, while the others are still filled.
 */
#include "ZorDCFWUpdater/ZorDCComProductID.h"

#include "core/Utf8.h"

ZorDCComProductID ZorDCComProductID::parse(std::string_view text) {
    ZorDCComProductID id;
    id.text = std::string(text);
    const std::u32string chars = core::decodeUtf8(id.text);
    const auto cut = [&](std::size_t from, std::size_t count, std::size_t needed) -> std::optional<std::string> {
        if (chars.size() < needed) return std::nullopt;
        return core::encodeUtf8(std::u32string_view(chars).substr(from, count));
    };
    id.makerCode = cut(0, 3, 3);
    id.shortMakerCode = cut(2, 1, 3);
    id.hardwareKind = cut(3, 1, 4);
    id.modelCode = cut(4, 4, 8);
    id.hardCode = cut(0, 16, 16);
    id.firmwareVersion = cut(17, 8, 26);
    // With exactly 26 characters this is an empty string, not a missing value.
    id.serialNumber = cut(26, std::u32string::npos, 26);
    id.publicVersion = cut(21, 2, 23);
    id.privateVersion = cut(23, 2, 25);
    id.fullVersion = cut(21, 4, 25);
    return id;
}
