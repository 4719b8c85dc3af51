/*
 * Ties one control's callback to its ancestors' frame changes and its scroll view's wheel
 * notification, clearing the earlier registrations first so that repeated calls do not stack
 * handlers.
 */
#include "XKAncestorWatch.h"

#include "controls/XKControlNotifications.h"
#include "core/NotificationCenter.h"
#include "ui/ScrollView.h"

namespace xkcontrols {

void stopObservingAncestors(const ui::View& owner) {
    auto& centre = core::NotificationCenter::defaultCenter();
    centre.removeObserver(&owner, ui::kViewFrameDidChangeNotification);
    centre.removeObserver(&owner, xkEditPaletteScrollViewWheelNotification);
}

// The superview chain is walked only now, so a later change of ancestors needs another call.
void observeAncestors(ui::View& owner, std::function<void()> moved) {
    stopObservingAncestors(owner);
    auto& centre = core::NotificationCenter::defaultCenter();
    // Outlives this call: what moved captures must last until stopObservingAncestors.
    auto handler = [moved = std::move(moved)](const core::Notification&) { moved(); };
    for (auto v = owner.superview(); v; v = v->superview()) {
        v->setPostsFrameChangedNotifications(true);
        centre.addObserver(&owner, ui::kViewFrameDidChangeNotification, v, handler);
    }
    if (auto scrollView = owner.enclosingScrollView())
        centre.addObserver(&owner, xkEditPaletteScrollViewWheelNotification, scrollView, handler);
}

}  // namespace xkcontrols
