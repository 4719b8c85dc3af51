#include "MenuStripView.h"

#include <cmath>
#include <vector>

#include "Palette.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/Menu.h"

namespace ui {

gfx::Rect MenuStripView::titleRect(int i) const {
    auto menu = Application::shared().mainMenu();
    if (!menu) return {};
    gfx::TextAttributes a;
    a.font = menu->font();
    double x = 6;
    for (int k = 0; k < menu->numberOfItems(); ++k) {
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
        ctx.drawString(menu->itemAtIndex(i)->title(), {r.x() + 8, std::floor((r.height() - 1 - textHeight) / 2)}, a);
    }
}

void MenuStripView::mouseDown(Event& e) {
    auto menu = Application::shared().mainMenu();
    if (!menu) return;
    auto self = sharedAs<View>();
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    for (int i = 0; i < menu->numberOfItems(); ++i) {
        if (!titleRect(i).containsPoint(p, true) || !menu->itemAtIndex(i)->submenu()) continue;
        openMenu(i, &e);
        return;
    }
}

int MenuStripView::openMenu(int i, Event* startEvent) {
    auto menu = Application::shared().mainMenu();
    auto item = menu ? menu->itemAtIndex(i) : nullptr;
    auto sub = item ? item->submenu() : nullptr;
    if (!sub) return 0;
    const gfx::Rect r = titleRect(i);
    open_ = i;
    display();
    int sidestep = 0;
    auto chosen = startEvent ? sub->popUpMenu(nullptr, {r.x(), r.maxY()}, *this, startEvent)
                             : sub->popUpMenuFromKeyboard(nullptr, {r.x(), r.maxY()}, *this, 0, &sidestep);
    open_ = -1;
    setNeedsDisplay(true);
    if (chosen) {
        if (auto owner = chosen->menu()) owner->performActionForItemAtIndex(owner->indexOfItem(chosen.get()));
        return 0;
    }
    return sidestep;
}

bool MenuStripView::openFirstMenuFromKeyboard() {
    auto menu = Application::shared().mainMenu();
    if (!menu) return false;
    auto self = sharedAs<View>();
    // The titles that open a menu, in their order along the strip.
    std::vector<int> titles;
    for (int i = 0; i < menu->numberOfItems(); ++i)
        if (auto sub = menu->itemAtIndex(i)->submenu(); sub && sub->numberOfItems() > 0) titles.push_back(i);
    if (titles.empty()) return false;
    // Left and Right walk round the strip; each turn closes one menu and opens its neighbour.
    const std::size_t n = titles.size();
    std::size_t at = 0;
    for (;;) {
        const int step = openMenu(titles[at], nullptr);
        if (step == 0 || !window()) return true;
        at = step < 0 ? (at + n - 1) % n : (at + 1) % n;
    }
}

}  // namespace ui
