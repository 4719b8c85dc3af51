/*
 * Builds the floating, borderless window that holds toolbar buttons while the chevron menu is
 * open. The skin taste is read once, at creation: dark gives a black background, any other value
 * white.
 */
#include "views/XKToolbarPlaceholderMenuWindow.h"

#include "core/UserDefaults.h"

std::shared_ptr<XKToolbarPlaceholderMenuWindow> XKToolbarPlaceholderMenuWindow::toolbarPlaceholderMenuWindow(
    const gfx::Rect& contentRect) {
    auto w = core::make<XKToolbarPlaceholderMenuWindow>(contentRect, ui::style::Borderless, ui::BackingStore::Buffered,
                                                        false);
    if (!w) return nullptr;
    w->setLevel(ui::windowLevelForKey(ui::WindowLevelKey::Floating));
    const bool dark = core::UserDefaults::standardUserDefaults().integerForKey(kXKUDSkinTasteIndexKey) == kXKSkinTasteDark;
    w->setBackgroundColor(dark ? gfx::Color::black() : gfx::Color::white());
    // Applies to the whole window, the buttons in it included.
    w->setAlphaValue(0.85);
    w->setOpaque(false);
    w->setHasShadow(true);
    return w;
}
