// Window: the first responder, the key-view loop in reading order, and Tab moving the keyboard's
// focus from one valid key view to the next.
#include "ui/Window.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "ui/Event.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace ui {

// --- responders ----------------------------------------------------------------------------------

std::shared_ptr<Responder> Window::firstResponder() const {
    auto r = firstResponder_.lock();
    return r ? r : std::const_pointer_cast<Window>(sharedAs<const Window>());
}

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& r) {
    auto current = firstResponder_.lock();
    if (current == r) return true;
    if (current && !current->resignFirstResponder()) return false;
    firstResponder_.reset();
    focusRingMayHaveMoved();
    if (!r || r.get() == this) return true;
    if (!r->acceptsFirstResponder()) return false;
    // What does not show takes no keys.
    if (auto* v = dynamic_cast<View*>(r.get()); v && v->isHiddenOrHasHiddenAncestor()) return false;
    // A text field hands the focus on to the field editor from inside becomeFirstResponder; the
    // responder set there wins.
    firstResponder_ = r;
    bool ok = r->becomeFirstResponder();
    if (!ok && firstResponder_.lock() == r) firstResponder_.reset();
    focusRingMayHaveMoved();
    return ok;
}

static void collectKeyViews(View& v, std::vector<std::shared_ptr<View>>& out) {
    for (auto& s : v.subviews()) {
        if (s->isHidden()) continue;
        if (auto tv = std::dynamic_pointer_cast<TextView>(s); tv && tv->isFieldEditor()) continue;
        if (s->canBecomeKeyView()) out.push_back(s);
        collectKeyViews(*s, out);
    }
}

// Rows from the top, each row from the left; a view joins the row above while its middle is
// higher than that row's lowest bottom.
static void sortInReadingOrder(std::vector<std::shared_ptr<View>>& views) {
    auto rectOf = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
    auto byLeft = [&](const auto& a, const auto& b) { return rectOf(a).minX() < rectOf(b).minX(); };
    std::stable_sort(views.begin(), views.end(),
                     [&](const auto& a, const auto& b) { return rectOf(a).maxY() > rectOf(b).maxY(); });
    auto rowStart = views.begin();
    double rowBottom = 0;
    for (auto it = views.begin(); it != views.end(); ++it) {
        const gfx::Rect r = rectOf(*it);
        if (it != rowStart && r.midY() <= rowBottom) {
            std::stable_sort(rowStart, it, byLeft);
            rowStart = it;
        }
        rowBottom = it == rowStart ? r.minY() : std::min(rowBottom, r.minY());
    }
    std::stable_sort(rowStart, views.end(), byLeft);
}

std::vector<std::shared_ptr<View>> Window::keyViewsInReadingOrder() const {
    std::vector<std::shared_ptr<View>> views;
    if (!contentView_) return views;
    collectKeyViews(*contentView_, views);
    sortInReadingOrder(views);
    return views;
}

std::shared_ptr<View> Window::keyView() const {
    auto v = std::dynamic_pointer_cast<View>(firstResponder_.lock());
    // The field editor stands in for the text field it edits.
    if (auto tv = std::dynamic_pointer_cast<TextView>(v); tv && tv->isFieldEditor())
        if (auto owner = tv->editedView()) return owner;
    return v;
}

// One step of Tab (forward) or Shift-Tab from the view that has the keyboard.
static std::shared_ptr<View> keyViewAfter(const Window& w, const std::shared_ptr<View>& cur, bool forward) {
    if (cur) {
        const bool linked = forward ? cur->nextKeyView() != nullptr : cur->previousKeyView() != nullptr;
        if (linked) return forward ? cur->nextValidKeyView() : cur->previousValidKeyView();
    }
    auto views = w.keyViewsInReadingOrder();
    if (views.empty()) return nullptr;
    // A focused view that Tab does not stop at (a label that took a click) still has its place
    // in the order, so Tab goes on from there.
    const bool placed = cur && std::find(views.begin(), views.end(), cur) != views.end();
    if (cur && !placed && cur->window() == &w && w.contentView() && cur->isDescendantOf(w.contentView().get())) {
        views.push_back(cur);
        sortInReadingOrder(views);
    } else if (!placed) {
        return forward ? views.front() : views.back();
    }
    auto it = std::find(views.begin(), views.end(), cur);
    auto next = forward ? (std::next(it) == views.end() ? views.begin() : std::next(it))
                        : (it == views.begin() ? std::prev(views.end()) : std::prev(it));
    return *next == cur ? nullptr : *next;
}

void Window::selectNextKeyView() {
    if (auto next = keyViewAfter(*this, keyView(), true)) makeFirstResponder(next);
}

void Window::selectPreviousKeyView() {
    if (auto prev = keyViewAfter(*this, keyView(), false)) makeFirstResponder(prev);
}

void Window::keyDown(Event& e) {
    const char32_t c = e.firstCharacter();
    if (c == key::Tab || c == key::BackTab) {
        if (c == key::BackTab || (e.modifierFlags() & modifier::Shift)) selectPreviousKeyView();
        else selectNextKeyView();
        return;
    }
    Responder::keyDown(e);
}

}  // namespace ui
