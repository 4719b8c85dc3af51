// Window: event dispatch, key equivalents, tracking and cursor rectangles, tool tips.
#include "ui/Window.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "MenuStripView.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/TextView.h"

namespace ui {

View* Window::hitTestContent(gfx::Point base) {
    // Everything from the strip's lower edge up belongs to the strip: a point there that the strip
    // does not claim never falls through to the content.
    if (strip_ && base.y >= strip_->frame().minY()) return strip_->hitTest(base);
    if (!contentView_) return nullptr;
    return contentView_->hitTest(base);
}

void Window::sendMouseToView(View* v, Event& e) {
    if (!v) return;
    // The handler may take the view out of the window, so a reference is held until it returns.
    auto keep = v->sharedAs<View>();
    switch (e.type()) {
    case EventType::LeftMouseDown: keep->mouseDown(e); break;
    case EventType::LeftMouseUp: keep->mouseUp(e); break;
    case EventType::LeftMouseDragged: keep->mouseDragged(e); break;
    case EventType::RightMouseDown: keep->rightMouseDown(e); break;
    case EventType::RightMouseUp: keep->rightMouseUp(e); break;
    case EventType::RightMouseDragged: keep->rightMouseDragged(e); break;
    case EventType::ScrollWheel: keep->scrollWheel(e); break;
    case EventType::MouseMoved: keep->mouseMoved(e); break;
    default: break;
    }
}

void Window::sendEvent(Event& e) {
    auto self = sharedAs<Window>();
    switch (e.type()) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown: {
        lastMouse_ = e.locationInWindow();
        cancelToolTip();
        // Done before the click is delivered, so that an owner hears the pointer enter its
        // rectangle before a view hears the press.
        updateTracking(e);
        if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyWindow();
        View* v = hitTestContent(e.locationInWindow());
        if (!v) {
            if (e.type() == EventType::LeftMouseDown) mouseDown(e); else rightMouseDown(e);
            return;
        }
        auto keep = v->sharedAs<View>();
        if (e.type() == EventType::LeftMouseDown) {
            // Focus moves before the view sees the press. A responder that refuses to give it up
            // does not stop the click.
            if (keep->acceptsFirstResponderOnClick() && firstResponder_.lock() != keep) makeFirstResponder(keep);
            // Held weakly: drags and the release go to this view even when the pointer has left
            // it, unless it is gone by then.
            mouseDownView_ = keep;
        }
        sendMouseToView(v, e);
        return;
    }
    case EventType::LeftMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::RightMouseDragged: {
        lastMouse_ = e.locationInWindow();
        updateTracking(e);
        auto target = mouseDownView_.lock();
        // The target is already locked, so the release still reaches it, and the next press starts
        // with none.
        if (e.type() == EventType::LeftMouseUp) mouseDownView_.reset();
        if (!target) {
            View* v = hitTestContent(e.locationInWindow());
            if (v) target = v->sharedAs<View>();
        }
        if (target) sendMouseToView(target.get(), e);
        else if (e.type() == EventType::LeftMouseDragged) mouseDragged(e);
        else if (e.type() == EventType::LeftMouseUp) mouseUp(e);
        return;
    }
    case EventType::MouseMoved: {
        lastMouse_ = e.locationInWindow();
        updateTracking(e);
        updateCursor(e.locationInWindow());
        updateToolTip(e);
        return;
    }
    case EventType::MouseExited:
        lastMouse_ = e.locationInWindow();
        updateTracking(e);
        cancelToolTip();
        return;
    case EventType::ScrollWheel: {
        View* v = hitTestContent(e.locationInWindow());
        if (v) sendMouseToView(v, e);
        return;
    }
    case EventType::KeyDown: {
        cancelToolTip();
        // Key equivalents come first, so a shortcut wins over typing. What is left goes to the
        // first responder, or to the window itself when there is none.
        if (handleKeyEquivalent(e)) return;
        firstResponder()->keyDown(e);
        return;
    }
    case EventType::KeyUp:
        firstResponder()->keyUp(e);
        return;
    case EventType::FlagsChanged:
        firstResponder()->flagsChanged(e);
        return;
    case EventType::TextComposition:
        // Only text takes part in a composition; whatever else has the keyboard ignores it.
        if (auto text = std::dynamic_pointer_cast<TextView>(firstResponder()))
            text->setMarkedText(e.characters(), std::size_t(e.data1()));
        return;
    default:
        return;
    }
}

void Window::mouseDown(Event& e) {
    if (!movableByBackground_) return Responder::mouseDown(e);
    gfx::Point s = convertBaseToScreen(e.locationInWindow());
    // Where in the window the pointer took hold: a frame at (100, 100) pressed at screen (130,
    // 150) gives (30, 50). Dragged to (200, 200), the origin becomes (170, 150).
    dragOffset_ = {s.x - frame_.x(), s.y - frame_.y()};
}

void Window::mouseDragged(Event& e) {
    if (!movableByBackground_) return Responder::mouseDragged(e);
    // The event's location is relative to where the window was when it was made.
    auto w = e.window();
    gfx::Point s = w ? w->convertBaseToScreen(e.locationInWindow()) : convertBaseToScreen(e.locationInWindow());
    setFrameOrigin({s.x - dragOffset_.x, s.y - dragOffset_.y});
}

bool Window::handleKeyEquivalent(Event& e) {
    char32_t c = e.firstCharacter();
    // The content goes first; the strip, the default button, Escape and the menus are tried only
    // for a key that no view claimed.
    if (contentView_ && contentView_->performKeyEquivalent(e)) return true;
    const unsigned held = e.modifierFlags() & (modifier::Shift | modifier::Control | modifier::Alternate | modifier::Command);
    if (c == key::F10 && !held && strip_) {
        auto strip = std::static_pointer_cast<MenuStripView>(strip_);
        return strip->openFirstMenuFromKeyboard();
    }
    if (c == key::Return || c == key::Enter) {
        auto cell = defaultButtonCell();
        const View* button = cell ? cell->controlView() : nullptr;
        // A cell without a control view is accepted as it is; one with a view has to be showing in
        // this window.
        if (cell && cell->isEnabled() && (!button || (button->window() == this && !button->isHiddenOrHasHiddenAncestor()))) {
            // Text still in the field editor is committed before the click, so that the button's
            // action finds the new value.
            if (auto tv = std::dynamic_pointer_cast<TextView>(firstResponder_.lock());
                tv && tv->isFieldEditor())
                tv->commitEditing();
            cell->performClick(nullptr);
            return true;
        }
    }
    // A shown Cancel took Escape above as its key equivalent; a dialog without one may still
    // have a way out.
    if (c == key::Escape && !held && cancelOperation()) return true;
    if (e.modifierFlags() & (modifier::Command | modifier::Control)) {
        if (auto menu = Application::shared().mainMenu())
            return Application::shared().performMenuKeyEquivalent(e);
    }
    return false;
}

// Tracking rectangles: entered and exited go straight to the owner, in the order the rectangles
// were installed, with the rectangle's tag and user data.
void Window::updateTracking(Event& e) {
    gfx::Point p = e.locationInWindow();
    bool outside = e.type() == EventType::MouseExited;
    // The owners' methods may add or remove rectangles, which would break a loop over tracking_
    // itself. Each tag is looked up afresh; one removed meanwhile is skipped, and one added waits
    // for the next event.
    std::vector<int> tags;
    for (auto& t : tracking_) tags.push_back(t.tag);
    for (int tag : tags) {
        auto it = std::find_if(tracking_.begin(), tracking_.end(), [&](auto& t) { return t.tag == tag; });
        if (it == tracking_.end()) continue;
        bool inside = !outside && it->rect.containsPoint(p);
        if (inside == it->inside) continue;
        // Stored before the owner is called, because the iterator may no longer be valid
        // afterwards.
        it->inside = inside;
        auto owner = it->owner.lock();
        if (!owner) continue;
        auto ev = Event::enterExit(inside ? EventType::MouseEntered : EventType::MouseExited, p,
                                   number_, e.timestamp(), tag, it->userData);
        if (inside) owner->mouseEntered(*ev); else owner->mouseExited(*ev);
    }
}

int Window::addTrackingRect(const gfx::Rect& r, const std::shared_ptr<MouseTrackingTarget>& owner,
                            core::Value userData, bool assumeInside) {
    int tag = nextTrackingTag_++;
    // With assumeInside set, a pointer already in the rectangle causes no entered event; the first
    // one reported is an exit, once the pointer is found outside.
    tracking_.push_back({tag, r, owner, std::move(userData), assumeInside});
    return tag;
}

void Window::removeTrackingRect(int tag) {
    std::erase_if(tracking_, [&](const auto& t) { return t.tag == tag; });
}

void Window::addCursorRect(View* v, const gfx::Rect& baseRect, CursorKind kind) {
    cursorRects_.push_back({v, baseRect, kind});
}

void Window::discardCursorRects(View* v) {
    std::erase_if(cursorRects_, [&](const auto& c) { return c.view == v; });
}

static void resetCursorRectsTree(View& v) {
    if (v.isHidden()) return;
    // A view registers before its subviews, and updateCursor searches from the back, so the
    // innermost view's rectangle wins.
    v.resetCursorRects();
    auto subs = v.subviews();
    for (auto& s : subs) resetCursorRectsTree(*s);
}

void Window::updateCursor(gfx::Point base) {
    // The list is rebuilt only on the first movement after it was invalidated, and from nothing,
    // so rectangles of views now hidden drop out.
    if (!cursorRectsValid_ && contentView_) {
        cursorRects_.clear();
        resetCursorRectsTree(*contentView_);
        cursorRectsValid_ = true;
    }
    CursorKind kind = CursorKind::Arrow;
    for (auto it = cursorRects_.rbegin(); it != cursorRects_.rend(); ++it)
        if (it->rect.containsPoint(base)) {
            kind = it->kind;
            break;
        }
    if (kind != cursor_) {
        cursor_ = kind;
        if (backendWindow_) backendWindow_->setCursor(kind);
    }
}

void Window::updateToolTip(Event& e) {
    View* v = hitTestContent(e.locationInWindow());
    // A view without a tip of its own shows that of its nearest ancestor that has one.
    while (v && v->toolTip().empty()) {
        auto sup = v->superview();
        v = sup.get();
    }
    if (v && toolTipView_.lock().get() == v) return;  // still resting on the same view
    cancelToolTip();
    if (!v) return;
    toolTipView_ = v->sharedAs<View>();
    // The timer holds the window weakly, so a pending tip does not keep it alive.
    std::weak_ptr<Window> weak = sharedAs<Window>();
    auto delay = std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(toolTipDelay()));
    toolTipTimer_ = core::Timer::withCallback(delay, false, [weak](core::Timer&) {
        auto w = weak.lock();
        if (!w) return;
        if (auto tv = w->toolTipView_.lock()) {
            w->visibleToolTip_ = tv->toolTip();
            // The tip's size is known only once its text is measured during painting, so the whole
            // window is marked.
            w->setViewsNeedDisplay({0, 0, w->frame_.width(), w->frame_.height()});
        }
    });
    // Added for the modal mode too, so that tips appear while a modal panel runs.
    core::RunLoop::current().addTimer(toolTipTimer_, core::RunLoopMode::Default | core::RunLoopMode::ModalPanel);
}

void Window::cancelToolTip() {
    if (toolTipTimer_) toolTipTimer_->invalidate();
    toolTipTimer_.reset();
    toolTipView_.reset();
    if (!visibleToolTip_.empty()) {
        visibleToolTip_.clear();
        setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
    }
}

void Window::viewWillDisappear(View* v) {
    // Hiding a view hides what it holds: the keyboard leaves a focused view inside it too.
    if (auto r = keyView(); r && (r.get() == v || r->isDescendantOf(v))) firstResponder_.reset();
    // keyView names the edited field in place of its field editor, so the editor itself going away
    // is caught here. Resetting directly skips resignFirstResponder, which could refuse.
    if (auto r = firstResponder_.lock(); r && r.get() == v) firstResponder_.reset();
    focusRingMayHaveMoved();
    if (auto tv = toolTipView_.lock(); tv && tv.get() == v) cancelToolTip();
    discardCursorRects(v);
    cursorRectsValid_ = false;
}

namespace {

// The Cancel a dialog shows: an enabled control on display whose key equivalent is Escape.
std::shared_ptr<Control> shownCancel(View& v) {
    // Depth first in subview order, so the first match wins. A hidden view is passed over with all
    // it holds, but a disabled one is still searched for a Cancel inside it.
    for (const auto& sub : v.subviews()) {
        if (sub->isHidden()) continue;
        if (auto c = std::dynamic_pointer_cast<Control>(sub)) {
            auto cell = c->cell();
            if (cell && cell->keyEquivalent() == "\x1b" && c->isEnabled()) return c;
        }
        if (auto found = shownCancel(*sub)) return found;
    }
    return nullptr;
}

}  // namespace

bool Window::cancelOperation() {
    static const core::Selector kCancelOperation = core::sel("cancelOperation:");
    auto self = sharedAs<Window>();
    auto d = delegate();
    // True means only that the delegate has the method and it was called; what it did with the
    // request is not known here.
    if (!core::respondsToSelector(d.get(), kCancelOperation)) return false;
    d->perform(kCancelOperation, core::Value(std::static_pointer_cast<core::Object>(self)));
    return true;
}

bool Window::performCancel() {
    // The click may close the window, so it is kept alive until this returns.
    auto self = sharedAs<Window>();
    if (contentView_)
        if (auto cancel = shownCancel(*contentView_)) {
            cancel->performClick(nullptr);
            return true;
        }
    return cancelOperation();
}

}  // namespace ui
