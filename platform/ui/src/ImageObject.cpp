/*
 * Wraps an image as an object so that a core::Value can carry it, and unwraps it again; no image
 * becomes an empty value, and any other value gives null.
 */
#include "ui/ImageObject.h"

namespace ui {

core::Value ImageObject::value(gfx::ImagePtr image) {
    if (!image) return {};
    return core::Value(core::make<ImageObject>(std::move(image)));
}

gfx::ImagePtr ImageObject::imageOf(const core::Value& value) {
    auto object = std::dynamic_pointer_cast<ImageObject>(value.object());
    return object ? object->image() : nullptr;
}

}  // namespace ui
