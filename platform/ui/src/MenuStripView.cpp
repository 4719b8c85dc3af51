#include "MenuStripView.h"

#include <cmath>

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
            ctx.setFillColor(gfx::Color::calibratedRGB(0.22, 0.46, 0.84));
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
        gfx::Rect r = titleRect(i);
        auto item = menu->itemAtIndex(i);
        if (!r.containsPoint(p, true) || !item->submenu()) continue;
        open_ = i;
        display();
        auto chosen = item->submenu()->popUpMenu(nullptr, {r.x(), r.maxY()}, *this, &e);
        open_ = -1;
        setNeedsDisplay(true);
        if (chosen) {
            auto sub = chosen->menu();
            if (sub) sub->performActionForItemAtIndex(sub->indexOfItem(chosen.get()));
        }
        return;
    }
}

}  // namespace ui
