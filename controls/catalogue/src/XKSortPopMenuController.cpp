/*
 * Puts skin pictures and translated titles on the items of a sort menu. The controller is made for
 * a menu, follows skin changes after setupSortPop(), and refreshes the items on each notification.
 */
#include "controls/catalogue/XKSortPopMenuController.h"

#include "core/Format.h"
#include "localize/XKLocalize.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKSortPopMenuController> registerController("XKSortPopMenuController");
}  // namespace

std::shared_ptr<XKSortPopMenuController> XKSortPopMenuController::sortPopMenuController(
    const std::shared_ptr<ui::Menu>& menu) {
    auto controller = core::make<XKSortPopMenuController>();
    if (controller) controller->setPopMenu(menu);
    return controller;
}

void XKSortPopMenuController::setupSortPop() {
    initVariables();
    follow();
}

void XKSortPopMenuController::handleSkinChanged(const core::Notification& n) {
    // The controller does not keep the menu alive; once the menu is gone, skin changes are
    // ignored.
    auto menu = sortPopMenu_.lock();
    if (!menu) return;
    auto localizer = XKLocalize::getLocalizeObject();
    auto translated = [&](std::string_view key) {
        // Without a localizer the key itself serves as the title.
        return localizer ? localizer->getLocalizedString(std::string(key)) : std::string(key);
    };
    for (const Order& o : kOrders) {
        auto image = skinImage(n, std::string(o.imageKey));
        // An item without a picture in this skin keeps its old title as well as its old image.
        if (!image) continue;
        auto item = menu->itemWithTag(o.tag);
        if (!item) continue;
        item->setImage(image);
        // Translations "Date" and "Ascending" give "Date(Ascending)"; an empty orderKey gives
        // "Date" alone.
        item->setTitle(o.orderKey.empty()
                           ? translated(o.sortKey)
                           : core::format("%@(%@)", {core::Value(translated(o.sortKey)), core::Value(translated(o.orderKey))}));
    }
}
