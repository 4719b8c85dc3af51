// Any text as a mount table.
#include "dev/Volumes.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)dev::parseMountInfo(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
