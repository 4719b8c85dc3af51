#pragma once
// ui::PopUpButtonCell and ui::PopUpButton: a list of items of which one is selected; a press pops
// the menu up over the button with the selected item on top of it. Choosing an item selects it
// and sends the item's action, or the button's when the item has none.

#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Menu.h"

namespace ui {

enum class PopUpArrowPosition : int { NoArrow = 0, ArrowAtCenter = 1, ArrowAtBottom = 2 };

class PopUpButtonCell : public ButtonCell {
public:
    PopUpButtonCell();
    PopUpButtonCell(std::string title, bool pullsDown);
    PopUpButtonCell(const PopUpButtonCell& other);
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;
    // Its menu as a <menu> child and the selected index; the title follows the selection.
    void encodeWithCoder(Coder& coder) const override;

    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(const std::shared_ptr<Menu>& m);
    bool pullsDown() const { return pullsDown_; }
    void setPullsDown(bool b) { pullsDown_ = b; redraw(); }
    PopUpArrowPosition arrowPosition() const { return arrow_; }
    void setArrowPosition(PopUpArrowPosition p) { arrow_ = p; redraw(); }

    void addItemWithTitle(const std::string& title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(const std::string& title, int index);
    void removeItemAtIndex(int i);
    void removeAllItems();
    int numberOfItems() const { return menu_ ? menu_->numberOfItems() : 0; }
    MenuItemPtr itemAtIndex(int i) const { return menu_ ? menu_->itemAtIndex(i) : nullptr; }
    int indexOfItemWithTitle(const std::string& t) const { return menu_ ? menu_->indexOfItemWithTitle(t) : -1; }
    int indexOfItemWithTag(long t) const { return menu_ ? menu_->indexOfItemWithTag(t) : -1; }
    std::vector<std::string> itemTitles() const;

    virtual void selectItem(const MenuItemPtr& item);
    virtual void selectItemAtIndex(int i);
    virtual bool selectItemWithTitle(const std::string& title);
    MenuItemPtr selectedItem() const { return itemAtIndex(selected_); }
    int indexOfSelectedItem() const { return selected_; }
    std::string titleOfSelectedItem() const;

    // The value is the selected index; the title is the selected item's.
    std::string stringValue() const override;
    void setObjectValue(const core::Value& v) override;
    void setTitle(const std::string& t) override;
    double doubleValue() const override { return selected_; }

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    void drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    bool trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) override;
    void performClick(const std::shared_ptr<core::Object>& sender) override;
    // Opens the list as a key does (the selected item highlighted), selects the item chosen and
    // sends its action; answers whether one was chosen.
    bool popUpFromKeyboard(const gfx::Rect& frame, View& view);

private:
    // Shows the menu over frame; from a press (startEvent) or from a key.
    bool popUp(const gfx::Rect& frame, View& view, Event* startEvent);

    std::shared_ptr<Menu> menu_;
    int selected_ = -1;
    bool pullsDown_ = false;
    PopUpArrowPosition arrow_ = PopUpArrowPosition::ArrowAtCenter;
};

class PopUpButton : public Button {
public:
    PopUpButton(gfx::Rect frame = {}, bool pullsDown = false) : Button(frame), initialPullsDown_(pullsDown) {}
    bool initWithFrame(const gfx::Rect& frame) override { return initWithFramePullsDown(frame, initialPullsDown_); }
    virtual bool initWithFramePullsDown(const gfx::Rect& frame, bool pullsDown);

    std::shared_ptr<PopUpButtonCell> popUpCell() const { return cellAs<PopUpButtonCell>(); }
    std::shared_ptr<Menu> menu() const;
    void setMenu(const std::shared_ptr<Menu>& m);
    bool pullsDown() const;
    void setPullsDown(bool b);
    void addItemWithTitle(const std::string& t);
    void addItemsWithTitles(const std::vector<std::string>& t);
    void removeAllItems();
    int numberOfItems() const;
    MenuItemPtr itemAtIndex(int i) const;
    std::vector<MenuItemPtr> itemArray() const;
    virtual void selectItem(const MenuItemPtr& item);
    virtual void selectItemAtIndex(int i);
    virtual bool selectItemWithTitle(const std::string& t);
    virtual bool selectItemWithTag(long tag);
    MenuItemPtr selectedItem() const;
    int indexOfSelectedItem() const;
    std::string titleOfSelectedItem() const;
    // Space, Up and Down open the list.
    void keyDown(Event& e) override;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<PopUpButtonCell>(); }

private:
    bool initialPullsDown_;
};

}  // namespace ui
