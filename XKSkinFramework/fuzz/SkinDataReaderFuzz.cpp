// Feeds arbitrary bytes to the skin data reader, pulls every item's pixels out and turns the small
// items into images through both taste steps, so that any read outside the buffer, and any
// arithmetic fault of the effects on hostile pixels (colour above alpha), shows up under the
// sanitizers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XKSkinFramework/XKUIData.h"

namespace {

const core::Dictionary& taste() {
    static const core::Dictionary t{
        {"layerSetType1", core::Value(core::Dictionary{{"hlsHue", 45}, {"sat", 30}, {"light", -20}})},
        {"layerSetType2", core::Value(core::Dictionary{
                              {"hlsHue", -90}, {"luminosity", 1}, {"red", 40}, {"green", -30}, {"blue", 10}})}};
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto reader = XKUIData::initWithData(std::vector<std::uint8_t>(data, data + size));
    if (!reader) return 0;
    std::size_t sum = 0;
    for (const XKUIITEM& item : reader->itemDatas()) {
        if (!reader->hasPixels(item)) continue;
        if (auto px = reader->rgbaPixels(item)) sum += (*px)[0];
        // Images only for small items: the work per input stays bounded.
        if (std::size_t(item.width) * item.height <= 4096)
            if (auto image = reader->imageWithItemInfo(item, &taste(), std::nullopt)) sum += image->pixel(0, 0).a;
    }
    for (const XKUICONST& c : reader->constDatas()) sum += c.value;
    return sum == 0xFFFFFFFFu ? 0 : 0;
}
