// Interface descriptions are files from outside the program: any bytes must load or fail with a
// message, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/InterfaceLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto result = ui::InterfaceLoader::loadString(text, nullptr, [](const std::string&) { return gfx::ImagePtr(); });
    (void)result;
    return 0;
}
