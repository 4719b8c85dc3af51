// Formats come from string tables and server answers: any text must format without touching
// memory it does not own, whatever the arguments.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view fmt(reinterpret_cast<const char*>(data), size);
    (void)core::format(fmt, {});
    (void)core::format(fmt, {-1, "text", 2.5, core::Data{1, 2}, true});
    (void)core::format(fmt, {core::Value(core::Array{1, "x"}), core::Value()});
    return 0;
}
