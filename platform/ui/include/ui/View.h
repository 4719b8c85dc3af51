#pragma once
// ui::View: a rectangle of a window that draws itself and handles events.
//
// Coordinates: a view is unflipped (origin bottom-left, y up) unless isFlipped() says otherwise.
// frame() is in the superview's coordinates, bounds() in the view's own; the bounds size always
// equals the frame size (no scaling), the bounds origin moves for scrolling (ClipView).
//
// Construction is two-step: make<V>(frame) runs the constructor, then init() calls the virtual
// initWithFrame(); a view read from an interface description is initialised by initWithCoder().
// Overrides run in the initializers, never in constructors.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "gfx/Geometry.h"
#include "ui/Coder.h"
#include "ui/Forward.h"
#include "ui/Responder.h"

namespace ui {

// Autoresizing mask bits, as the toolkit numbers them.
namespace autoresize {
constexpr unsigned NotSizable = 0;
constexpr unsigned MinXMargin = 1;
constexpr unsigned WidthSizable = 2;
constexpr unsigned MaxXMargin = 4;
constexpr unsigned MinYMargin = 8;
constexpr unsigned HeightSizable = 16;
constexpr unsigned MaxYMargin = 32;
}  // namespace autoresize

// Posted with the view as sender after its frame changed, when the view posts frame changes.
extern const char* const kViewFrameDidChangeNotification;

enum class WindowOrderingMode { Below = -1, Out = 0, Above = 1 };

enum class CursorKind { Arrow, IBeam, PointingHand, ResizeLeftRight, ResizeUpDown, Crosshair };

// Whether the window draws its focus ring around the view while it has the keyboard, as the
// toolkit numbers the kinds (the default and the exterior ring are the same ring here).
enum class FocusRingType : int { Default = 0, None = 1, Exterior = 2 };

class View : public Responder, public Decodable {
public:
    explicit View(gfx::Rect frame = {});
    ~View() override;

    bool init() override;
    virtual bool initWithFrame(const gfx::Rect& frame);
    bool initWithCoder(Coder& coder) override;
    void encodeWithCoder(Coder& coder) const override;
    // Runs after an interface description made every object and connection.
    void awakeFromNib() override {}

    // Geometry.
    gfx::Rect frame() const { return frame_; }
    gfx::Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    virtual void setFrame(const gfx::Rect& frame);
    void setFrameOrigin(gfx::Point origin) { setFrame({origin, frame_.size}); }
    // Goes through setFrame; a view that acts on every request for a size, the same size
    // included, also overrides this.
    virtual void setFrameSize(gfx::Size size) { setFrame({frame_.origin, size}); }
    virtual void setBoundsOrigin(gfx::Point origin);
    virtual bool isFlipped() const { return false; }
    virtual bool isOpaque() const { return false; }

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool b) { autoresizesSubviews_ = b; }
    virtual void resizeSubviewsWithOldSize(gfx::Size oldSize);
    virtual void resizeWithOldSuperviewSize(gfx::Size oldSize);
    void setPostsFrameChangedNotifications(bool b) { postsFrameChanges_ = b; }

    // Hierarchy. The superview holds its subviews; the back links are weak.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window the view is in; null when it is in none.
    Window* window() const { return window_; }
    void addSubview(const std::shared_ptr<View>& view);
    void addSubview(const std::shared_ptr<View>& view, WindowOrderingMode place,
                    const View* relativeTo);
    void removeFromSuperview();
    void sortSubviews(const std::function<bool(const View&, const View&)>& before);
    bool isDescendantOf(const View* ancestor) const;
    // The nearest ancestor scroll view; null when there is none.
    std::shared_ptr<ScrollView> enclosingScrollView() const;

    // Hooks around moves between windows and superviews.
    virtual void viewWillMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void viewDidMoveToSuperview() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    virtual void viewWillStartLiveResize() {}
    virtual void viewDidEndLiveResize() {}
    bool inLiveResize() const;

    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;

    virtual long tag() const { return -1; }

    // Conversions; a null view means the window's coordinates.
    gfx::Point convertPointToView(gfx::Point p, const View* to) const;
    gfx::Point convertPointFromView(gfx::Point p, const View* from) const;
    gfx::Rect convertRectToView(const gfx::Rect& r, const View* to) const;
    gfx::Rect convertRectFromView(const gfx::Rect& r, const View* from) const;
    // The part of the bounds not clipped away by the ancestors (empty when out of any window).
    gfx::Rect visibleRect() const;
    // Is point (in this view's coordinates) inside r, counting this view's flip.
    bool mouseInRect(gfx::Point p, const gfx::Rect& r) const { return r.containsPoint(p, isFlipped()); }
    // The deepest non-hidden descendant under p (given in the superview's coordinates), or null.
    virtual View* hitTest(gfx::Point pointInSuperview);

    // Drawing: setNeedsDisplay marks, the window redraws marked views once per run-loop turn;
    // display() draws now (or marks when the window is already painting).
    void setNeedsDisplay(bool flag = true);
    void setNeedsDisplayInRect(const gfx::Rect& r);
    bool needsDisplay() const { return needsDisplay_; }
    void display();
    // The context is translated, flipped when the view is, and clipped to the view.
    virtual void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty);

    // Tracking rectangles (in this view's coordinates; stored in the window's, so moving the view
    // does not move them). The owner is told entered/exited; answers the tag, 0 outside a window.
    int addTrackingRect(const gfx::Rect& r, const std::shared_ptr<MouseTrackingTarget>& owner,
                        core::Value userData, bool assumeInside);
    void removeTrackingRect(int tag);

    // Cursor rectangles: asked for again by the window whenever they were invalidated.
    virtual void resetCursorRects() {}
    void addCursorRect(const gfx::Rect& r, CursorKind cursor);
    void discardCursorRects();

    const std::string& toolTip() const { return toolTip_; }
    virtual void setToolTip(const std::string& text) { toolTip_ = text; }

    // Key view loop. A view that set no next key view of its own takes its place in the window's
    // reading order (Window::selectNextKeyView). Tab reaches the views that can become key views:
    // those that accept the keyboard, are shown and are in a window.
    std::shared_ptr<View> nextKeyView() const { return nextKeyView_.lock(); }
    void setNextKeyView(const std::shared_ptr<View>& v);
    std::shared_ptr<View> previousKeyView() const { return previousKeyView_.lock(); }
    virtual bool canBecomeKeyView() const;
    // A press makes a view that accepts the keyboard its window's first responder unless it
    // answers false here: buttons and pop-ups take the keyboard from Tab alone, so that a click
    // leaves the focus (and its ring) where the user put it.
    virtual bool acceptsFirstResponderOnClick() const { return acceptsFirstResponder(); }
    FocusRingType focusRingType() const { return focusRingType_; }
    void setFocusRingType(FocusRingType t);
    std::shared_ptr<View> nextValidKeyView() const;
    std::shared_ptr<View> previousValidKeyView() const;

    void keyDown(Event& e) override;
    bool performKeyEquivalent(Event& e) override;

protected:
    // Transforms between this view's coordinates and its superview's (or the window's).
    gfx::Point toSuperview(gfx::Point p) const;
    gfx::Point fromSuperview(gfx::Point p) const;
    void postFrameChanged();

private:
    friend class Window;
    void removeSubviewAt(std::size_t i);
    // Used by Window while painting; draws this view and its subviews.
    void drawTree(gfx::GraphicsContext& ctx, const gfx::Rect& dirtyInWindow);
    // The same, given the part of the superview that shows, in window coordinates.
    void drawTree(gfx::GraphicsContext& ctx, const gfx::Rect& dirtyInWindow,
                  const gfx::Rect& superviewVisibleInWindow);
    // A point from the window's base coordinates into this view's.
    gfx::Point fromWindow(gfx::Point p) const;
    // Used by Window when the content view changes and by addSubview.
    void setWindowRecursively(Window* w);

    gfx::Rect initialFrame_;
    gfx::Rect frame_;
    gfx::Point boundsOrigin_;
    std::weak_ptr<View> superview_;
    Window* window_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    bool hidden_ = false;
    bool needsDisplay_ = false;
    bool postsFrameChanges_ = false;
    bool autoresizesSubviews_ = true;
    unsigned autoresizingMask_ = 0;
    std::string toolTip_;
    std::weak_ptr<View> nextKeyView_;
    std::weak_ptr<View> previousKeyView_;
    FocusRingType focusRingType_ = FocusRingType::Default;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
