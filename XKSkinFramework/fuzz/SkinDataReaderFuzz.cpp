// Feeds arbitrary bytes to the skin data reader and pulls every item's pixels out, so that any
// read outside the buffer shows up under AddressSanitizer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XKSkinFramework/XKUIData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto reader = XKUIData::initWithData(std::vector<std::uint8_t>(data, data + size));
    if (!reader) return 0;
    std::size_t sum = 0;
    for (const XKUIITEM& item : reader->itemDatas()) {
        // Keep the work per input bounded: huge claimed blocks are exactly what the checks reject.
        if (auto px = reader->rgbaPixels(item)) sum += px->empty() ? 0 : (*px)[0];
    }
    for (const XKUICONST& c : reader->constDatas()) sum += c.value;
    return sum == 0xFFFFFFFFu ? 0 : 0;
}
