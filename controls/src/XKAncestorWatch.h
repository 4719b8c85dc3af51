#pragma once
// Tracking rectangles are kept in window coordinates, so a control that owns some must install
// them again whenever it moves in its window: when any ancestor's frame changes, and when an
// enclosing edit-palette scroll view scrolls. This watches both for one control.

#include <functional>

#include "ui/View.h"

namespace xkcontrols {

// Drops what an earlier call observed for owner, then observes the frame changes of every
// ancestor of owner (made to post them) and the wheel notification of its enclosing scroll view,
// calling moved for each.
void observeAncestors(ui::View& owner, std::function<void()> moved);
// Observes neither any more.
void stopObservingAncestors(const ui::View& owner);

}  // namespace xkcontrols
