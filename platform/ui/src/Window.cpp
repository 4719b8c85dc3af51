/*
 * Keeps the state of an on-screen window and mirrors it to a backend window, which is created only
 * when the window is first centred or shown. Geometry changes run through setFrame, which resizes
 * the content view and menu strip, moves child windows along and then tells the backend. Showing
 * goes through orderFront, which settles a dialog's parent before mapping it; closing tells
 * observers and the delegate first, then hides the window and detaches it from its parent. Views,
 * child windows and the application point back at the window without owning it, so these links are
 * cut when a view or child is replaced and again in the destructor. The window must already be
 * held by a shared pointer when its init methods run, because they hand out shared references to
 * it.
 */
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "MenuStripView.h"
#include "WindowBacking.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace ui {

// All three are posted with the window itself as the object.
const char* const kWindowWillCloseNotification = "WindowWillCloseNotification";
const char* const kWindowDidBecomeKeyNotification = "WindowDidBecomeKeyNotification";
const char* const kWindowDidResignKeyNotification = "WindowDidResignKeyNotification";

// Keys without a case of their own fall through to the normal level.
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

Window::Window(gfx::Rect contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : initialContentRect_(contentRect), styleMask_(styleMask), backing_(backing), defer_(defer) {}

// Views and child windows may be held by others and outlive the window, so their back pointers are
// cleared here. Children are only detached, not hidden.
Window::~Window() {
    if (toolTipTimer_) toolTipTimer_->invalidate();
    if (contentView_) contentView_->setWindowRecursively(nullptr);
    if (strip_) strip_->setWindowRecursively(nullptr);
    if (fieldEditor_) fieldEditor_->setWindowRecursively(nullptr);
    for (auto& c : children_) c->parent_ = nullptr;
    Application::shared().removeWindow(this);
}

bool Window::init() {
    if (!Responder::init()) return false;
    return initWithContentRect(initialContentRect_, styleMask_, backing_, defer_);
}

// The frame starts equal to the content rectangle because there is no menu strip yet;
// layOutMenuStrip enlarges the frame if one is added later. The application must know the window
// before the content view is installed at the end.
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
    // The constructor's values serve as defaults for the rectangle and style, so an archive
    // without these keys still gives a usable window. The backing value is clamped to 0..2 before
    // the cast; a stored 7 becomes 2.
    unsigned style = unsigned(c.integer("styleMask", long(styleMask_)));
    if (!initWithContentRect(r, style, BackingStore(std::clamp<long>(c.integer("backing", 2), 0, 2)),
                             c.boolean("defer", false)))
        return false;
    // A key that is absent leaves what the initializer set. The values go through the setters, so
    // their clamping and side effects apply here as well.
    if (c.has("title")) setTitle(c.string("title"));
    if (c.has("level")) setLevel(int(c.integer("level")));
    if (c.has("alpha")) setAlphaValue(c.real("alpha", 1.0));
    if (c.has("opaque")) setOpaque(c.boolean("opaque"));
    if (c.has("hasShadow")) setHasShadow(c.boolean("hasShadow"));
    if (c.has("movableByWindowBackground")) setMovableByWindowBackground(c.boolean("movableByWindowBackground"));
    if (c.has("menuStrip")) setShowsMenuStrip(c.boolean("menuStrip"));
    if (c.has("dialog")) setDialog(c.boolean("dialog"));
    if (c.has("backgroundColor")) {
        std::istringstream in(c.string("backgroundColor"));
        double cr = 0, cg = 0, cb = 0, ca = 1;
        // The colour is text with three or four numbers. "0.2 0.4 0.6" leaves the opacity at 1,
        // since reading at the end of the text stores nothing. If fewer than three numbers can be
        // read, the default background stays.
        if (in >> cr >> cg >> cb) {
            in >> ca;
            setBackgroundColor(gfx::Color::calibratedRGB(cr, cg, cb, ca));
        }
    }
    return true;
}

// The old view is autoreleased rather than dropped, because the call may come from code running
// inside that view. Passing null leaves the window without a content view.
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
    // The frame is written directly, so installing a view neither autoresizes its subviews nor
    // posts a frame change, unlike a later resize through setFrame.
    view->frame_ = {{0, 0}, contentSize()};
    view->setNextResponder(sharedAs<Responder>());
    view->setWindowRecursively(this);
    setViewsNeedDisplay({0, 0, frame_.width(), frame_.height()});
}

// Both resizing and moving end up here. An unchanged frame returns early, without displaying
// anything even if display is true.
void Window::setFrame(const gfx::Rect& f, bool display) {
    gfx::Size old = frame_.size;
    gfx::Point oldOrigin = frame_.origin;
    if (f == frame_) return;
    frame_ = f;
    if (old != f.size) {
        // The old backing store has the wrong size. A pure move skips this whole block and keeps
        // the drawn contents.
        backingStore_.reset();
        const gfx::Size content = contentSize();
        // The content size is compared separately from the frame size: when the menu strip comes
        // or goes the frame changes but the content does not, and its subviews must not be resized
        // then.
        if (contentView_ && contentView_->frame().size != content) {
            gfx::Size oldContent = contentView_->frame().size;
            contentView_->frame_ = {{0, 0}, content};
            if (contentView_->autoresizesSubviews()) contentView_->resizeSubviewsWithOldSize(oldContent);
            contentView_->postFrameChanged();
        }
        if (strip_) strip_->frame_ = {0, content.height, f.width(), f.height() - content.height};
        setViewsNeedDisplay({0, 0, f.width(), f.height()});
    }
    // Children keep their offset from this window. If the origin goes from (100, 100) to (130,
    // 90), a child at (200, 150) goes to (230, 140). Its own children follow, because
    // setFrameOrigin comes back through setFrame.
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
    const gfx::Rect f = frameRectForContentRect({0, 0, size.width, size.height});
    // With no strip, a frame at y 100 with height 300 has its top at 400; asking for a content
    // height of 200 gives y 200, so the top is still at 400.
    setFrame({frame_.x(), frame_.maxY() - f.height(), f.width(), f.height()});
}

double Window::menuStripHeight() const { return strip_ ? MenuStripView::kHeight : 0; }

// The strip takes its height from the top. A frame lower than the strip gives a content height of
// 0 instead of a negative one, and only in that case does frameRectForContentRect not undo this
// conversion.
gfx::Rect Window::contentRectForFrameRect(const gfx::Rect& r) const {
    const double strip = std::min(menuStripHeight(), r.height());
    return {r.x(), r.y(), r.width(), r.height() - strip};
}

gfx::Rect Window::frameRectForContentRect(const gfx::Rect& r) const {
    return {r.x(), r.y(), r.width(), r.height() + menuStripHeight()};
}

void Window::setShowsMenuStrip(bool b) {
    if (b == showsStrip_) return;
    showsStrip_ = b;
    layOutMenuStrip();
}

void Window::mainMenuDidChange() { layOutMenuStrip(); }

// Brings the strip in line with two conditions: it must be asked for, and the application must
// have a main menu. It therefore runs when either changes. If the strip's presence is already
// right, it is only redrawn, as the menu's items may differ.
void Window::layOutMenuStrip() {
    const bool want = showsStrip_ && Application::shared().mainMenu();
    if (want == (strip_ != nullptr)) {
        if (strip_) strip_->setNeedsDisplay(true);
        return;
    }
    // The content keeps its size and its place on the screen; the frame grows or shrinks above it.
    const gfx::Rect content = contentRectForFrameRect(frame_);
    // The content rectangle had to be taken before this point: both conversions read the strip's
    // current height, so creating or dropping strip_ first would change the content size.
    if (want) {
        strip_ = core::make<MenuStripView>(gfx::Rect{0, content.height(), frame_.width(), MenuStripView::kHeight});
        if (!strip_) return;
        strip_->setWindowRecursively(this);
    } else {
        strip_->setWindowRecursively(nullptr);
        core::autorelease(std::shared_ptr<core::Object>(strip_));
        strip_.reset();
    }
    // strip_ now has its new state, so this conversion adds the strip's height or leaves it out.
    // setFrame then places the strip and finds the content size unchanged.
    setFrame(frameRectForContentRect(content));
}

void Window::center() {
    auto& app = Application::shared();
    // Where windows may stand: the screen less the desktop's panels.
    const gfx::Rect work = app.backend().visibleScreenFrame();
    // Windows are placed as the user sees them, with the window manager's frame, which the window
    // manager is asked for before the window is first shown (a dialog's, once it knows it for one).
    makeBackendWindow();
    // A dialog centred before it is shown centres on the window it is about to serve.
    if (!visible_) findTransientParent();
    Window* parent = transientParent();
    // A hidden parent gives no useful place to centre on, so the work area is used instead.
    const bool onWindow = parent && parent->isVisible();
    const gfx::Rect outer = decoratedFrame();
    const gfx::Rect around = onWindow ? parent->decoratedFrame() : work;
    // For a lone 600 by 450 window in a work area of 1200 by 900 at the origin, x is 300 and y is
    // 300: 300 free below and 150 above, as y grows upwards.
    double x = around.x() + std::floor((around.width() - outer.width()) / 2);
    // A dialog stands in the middle of its window; a window alone slightly above the middle of the
    // work area, where it is expected.
    double y = around.y() + std::floor((around.height() - outer.height()) * (onWindow ? 1.0 / 2 : 2.0 / 3));
    // Whole in the work area (a dialog over a window near its edge too); a window larger than the
    // work area keeps its top-left corner inside it, with the title bar and the menu strip.
    x = std::max(work.minX(), std::min(x, work.maxX() - outer.width()));
    // The order of min and max decides which edge wins when the window does not fit. Here the
    // upper limit is applied last, so a height of 1000 in a work area of 900 gives y -100 and the
    // top edge at 900. For x the left limit is applied last.
    y = std::min(work.maxY() - outer.height(), std::max(y, work.minY()));
    // The position was worked out for the decorated frame, so the decoration's offset is added
    // back. If the decorated frame begins 5 to the left of frame_, the window's own x is 5 larger.
    setFrameOrigin({x + frame_.x() - outer.x(), y + frame_.y() - outer.y()});
}

// Until a backend window exists there are no decorations to ask about, and the plain frame is
// returned.
gfx::Rect Window::decoratedFrame() const {
    return backendWindow_ ? backendWindow_->frameWithDecorations(frame_) : frame_;
}

// --- dialogs -------------------------------------------------------------------------------------

void Window::setDialog(bool b) {
    if (b == dialog_) return;
    dialog_ = b;
    if (!b) {
        // The explicitly chosen parent is kept, so it applies again if the window is turned back
        // into a dialog.
        transientParent_.reset();
        applyTransientParent();
        return;
    }
    // A dialog may not be the main window, so it gives up that role at once. A hidden dialog does
    // not look for its parent here; orderFront and center do that.
    if (Application::shared().mainWindow() == this) Application::shared().setMainWindow(nullptr);
    if (visible_) findTransientParent();
}

void Window::setTransientParent(const std::shared_ptr<Window>& w) {
    // The choice is held weakly, so it does not keep the parent alive. Null, or the window itself,
    // means no choice, and findTransientParent searches on its own.
    chosenParent_ = w && w.get() != this ? w : nullptr;
    if (dialog_ && (visible_ || w)) findTransientParent();
}

// An explicit choice comes first, even when it is hidden. Otherwise the candidates are the last
// visible modal window, then the visible main window, then the visible key window if it is not a
// dialog.
void Window::findTransientParent() {
    if (!dialog_) return;
    auto& app = Application::shared();
    auto usable = [this](Window* w) { return w && w != this && w->isVisible(); };
    std::shared_ptr<Window> parent = chosenParent_.lock();
    if (!parent) {
        // Sessions run in front of each other: a dialog of a step serves the dialog of the step
        // that started it.
        Window* found = nullptr;
        for (Window* w : app.modalWindows())
            if (usable(w)) found = w;
        if (!found && usable(app.mainWindow())) found = app.mainWindow();
        if (!found && usable(app.keyWindow()) && !app.keyWindow()->isDialog()) found = app.keyWindow();
        if (found) parent = found->sharedAs<Window>();
    }
    // A dialog never serves one of its own dialogs.
    for (Window* p = parent.get(); p; p = p->transientParent())
        if (p == this) {
            // If A already serves B and B's search finds A, the walk from A reaches B and B ends
            // up without a parent. No further candidate is tried. This keeps the chain free of
            // loops, on which the walk itself relies to end.
            parent.reset();
            break;
        }
    transientParent_ = parent;
    applyTransientParent();
}

void Window::applyTransientParent() {
    // Before the backend window exists the parent is only remembered; orderFront and center create
    // that window first and then search, which passes the parent on.
    if (!backendWindow_) return;
    Window* parent = transientParent();
    backendWindow_->setTransientParent(parent ? parent->backendWindow() : nullptr);
}

// Base coordinates count from the frame's origin, without scaling: with the frame at (100, 50),
// the base point (10, 20) is (110, 70) on the screen.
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
    // The title is stored even without a backend window; makeBackendWindow hands it over later,
    // and the opacity likewise.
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
    // A visible window has to be put in order again for its new level. A hidden one is ordered
    // when it is shown.
    if (visible_) Application::shared().orderWindowFront(this);
}

void Window::setFloatingPanel(bool b) {
    floatingPanel_ = b;
    // Switching the flag off goes to the normal level, not to whatever level was set before.
    setLevel(b ? level::Floating : level::Normal);
}

// --- ordering ------------------------------------------------------------------------------------

void Window::makeBackendWindow() {
    if (backendWindow_) return;
    auto& app = Application::shared();
    backendWindow_ = app.backend().createWindow(*this);
    // Creation may fail. The window then still keeps its state and order, which is why the code
    // tests backendWindow_ before using it.
    if (!backendWindow_) return;
    backendWindow_->setTitle(title_);
    backendWindow_->setAlpha(alpha_);
    if (auto icon = app.applicationIconImage()) backendWindow_->setIcon(icon);
}

void Window::orderFront() {
    auto& app = Application::shared();
    makeBackendWindow();
    // Must be read before visible_ is set below: the parent search, show and the full redraw
    // belong to the first showing only, while ordering and raising happen on each call.
    bool wasVisible = visible_;
    // The window manager learns what a dialog serves before it maps the dialog.
    if (!wasVisible) findTransientParent();
    visible_ = true;
    app.orderWindowFront(this);
    if (backendWindow_) {
        if (!wasVisible) backendWindow_->show();
        backendWindow_->raise();
    }
    // Children are raised after their parent so that they end up in front of it. Hidden children
    // stay hidden.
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
    // Hiding takes the children along, but orderFront brings forward only visible ones, so they
    // must be shown again individually.
    for (auto& c : children_) c->orderOut();
}

// --- input methods -------------------------------------------------------------------------------

void Window::setTextInputRect(const gfx::Rect& baseRect) {
    // Not remembered without a backend window, so a rectangle given before then has no effect.
    if (backendWindow_) backendWindow_->setTextInputRect(baseRect);
}

void Window::discardTextComposition() {
    if (backendWindow_) backendWindow_->clearComposition();
}

// --- minimizing and zooming ----------------------------------------------------------------------

void Window::miniaturize(const std::shared_ptr<core::Object>&) {
    if (backendWindow_) backendWindow_->minimize();
}

void Window::deminiaturize(const std::shared_ptr<core::Object>&) {
    // The state is checked because restore also undoes zooming; without the check this would
    // shrink a maximized window.
    if (backendWindow_ && isMiniaturized()) backendWindow_->restore();
}

void Window::zoom(const std::shared_ptr<core::Object>&) {
    if (!backendWindow_) return;
    if (isZoomed()) backendWindow_->restore();
    else backendWindow_->maximize();
}

// Both states are asked of the backend each time, not cached, and both are false without a backend
// window.
bool Window::isMiniaturized() const { return backendWindow_ && backendWindow_->state() == WindowState::Minimized; }
bool Window::isZoomed() const { return backendWindow_ && backendWindow_->state() == WindowState::Maximized; }

void Window::performMiniaturize(const std::shared_ptr<core::Object>& sender) {
    // The perform variants respect the style mask and do nothing if the style lacks the feature;
    // miniaturize and zoom themselves do not look at it.
    if (styleMask_ & style::Titled) miniaturize(sender);
}

void Window::performZoom(const std::shared_ptr<core::Object>& sender) {
    if ((styleMask_ & style::Titled) && (styleMask_ & style::Resizable)) zoom(sender);
}

const core::SelectorTable& Window::selectorTable() const {
    // Built once and chained to the responder's table, so these actions can be invoked by selector
    // name along with the inherited ones.
    static const core::SelectorTable table(Responder::selectorTable(), {
        {core::sel("miniaturize:"), core::method<&Window::miniaturize>()},
        {core::sel("deminiaturize:"), core::method<&Window::deminiaturize>()},
        {core::sel("zoom:"), core::method<&Window::zoom>()},
        {core::sel("performMiniaturize:"), core::method<&Window::performMiniaturize>()},
        {core::sel("performZoom:"), core::method<&Window::performZoom>()},
    });
    return table;
}

void Window::makeKeyAndOrderFront() {
    // Ordering comes first because canBecomeMainWindow requires a visible window.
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
bool Window::canBecomeMainWindow() const { return visible_ && !dialog_ && (styleMask_ & style::Titled) != 0; }

void Window::becomeKeyWindow() {
    // The first responder is held weakly. It is replaced only if unset or gone, so returning to a
    // window keeps the focus where it was.
    if (!firstResponder_.lock()) {
        if (auto v = initialFirstResponder()) makeFirstResponder(v);
    }
    focusRingMayHaveMoved();
    core::NotificationCenter::defaultCenter().post(kWindowDidBecomeKeyNotification, shared_from_this());
}

void Window::resignKeyWindow() {
    focusRingMayHaveMoved();
    core::NotificationCenter::defaultCenter().post(kWindowDidResignKeyNotification, shared_from_this());
}

bool Window::performClose() {
    // Holds the window while the delegate runs, as the delegate may drop the last other reference.
    auto self = sharedAs<Window>();
    auto d = delegate();
    // A delegate with the C++ interface is asked directly; only others are asked by selector. Just
    // a clear false keeps the window open, and an answer that does not convert to a boolean counts
    // as consent.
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
    // Observers and the delegate are told while the window is still visible and attached to its
    // parent. The delegate's consent is not sought here; that is performClose's part.
    core::NotificationCenter::defaultCenter().post(kWindowWillCloseNotification, self);
    notifyDelegateWillClose();
    orderOut();
    if (parent_) parent_->removeChildWindow(this);
}

void Window::addChildWindow(const std::shared_ptr<Window>& child) {
    if (!child || child.get() == this) return;
    // A child has one parent at most. Leaving the old one first also means that adding it again to
    // the same parent makes no duplicate entry.
    if (child->parent_) child->parent_->removeChildWindow(child.get());
    child->parent_ = this;
    children_.push_back(child);
    // A child must not lie below its parent: at parent level 3, a child at 0 is raised to 3 and
    // one at 5 keeps its level. This precedes orderFront, so the ordering uses the new level.
    if (child->level_ < level_) child->level_ = level_;
    if (visible_ && child->visible_) child->orderFront();
}

void Window::removeChildWindow(Window* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Copied before the erase, which could otherwise destroy the child. The autorelease then keeps
    // it alive for callers still working with it, such as close. A window that is not a child is
    // ignored above.
    auto keep = *it;
    keep->parent_ = nullptr;
    children_.erase(it);
    core::autorelease(std::shared_ptr<core::Object>(keep));
}

// Never below 1, even if the backend reports a smaller factor.
double Window::backingScaleFactor() const { return std::max(1.0, Application::shared().backend().scaleFactor()); }

void Window::setDefaultButtonCell(const std::shared_ptr<ButtonCell>& cell) { defaultButton_ = cell; }

// One text view serves the whole window and is made on the first request with create set. Without
// create, the result is null until then.
std::shared_ptr<TextView> Window::fieldEditor(bool create) {
    if (!fieldEditor_ && create) {
        fieldEditor_ = core::make<TextView>(gfx::Rect{0, 0, 10, 10});
        if (fieldEditor_) fieldEditor_->setFieldEditor(true);
    }
    return fieldEditor_;
}

void Window::beginLiveResize() {
    liveResize_ = true;
    // Parents are told before their subviews. The list is copied so that a callback that adds or
    // removes views does not disturb the loop. Only the content view's tree is walked, not the
    // menu strip.
    std::function<void(View&)> walk = [&](View& v) {
        v.viewWillStartLiveResize();
        auto subs = v.subviews();
        for (auto& s : subs) walk(*s);
    };
    if (contentView_) walk(*contentView_);
}

void Window::endLiveResize() {
    // Cleared before the walk, so views that react to the end of the resize already find the
    // window out of that state.
    liveResize_ = false;
    std::function<void(View&)> walk = [&](View& v) {
        v.viewDidEndLiveResize();
        auto subs = v.subviews();
        for (auto& s : subs) walk(*s);
    };
    if (contentView_) walk(*contentView_);
}

bool Panel::initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, BackingStore backing,
                                bool defer) {
    if (!Window::initWithContentRect(contentRect, styleMask, backing, defer)) return false;
    // Panels are dialogs from the start: they cannot become the main window, and they look for a
    // window to serve when centred or shown.
    setDialog(true);
    return true;
}

}  // namespace ui
