#pragma once
// ui::Menu and ui::MenuItem, and the small borderless window a menu pops up in.
//
// popUpMenu() shows the menu in a window of the pop-up menu level, a child of the window it was
// opened from, and tracks the mouse itself until an item is chosen or the menu is dismissed: a
// press-drag-release chooses the item under the release; a quick click leaves the menu open for
// a second click; a press outside, Escape or the loss of focus dismiss it. Up and Down move the
// highlight over the items the keyboard can choose; Return or Space chooses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Selector.h"
#include "core/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Text.h"
#include "ui/Cell.h"
#include "ui/Event.h"
#include "ui/Coder.h"
#include "ui/Forward.h"

namespace ui {

class MenuItem : public core::Object, public Decodable {
public:
    MenuItem() = default;
    MenuItem(std::string title, core::Selector action, std::string keyEquivalent)
        : title_(std::move(title)), action_(action), keyEquivalent_(std::move(keyEquivalent)) {}
    static std::shared_ptr<MenuItem> separatorItem();
    bool initWithCoder(Coder& coder) override;
    void encodeWithCoder(Coder& coder) const override;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    core::Selector action() const { return action_; }
    void setAction(core::Selector a) { action_ = a; }
    std::shared_ptr<core::Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<core::Object>& t) { target_ = t; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    // Command by default; Control stands in for Command on this desktop.
    unsigned keyEquivalentModifierMask() const { return keyMask_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool b) { enabled_ = b; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool b) { hidden_ = b; }
    CellState state() const { return state_; }
    void setState(CellState s) { state_ = s; }
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr i) { image_ = std::move(i); }
    const core::Value& representedObject() const { return represented_; }
    void setRepresentedObject(core::Value v) { represented_ = std::move(v); }
    bool isSeparatorItem() const { return separator_; }
    std::shared_ptr<Menu> submenu() const { return submenu_; }
    void setSubmenu(const std::shared_ptr<Menu>& m);
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }
    void setMenu(const std::shared_ptr<Menu>& m) { menu_ = m; }

private:
    std::string title_;
    long tag_ = 0;
    core::Selector action_;
    std::weak_ptr<core::Object> target_;
    std::string keyEquivalent_;
    unsigned keyMask_ = modifier::Command;
    bool enabled_ = true;
    bool hidden_ = false;
    CellState state_ = CellState::Off;
    gfx::ImagePtr image_;
    core::Value represented_;
    bool separator_ = false;
    std::shared_ptr<Menu> submenu_;
    std::weak_ptr<Menu> menu_;
};

using MenuItemPtr = std::shared_ptr<MenuItem>;

// Between a menu strip and the menu of one of its titles while that menu is up.
struct MenuStripTracking {
    // The title of the strip at a point of the screen; -1 where none stands or its menu is empty.
    std::function<int(gfx::Point screen)> titleAt;
    // The title whose menu is up.
    int title = -1;
    // Told when the menu closed for a neighbour: the title the pointer went over or pressed, with
    // the event that did it; or -1 or +1 for Left or Right.
    int switchTo = -1;
    std::shared_ptr<Event> switchEvent;
    int sidestep = 0;
};

class Menu : public core::Object, public Decodable {
public:
    Menu() = default;
    explicit Menu(std::string title) : title_(std::move(title)) {}
    bool initWithCoder(Coder& coder) override;
    void encodeWithCoder(Coder& coder) const override;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::vector<MenuItemPtr>& itemArray() const { return items_; }
    int numberOfItems() const { return int(items_.size()); }
    MenuItemPtr itemAtIndex(int i) const;
    MenuItemPtr itemWithTag(long tag) const;
    int indexOfItem(const MenuItem* item) const;
    int indexOfItemWithTitle(const std::string& t) const;
    int indexOfItemWithTag(long tag) const;
    void addItem(const MenuItemPtr& item);
    void insertItem(const MenuItemPtr& item, int index);
    MenuItemPtr addItemWithTitle(const std::string& title, core::Selector action, const std::string& key);
    void removeItem(const MenuItem* item);
    void removeItemAtIndex(int i);
    void removeAllItems();
    std::shared_ptr<Menu> supermenu() const { return supermenu_.lock(); }
    void setSupermenu(const std::shared_ptr<Menu>& m) { supermenu_ = m; }
    gfx::Font font() const { return font_; }

    // Sends the item's action (to its target or along the responder chain); answers whether
    // somebody took it.
    bool performActionForItemAtIndex(int i);
    bool performKeyEquivalent(Event& e);

    // Shows the menu with `positioned` over `location` (in view's coordinates), tracks it and
    // answers the chosen item, null when dismissed. Sends nothing: the caller acts on the choice.
    MenuItemPtr popUpMenu(const MenuItemPtr& positioned, gfx::Point location, View& view,
                          const Event* startEvent, double minimumWidth = 0);
    // The same for a menu that a key opened: the positioned item, else the first one the
    // keyboard can choose, starts highlighted.
    MenuItemPtr popUpMenuFromKeyboard(const MenuItemPtr& positioned, gfx::Point location, View& view,
                                      double minimumWidth = 0);
    // A menu of a menu strip, opened by startEvent (a press, or the move that went over its
    // title) or, without one, from the keyboard. It also closes for a neighbour: the pointer over
    // another title of the strip, a press on one, or Left and Right; `strip` says where the
    // titles are and is told which neighbour it was.
    MenuItemPtr popUpMenuFromStrip(gfx::Point location, View& view, const Event* startEvent,
                                   MenuStripTracking& strip);
    // A context menu at the event's location in view; sends the chosen item's action. Answers
    // whether an item was chosen.
    static bool popUpContextMenu(const std::shared_ptr<Menu>& menu, Event& event, View& view);
    // The window of the menu while it is up (tests look at it); null otherwise.
    std::shared_ptr<Window> popUpWindow() const { return popUpWindow_.lock(); }
    // Size of the pop-up list and the height of one item.
    gfx::Size popUpSize(double minimumWidth) const;
    static constexpr double kItemHeight = 20;
    static constexpr double kSeparatorHeight = 9;

private:
    MenuItemPtr popUp(const MenuItemPtr& positioned, gfx::Point location, View& view, const Event* startEvent,
                      double minimumWidth, bool fromKeyboard, MenuStripTracking* strip);

    std::string title_;
    std::vector<MenuItemPtr> items_;
    std::weak_ptr<Menu> supermenu_;
    gfx::Font font_ = gfx::Font::systemFont(13);
    std::weak_ptr<Window> popUpWindow_;
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace ui
