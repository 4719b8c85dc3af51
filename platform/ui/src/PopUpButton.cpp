/*
 * Implements a button that shows a menu, as a cell holding the menu and the index of the selected
 * item, and a control that forwards to that cell and answers with empty values when it has none.
 * Edits made through the cell move the index along with the items, with -1 for no selection. A
 * press or a key leads to popUp, which shows the menu, selects the chosen item and then sends the
 * action itself. The title drawn and the string value are both read from the selected item.
 */
#include "ui/PopUpButton.h"

#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Coder.h"
#include "ui/Window.h"

namespace ui {

PopUpButtonCell::PopUpButtonCell() : PopUpButtonCell(std::string(), false) {}

// The base class gets an empty title because the text shown is the selected item's; a title given
// here becomes the first item instead.
PopUpButtonCell::PopUpButtonCell(std::string title, bool pullsDown)
    : ButtonCell(std::string()), menu_(std::make_shared<Menu>()), pullsDown_(pullsDown) {
    setAlignment(gfx::TextAlignment::Left);
    if (!title.empty()) addItemWithTitle(title);
}

// A copy gets its own menu with copies of the items, so selecting in one leaves the other alone.
PopUpButtonCell::PopUpButtonCell(const PopUpButtonCell& o)
    : ButtonCell(o), menu_(std::make_shared<Menu>(o.menu_ ? o.menu_->title() : std::string())),
      selected_(o.selected_), pullsDown_(o.pullsDown_), arrow_(o.arrow_) {
    if (!o.menu_) return;
    for (auto& item : o.menu_->itemArray()) {
        auto c = item->isSeparatorItem() ? MenuItem::separatorItem()
                                         : std::make_shared<MenuItem>(item->title(), item->action(), item->keyEquivalent());
        c->setTag(item->tag());
        c->setTarget(item->target());
        c->setEnabled(item->isEnabled());
        c->setImage(item->image());
        c->setRepresentedObject(item->representedObject());
        menu_->addItem(c);
    }
}

// The order matters: setMenu resets the selection, so the index has to come after it, and
// selectItemAtIndex checks that index against the decoded items and needs pullsDown_ to know
// whether to mark them. A menu child of another type makes the decoding fail.
bool PopUpButtonCell::initWithCoder(Coder& c) {
    if (!ButtonCell::initWithCoder(c)) return false;
    if (c.has("pullsDown")) pullsDown_ = c.boolean("pullsDown");
    if (c.hasChild("menu")) {
        auto m = std::dynamic_pointer_cast<Menu>(c.child("menu"));
        if (!m) return false;
        setMenu(m);
    }
    if (c.has("selectedIndex")) selectItemAtIndex(int(c.integer("selectedIndex")));
    return true;
}

void PopUpButtonCell::setMenu(const std::shared_ptr<Menu>& m) {
    // A null menu is replaced by an empty one, so that the methods that edit items can use menu_
    // without a check.
    menu_ = m ? m : std::make_shared<Menu>();
    selected_ = menu_->numberOfItems() > 0 ? 0 : -1;
    redraw();
}

// Adding a title that is already there moves it to the end. With A, B, C and B selected at 1,
// adding A first removes it, which shifts the selection to 0, and leaves B, C, A with B still
// selected.
void PopUpButtonCell::addItemWithTitle(const std::string& title) {
    // Through removeItemAtIndex, so that the selection stays on the item it was on.
    if (int i = indexOfItemWithTitle(title); i >= 0) removeItemAtIndex(i);
    menu_->addItemWithTitle(title, core::Selector(), "");
    if (selected_ < 0) selected_ = 0;
    redraw();
}

void PopUpButtonCell::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (auto& t : titles) addItemWithTitle(t);
}

void PopUpButtonCell::insertItemWithTitle(const std::string& title, int index) {
    if (int i = indexOfItemWithTitle(title); i >= 0) removeItemAtIndex(i);
    // The index counts in the list as it is after the removal above: inserting A at 2 into A, B, C
    // gives B, C, A.
    menu_->insertItem(std::make_shared<MenuItem>(title, core::Selector(), ""), index);
    if (selected_ < 0) selected_ = 0;
    else if (index <= selected_) ++selected_;
    selected_ = std::min(selected_, numberOfItems() - 1);
    redraw();
}

void PopUpButtonCell::removeItemAtIndex(int i) {
    if (i < 0 || i >= numberOfItems()) return;
    menu_->removeItemAtIndex(i);
    // Removing an item above the selection shifts it up by one, and removing the selected last
    // item selects the one before it: with three items and 2 selected, removing 2 leaves 1.
    // Removing a selected item further up keeps the index, which then stands for the item that
    // followed.
    if (i < selected_ || selected_ >= numberOfItems()) --selected_;
    // With nothing selected before, a removal that leaves items selects the first; taking out the
    // only item leaves -1.
    if (selected_ < 0 && numberOfItems() > 0) selected_ = 0;
    redraw();
}

void PopUpButtonCell::removeAllItems() {
    menu_->removeAllItems();
    selected_ = -1;
    redraw();
}

std::vector<std::string> PopUpButtonCell::itemTitles() const {
    std::vector<std::string> out;
    if (menu_)
        for (auto& item : menu_->itemArray()) out.push_back(item->title());
    return out;
}

void PopUpButtonCell::selectItem(const MenuItemPtr& item) {
    // A null item clears the selection.
    selectItemAtIndex(item && menu_ ? menu_->indexOfItem(item.get()) : -1);
}

void PopUpButtonCell::selectItemAtIndex(int i) {
    // -1 is let through and clears the selection; other indexes out of range leave it as it was.
    if (i < -1 || i >= numberOfItems()) return;
    // The old item has to lose its mark before selected_ changes, since selectedItem goes by that
    // index. The items of a pull-down list are not marked, as they act as commands rather than as
    // a choice.
    if (auto old = selectedItem(); old && !pullsDown_) old->setState(CellState::Off);
    selected_ = i;
    if (auto now = selectedItem(); now && !pullsDown_) now->setState(CellState::On);
    redraw();
}

bool PopUpButtonCell::selectItemWithTitle(const std::string& title) {
    int i = indexOfItemWithTitle(title);
    if (i < 0) return false;
    selectItemAtIndex(i);
    return true;
}

std::string PopUpButtonCell::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

std::string PopUpButtonCell::stringValue() const { return titleOfSelectedItem(); }

void PopUpButtonCell::setObjectValue(const core::Value& v) {
    // The value is taken as an item index; one that does not convert to an integer changes
    // nothing.
    if (auto i = v.toInteger()) selectItemAtIndex(int(*i));
}

// A pop-up list shows its selection, so setting the title selects (or adds) that item.
void PopUpButtonCell::setTitle(const std::string& t) {
    if (!selectItemWithTitle(t)) {
        // Adding selects the new item only when nothing was selected, hence the second call to
        // select it.
        addItemWithTitle(t);
        selectItemWithTitle(t);
    }
}

void PopUpButtonCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    if (isBordered()) {
        ctx.setFillColor(isHighlighted() ? gfx::Color::calibratedRGB(0.8, 0.84, 0.92) : gfx::Color::calibratedRGB(0.97, 0.97, 0.97));
        ctx.fillRect(frame.inset(1, 1));
        ctx.setFillColor(gfx::Color::calibratedRGB(0.5, 0.5, 0.5));
        ctx.frameRect(frame.inset(1, 1));
    }
    drawInteriorWithFrame(ctx, frame, view);
}

void PopUpButtonCell::drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    std::string t = titleOfSelectedItem();
    auto attrs = titleAttributes();
    // A space stands in for an empty title so that the measured height is still that of a line of
    // text.
    gfx::Size ts = gfx::textMeasurer().measure(t.empty() ? " " : t, attrs);
    double arrowW = arrow_ == PopUpArrowPosition::NoArrow ? 0 : 14;
    // The text keeps 8 clear on each side and 14 for the arrow: a frame 100 wide leaves 70. In one
    // narrower than 30 the width would turn negative, so it stops at 0.
    gfx::Rect tr{frame.x() + 8, frame.y() + (frame.height() - ts.height) / 2,
                 std::max(0.0, frame.width() - 16 - arrowW), ts.height};
    if (!t.empty()) {
        // The saver's block ends before the arrow is drawn, so the clip applies to the title
        // alone.
        gfx::GraphicsStateSaver saver(ctx);
        ctx.clipToRect(frame);
        ctx.drawStringInRect(t, tr, attrs);
    }
    if (arrowW > 0) {
        double cx = frame.maxX() - 12, cy = frame.midY(), s = 3.5;
        bool flipped = view.isFlipped();
        gfx::Path down;
        // The arrow points down on screen either way. With cy = 11 in a flipped view the flat side
        // is at 9.25 and the tip at 12.75; in an unflipped one, where y grows upwards, the two
        // change places.
        double yTop = flipped ? cy - s / 2 : cy + s / 2, yTip = flipped ? cy + s / 2 : cy - s / 2;
        down.moveTo({cx - s, yTop});
        down.lineTo({cx + s, yTop});
        down.lineTo({cx, yTip});
        down.close();
        ctx.setFillColor(isEnabled() ? gfx::Color::calibratedRGB(0.2, 0.2, 0.2) : gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
        ctx.fillPath(down);
    }
}

bool PopUpButtonCell::trackMouse(Event& e, const gfx::Rect& frame, View& view, bool) {
    popUp(frame, view, &e);
    // The action has been sent already, when an item was chosen; the control must not send it again.
    return false;
}

bool PopUpButtonCell::popUpFromKeyboard(const gfx::Rect& frame, View& view) {
    // This path does not come through the control's mouse handling, so it checks for itself that
    // the cell is enabled.
    if (!isEnabled()) return false;
    return popUp(frame, view, nullptr);
}

bool PopUpButtonCell::popUp(const gfx::Rect& frame, View& view, Event* startEvent) {
    // These two references keep the cell and the view alive while the menu is open and while the
    // action runs, either of which could release them.
    auto self = sharedAs<PopUpButtonCell>();
    auto keep = view.sharedAs<View>();
    if (!menu_ || numberOfItems() == 0) return false;
    auto positioned = pullsDown_ ? nullptr : selectedItem();
    // The selected item's row over the button's face; a pull-down list hangs below the button.
    gfx::Point at = view.isFlipped() ? gfx::Point{frame.x(), pullsDown_ ? frame.maxY() : frame.y()}
                                     : gfx::Point{frame.x(), pullsDown_ ? frame.y() : frame.maxY()};
    auto chosen = startEvent ? menu_->popUpMenu(positioned, at, view, startEvent, frame.width())
                             : menu_->popUpMenuFromKeyboard(positioned, at, view, frame.width());
    // Done before the test for a choice, so that the button also loses its highlight when the menu
    // is dismissed.
    setHighlighted(false);
    if (!chosen) return false;
    // Selected before any action goes out, so that the receiver already reads the new selection.
    // An item with an action of its own sends that, with itself as sender, in place of the
    // control's action.
    selectItem(chosen);
    if (chosen->action()) Application::shared().sendAction(chosen->action(), chosen->target(), chosen);
    else sendActionFromControl();
    return true;
}

// Sends the control's action for the current selection without opening the menu.
void PopUpButtonCell::performClick(const std::shared_ptr<core::Object>&) {
    if (!isEnabled()) return;
    sendActionFromControl();
}

// --- button --------------------------------------------------------------------------------------

bool PopUpButton::initWithFramePullsDown(const gfx::Rect& frame, bool pullsDown) {
    if (!Button::initWithFrame(frame)) return false;
    if (auto c = popUpCell()) c->setPullsDown(pullsDown);
    // Fails when the button's cell is not a pop-up cell, because the calls forwarded to it would
    // then do nothing.
    return popUpCell() != nullptr;
}

std::shared_ptr<Menu> PopUpButton::menu() const { auto c = popUpCell(); return c ? c->menu() : nullptr; }
void PopUpButton::setMenu(const std::shared_ptr<Menu>& m) { if (auto c = popUpCell()) c->setMenu(m); }
bool PopUpButton::pullsDown() const { auto c = popUpCell(); return c && c->pullsDown(); }
void PopUpButton::setPullsDown(bool b) { if (auto c = popUpCell()) c->setPullsDown(b); }
void PopUpButton::addItemWithTitle(const std::string& t) { if (auto c = popUpCell()) c->addItemWithTitle(t); }
void PopUpButton::addItemsWithTitles(const std::vector<std::string>& t) { if (auto c = popUpCell()) c->addItemsWithTitles(t); }
void PopUpButton::removeAllItems() { if (auto c = popUpCell()) c->removeAllItems(); }
int PopUpButton::numberOfItems() const { auto c = popUpCell(); return c ? c->numberOfItems() : 0; }
MenuItemPtr PopUpButton::itemAtIndex(int i) const { auto c = popUpCell(); return c ? c->itemAtIndex(i) : nullptr; }
std::vector<MenuItemPtr> PopUpButton::itemArray() const {
    auto m = menu();
    return m ? m->itemArray() : std::vector<MenuItemPtr>();
}
void PopUpButton::selectItem(const MenuItemPtr& item) { if (auto c = popUpCell()) c->selectItem(item); }
void PopUpButton::selectItemAtIndex(int i) { if (auto c = popUpCell()) c->selectItemAtIndex(i); }
bool PopUpButton::selectItemWithTitle(const std::string& t) { auto c = popUpCell(); return c && c->selectItemWithTitle(t); }
bool PopUpButton::selectItemWithTag(long tag) {
    auto c = popUpCell();
    // A missing cell and an unknown tag both come out as -1, and the selection then stays as it
    // is.
    int i = c ? c->indexOfItemWithTag(tag) : -1;
    if (i < 0) return false;
    selectItemAtIndex(i);
    return true;
}

void PopUpButton::keyDown(Event& e) {
    const char32_t c = e.firstCharacter();
    // Shift is not among the modifiers tested, so Shift with Space still opens the menu, while
    // Control, Alternate or Command sends the key on to Button.
    const bool plain = !(e.modifierFlags() & (modifier::Control | modifier::Alternate | modifier::Command));
    if (plain && (c == key::Space || c == key::DownArrow || c == key::UpArrow)) {
        auto self = sharedAs<PopUpButton>();
        // The key counts as handled even when no menu opens, as with a disabled cell or an empty
        // list.
        if (auto cell = popUpCell()) cell->popUpFromKeyboard(bounds(), *this);
        return;
    }
    Button::keyDown(e);
}

MenuItemPtr PopUpButton::selectedItem() const { auto c = popUpCell(); return c ? c->selectedItem() : nullptr; }
int PopUpButton::indexOfSelectedItem() const { auto c = popUpCell(); return c ? c->indexOfSelectedItem() : -1; }
std::string PopUpButton::titleOfSelectedItem() const { auto c = popUpCell(); return c ? c->titleOfSelectedItem() : std::string(); }

void PopUpButtonCell::encodeWithCoder(Coder& c) const {
    ButtonCell::encodeWithCoder(c);
    c.encodeBool("pullsDown", pullsDown_);
    if (menu_) c.encodeChild("menu", *menu_);
    // Written as it stands, -1 included, which selectItemAtIndex accepts on decoding, so a list
    // with no selection comes back without one.
    c.encodeInteger("selectedIndex", selected_);
}

}  // namespace ui
