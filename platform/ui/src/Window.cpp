#include "ui/Window.h"

#include <cairo.h>

#include <cstring>
#include <functional>
#include <sstream>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "gfx/CairoContext.h"
#include "gfx/Text.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace ui {

const char* const kWindowWillCloseNotification = "WindowWillCloseNotification";
const char* const kWindowDidBecomeKeyNotification = "WindowDidBecomeKeyNotification";
const char* const kWindowDidResignKeyNotification = "WindowDidResignKeyNotification";

int windowLevelForKey(WindowLevelKey key) {
    switch (key) {
    case WindowLevelKey::Floating:
    case WindowLevelKey::TornOffMenu:
        return level::Floating;
    case WindowLevelKey::ModalPanel:
        return level::ModalPanel;
    case WindowLevelKey::MainMenu:
        return level::MainMenu;
    case WindowLevelKey::Status:
        return 25;
    case WindowLevelKey::PopUpMenu:
        return level::PopUpMenu;
    case WindowLevelKey::Minimum:
    case WindowLevelKey::Base:
        return -2147483647;
    case WindowLevelKey::Desktop:
        return -2147483623;
    case WindowLevelKey::Backstop:
        return -20;
    default:
        return level::Normal;
    }
}

struct Window::Backing {
    cairo_surface_t* surface = nullptr;
    ~Backing() {
        if (surface) cairo_surface_destroy(surface);
    }
};

Window::Window(gfx::Rect contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : initialContentRect_(contentRect), styleMask_(styleMask), backing_(backing), defer_(defer) {}

Window::~Window() {
    if (toolTipTimer_) toolTipTimer_->invalidate();
    if (contentView_) contentView_->setWindowRecursively(nullptr);
    if (fieldEditor_) fieldEditor_->setWindowRecursively(nullptr);
    for (auto& c : children_) c->parent_ = nullptr;
    Application::shared().removeWindow(this);
}

bool Window::init() {
    if (!Responder::init()) return false;
    return initWithContentRect(initialContentRect_, styleMask_, backing_, defer_);
}

bool Window::initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask,
                                 BackingStore backing, bool defer) {
    styleMask_ = styleMask;
    backing_ = backing;
    defer_ = defer;
    frame_ = contentRect;
    background_ = gfx::Color::calibratedRGB(0.93, 0.93, 0.93);
    auto& app = Application::shared();
    number_ = app.allocateWindowNumber();
    app.addWindow(sharedAs<Window>());
    setNextResponder(app.sharedAs<Responder>());
    setContentView(core::make<View>(gfx::Rect{0, 0, contentRect.width(), contentRect.height()}));
    return true;
}

bool Window::initWithCoder(Coder& c) {
    gfx::Rect r = c.rect("contentRect", initialContentRect_);
    unsigned style = unsigned(c.integer("styleMask", long(styleMask_)));
    if (!initWithContentRect(r, style, BackingStore(std::clamp<long>(c.integer("backing", 2), 0, 2)),
                             c.boolean("defer", false)))
        return false;
    if (c.has("title")) setTitle(c.string("title"));
    if (c.has("level")) setLevel(int(c.integer("level")));
    if (c.has("alpha")) setAlphaValue(c.real("alpha", 1.0));
    if (c.has("opaque")) setOpaque(c.boolean("opaque"));
    if (c.has("hasShadow")) setHasShadow(c.boolean("hasShadow"));
    if (c.has("movableByWindowBackground")) setMovableByWindowBackground(c.boolean("movableByWindowBackground"));
    if (c.has("backgroundColor")) {
        std::istringstream in(c.string("backgroundColor"));
        double cr = 0, cg = 0, cb = 0, ca = 1;
        if (in >> cr >> cg >> cb) {
            in >> ca;
            setBackgroundColor(gfx::Color::calibratedRGB(cr, cg, cb, ca));
        }
    }
    return true;
}

void Window::setContentView(const std::shared_ptr<View>& view) {
    if (view == contentView_) return;
    if (contentView_) {
        contentView_->setWindowRecursively(nullptr);
        contentView_->setNextResponder(nullptr);
        core::autorelease(std::shared_ptr<core::Object>(contentView_));
    }
    contentView_ = view;
    if (!view) return;
    if (auto sup = view->superview()) view->removeFromSuperview();
    view->frame_ = {0, 0, frame_.width(), frame_.height()};
    view->setNextResponder(sharedAs<Responder>());
    view->setWindowRecursively(this);
    setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
}

void Window::setFrame(const gfx::Rect& f, bool display) {
    gfx::Size old = frame_.size;
    gfx::Point oldOrigin = frame_.origin;
    if (f == frame_) return;
    frame_ = f;
    if (old != f.size) {
        backingStore_.reset();
        if (contentView_) {
            gfx::Size oldContent = contentView_->frame().size;
            contentView_->frame_ = {0, 0, f.width(), f.height()};
            if (contentView_->autoresizesSubviews()) contentView_->resizeSubviewsWithOldSize(oldContent);
            contentView_->postFrameChanged();
        }
        setViewsNeedDisplay({0, 0, f.width(), f.height()});
    }
    for (auto& c : children_) {
        gfx::Rect cf = c->frame();
        c->setFrameOrigin({cf.x() + f.x() - oldOrigin.x, cf.y() + f.y() - oldOrigin.y});
    }
    if (backendWindow_) backendWindow_->setFrame(frame_);
    if (display && visible_) displayIfNeeded();
}

void Window::setFrameOrigin(gfx::Point origin) { setFrame({origin, frame_.size}, false); }

void Window::setContentSize(gfx::Size size) {
    // Keep the top edge in place, as a window growing downwards on screen does.
    setFrame({frame_.x(), frame_.maxY() - size.height, size.width, size.height});
}

void Window::center() {
    gfx::Rect s = Application::shared().mainScreenFrame();
    double x = s.x() + std::floor((s.width() - frame_.width()) / 2);
    // Slightly above the middle, where a dialog is expected.
    double y = s.y() + std::floor((s.height() - frame_.height()) * 2 / 3);
    setFrameOrigin({x, y});
}

gfx::Point Window::convertBaseToScreen(gfx::Point p) const {
    return {p.x + frame_.x(), p.y + frame_.y()};
}

gfx::Point Window::convertScreenToBase(gfx::Point p) const {
    return {p.x - frame_.x(), p.y - frame_.y()};
}

gfx::Point Window::mouseLocationOutsideOfEventStream() const {
    return convertScreenToBase(Application::shared().mouseLocation());
}

void Window::setTitle(const std::string& t) {
    title_ = t;
    if (backendWindow_) backendWindow_->setTitle(t);
}

void Window::setBackgroundColor(const gfx::Color& c) {
    background_ = c;
    setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
}

void Window::setAlphaValue(double a) {
    alpha_ = std::clamp(a, 0.0, 1.0);
    if (backendWindow_) backendWindow_->setAlpha(alpha_);
}

void Window::setLevel(int l) {
    if (l == level_) return;
    level_ = l;
    if (visible_) Application::shared().orderWindowFront(this);
}

void Window::setFloatingPanel(bool b) {
    floatingPanel_ = b;
    setLevel(b ? level::Floating : level::Normal);
}

// --- ordering ------------------------------------------------------------------------------------

void Window::orderFront() {
    auto& app = Application::shared();
    if (!backendWindow_) {
        backendWindow_ = app.backend().createWindow(*this);
        if (backendWindow_) {
            backendWindow_->setTitle(title_);
            backendWindow_->setAlpha(alpha_);
        }
    }
    bool wasVisible = visible_;
    visible_ = true;
    app.orderWindowFront(this);
    if (backendWindow_) {
        if (!wasVisible) backendWindow_->show();
        backendWindow_->raise();
    }
    for (auto& c : children_)
        if (c->isVisible()) c->orderFront();
    if (!wasVisible) setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
}

void Window::orderOut() {
    if (!visible_) return;
    visible_ = false;
    cancelToolTip();
    if (backendWindow_) backendWindow_->hide();
    Application::shared().orderWindowOut(this);
    for (auto& c : children_) c->orderOut();
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
    if (canBecomeMainWindow()) makeMainWindow();
}

void Window::makeKeyWindow() {
    if (canBecomeKeyWindow()) Application::shared().setKeyWindow(this);
}

void Window::makeMainWindow() {
    if (canBecomeMainWindow()) Application::shared().setMainWindow(this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }
bool Window::isMainWindow() const { return Application::shared().mainWindow() == this; }
bool Window::canBecomeKeyWindow() const { return (styleMask_ & style::Titled) != 0; }
bool Window::canBecomeMainWindow() const { return visible_ && (styleMask_ & style::Titled) != 0; }

void Window::becomeKeyWindow() {
    if (!firstResponder_.lock()) {
        if (auto v = initialFirstResponder()) makeFirstResponder(v);
    }
    core::NotificationCenter::defaultCenter().post(kWindowDidBecomeKeyNotification, shared_from_this());
}

void Window::resignKeyWindow() {
    core::NotificationCenter::defaultCenter().post(kWindowDidResignKeyNotification, shared_from_this());
}

bool Window::performClose() {
    auto self = sharedAs<Window>();
    auto d = delegate();
    if (auto wd = std::dynamic_pointer_cast<WindowDelegate>(d)) {
        if (!wd->windowShouldClose(*this)) return false;
    } else if (core::respondsToSelector(d.get(), core::sel("windowShouldClose:"))) {
        auto answer = d->perform(core::sel("windowShouldClose:"), core::Value(self));
        if (auto b = answer.toBool(); b && !*b) return false;
    }
    close();
    return true;
}

void Window::notifyDelegateWillClose() {
    auto d = delegate();
    if (auto wd = std::dynamic_pointer_cast<WindowDelegate>(d))
        wd->windowWillClose(*this);
    else if (core::respondsToSelector(d.get(), core::sel("windowWillClose:")))
        d->perform(core::sel("windowWillClose:"), core::Value(shared_from_this()));
}

void Window::close() {
    // Whoever closes the window may be an action of one of its buttons; the window and its views
    // must outlive that call even when the owner lets go of the window in the notification.
    auto self = sharedAs<Window>();
    core::autorelease(std::shared_ptr<core::Object>(self));
    core::NotificationCenter::defaultCenter().post(kWindowWillCloseNotification, self);
    notifyDelegateWillClose();
    orderOut();
    if (parent_) parent_->removeChildWindow(this);
}

void Window::addChildWindow(const std::shared_ptr<Window>& child) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->parent_->removeChildWindow(child.get());
    child->parent_ = this;
    children_.push_back(child);
    if (child->level_ < level_) child->level_ = level_;
    if (visible_ && child->visible_) child->orderFront();
}

void Window::removeChildWindow(Window* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto keep = *it;
    keep->parent_ = nullptr;
    children_.erase(it);
    core::autorelease(std::shared_ptr<core::Object>(keep));
}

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
    if (!r || r.get() == this) return true;
    if (!r->acceptsFirstResponder()) return false;
    // A text field hands the focus on to the field editor from inside becomeFirstResponder; the
    // responder set there wins.
    firstResponder_ = r;
    bool ok = r->becomeFirstResponder();
    if (!ok && firstResponder_.lock() == r) firstResponder_.reset();
    return ok;
}

// Without an explicit loop, key views follow reading order: top to bottom, then left to right.
static void collectKeyViews(View& v, std::vector<std::shared_ptr<View>>& out) {
    for (auto& s : v.subviews()) {
        if (s->isHidden()) continue;
        if (auto tv = std::dynamic_pointer_cast<TextView>(s); tv && tv->isFieldEditor()) continue;
        if (s->acceptsFirstResponder()) out.push_back(s);
        collectKeyViews(*s, out);
    }
}

void Window::recalculateKeyViewLoop() {
    if (!contentView_) return;
    std::vector<std::shared_ptr<View>> views;
    collectKeyViews(*contentView_, views);
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        gfx::Rect ra = a->convertRectToView(a->bounds(), nullptr);
        gfx::Rect rb = b->convertRectToView(b->bounds(), nullptr);
        if (std::abs(ra.maxY() - rb.maxY()) > 1) return ra.maxY() > rb.maxY();
        return ra.minX() < rb.minX();
    });
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i]->setNextKeyView(views[(i + 1) % views.size()]);
}

static std::shared_ptr<View> keyViewOf(const std::shared_ptr<Responder>& r) {
    auto v = std::dynamic_pointer_cast<View>(r);
    // The field editor stands in for the text field it edits.
    if (auto tv = std::dynamic_pointer_cast<TextView>(v); tv && tv->isFieldEditor())
        if (auto owner = tv->editedView()) return owner;
    return v;
}

void Window::selectNextKeyView() {
    auto cur = keyViewOf(firstResponder_.lock());
    if (!cur) {
        if (!contentView_) return;
        std::vector<std::shared_ptr<View>> views;
        collectKeyViews(*contentView_, views);
        if (!views.empty()) {
            if (!views.front()->nextKeyView()) recalculateKeyViewLoop();
            makeFirstResponder(views.front());
        }
        return;
    }
    if (!cur->nextKeyView()) recalculateKeyViewLoop();
    if (auto next = cur->nextValidKeyView()) makeFirstResponder(next);
}

void Window::selectPreviousKeyView() {
    auto cur = keyViewOf(firstResponder_.lock());
    if (!cur) return selectNextKeyView();
    if (!cur->previousKeyView()) recalculateKeyViewLoop();
    if (auto prev = cur->previousValidKeyView()) makeFirstResponder(prev);
}

void Window::setDefaultButtonCell(const std::shared_ptr<ButtonCell>& cell) { defaultButton_ = cell; }

std::shared_ptr<TextView> Window::fieldEditor(bool create) {
    if (!fieldEditor_ && create) {
        fieldEditor_ = core::make<TextView>(gfx::Rect{0, 0, 10, 10});
        if (fieldEditor_) fieldEditor_->setFieldEditor(true);
    }
    return fieldEditor_;
}

// --- events --------------------------------------------------------------------------------------

View* Window::hitTestContent(gfx::Point base) {
    if (!contentView_) return nullptr;
    return contentView_->hitTest(base);
}

void Window::sendMouseToView(View* v, Event& e) {
    if (!v) return;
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
        updateTracking(e);
        if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyWindow();
        View* v = hitTestContent(e.locationInWindow());
        if (!v) {
            if (e.type() == EventType::LeftMouseDown) mouseDown(e); else rightMouseDown(e);
            return;
        }
        auto keep = v->sharedAs<View>();
        if (e.type() == EventType::LeftMouseDown) {
            if (keep->acceptsFirstResponder() && firstResponder_.lock() != keep) makeFirstResponder(keep);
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
        if (acceptsMouseMoved_) {
            if (auto r = firstResponder_.lock()) r->mouseMoved(e);
        }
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
    default:
        return;
    }
}

void Window::mouseDown(Event& e) {
    if (!movableByBackground_) return Responder::mouseDown(e);
    gfx::Point s = convertBaseToScreen(e.locationInWindow());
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
    if (contentView_ && contentView_->performKeyEquivalent(e)) return true;
    if (c == key::Return || c == key::Enter) {
        if (auto cell = defaultButtonCell(); cell && cell->isEnabled()) {
            if (auto tv = std::dynamic_pointer_cast<TextView>(firstResponder_.lock());
                tv && tv->isFieldEditor())
                tv->commitEditing();
            cell->performClick(nullptr);
            return true;
        }
    }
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
    std::vector<int> tags;
    for (auto& t : tracking_) tags.push_back(t.tag);
    for (int tag : tags) {
        auto it = std::find_if(tracking_.begin(), tracking_.end(), [&](auto& t) { return t.tag == tag; });
        if (it == tracking_.end()) continue;
        bool inside = !outside && it->rect.containsPoint(p);
        if (inside == it->inside) continue;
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
    tracking_.push_back({tag, r, owner, std::move(userData), assumeInside});
    return tag;
}

void Window::removeTrackingRect(int tag) {
    std::erase_if(tracking_, [&](const auto& t) { return t.tag == tag; });
}

void Window::invalidateCursorRectsForView(View*) { cursorRectsValid_ = false; }

void Window::addCursorRect(View* v, const gfx::Rect& baseRect, CursorKind kind) {
    cursorRects_.push_back({v, baseRect, kind});
}

void Window::discardCursorRects(View* v) {
    std::erase_if(cursorRects_, [&](const auto& c) { return c.view == v; });
}

static void resetCursorRectsTree(View& v) {
    if (v.isHidden()) return;
    v.resetCursorRects();
    auto subs = v.subviews();
    for (auto& s : subs) resetCursorRectsTree(*s);
}

void Window::updateCursor(gfx::Point base) {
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
    while (v && v->toolTip().empty()) {
        auto sup = v->superview();
        v = sup.get();
    }
    if (v && toolTipView_.lock().get() == v) return;  // still resting on the same view
    cancelToolTip();
    if (!v) return;
    toolTipView_ = v->sharedAs<View>();
    std::weak_ptr<Window> weak = sharedAs<Window>();
    auto delay = std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(toolTipDelay()));
    toolTipTimer_ = core::Timer::withCallback(delay, false, [weak](core::Timer&) {
        auto w = weak.lock();
        if (!w) return;
        if (auto tv = w->toolTipView_.lock()) {
            w->visibleToolTip_ = tv->toolTip();
            w->setViewsNeedDisplay({0, 0, w->frame_.width(), w->frame_.height()});
        }
    });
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
    if (auto r = firstResponder_.lock(); r && r.get() == v) firstResponder_.reset();
    if (auto tv = toolTipView_.lock(); tv && tv.get() == v) cancelToolTip();
    discardCursorRects(v);
    cursorRectsValid_ = false;
}

// --- drawing -------------------------------------------------------------------------------------

void Window::setViewsNeedDisplay(const gfx::Rect& r) {
    gfx::Rect clipped = r.intersection({0, 0, frame_.width(), frame_.height()});
    dirty_ = dirty_.unionWith(clipped);
}

void Window::ensureBacking() {
    int w = std::max(1, int(std::ceil(frame_.width())));
    int h = std::max(1, int(std::ceil(frame_.height())));
    if (backingStore_ && cairo_image_surface_get_width(backingStore_->surface) == w &&
        cairo_image_surface_get_height(backingStore_->surface) == h)
        return;
    backingStore_ = std::make_unique<Backing>();
    backingStore_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    dirty_ = {0, 0, frame_.width(), frame_.height()};
}

void Window::display() {
    setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
    displayIfNeeded();
}

void Window::displayIfNeeded() {
    if (painting_) return;
    ensureBacking();
    if (dirty_.isEmpty()) return;
    auto self = sharedAs<Window>();
    painting_ = true;
    gfx::Rect dirty = dirty_;
    dirty_ = {};
    {
        gfx::CairoContext ctx(backingStore_->surface);
        {
            gfx::GraphicsStateSaver saver(ctx);
            ctx.clipToRect(dirty);
            ctx.setFillColor(opaque_ ? background_.withAlpha(1.0) : background_);
            ctx.fillRect(dirty, gfx::CompositeOp::Copy);
        }
        if (contentView_) contentView_->drawTree(ctx, dirty);
        if (!visibleToolTip_.empty()) {
            gfx::TextAttributes attrs;
            attrs.font = gfx::Font::systemFont(11);
            gfx::Size ts = gfx::textMeasurer().measure(visibleToolTip_, attrs);
            gfx::Rect tip{lastMouse_.x, lastMouse_.y - ts.height - 22, ts.width + 8, ts.height + 4};
            if (tip.minY() < 0) tip.origin.y = lastMouse_.y + 4;
            if (tip.maxX() > frame_.width()) tip.origin.x = std::max(0.0, frame_.width() - tip.width());
            ctx.setFillColor(gfx::Color::calibratedRGB(1, 1, 0.8));
            ctx.fillRect(tip, gfx::CompositeOp::Copy);
            ctx.setFillColor(gfx::Color::calibratedRGB(0.4, 0.4, 0.4));
            ctx.frameRect(tip, 1.0, gfx::CompositeOp::Copy);
            ctx.drawString(visibleToolTip_, {tip.x() + 4, tip.y() + 2}, attrs);
        }
    }
    cairo_surface_flush(backingStore_->surface);
    painting_ = false;
    if (backendWindow_ && visible_)
        backendWindow_->present(pixels(), pixelWidth(), pixelHeight(), stride());
}

int Window::pixelWidth() const {
    return backingStore_ ? cairo_image_surface_get_width(backingStore_->surface) : 0;
}
int Window::pixelHeight() const {
    return backingStore_ ? cairo_image_surface_get_height(backingStore_->surface) : 0;
}
int Window::stride() const {
    return backingStore_ ? cairo_image_surface_get_stride(backingStore_->surface) : 0;
}
const std::uint8_t* Window::pixels() const {
    return backingStore_ ? cairo_image_surface_get_data(backingStore_->surface) : nullptr;
}

std::uint32_t Window::pixelAt(int x, int y) const {
    if (!backingStore_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
    int row = pixelHeight() - 1 - y;
    const std::uint8_t* p = pixels() + std::ptrdiff_t(row) * stride() + std::ptrdiff_t(x) * 4;
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool Window::writePNG(const std::string& path) const {
    if (!backingStore_) return false;
    return cairo_surface_write_to_png(backingStore_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Window::beginLiveResize() {
    liveResize_ = true;
    std::function<void(View&)> walk = [&](View& v) {
        v.viewWillStartLiveResize();
        auto subs = v.subviews();
        for (auto& s : subs) walk(*s);
    };
    if (contentView_) walk(*contentView_);
}

void Window::endLiveResize() {
    liveResize_ = false;
    std::function<void(View&)> walk = [&](View& v) {
        v.viewDidEndLiveResize();
        auto subs = v.subviews();
        for (auto& s : subs) walk(*s);
    };
    if (contentView_) walk(*contentView_);
}

}  // namespace ui
