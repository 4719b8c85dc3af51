/*
 * Keeps the tree of views and does the work common to them all: geometry, resizing, coordinate
 * conversion, hit testing, drawing and the key view chain. A parent owns its subviews, while links
 * upwards and between key views are weak, and each view carries the window pointer that
 * setWindowRecursively() spreads through its subtree. Position in the subview list is depth: later
 * views are drawn over earlier ones and are hit first. Changes only mark areas in the window;
 * drawTree() later paints them from parent to child.
 */
#include "ui/View.h"

#include <algorithm>

#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

const char* const kViewFrameDidChangeNotification = "ViewFrameDidChangeNotification";

View::View(gfx::Rect frame) : initialFrame_(frame) {}

// Subviews may have other owners and outlive this view, so they are cut loose and must not keep a
// window pointer that nobody would update any more.
View::~View() {
    for (auto& v : subviews_) {
        v->superview_.reset();
        v->setWindowRecursively(nullptr);
    }
    if (window_) window_->viewWillDisappear(this);
}

bool View::init() {
    if (!Responder::init()) return false;
    return initWithFrame(initialFrame_);
}

bool View::initWithFrame(const gfx::Rect& frame) {
    frame_ = frame;
    return true;
}

bool View::initWithCoder(Coder& c) {
    frame_ = c.rect("frame", initialFrame_);
    hidden_ = c.boolean("hidden", false);
    autoresizingMask_ = unsigned(c.integer("autoresizingMask", 0));
    if (c.has("toolTip")) setToolTip(c.string("toolTip"));
    // Clamping keeps the cast within the three values accepted here; a stored 7 becomes 2.
    if (c.has("focusRingType")) focusRingType_ = FocusRingType(std::clamp<long>(c.integer("focusRingType"), 0, 2));
    return true;
}

void View::setFrame(const gfx::Rect& frame) {
    if (frame == frame_) return;
    gfx::Size old = frame_.size;
    // This marks the place being left, so it has to run while frame_ still holds the old
    // rectangle, from which the window area is computed. The call after the change marks the new
    // place.
    if (window_) setNeedsDisplay(true);
    frame_ = frame;
    // A mere move leaves subviews alone, as their frames are relative to this view. Observers are
    // notified after the subviews have been resized and so find the layout finished.
    if (old != frame_.size && autoresizesSubviews_) resizeSubviewsWithOldSize(old);
    setNeedsDisplay(true);
    postFrameChanged();
}

void View::postFrameChanged() {
    if (postsFrameChanges_)
        core::NotificationCenter::defaultCenter().post(kViewFrameDidChangeNotification,
                                                       shared_from_this());
}

void View::setBoundsOrigin(gfx::Point origin) {
    if (origin == boundsOrigin_) return;
    boundsOrigin_ = origin;
    setNeedsDisplay(true);
}

void View::resizeSubviewsWithOldSize(gfx::Size oldSize) {
    // Resizing posts notifications, and an observer may add or remove subviews; the copy keeps the
    // loop valid and the views alive.
    auto copy = subviews_;
    for (auto& v : copy) v->resizeWithOldSuperviewSize(oldSize);
}

// Springs and struts: the growth of the superview is shared out among the flexible parts of each
// axis (left margin, width, right margin) in equal shares.
void View::resizeWithOldSuperviewSize(gfx::Size oldSize) {
    auto sup = superview();
    if (!sup || autoresizingMask_ == autoresize::NotSizable) return;
    gfx::Size now = sup->frame().size;
    gfx::Rect f = frame_;
    auto share = [](double delta, bool a, bool b, bool c, double& pa, double& pb) {
        int n = int(a) + int(b) + int(c);
        if (n == 0) return;
        // If the superview grows by 30 with a flexible left margin and width, each takes 15: the
        // view moves by 15 and widens by 15. The third flag only counts in the division, because
        // the far margin results from the other two.
        double each = delta / n;
        if (a) pa += each;
        if (b) pb += each;
    };
    double dx = now.width - oldSize.width, dy = now.height - oldSize.height;
    double left = 0, width = 0;
    share(dx, autoresizingMask_ & autoresize::MinXMargin, autoresizingMask_ & autoresize::WidthSizable,
          autoresizingMask_ & autoresize::MaxXMargin, left, width);
    double bottom = 0, height = 0;
    bool minY = autoresizingMask_ & autoresize::MinYMargin;
    bool maxY = autoresizingMask_ & autoresize::MaxYMargin;
    // In a flipped superview the frame's y is measured from the top, so the margin on the origin's
    // side is the one the mask calls MaxY. With only MinYMargin set, the view then stays where it
    // is as the superview grows.
    if (sup->isFlipped()) std::swap(minY, maxY);
    share(dy, minY, autoresizingMask_ & autoresize::HeightSizable, maxY, bottom, height);
    f.origin.x += left;
    f.size.width = std::max(0.0, f.size.width + width);
    f.origin.y += bottom;
    f.size.height = std::max(0.0, f.size.height + height);
    setFrame(f);
}

void View::addSubview(const std::shared_ptr<View>& view) {
    addSubview(view, WindowOrderingMode::Above, nullptr);
}

// Inserts or reorders a view. A null view, the view itself and one of its own ancestors are
// refused, the last because it would close the tree into a ring. A relativeTo that is not among
// the subviews puts the view in front of the others, whatever place says.
void View::addSubview(const std::shared_ptr<View>& view, WindowOrderingMode place,
                      const View* relativeTo) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    auto keep = view;  // removal from the old superview may drop its last owner
    if (auto old = view->superview()) {
        if (old.get() == this) {
            auto it = std::find(subviews_.begin(), subviews_.end(), view);
            // Within the same parent only the list entry moves, so the view does not leave the
            // window and its removal hooks do not run.
            subviews_.erase(it);
        } else {
            view->removeFromSuperview();
        }
    }
    view->viewWillMoveToSuperview(this);
    auto pos = subviews_.end();
    if (relativeTo) {
        auto it = std::find_if(subviews_.begin(), subviews_.end(),
                               [&](const auto& v) { return v.get() == relativeTo; });
        if (it != subviews_.end()) pos = place == WindowOrderingMode::Below ? it : it + 1;
    } else if (place == WindowOrderingMode::Below) {
        pos = subviews_.begin();
    }
    subviews_.insert(pos, view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    view->setNextResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    // In the hierarchy before it hears of the window, so that what it installs there (tracking
    // rectangles in window coordinates, observations of its ancestors) finds its real place.
    if (view->window_ != window_) view->setWindowRecursively(window_);
    view->viewDidMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsDisplay(true);
}

// The hooks beforehand still find the view in the list with its superview set;
// viewDidMoveToSuperview() runs once all links are cut. The local reference keeps the view alive
// after the list lets go of it.
void View::removeSubviewAt(std::size_t i) {
    auto v = subviews_[i];
    willRemoveSubview(v.get());
    v->viewWillMoveToSuperview(nullptr);
    if (window_) {
        // The frame is already in this view's coordinates, so it marks just the area that the
        // subview uncovers.
        setNeedsDisplayInRect(v->frame());
        v->setWindowRecursively(nullptr);
    }
    subviews_.erase(subviews_.begin() + std::ptrdiff_t(i));
    v->superview_.reset();
    v->setNextResponder(nullptr);
    v->viewDidMoveToSuperview();
    // The caller of removeFromSuperview may be a method of v itself.
    core::autorelease(std::shared_ptr<core::Object>(v));
}

void View::removeFromSuperview() {
    auto sup = superview();
    if (!sup) return;
    for (std::size_t i = 0; i < sup->subviews_.size(); ++i)
        if (sup->subviews_[i].get() == this) {
            sup->removeSubviewAt(i);
            return;
        }
}

void View::sortSubviews(const std::function<bool(const View&, const View&)>& before) {
    // Equal views keep their relative order, so sorting does not shuffle which of them lies in
    // front.
    std::stable_sort(subviews_.begin(), subviews_.end(),
                     [&](const auto& a, const auto& b) { return before(*a, *b); });
    setNeedsDisplay(true);
}

// A view counts as its own descendant, since the walk begins with itself.
bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v == ancestor) return true;
    return false;
}

std::shared_ptr<ScrollView> View::enclosingScrollView() const {
    for (auto v = superview(); v; v = v->superview())
        if (auto sv = std::dynamic_pointer_cast<ScrollView>(v)) return sv;
    return nullptr;
}

bool View::inLiveResize() const { return window_ && window_->inLiveResize(); }

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    if (hidden) setNeedsDisplay(true);
    hidden_ = hidden;
    if (!hidden) setNeedsDisplay(true);
    if (hidden && window_) window_->viewWillDisappear(this);
    if (window_) window_->focusRingMayHaveMoved();
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v->hidden_) return true;
    return false;
}

// viewWillMoveToWindow() runs while the old window is still set, and viewDidMoveToWindow() only
// after the whole subtree has the new one. Views already in the right window end the descent.
void View::setWindowRecursively(Window* w) {
    if (window_ == w) return;
    viewWillMoveToWindow(w);
    if (window_ && !w) window_->viewWillDisappear(this);
    window_ = w;
    for (auto& v : subviews_) v->setWindowRecursively(w);
    viewDidMoveToWindow();
}

// --- coordinates ---------------------------------------------------------------------------------

gfx::Point View::toSuperview(gfx::Point p) const {
    double lx = p.x - boundsOrigin_.x;
    // ly is the height above the view's visual bottom edge, whichever way its y runs. In a flipped
    // view 20 high, y = 5 gives ly = 15. With a frame origin of 100, that is 115 in an unflipped
    // superview and 100 + 20 - 15 = 105 in a flipped one.
    double ly = isFlipped() ? frame_.size.height - (p.y - boundsOrigin_.y) : p.y - boundsOrigin_.y;
    auto sup = superview_.lock();
    if (sup && sup->isFlipped()) return {frame_.origin.x + lx, frame_.origin.y + frame_.size.height - ly};
    return {frame_.origin.x + lx, frame_.origin.y + ly};
}

// The exact inverse of toSuperview(), and the two must change together. For the same view, 115 in
// an unflipped superview gives ly = 15 and then y = 20 - 15 = 5.
gfx::Point View::fromSuperview(gfx::Point p) const {
    auto sup = superview_.lock();
    double lx = p.x - frame_.origin.x;
    double ly = sup && sup->isFlipped() ? frame_.origin.y + frame_.size.height - p.y
                                        : p.y - frame_.origin.y;
    double y = isFlipped() ? frame_.size.height - ly + boundsOrigin_.y : ly + boundsOrigin_.y;
    return {lx + boundsOrigin_.x, y};
}

gfx::Point View::convertPointToView(gfx::Point p, const View* to) const {
    if (to == this) return p;
    // Up to the window's base coordinates, then down into `to`.
    for (const View* v = this; v; v = v->superview_.lock().get()) p = v->toSuperview(p);
    return to ? to->convertPointFromView(p, nullptr) : p;
}

gfx::Point View::convertPointFromView(gfx::Point p, const View* from) const {
    if (from == this) return p;
    if (from) p = from->convertPointToView(p, nullptr);
    return fromWindow(p);
}

gfx::Point View::fromWindow(gfx::Point p) const {
    // The recursion reaches the root first, so the point is converted from the outermost view
    // inwards.
    if (auto sup = superview_.lock()) p = sup->fromWindow(p);
    return fromSuperview(p);
}

// A flip between the two systems exchanges top and bottom, so the converted corners may arrive in
// either order; taking minimum and maximum keeps width and height from going negative.
static gfx::Rect rectFromCorners(gfx::Point a, gfx::Point b) {
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

gfx::Rect View::convertRectToView(const gfx::Rect& r, const View* to) const {
    return rectFromCorners(convertPointToView({r.minX(), r.minY()}, to),
                           convertPointToView({r.maxX(), r.maxY()}, to));
}

gfx::Rect View::convertRectFromView(const gfx::Rect& r, const View* from) const {
    return rectFromCorners(convertPointFromView({r.minX(), r.minY()}, from),
                           convertPointFromView({r.maxX(), r.maxY()}, from));
}

// Cuts the bounds down by each ancestor's bounds, converted into this view's coordinates. Without
// a window nothing is visible and the result is empty.
gfx::Rect View::visibleRect() const {
    if (!window_) return {};
    gfx::Rect r = bounds();
    for (auto sup = superview(); sup; sup = sup->superview()) {
        gfx::Rect inSup = sup->convertRectToView(sup->bounds(), this);
        r = r.intersection(inSup);
        if (r.isEmpty()) return {};
    }
    return r;
}

// The point is in the superview's coordinates, and each level converts it once for its children.
// Subviews are tried from the last to the first, so the frontmost wins, and the view itself is hit
// only if none of them is. A point outside the frame is refused before the subviews are asked,
// even if one of them sticks out there.
View* View::hitTest(gfx::Point pointInSuperview) {
    if (hidden_) return nullptr;
    auto sup = superview_.lock();
    bool supFlipped = sup && sup->isFlipped();
    if (!frame_.containsPoint(pointInSuperview, supFlipped)) return nullptr;
    gfx::Point local = fromSuperview(pointInSuperview);
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto keep = *it;
        if (View* hit = keep->hitTest(local)) return hit;
    }
    return this;
}

// --- drawing -------------------------------------------------------------------------------------

void View::setNeedsDisplay(bool flag) {
    if (!flag) {
        needsDisplay_ = false;
        return;
    }
    setNeedsDisplayInRect(bounds());
}

void View::setNeedsDisplayInRect(const gfx::Rect& r) {
    // The flag is set even with no window to notify; a conversion to window coordinates would mean
    // nothing then.
    needsDisplay_ = true;
    if (!window_ || r.isEmpty()) return;
    window_->setViewsNeedDisplay(convertRectToView(r, nullptr));
}

void View::display() {
    if (!window_) return;
    setNeedsDisplay(true);
    // Painting from inside another view's drawRect would nest two paints on one surface; the mark
    // is enough then, the window's current paint or the next one picks it up.
    if (!window_->isPainting()) window_->displayIfNeeded();
}

void View::drawRect(gfx::GraphicsContext&, const gfx::Rect&) {}

// Entry point for painting a subtree. It works out once, by walking the ancestors, what shows of
// the superview; the overload below passes this on and narrows it level by level.
void View::drawTree(gfx::GraphicsContext& ctx, const gfx::Rect& dirtyInWindow) {
    if (hidden_) return;
    auto sup = superview();
    if (!sup) {
        drawTree(ctx, dirtyInWindow, convertRectToView(visibleRect(), nullptr));
        return;
    }
    drawTree(ctx, dirtyInWindow, sup->convertRectToView(sup->visibleRect(), nullptr));
}

void View::drawTree(gfx::GraphicsContext& ctx, const gfx::Rect& dirtyInWindow,
                    const gfx::Rect& superviewVisibleInWindow) {
    if (hidden_ || !window_) return;
    // What shows of a view is its bounds within what shows of its superview; each view passes
    // its own part down, so that no view walks its ancestors again.
    gfx::Rect visibleInWindow = convertRectToView(bounds(), nullptr);
    if (superview_.lock()) visibleInWindow = visibleInWindow.intersection(superviewVisibleInWindow);
    gfx::Rect clip = visibleInWindow.intersection(dirtyInWindow);
    // Returning here leaves needsDisplay_ as it was, because nothing of the view has been painted.
    if (clip.isEmpty()) return;
    {
        // Every view starts from the window's base coordinates, so no transform of an ancestor
        // leaks into it: clip there, then move to the view's visual bottom-left corner.
        gfx::GraphicsStateSaver saver(ctx);
        ctx.clipToRect(clip);
        gfx::Rect b = bounds();
        gfx::Point corner = convertPointToView(
            isFlipped() ? gfx::Point{b.minX(), b.maxY()} : gfx::Point{b.minX(), b.minY()}, nullptr);
        ctx.translate(corner.x, corner.y);
        if (isFlipped()) ctx.flip(b.height());
        // Shifts the origin by the bounds origin, so that drawRect() draws in bounds coordinates
        // even when the content is scrolled. The dirty area is handed over in the same
        // coordinates.
        ctx.translate(-b.minX(), -b.minY());
        drawRect(ctx, convertRectFromView(clip, nullptr));
    }
    needsDisplay_ = false;
    // drawRect() may have changed the subview list; the copy keeps this loop valid. The saved
    // graphics state is restored by now, so each child sets up its own clip and transform.
    auto copy = subviews_;
    for (auto& v : copy) v->drawTree(ctx, dirtyInWindow, visibleInWindow);
}

// --- tracking, cursors, key views ---------------------------------------------------------------

int View::addTrackingRect(const gfx::Rect& r, const std::shared_ptr<MouseTrackingTarget>& owner,
                          core::Value userData, bool assumeInside) {
    // A result of 0 means that nothing was installed because the view has no window. The rectangle
    // is converted at the time of the call, so it does not follow later moves of the view.
    if (!window_) return 0;
    return window_->addTrackingRect(convertRectToView(r, nullptr), owner, std::move(userData),
                                    assumeInside);
}

void View::removeTrackingRect(int tag) {
    if (window_) window_->removeTrackingRect(tag);
}

void View::addCursorRect(const gfx::Rect& r, CursorKind cursor) {
    if (window_) window_->addCursorRect(this, convertRectToView(r, nullptr), cursor);
}

void View::discardCursorRects() {
    if (window_) window_->discardCursorRects(this);
}

void View::setNextKeyView(const std::shared_ptr<View>& v) {
    if (auto old = nextKeyView_.lock()) {
        // The former successor's back link is cleared only if it still points here; another view
        // may have claimed it since.
        if (old->previousKeyView_.lock().get() == this) old->previousKeyView_.reset();
    }
    nextKeyView_ = v;
    if (v) v->previousKeyView_ = std::static_pointer_cast<View>(shared_from_this());
}

void View::setFocusRingType(FocusRingType t) {
    if (t == focusRingType_) return;
    focusRingType_ = t;
    if (window_) window_->focusRingMayHaveMoved();
}

bool View::canBecomeKeyView() const {
    return acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor() && window_;
}

// Follows the chain to the first view that can take the keys. Coming round to this view ends the
// search, with itself as the answer only if it qualifies. The step limit is for chains that loop
// without returning here, such as A to B to C and back to B.
std::shared_ptr<View> View::nextValidKeyView() const {
    auto v = nextKeyView();
    for (int guard = 0; v && guard < 10000; ++guard) {
        if (v.get() == this) return v->canBecomeKeyView() ? v : nullptr;
        if (v->canBecomeKeyView()) return v;
        v = v->nextKeyView();
    }
    return nullptr;
}

std::shared_ptr<View> View::previousValidKeyView() const {
    auto v = previousKeyView();
    for (int guard = 0; v && guard < 10000; ++guard) {
        if (v.get() == this) return v->canBecomeKeyView() ? v : nullptr;
        if (v->canBecomeKeyView()) return v;
        v = v->previousKeyView();
    }
    return nullptr;
}

// Handles Tab for views that do not consume it themselves and passes other keys to the responder.
void View::keyDown(Event& e) {
    char32_t c = e.firstCharacter();
    if (window_ && (c == key::Tab || c == key::BackTab)) {
        if (c == key::BackTab || (e.modifierFlags() & modifier::Shift))
            window_->selectPreviousKeyView();
        else
            window_->selectNextKeyView();
        return;
    }
    Responder::keyDown(e);
}

// The first visible subview that accepts the key stops the search; hidden ones are passed over
// with all they contain. A copy is walked because a handler may change the list.
bool View::performKeyEquivalent(Event& e) {
    auto copy = subviews_;
    for (auto& v : copy)
        if (!v->isHidden() && v->performKeyEquivalent(e)) return true;
    return false;
}

// Apart from the frame, only values that differ from the defaults are written. initWithCoder()
// relies on the same defaults for absent keys, so the two must be changed together.
void View::encodeWithCoder(Coder& c) const {
    c.encodeRect("frame", frame_);
    if (hidden_) c.encodeBool("hidden", true);
    if (autoresizingMask_) c.encodeInteger("autoresizingMask", long(autoresizingMask_));
    if (!toolTip_.empty()) c.encodeString("toolTip", toolTip_);
    if (focusRingType_ != FocusRingType::Default) c.encodeInteger("focusRingType", long(focusRingType_));
}

}  // namespace ui
