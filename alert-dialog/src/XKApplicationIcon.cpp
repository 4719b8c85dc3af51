/*
 * Resolves the bundle's icon name to a file and loads it.
 */
#include "XKUtilitiesDialog/XKApplicationIcon.h"

#include <string>

#include "core/Bundle.h"

gfx::ImagePtr XKApplicationIcon() {
    auto bundle = core::Bundle::mainBundle();
    const std::string* name = bundle->objectForInfoDictionaryKey("CFBundleIconFile").string();
    if (!name || name->empty()) return nullptr;
    // A name without a dot gets the type "png"; one with a dot is looked up as it stands.
    const bool hasType = name->find('.') != std::string::npos;
    auto path = bundle->pathForResource(*name, hasType ? "" : "png");
    auto image = path ? gfx::Image::fromFile(*path) : nullptr;
    if (!image || image->size().width <= 0 || image->size().height <= 0) return nullptr;
    return image;
}
