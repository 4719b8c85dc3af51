#pragma once
// ui::ImageObject: an image as an object, so that it can travel in a core::Value (item records,
// notification user information), which holds objects but not images.

#include <memory>

#include "core/Object.h"
#include "gfx/Image.h"

namespace ui {

class ImageObject : public core::Object {
public:
    explicit ImageObject(gfx::ImagePtr image) : image_(std::move(image)) {}

    const gfx::ImagePtr& image() const { return image_; }

    // The image as a value: a new object holding it, or a null value for no image. Images never
    // change once made, so the value is as good as a copy of the pixels.
    static core::Value value(gfx::ImagePtr image);
    // The image a value holds; none when the value holds no ImageObject.
    static gfx::ImagePtr imageOf(const core::Value& value);

private:
    gfx::ImagePtr image_;
};

}  // namespace ui
