/*
 * Holds one menu entry, made of an icon, a text, a target with an action and a tag, and draws its
 * icon and text into rectangles given by the caller. The icon is either handed in directly or
 * named by a skin key. With a key, the normal and disabled images are fetched again on each skin
 * change; without one, the images are left as they were set.
 */
#include "views/XKPaletteMenuViewItem.h"

#include <cmath>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "gfx/Text.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKPaletteMenuViewItem> registerItem("XKPaletteMenuViewItem");
}  // namespace

// An item made this way has no skin key, so a skin change leaves its icon alone. The disabled icon
// has to be set separately before drawIconImageInRect() shows anything.
std::shared_ptr<XKPaletteMenuViewItem> XKPaletteMenuViewItem::itemWithIconImage(
    gfx::ImagePtr icon, std::optional<std::string> text, const std::shared_ptr<core::Object>& target,
    core::Selector action, long tag) {
    return core::make<XKPaletteMenuViewItem>(Contents{std::move(icon), std::move(text), target, action, tag, std::nullopt});
}

// Both icons stay empty until a skin change has been handled.
std::shared_ptr<XKPaletteMenuViewItem> XKPaletteMenuViewItem::itemWithIconSkinKey(
    std::string key, std::optional<std::string> text, const std::shared_ptr<core::Object>& target,
    core::Selector action, long tag) {
    return core::make<XKPaletteMenuViewItem>(Contents{nullptr, std::move(text), target, action, tag, std::move(key)});
}

XKPaletteMenuViewItem::XKPaletteMenuViewItem() : XKPaletteMenuViewItem(Contents{}) {}

XKPaletteMenuViewItem::XKPaletteMenuViewItem(Contents c)
    : iconImage_(std::move(c.iconImage)),
      stringValue_(std::move(c.stringValue)),
      target_(std::move(c.target)),
      action_(c.action),
      tag_(c.tag),
      iconSkinKey_(std::move(c.iconSkinKey)) {}

bool XKPaletteMenuViewItem::init() {
    if (!XKSkinFollower::init()) return false;
    // The variables are reset before the item starts to follow the skin, so the reset cannot wipe
    // out what a notification has set.
    initVariables();
    follow();
    return true;
}

void XKPaletteMenuViewItem::handleSkinChanged(const core::Notification& n) {
    // The table of the skin object, as the item asks the skin for it.
    auto skin = skinOf(n);
    auto info = skin ? skin->skinInfo() : nullptr;
    if (!iconSkinKey_) return;
    // If the skin has no table, both icons become null, so images of the old skin are not kept.
    setIconImage(info ? info->imageForKey(*iconSkinKey_ + "_NORMAL") : nullptr);
    setDisableIconImage(info ? info->imageForKey(*iconSkinKey_ + "_DISABLE") : nullptr);
}

// Cuts the fraction towards zero and adds a half, so 7.0 and 7.8 both give 7.5, and -0.25 gives
// 0.5.
float XKPaletteMenuViewItem::snap(double v) { return float(std::trunc(v) + 0.5); }

void XKPaletteMenuViewItem::drawIconImageInRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool isFlipped,
                                                bool isEnabled) const {
    if (!iconImage_ || !disableIconImage_) return;
    const gfx::ImagePtr& icon = isEnabled ? iconImage_ : disableIconImage_;
    const double w = icon->size().width, h = icon->size().height;
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(w > 0) || !(h > 0)) return;
    const double W = rect.width(), H = rect.height();
    // A rectangle without room shows nothing (fitting into it would divide by its extent).
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H)) return;
    double fw = w, fh = h;
    // Icons are shrunk to fit but never enlarged. A 40 by 20 icon in a 30 by 30 rectangle is first
    // fitted by height to 60 by 30, which is too wide, and then by width to 30 by 15.
    if (w > W || h > H) {
        const double r = w / h;
        fw = H * r;
        fh = H;
        if (fw > W) {
            fw = W;
            fh = W / r;
        }
    }
    // The size is snapped before centring, so the position is worked out from the size really
    // drawn. For 30 by 15 in a 30 by 30 rectangle at the origin that is 30.5 by 15.5 at (0.5,
    // 7.5).
    const double sw = snap(fw), sh = snap(fh);
    const double x = snap(rect.x() + (W - sw) * 0.5), y = snap(rect.y() + (H - sh) * 0.5);
    ctx.drawInRect(icon, {x, y, sw, sh}, {}, gfx::CompositeOp::SourceOver, 1.0, isFlipped);
}

void XKPaletteMenuViewItem::drawStringInRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect,
                                             const gfx::TextAttributes& attributes) const {
    if (!stringValue_ || stringValue_->empty()) return;
    const gfx::Size t = gfx::textMeasurer().measure(*stringValue_, attributes);
    // The text is centred in height and then snapped: 14 high in a rectangle of 20 at y 0 gives 3,
    // drawn at 3.5.
    const double y = snap(rect.y() + (rect.height() - t.height) * 0.5);
    // The rectangle's corner at y is the text's top-left corner in a flipped context and its
    // bottom-left one otherwise, which is where text at a point goes: unclipped to the width.
    ctx.drawString(*stringValue_, {rect.x(), y}, attributes);
}
