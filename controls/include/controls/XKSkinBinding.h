#pragma once
// What every image owner of the skinned controls shares: its table of skin images by short key,
// the registration with the skin, and reading what a skin-change notification carries.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Image.h"

class XKSkin;
class XKSkinInfo;

// Short key ("_LEFT_NORMAL", "icon") to the skin's own image.
using XKSkinTable = std::map<std::string, gfx::ImagePtr>;

namespace xkskin {

// Observes XKSkinChangeSkin from anyone for owner with "handleSkinChanged:". Every call adds one
// more observation.
void observe(const core::Object& owner);
// Announces owner with XKSkinControlIsCreated; a loaded skin answers inside this call.
void announce(core::Object& owner);

std::shared_ptr<XKSkinInfo> infoOf(const core::Notification& n);
std::optional<gfx::Color> colorOf(const core::Notification& n, std::uint32_t id);

// Looks identifier up and, when the skin has it, stores it under shortKey; answers whether it did.
bool load(XKSkinTable& table, const XKSkinInfo* info, const std::string& identifier, const std::string& shortKey);

inline gfx::ImagePtr entry(const std::optional<XKSkinTable>& table, const std::string& key) {
    if (!table) return nullptr;
    auto it = table->find(key);
    return it == table->end() ? nullptr : it->second;
}

inline bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace xkskin
