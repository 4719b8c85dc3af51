/*
 * Helpers for objects that follow the current skin through notifications. An object registers with
 * observe and makes itself known with announce; when a skin change arrives, the lookups take
 * images and colours out of the notification's user info. A missing skin, info or image gives an
 * empty result or false.
 */
#include "XKSkinFramework/XKSkinFollower.h"

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKSkinInfo.h"

namespace xkskin {

void observe(const core::Object& owner) {
    core::NotificationCenter::defaultCenter().addObserver(&owner, core::sel(XKSkinChangedSelectorName),
                                                          XKSkinChangeSkin);
}

void announce(core::Object& owner) {
    // The owner must already be held by a shared_ptr, so this cannot be called from its
    // constructor.
    auto self = owner.shared_from_this();
    core::Dictionary info{{XKSKeyControl, core::Value(self)},
                          {XKSKeySelector, core::Value(std::string(XKSkinChangedSelectorName))}};
    core::NotificationCenter::defaultCenter().post(XKSkinControlIsCreated, self, std::move(info));
}

std::shared_ptr<XKSkinInfo> infoOf(const core::Notification& n) { return XKSkinInfoFromUserInfo(n.userInfo); }
std::shared_ptr<XKSkin> skinOf(const core::Notification& n) { return XKSkinFromUserInfo(n.userInfo); }

gfx::ImagePtr imageOf(const core::Notification& n, const std::string& identifier) {
    auto info = infoOf(n);
    return info ? info->imageForKey(identifier) : nullptr;
}

std::optional<gfx::Color> colorOf(const core::Notification& n, std::uint32_t id) {
    auto skin = XKSkinFromUserInfo(n.userInfo);
    return skin ? skin->colorWithInfoID(id) : std::nullopt;
}

// Stores the image under shortKey only when it is found, so a failed load leaves an earlier entry
// in place.
bool load(XKSkinTable& table, const XKSkinInfo* info, const std::string& identifier, const std::string& shortKey) {
    if (!info) return false;
    gfx::ImagePtr image = info->imageForKey(identifier);
    if (!image) return false;
    table[shortKey] = std::move(image);
    return true;
}

}  // namespace xkskin
