#include "ui/Menu.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <vector>

#include "Palette.h"
#include "core/ReleasePool.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/MouseTracking.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

bool MenuItem::initWithCoder(Coder& c) {
    if (c.boolean("separator")) {
        separator_ = true;
        enabled_ = false;
        return true;
    }
    title_ = c.string("title");
    tag_ = c.integer("tag");
    if (c.has("key")) keyEquivalent_ = c.string("key");
    if (c.has("keyModifiers")) keyMask_ = unsigned(c.integer("keyModifiers"));
    if (c.has("enabled")) enabled_ = c.boolean("enabled");
    if (c.has("hidden")) hidden_ = c.boolean("hidden");
    if (c.has("state")) state_ = CellState(std::clamp<long>(c.integer("state"), -1, 1));
    return true;
}

bool Menu::initWithCoder(Coder& c) {
    title_ = c.string("title");
    return true;
}

void MenuItem::setSubmenu(const std::shared_ptr<Menu>& m) {
    submenu_ = m;
    if (m)
        if (auto mine = menu()) m->setSupermenu(mine);
}

MenuItemPtr Menu::itemAtIndex(int i) const {
    return i >= 0 && i < int(items_.size()) ? items_[std::size_t(i)] : nullptr;
}

MenuItemPtr Menu::itemWithTag(long tag) const {
    int i = indexOfItemWithTag(tag);
    return i < 0 ? nullptr : items_[std::size_t(i)];
}

int Menu::indexOfItem(const MenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return int(i);
    return -1;
}

int Menu::indexOfItemWithTitle(const std::string& t) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->title() == t) return int(i);
    return -1;
}

int Menu::indexOfItemWithTag(long tag) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->tag() == tag) return int(i);
    return -1;
}

void Menu::addItem(const MenuItemPtr& item) { insertItem(item, int(items_.size())); }

void Menu::insertItem(const MenuItemPtr& item, int index) {
    if (!item) return;
    if (auto old = item->menu()) old->removeItem(item.get());
    index = std::clamp(index, 0, int(items_.size()));
    items_.insert(items_.begin() + index, item);
    item->setMenu(sharedAs<Menu>());
    if (auto sub = item->submenu()) sub->setSupermenu(sharedAs<Menu>());
}

MenuItemPtr Menu::addItemWithTitle(const std::string& title, core::Selector action, const std::string& key) {
    auto item = std::make_shared<MenuItem>(title, action, key);
    addItem(item);
    return item;
}

void Menu::removeItem(const MenuItem* item) { removeItemAtIndex(indexOfItem(item)); }

void Menu::removeItemAtIndex(int i) {
    if (i < 0 || i >= int(items_.size())) return;
    auto item = items_[std::size_t(i)];
    items_.erase(items_.begin() + i);
    item->setMenu(nullptr);
}

void Menu::removeAllItems() {
    for (auto& item : items_) item->setMenu(nullptr);
    items_.clear();
}

bool Menu::performActionForItemAtIndex(int i) {
    auto item = itemAtIndex(i);
    if (!item || !item->isEnabled() || !item->action()) return false;
    return Application::shared().sendAction(item->action(), item->target(), item);
}

bool Menu::performKeyEquivalent(Event& e) {
    auto self = sharedAs<Menu>();
    unsigned flags = e.modifierFlags();
    auto lower = [](std::string s) {
        for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto item = items_[i];
        if (auto sub = item->submenu()) {
            if (sub->performKeyEquivalent(e)) return true;
            continue;
        }
        if (!item->isEnabled() || item->keyEquivalent().empty()) continue;
        unsigned want = item->keyEquivalentModifierMask();
        // Control works as Command here: the desktop's accelerators use it.
        unsigned have = flags & (modifier::Shift | modifier::Alternate | modifier::Command | modifier::Control);
        if (have & modifier::Control) have = (have & ~modifier::Control) | modifier::Command;
        if (want & modifier::Control) want = (want & ~modifier::Control) | modifier::Command;
        bool upper = item->keyEquivalent().size() == 1 && std::isupper(static_cast<unsigned char>(item->keyEquivalent()[0]));
        if (upper) want |= modifier::Shift;
        if (have != want) continue;
        if (lower(e.characters()) != lower(item->keyEquivalent())) continue;
        return performActionForItemAtIndex(int(i));
    }
    return false;
}

// --- pop-up window -------------------------------------------------------------------------------

namespace {

// The list's margin above its first row and below its last.
constexpr double kListInset = 2;

// One shown item of the pop-up list, from the top of the list (the list view is flipped).
struct Row {
    int index;
    double top, height;
    double bottom() const { return top + height; }
};

// Every row of the list, top to bottom. Hidden items take no row, nor do items with nothing to
// show (neither title nor image): such a row is an empty band in the list, which nobody can read
// or want to choose.
std::vector<Row> rowsOf(const Menu& menu) {
    std::vector<Row> rows;
    double y = kListInset;
    for (int i = 0; i < menu.numberOfItems(); ++i) {
        const MenuItemPtr item = menu.itemAtIndex(i);
        if (item->isHidden()) continue;
        if (!item->isSeparatorItem() && item->title().empty() && !item->image()) continue;
        const double h = item->isSeparatorItem() ? Menu::kSeparatorHeight : Menu::kItemHeight;
        rows.push_back({i, y, h});
        y += h;
    }
    return rows;
}

class MenuView : public View {
public:
    MenuView(gfx::Rect frame, std::shared_ptr<Menu> menu) : View(frame), menu_(std::move(menu)) {}
    bool isFlipped() const override { return true; }

    // The index of the item that can be chosen at p; -1 over a separator, a disabled item or no row.
    int itemAt(gfx::Point p) const {
        if (p.x < 0 || p.x >= bounds().width()) return -1;
        for (const Row& row : rowsOf(*menu_)) {
            if (p.y < row.top || p.y >= row.bottom()) continue;
            auto item = menu_->itemAtIndex(row.index);
            return item->isSeparatorItem() || !item->isEnabled() ? -1 : row.index;
        }
        return -1;
    }

    // Where the item's row starts; a hidden item stands where the next shown one does.
    double topOfItem(int index) const {
        const std::vector<Row> rows = rowsOf(*menu_);
        for (const Row& row : rows)
            if (row.index >= index) return row.top;
        return rows.empty() ? kListInset : rows.back().bottom();
    }

    void setHighlighted(int i) {
        if (i == highlighted_) return;
        highlighted_ = i;
        setNeedsDisplay(true);
    }
    int highlighted() const { return highlighted_; }

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.98, 0.98, 0.98));
        ctx.fillRect(bounds());
        ctx.setFillColor(gfx::Color::calibratedRGB(0.6, 0.6, 0.6));
        ctx.frameRect(bounds());
        gfx::TextAttributes attrs;
        attrs.font = menu_->font();
        for (const Row& row : rowsOf(*menu_)) {
            auto item = menu_->itemAtIndex(row.index);
            const double y = row.top;
            if (item->isSeparatorItem()) {
                ctx.setFillColor(gfx::Color::calibratedRGB(0.8, 0.8, 0.8));
                ctx.fillRect({6, y + 4, bounds().width() - 12, 1});
                continue;
            }
            bool hi = row.index == highlighted_;
            if (hi) {
                ctx.setFillColor(palette::selection());
                ctx.fillRect({1, y, bounds().width() - 2, row.height});
            }
            attrs.color = !item->isEnabled() ? gfx::Color::calibratedRGB(0.6, 0.6, 0.6)
                          : hi               ? gfx::Color::white()
                                             : gfx::Color::black();
            if (item->state() == CellState::On) ctx.drawString("\u2713", {5, y + 2}, attrs);
            ctx.drawString(item->title(), {20, y + 2}, attrs);
        }
    }

private:
    std::shared_ptr<Menu> menu_;
    int highlighted_ = -1;
};

}  // namespace

bool Menu::popUpContextMenu(const std::shared_ptr<Menu>& menu, Event& event, View& view) {
    if (!menu) return false;
    gfx::Point at = view.convertPointFromView(event.locationInWindow(), nullptr);
    auto chosen = menu->popUpMenu(nullptr, at, view, nullptr);
    if (!chosen) return false;
    auto owner = chosen->menu();
    if (owner) owner->performActionForItemAtIndex(owner->indexOfItem(chosen.get()));
    return true;
}

gfx::Size Menu::popUpSize(double minimumWidth) const {
    gfx::TextAttributes attrs;
    attrs.font = font_;
    const std::vector<Row> rows = rowsOf(*this);
    double w = minimumWidth;
    for (const Row& row : rows)
        if (const auto& item = items_[std::size_t(row.index)]; !item->isSeparatorItem())
            w = std::max(w, gfx::textMeasurer().measure(item->title(), attrs).width + 40);
    return {std::ceil(w), (rows.empty() ? kListInset : rows.back().bottom()) + kListInset};
}

namespace {

// Places the pop-up window so that the positioned item's top-left corner is at the location,
// kept on the main screen.
void placePopUpWindow(Window& win, const MenuView& content, int positionedIndex, gfx::Point location, View& view) {
    auto& app = Application::shared();
    gfx::Size size = win.frame().size;
    gfx::Point base = view.convertPointToView(location, nullptr);
    gfx::Point screen = view.window()->convertBaseToScreen(base);
    double itemTop = positionedIndex >= 0 ? content.topOfItem(positionedIndex) : 0;
    gfx::Rect screenFrame = app.mainScreenFrame();
    double top = screen.y + itemTop;
    double y = std::clamp(top - size.height, screenFrame.minY(), std::max(screenFrame.minY(), screenFrame.maxY() - size.height));
    double x = std::clamp(screen.x, screenFrame.minX(), std::max(screenFrame.minX(), screenFrame.maxX() - size.width));
    win.setFrameOrigin({x, y});
}

// The items the keyboard stops at: enabled, shown, and with something to read. A separator, a
// disabled item and an item without title or image are stepped over.
bool choosableByKeyboard(const MenuItem& item) {
    return !item.isSeparatorItem() && item.isEnabled() && !item.isHidden() && (!item.title().empty() || item.image());
}

// The first item the keyboard stops at from `from` on in steps of `step`; -1 when there is none.
int choosableFrom(const Menu& menu, int from, int step) {
    for (int i = from; i >= 0 && i < menu.numberOfItems(); i += step)
        if (choosableByKeyboard(*menu.itemAtIndex(i))) return i;
    return -1;
}

// Up and Down move the highlight (from nothing highlighted: to the first or the last item);
// Return, Enter and Space choose the highlighted item (with none, they dismiss), Escape
// dismisses. Left and Right end the tracking in a menu of the menu strip, which opens the
// neighbouring one.
MouseTracking::Step menuKey(Menu& menu, MenuView& content, const Event& ev, MenuItemPtr& chosen,
                            MenuStripTracking* strip) {
    char32_t c = ev.firstCharacter();
    int h = content.highlighted();
    if (c == key::Escape) return MouseTracking::Step::Stop;
    if (c == key::Return || c == key::Enter || c == key::Space) {
        chosen = menu.itemAtIndex(h);
        return MouseTracking::Step::Stop;
    }
    if (strip && (c == key::LeftArrow || c == key::RightArrow)) {
        strip->sidestep = c == key::LeftArrow ? -1 : 1;
        return MouseTracking::Step::Stop;
    }
    const int step = c == key::DownArrow ? 1 : c == key::UpArrow ? -1 : 0;
    if (!step) return MouseTracking::Step::Continue;
    const int from = h >= 0 ? h + step : step > 0 ? 0 : menu.numberOfItems() - 1;
    if (int next = choosableFrom(menu, from, step); next >= 0) content.setHighlighted(next);
    return MouseTracking::Step::Continue;
}

// Runs the menu's tracking loop and answers the item chosen, if any. `fromKeyboard`: the keyboard
// opened the menu and set its highlight.
MenuItemPtr trackPopUp(Menu& menu, MenuView& content, Window& win, const Event* startEvent, bool fromKeyboard,
                       MenuStripTracking* strip) {
    auto& app = Application::shared();
    auto toScreen = [&](const Event& ev) {
        auto evWindow = app.windowWithNumber(ev.windowNumber());
        return evWindow ? evWindow->convertBaseToScreen(ev.locationInWindow()) : ev.locationInWindow();
    };
    auto toMenu = [&](const Event& ev) { return content.convertPointFromView(win.convertScreenToBase(toScreen(ev)), nullptr); };
    double startTime = startEvent ? startEvent->timestamp() : app.currentTime();
    gfx::Point startPoint = startEvent ? toMenu(*startEvent) : gfx::Point{-1, -1};
    // A menu of the strip that a drag over its title opened is tracked as if its own title had
    // been pressed.
    bool buttonDown = startEvent && (startEvent->type() == EventType::LeftMouseDown ||
                                     startEvent->type() == EventType::LeftMouseDragged);
    bool moved = false;
    // Whose highlight the menu shows: the keyboard's stays until the pointer moves over the menu
    // (a pointer resting outside the window still reports where it is, and Return would then
    // choose nothing); from then on the item under the pointer is highlighted, none once it
    // leaves the menu, until a key moves the highlight again.
    bool pointerHighlights = !fromKeyboard;
    MenuItemPtr chosen;
    MouseTracking tracking(content);
    tracking.keepAlive(menu.sharedAs<Menu>())
        .setEventMask(mask::LeftMouseDown | mask::MouseMoved | mask::RightMouseDown | mask::KeyDown)
        .setEndsOnRelease(false);
    tracking.run([&](Event& ev) {
        if (ev.type() == EventType::KeyDown) {
            const int before = content.highlighted();
            const auto step = menuKey(menu, content, ev, chosen, strip);
            if (content.highlighted() != before) pointerHighlights = false;
            return step;
        }
        // Over the strip, the pointer goes from one menu to the next as it goes along the titles.
        if (strip && strip->titleAt &&
            (ev.type() == EventType::MouseMoved || ev.type() == EventType::LeftMouseDragged ||
             ev.type() == EventType::LeftMouseDown)) {
            const int title = content.bounds().containsPoint(toMenu(ev), true) ? -1 : strip->titleAt(toScreen(ev));
            if (title >= 0 && title != strip->title) {
                strip->switchTo = title;
                return MouseTracking::Step::Stop;
            }
        }
        gfx::Point p = toMenu(ev);
        int over = content.itemAt(p);
        if (std::hypot(p.x - startPoint.x, p.y - startPoint.y) > 3) moved = true;
        bool inMenu = content.bounds().containsPoint(p, true);
        if (inMenu) pointerHighlights = true;
        if (ev.type() == EventType::LeftMouseDragged || ev.type() == EventType::MouseMoved) {
            if (pointerHighlights) content.setHighlighted(over);
            return MouseTracking::Step::Continue;
        }
        if (ev.type() == EventType::LeftMouseDown || ev.type() == EventType::RightMouseDown) {
            if (!inMenu) return MouseTracking::Step::Stop;  // a press outside dismisses
            buttonDown = true;
            content.setHighlighted(over);
            return MouseTracking::Step::Continue;
        }
        // Release: a quick click on the button leaves the menu open for a second click.
        if (!buttonDown) return MouseTracking::Step::Continue;
        buttonDown = false;
        if (!moved && ev.timestamp() - startTime < 0.3 && startEvent) {
            startEvent = nullptr;
            return MouseTracking::Step::Continue;
        }
        if (over >= 0) chosen = menu.itemAtIndex(over);
        else if (inMenu) return MouseTracking::Step::Continue;
        return MouseTracking::Step::Stop;
    });
    if (strip && strip->switchTo >= 0) strip->switchEvent = tracking.endEvent();
    return chosen;
}

}  // namespace

MenuItemPtr Menu::popUpMenu(const MenuItemPtr& positioned, gfx::Point location, View& view,
                            const Event* startEvent, double minimumWidth) {
    return popUp(positioned, location, view, startEvent, minimumWidth, false, nullptr);
}

MenuItemPtr Menu::popUpMenuFromKeyboard(const MenuItemPtr& positioned, gfx::Point location, View& view,
                                        double minimumWidth) {
    return popUp(positioned, location, view, nullptr, minimumWidth, true, nullptr);
}

MenuItemPtr Menu::popUpMenuFromStrip(gfx::Point location, View& view, const Event* startEvent, MenuStripTracking& strip) {
    strip.switchTo = -1;
    strip.switchEvent.reset();
    strip.sidestep = 0;
    return popUp(nullptr, location, view, startEvent, 0, startEvent == nullptr, &strip);
}

MenuItemPtr Menu::popUp(const MenuItemPtr& positioned, gfx::Point location, View& view, const Event* startEvent,
                        double minimumWidth, bool fromKeyboard, MenuStripTracking* strip) {
    Window* owner = view.window();
    if (!owner || items_.empty()) return nullptr;
    auto self = sharedAs<Menu>();
    auto ownerKeep = owner->sharedAs<Window>();

    gfx::Size size = popUpSize(minimumWidth);
    auto content = core::make<MenuView>(gfx::Rect{0, 0, size.width, size.height}, self);
    auto win = core::make<Window>(gfx::Rect{0, 0, size.width, size.height}, style::Borderless);
    if (!content || !win) return nullptr;
    win->setContentView(content);
    win->setLevel(level::PopUpMenu);
    win->setHasShadow(true);
    int posIndex = positioned ? indexOfItem(positioned.get()) : -1;
    placePopUpWindow(*win, *content, posIndex, location, view);
    owner->addChildWindow(win);
    win->orderFront();
    popUpWindow_ = win;
    if (posIndex >= 0) content->setHighlighted(posIndex);
    else if (fromKeyboard) content->setHighlighted(choosableFrom(*this, 0, 1));

    MenuItemPtr chosen = trackPopUp(*this, *content, *win, startEvent, fromKeyboard, strip);
    win->orderOut();
    owner->removeChildWindow(win.get());
    core::autorelease(std::shared_ptr<core::Object>(win));
    return chosen;
}

void MenuItem::encodeWithCoder(Coder& c) const {
    if (separator_) {
        c.encodeBool("separator", true);
        return;
    }
    c.encodeString("title", title_);
    c.encodeInteger("tag", tag_);
    if (!keyEquivalent_.empty()) c.encodeString("key", keyEquivalent_);
    if (keyMask_) c.encodeInteger("keyModifiers", long(keyMask_));
    c.encodeBool("enabled", enabled_);
    if (hidden_) c.encodeBool("hidden", true);
    c.encodeInteger("state", long(state_));
}

void Menu::encodeWithCoder(Coder& c) const {
    c.encodeString("title", title_);
    for (const auto& item : items_)
        if (item) c.encodeChild("item", *item);
}

}  // namespace ui
