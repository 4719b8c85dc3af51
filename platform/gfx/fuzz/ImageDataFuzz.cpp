// Image files come from skin packages and hint images on disk: whatever bytes they hold must
// give an image or nothing, never a crash or a read past the end.

#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = gfx::Image::fromData(std::span<const std::uint8_t>(data, size));
    if (image) {
        (void)image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
        (void)image->tiffRepresentation();
    }
    return 0;
}
