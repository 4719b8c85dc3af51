#pragma once
// The model of one entry of a palette menu: an icon (and one for the disabled state), a text,
// the target, action and tag a menu view sends when the entry is chosen, and free user
// information. The menu view asks the item to draw its icon and text into rectangles it
// chooses. An item made with a skin key follows the skin like a view and reloads both icons,
// key + "_NORMAL" and key + "_DISABLE", at every skin change.
//
// The target is held weakly: an item outliving its target sends nothing to it.

#include <memory>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "core/NotificationCenter.h"
#include "core/Selector.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Image.h"

class XKPaletteMenuViewItem : public XKSkinFollower<core::Object> {
public:
    struct Contents {
        gfx::ImagePtr iconImage;
        std::optional<std::string> stringValue;
        std::weak_ptr<core::Object> target;
        core::Selector action;
        long tag = 0;
        std::optional<std::string> iconSkinKey;
    };

    static std::shared_ptr<XKPaletteMenuViewItem> itemWithIconImage(gfx::ImagePtr icon, std::optional<std::string> text,
                                                                    const std::shared_ptr<core::Object>& target,
                                                                    core::Selector action, long tag);
    static std::shared_ptr<XKPaletteMenuViewItem> itemWithIconSkinKey(std::string key, std::optional<std::string> text,
                                                                      const std::shared_ptr<core::Object>& target,
                                                                      core::Selector action, long tag);

    // An item with no icon, no text, no target, no action and tag 0.
    XKPaletteMenuViewItem();
    explicit XKPaletteMenuViewItem(Contents contents);
    // Observes the skin and announces itself, so an item with a skin key holds its icons when
    // made while a skin is loaded.
    bool init() override;

    virtual void initVariables() {}
    void handleSkinChanged(const core::Notification& n) override;

    // None of the setters redisplays anything; a new skin key takes effect at the next change.
    void setIconImage(gfx::ImagePtr image) { iconImage_ = std::move(image); }
    const gfx::ImagePtr& iconImage() const { return iconImage_; }
    void setDisableIconImage(gfx::ImagePtr image) { disableIconImage_ = std::move(image); }
    const gfx::ImagePtr& disableIconImage() const { return disableIconImage_; }
    void setStringValue(std::optional<std::string> s) { stringValue_ = std::move(s); }
    const std::optional<std::string>& stringValue() const { return stringValue_; }
    void setTag(long tag) { tag_ = tag; }
    long tag() const { return tag_; }
    void setTarget(const std::shared_ptr<core::Object>& target) { target_ = target; }
    std::shared_ptr<core::Object> target() const { return target_.lock(); }
    void setAction(core::Selector action) { action_ = action; }
    core::Selector action() const { return action_; }
    void setUserInfo(core::Value info) { userInfo_ = std::move(info); }
    const core::Value& userInfo() const { return userInfo_; }
    void setIconSkinKey(std::optional<std::string> key) { iconSkinKey_ = std::move(key); }
    const std::optional<std::string>& iconSkinKey() const { return iconSkinKey_; }

    // The icon fitted into rect (never enlarged, aspect kept), centred and snapped to half
    // points; nothing unless both icons exist.
    void drawIconImageInRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool isFlipped, bool isEnabled) const;
    // The text left-aligned at the rectangle's x, centred in its height, not clipped.
    void drawStringInRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::TextAttributes& attributes) const;

    // Truncated toward zero to a whole number, plus one half.
    static float snap(double v);

private:
    gfx::ImagePtr iconImage_;
    gfx::ImagePtr disableIconImage_;
    std::optional<std::string> stringValue_;
    std::weak_ptr<core::Object> target_;
    core::Selector action_;
    long tag_ = 0;
    core::Value userInfo_;
    std::optional<std::string> iconSkinKey_;
};
