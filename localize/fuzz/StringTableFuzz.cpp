// Feeds arbitrary bytes to every reading of a string table. The first byte picks the column, so
// the fuzzer reaches the text cells of rows as well as keys.
#include <cstddef>
#include <cstdint>

#include "localize/XKStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int column = int(data[0] % 12) - 1;
    XKStringTable::Bytes bytes(data + 1, size - 1);
    const auto list = XKStringTable::availableLanguageIDs(bytes);
    const int found = XKStringTable::columnOfLanguage(bytes, "JPN");
    const auto table = XKStringTable::readColumn(bytes, column);
    const auto other = XKStringTable::readColumn(bytes, found);
    // Whatever was stored must be valid UTF-8: callers hand texts on to the text renderer.
    for (const auto& [key, text] : table)
        if (!XKStringTable::isValidUTF8(key) || !XKStringTable::isValidUTF8(text)) __builtin_trap();
    return int(list.size() + other.size()) & 0;
}
