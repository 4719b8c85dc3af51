#pragma once
// XKToolbarPlaceholderMenuWindow: the window of a toolbar's chevron menu. Borderless, floating,
// translucent (alpha 0.85) with a shadow; black for the dark skin taste (user default
// "xkUDSkinTasteIndex" 100), white otherwise. It stays where it was made: centring does nothing.

#include <memory>

#include "ui/Window.h"

inline constexpr const char* kXKUDSkinTasteIndexKey = "xkUDSkinTasteIndex";
// The skin taste whose menus are dark.
inline constexpr long kXKSkinTasteDark = 100;

class XKToolbarPlaceholderMenuWindow : public ui::Window {
public:
    using ui::Window::Window;

    // contentRect in screen coordinates.
    static std::shared_ptr<XKToolbarPlaceholderMenuWindow> toolbarPlaceholderMenuWindow(const gfx::Rect& contentRect);

    void center() override {}
};
