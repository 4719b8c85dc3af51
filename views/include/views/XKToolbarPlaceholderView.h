#pragma once
// XKToolbarPlaceholderView: the toolbar itself. An interface description fills it with toolbar
// items; the toolbar keeps every item as loaded, the default toolbar and the current one, lays the
// current items out left to right 3 points apart, shows those that fit before the chevron strip
// at its right end and hides the others (state 2), drawing the chevron while any is hidden.
// Clients customise or restore a toolbar through item records (dictionaries keyed "tag", "kind",
// "desc" and "icon", the item's icon as a ui::ImageObject); only "tag" is read back, so records
// that went through storage without their icons restore the same toolbar.
//
// A click on the chevron strip (released within 2 points of the press) opens the chevron menu: the
// hidden buttons side by side, with their labels, in a translucent window hanging below the strip,
// run as a modal session inside the click. The menu ends on the next left press, on focus loss, when
// anyone posts kXKToolbarChevronMenuRequireCloseNotification, or when the toolbar leaves its window
// or that window closes (its client letting it go); the toolbar is held alive until the session has
// ended, and goes then if nobody else holds it.

#include <memory>
#include <optional>
#include <vector>

#include "core/Value.h"
#include "views/XKToolbarItemView.h"
#include "views/XKView.h"

inline constexpr const char* kXKToolbarChevronMenuRequireCloseNotification =
    "xkToolbarChevronMenuRequireCloseNotification";
inline constexpr const char* kXKToolbarRequireContextMenuNotification = "xkToolbarRequireContextMenuNotification";

inline constexpr double kXKToolbarChevronWidth = 13.0;

// Orders views by the x of their frames: -1 when b lies further right, 1 when a does, else 0.
int XKToolbarItemSort(const ui::View& a, const ui::View& b);

class XKToolbarPlaceholderView : public XKView {
public:
    using XKView::XKView;
    using ItemList = std::vector<std::shared_ptr<ui::View>>;

    void initVariables() override;
    void addNotifications() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void setFrame(const gfx::Rect& frame) override;
    void mouseDown(ui::Event& e) override;
    void rightMouseDown(ui::Event& e) override;
    void viewWillMoveToWindow(ui::Window* newWindow) override;

    // Called by the client once the interface description is loaded.
    void initToolbarView();
    void makeDefaultItemsInfoArray();
    void setupToolbar(const gfx::Rect& rect, const std::optional<std::vector<core::Dictionary>>& infoArray,
                      bool needLabel, float buttonSize);
    void setCurrentToolbarInfo(const std::optional<std::vector<core::Dictionary>>& infoArray);
    void adjustItems();
    void setDisplayLabel(bool b);
    void setButtonSize(float s);
    void removeAllSubviews();

    // Ends an open chevron menu after its current pass; with none open, the next menu after its first.
    void chevronCloseNotifier(const core::Notification& n);
    // Shows the hidden buttons in the chevron menu under the strip r (view coordinates) and runs the
    // menu to its end. Nothing without a window to hang it from.
    void doChevronMenu(const gfx::Rect& r);

    std::vector<core::Dictionary> getAllToolbarItemInfo() const { return getToolbarItemInfo(originalItemInfoArray_); }
    std::vector<core::Dictionary> getCurrentToolbarItemInfo() const { return getToolbarItemInfo(itemInfoArray_); }
    std::vector<core::Dictionary> getDefaultToolbarItemInfo() const { return getToolbarItemInfo(defaultItemInfoArray_); }
    static std::vector<core::Dictionary> getToolbarItemInfo(const ItemList& items);

    gfx::Rect chevronRect() const;
    bool needChevron() const { return needChevron_; }
    bool needDisplayLabel() const { return needDisplayLabel_; }
    float buttonSize() const { return buttonSize_; }
    const ItemList& currentItems() const { return itemInfoArray_; }
    const std::optional<gfx::Color>& chevronColor() const { return chevronColor_; }
    const gfx::ImagePtr& chevronImageUpper() const { return chevronImageUpper_; }
    const gfx::ImagePtr& chevronImageBellow() const { return chevronImageBellow_; }
    bool inShowChevronMenu() const { return inShowChevronMenu_; }
    bool chevronMustClose() const { return chevronMustClose_; }

private:
    void visibilityPass();
    // The first toolbar item of every item loaded with this tag; a separator comes as its duplicate.
    std::shared_ptr<XKToolbarItemView> itemForRecord(const core::Dictionary& record) const;
    double heightForLabel(double h, bool label) const;
    double heightForSize(double h, float size) const;
    // Sets the closing flag and, while the menu waits for an event, wakes it to see the flag.
    void requireChevronMenuClose();
    // Posts an event of no meaning, so that the menu's loop takes a turn and looks at its flags.
    static void wakeChevronMenu();

    gfx::ImagePtr chevronImageUpper_;
    gfx::ImagePtr chevronImageBellow_;
    std::optional<gfx::Color> chevronColor_;
    bool needChevron_ = false;
    ItemList itemInfoArray_;
    ItemList originalItemInfoArray_;
    ItemList defaultItemInfoArray_;
    bool needDisplayLabel_ = true;
    float buttonSize_ = 48.0f;
    bool chevronMustClose_ = false;
    bool inShowChevronMenu_ = false;
};
