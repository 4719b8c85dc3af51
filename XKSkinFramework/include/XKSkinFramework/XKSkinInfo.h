#pragma once
// XKSkinInfo: a skin's image table, skin image identifier -> image. It travels in the skin
// notifications under XKSKeySkinInfo. A load builds a new table and installs it whole, so a table
// once handed out never changes; images are immutable and shared by every identifier of one item.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "gfx/Image.h"

class XKSkinInfo : public core::Object {
public:
    XKSkinInfo() = default;
    explicit XKSkinInfo(std::size_t capacity) { images_.reserve(capacity); }

    // A new table with the same entries, for callers that build on a table they were handed.
    std::shared_ptr<XKSkinInfo> copy() const;

    // Null when the table has no image for the identifier.
    gfx::ImagePtr imageForKey(std::string_view identifier) const;
    void setImage(std::string identifier, gfx::ImagePtr image);

    std::size_t size() const { return images_.size(); }
    bool empty() const { return images_.empty(); }
    std::vector<std::string> keys() const;  // sorted
    const std::unordered_map<std::string, gfx::ImagePtr>& images() const { return images_; }

    std::string description() const override;

private:
    std::unordered_map<std::string, gfx::ImagePtr> images_;
};

// The table carried by a skin notification's user information, or null.
std::shared_ptr<XKSkinInfo> XKSkinInfoFromUserInfo(const core::Dictionary& userInfo);
