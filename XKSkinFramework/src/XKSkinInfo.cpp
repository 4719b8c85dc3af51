/*
 * Holds a skin's images by identifier and fetches such a table out of a notification's user info.
 * Lookups that find nothing return null.
 */
#include "XKSkinFramework/XKSkinInfo.h"

#include <algorithm>

#include "XKSkinFramework/XKSkinConstants.h"

gfx::ImagePtr XKSkinInfo::imageForKey(std::string_view identifier) const {
    auto it = images_.find(std::string(identifier));
    return it == images_.end() ? nullptr : it->second;
}

// Copies the map but not the images: both tables point to the same pictures, while later setImage
// calls affect one table alone.
std::shared_ptr<XKSkinInfo> XKSkinInfo::copy() const {
    auto table = std::make_shared<XKSkinInfo>();
    table->images_ = images_;
    return table;
}

void XKSkinInfo::setImage(std::string identifier, gfx::ImagePtr image) {
    // A null image removes the entry, so the table never stores null through this method.
    if (!image) {
        images_.erase(identifier);
        return;
    }
    images_.insert_or_assign(std::move(identifier), std::move(image));
}

std::vector<std::string> XKSkinInfo::keys() const {
    std::vector<std::string> out;
    out.reserve(images_.size());
    for (const auto& [k, v] : images_) out.push_back(k);
    // Sorted, so the result does not depend on the map's own order.
    std::sort(out.begin(), out.end());
    return out;
}

std::string XKSkinInfo::description() const {
    return "<XKSkinInfo " + std::to_string(images_.size()) + " images>";
}

std::shared_ptr<XKSkinInfo> XKSkinInfoFromUserInfo(const core::Dictionary& userInfo) {
    // The cast gives null when the stored object is of another type.
    return std::dynamic_pointer_cast<XKSkinInfo>(userInfo[XKSKeySkinInfo].object());
}
