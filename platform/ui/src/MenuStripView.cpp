/*
 * Lays out, paints and hit-tests the row of main-menu titles, and runs the loop that opens one
 * submenu after another. Drawing, hit-testing and the placing of a submenu all take their geometry
 * from titleRect, which measures the titles afresh on each call, so they agree with one another. A
 * press or the keyboard leads to openMenu, which waits for the submenu's result and, when nothing
 * was chosen, reads from the tracking record whether to go on to another title. Meanwhile open_
 * tells drawRect which title to paint as selected; it is -1 when none is.
 */
#include "MenuStripView.h"

#include <cmath>

#include "Palette.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Menu.h"
#include "ui/Window.h"

namespace ui {

gfx::Rect MenuStripView::titleRect(int i) const {
    auto menu = Application::shared().mainMenu();
    if (!menu) return {};
    gfx::TextAttributes a;
    a.font = menu->font();
    double x = 6;
    for (int k = 0; k < menu->numberOfItems(); ++k) {
        // The 16 is 8 of padding on each side of the text, which drawRect counts on when it draws
        // at x + 8. A title measured at 30.2 gets 31 + 16 = 47, so the first one spans 6 to 53 and
        // the next starts at 53.
        double w = std::ceil(gfx::textMeasurer().measure(menu->itemAtIndex(k)->title(), a).width) + 16;
        if (k == i) return {x, 0, w, bounds().height()};
        x += w;
    }
    return {};
}

void MenuStripView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    ctx.setFillColor(gfx::Color::calibratedRGB(0.96, 0.96, 0.96));
    ctx.fillRect(bounds());
    ctx.setFillColor(gfx::Color::calibratedRGB(0.75, 0.75, 0.75));
    ctx.fillRect({0, bounds().height() - 1, bounds().width(), 1});
    auto menu = Application::shared().mainMenu();
    if (!menu) return;
    gfx::TextAttributes a;
    a.font = menu->font();
    const double textHeight = gfx::textMeasurer().measure("X", a).height;
    for (int i = 0; i < menu->numberOfItems(); ++i) {
        gfx::Rect r = titleRect(i);
        if (i == open_) {
            ctx.setFillColor(palette::selection());
            ctx.fillRect(r);
            a.color = gfx::Color::white();
        } else {
            a.color = gfx::Color::black();
        }
        // The 1 taken off is the line along the bottom edge, so the text is centred in what lies
        // above it: with a height of 22 and text 15 high, y is floor(6 / 2) = 3.
        ctx.drawString(menu->itemAtIndex(i)->title(), {r.x() + 8, std::floor((r.height() - 1 - textHeight) / 2)}, a);
    }
}

namespace {
bool opensAMenu(const MenuItemPtr& item) {
    auto sub = item ? item->submenu() : nullptr;
    return sub && sub->numberOfItems() > 0;
}
}  // namespace

int MenuStripView::titleAt(gfx::Point p) const {
    auto menu = Application::shared().mainMenu();
    if (!menu) return -1;
    for (int i = 0; i < menu->numberOfItems(); ++i)
        if (titleRect(i).containsPoint(p, true)) return opensAMenu(menu->itemAtIndex(i)) ? i : -1;
    return -1;
}

int MenuStripView::neighbour(int i, int step) const {
    auto menu = Application::shared().mainMenu();
    const int n = menu ? menu->numberOfItems() : 0;
    for (int k = 1; k <= n; ++k) {
        // Adding n before the second remainder keeps the index from going negative: from 0 with
        // step -1 and n = 4, -1 becomes 3. The last round, k = n, comes back to i itself.
        const int j = ((i + step * k) % n + n) % n;
        if (opensAMenu(menu->itemAtIndex(j))) return j;
    }
    return i;
}

void MenuStripView::mouseDown(Event& e) {
    // Keeps the view alive through openMenu, where the chosen item's action could drop the last
    // other reference.
    auto self = sharedAs<View>();
    const int i = titleAt(convertPointFromView(e.locationInWindow(), nullptr));
    if (i >= 0) openMenu(i, &e);
}

void MenuStripView::openMenu(int i, const Event* startEvent) {
    auto self = sharedAs<View>();
    // Owns the event that startEvent points to after a switch, so it has to outlive the round that
    // received it.
    std::shared_ptr<Event> switchEvent;
    MenuStripTracking strip;
    strip.titleAt = [this](gfx::Point screen) {
        Window* w = window();
        return w ? titleAt(convertPointFromView(w->convertScreenToBase(screen), nullptr)) : -1;
    };
    for (;;) {
        auto menu = Application::shared().mainMenu();
        auto item = menu ? menu->itemAtIndex(i) : nullptr;
        auto sub = item ? item->submenu() : nullptr;
        // Looked up again on each round, because the menu or the window may have changed while the
        // last submenu was open.
        if (!sub || !window()) return;
        const gfx::Rect r = titleRect(i);
        open_ = i;
        display();
        strip.title = i;
        auto chosen = sub->popUpMenuFromStrip({r.x(), r.maxY()}, *this, startEvent, strip);
        open_ = -1;
        setNeedsDisplay(true);
        if (chosen) {
            // The index is asked of the item's own menu, since the chosen item may sit in a
            // submenu deeper than sub.
            if (auto owner = chosen->menu()) owner->performActionForItemAtIndex(owner->indexOfItem(chosen.get()));
            return;
        }
        if (strip.switchTo >= 0) {
            i = strip.switchTo;
            switchEvent = strip.switchEvent;
            startEvent = switchEvent.get();
        } else if (strip.sidestep != 0) {
            // When no other title has a menu with items, neighbour gives back i and the same menu
            // opens again.
            i = neighbour(i, strip.sidestep);
            startEvent = nullptr;
        } else {
            return;
        }
    }
}

bool MenuStripView::openFirstMenuFromKeyboard() {
    auto menu = Application::shared().mainMenu();
    if (!menu) return false;
    for (int i = 0; i < menu->numberOfItems(); ++i)
        if (opensAMenu(menu->itemAtIndex(i))) {
            openMenu(i, nullptr);
            return true;
        }
    return false;
}

}  // namespace ui
