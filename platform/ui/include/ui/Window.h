#pragma once
// ui::Window: a top-level surface with a content view. Frames are in screen coordinates, y up from
// the bottom-left of the main screen; the window's own (base) coordinates are y up from the
// bottom-left of its content. The window manager draws the frame of titled windows; the frame
// and the content rectangle coincide, but for the menu strip that the application's main window
// may show along its top, above the content (the content rectangle excludes it).
//
// Drawing: the window keeps a dirty rectangle; Application::updateWindows() repaints each marked
// window once per run-loop turn into its ARGB32 backing store and hands that to the backend.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "core/Value.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Coder.h"
#include "ui/Forward.h"
#include "ui/Responder.h"
#include "ui/View.h"

namespace ui {

namespace style {
constexpr unsigned Borderless = 0;
constexpr unsigned Titled = 1;
constexpr unsigned Closable = 2;
constexpr unsigned Miniaturizable = 4;
constexpr unsigned Resizable = 8;
}  // namespace style

enum class BackingStore { Retained = 0, Nonretained = 1, Buffered = 2 };

// Window levels; windows of a higher level stay above those of a lower one.
namespace level {
constexpr int Normal = 0;
constexpr int Floating = 3;
constexpr int ModalPanel = 8;
constexpr int MainMenu = 24;
constexpr int PopUpMenu = 101;
}  // namespace level

// Level keys as the original window server numbers them (10 is the modal-panel key).
enum class WindowLevelKey {
    Base = 0, Minimum = 1, Desktop = 2, Backstop = 3, Normal = 4, Floating = 5, TornOffMenu = 6,
    Dock = 7, MainMenu = 8, Status = 9, ModalPanel = 10, PopUpMenu = 11, Dragging = 12,
    ScreenSaver = 13, Maximum = 14, Overlay = 15, Help = 16, Utility = 17,
};
int windowLevelForKey(WindowLevelKey key);

// Posted with the window as sender just before it closes.
extern const char* const kWindowWillCloseNotification;
extern const char* const kWindowDidBecomeKeyNotification;
extern const char* const kWindowDidResignKeyNotification;

// Optional delegate methods; a delegate that is no WindowDelegate is asked by selector
// ("windowShouldClose:", "windowWillClose:") when it answers them.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window& w) { (void)w; return true; }
    virtual void windowWillClose(Window& w) { (void)w; }
};

class BackendWindow;

class Window : public Responder, public Decodable {
public:
    Window(gfx::Rect contentRect = {0, 0, 100, 100}, unsigned styleMask = style::Titled,
           BackingStore backing = BackingStore::Buffered, bool defer = false);
    ~Window() override;

    bool init() override;
    virtual bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask,
                                     BackingStore backing, bool defer);
    // From a description: contentRect, styleMask, title, level, alpha, opaque, hasShadow,
    // movableByWindowBackground, backgroundColor ("r g b a"), menuStrip, dialog.
    bool initWithCoder(Coder& coder) override;
    void awakeFromNib() override {}

    int windowNumber() const { return number_; }
    unsigned styleMask() const { return styleMask_; }
    BackingStore backingType() const { return backing_; }
    bool isDeferred() const { return defer_; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    virtual void setContentView(const std::shared_ptr<View>& view);

    gfx::Rect frame() const { return frame_; }
    virtual void setFrame(const gfx::Rect& frame, bool display = true);
    void setFrameOrigin(gfx::Point origin);
    // Keeps the top edge where it is.
    void setContentSize(gfx::Size size);
    gfx::Size contentSize() const { return contentRectForFrameRect(frame_).size; }
    // The content is the frame less the menu strip at its top.
    gfx::Rect contentRectForFrameRect(const gfx::Rect& r) const;
    gfx::Rect frameRectForContentRect(const gfx::Rect& r) const;

    // The application's main menu as a strip along the top of the window, above the content view:
    // turning it on makes the frame taller by the strip and keeps the content as it is. It shows
    // while the application has a main menu. Only the application's main window asks for it
    // (a description with menuStrip="YES"); panels, alerts and other dialogs have none.
    void setShowsMenuStrip(bool b);
    // The strip while it shows (its frame is in base coordinates), else null.
    std::shared_ptr<View> menuStripView() const { return strip_; }
    double menuStripHeight() const;
    // The application tells its windows when its main menu changes.
    void mainMenuDidChange();
    // Puts the window a little above the middle of the main screen; a dialog in the middle of the
    // window it serves, kept on the screen.
    virtual void center();
    gfx::Point convertBaseToScreen(gfx::Point p) const;
    gfx::Point convertScreenToBase(gfx::Point p) const;
    // Where the mouse was last seen, in base coordinates.
    gfx::Point mouseLocationOutsideOfEventStream() const;

    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);
    const gfx::Color& backgroundColor() const { return background_; }
    virtual void setBackgroundColor(const gfx::Color& c);
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double a);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool b) { opaque_ = b; }
    bool hasShadow() const { return shadow_; }
    void setHasShadow(bool b) { shadow_ = b; }
    void setMovableByWindowBackground(bool b) { movableByBackground_ = b; }
    int level() const { return level_; }
    void setLevel(int l);
    bool isFloatingPanel() const { return floatingPanel_; }
    void setFloatingPanel(bool b);

    // Dialogs. A window that serves another one (an alert, a progress dialog, a panel, the About
    // box) is a dialog: under a window manager it is transient for the window it serves (kept
    // above it) and of the dialog type; center() centres it on that window; it never becomes the
    // application's main window. A panel is a dialog from the start, a description makes a window
    // one with dialog="YES", and a window becomes one when a modal session begins for it.
    bool isDialog() const { return dialog_; }
    void setDialog(bool b);
    // The window this dialog serves: the one given to setTransientParent, else the one it found
    // when it was last shown or centred: the window of the modal session below its own, else the
    // application's main window, else its key window. Null for other windows.
    Window* transientParent() const { return dialog_ ? transientParent_.lock().get() : nullptr; }
    // Serve w whatever else is in front (null: find the window again at each showing).
    void setTransientParent(const std::shared_ptr<Window>& w);

    // Ordering and closing.
    bool isVisible() const { return visible_; }
    virtual void orderFront();
    virtual void orderOut();
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    // Asks the delegate, then closes; answers false when vetoed.
    bool performClose();
    // The way out of a dialog that Escape and the window manager's close take: its shown Cancel
    // (an enabled control on display whose key equivalent is Escape) is pressed; without one, the
    // delegate is sent "cancelOperation:" when it answers it (a dialog whose one button is also
    // its way out says so there). Answers whether either took it.
    bool performCancel();
    // Posts the will-close notification, tells the delegate, orders out. The window object stays
    // usable; the application only forgets it (and a modal session on it must still be ended).
    virtual void close();

    // Minimizing and zooming are the window manager's: these ask it, and the answers say what it
    // shows. Zooming maximizes a window that is not maximized and restores one that is.
    void miniaturize(const std::shared_ptr<core::Object>& sender);
    void deminiaturize(const std::shared_ptr<core::Object>& sender);
    void zoom(const std::shared_ptr<core::Object>& sender);
    bool isMiniaturized() const;
    bool isZoomed() const;
    // As the frame's buttons would: only a window the window manager frames (a titled one) can be
    // minimized this way, and only a resizable one of those zoomed; others do nothing.
    virtual void performMiniaturize(const std::shared_ptr<core::Object>& sender);
    virtual void performZoom(const std::shared_ptr<core::Object>& sender);
    const core::SelectorTable& selectorTable() const override;

    // Child windows stay above their parent and move with it.
    void addChildWindow(const std::shared_ptr<Window>& child);
    void removeChildWindow(Window* child);
    Window* parentWindow() const { return parent_; }

    // Responders.
    std::shared_ptr<Responder> firstResponder() const;
    bool makeFirstResponder(const std::shared_ptr<Responder>& r);
    void setInitialFirstResponder(const std::shared_ptr<View>& v) { initialFirstResponder_ = v; }
    std::shared_ptr<View> initialFirstResponder() const { return initialFirstResponder_.lock(); }
    // The view that has the keyboard as Tab counts it: a field editor stands for the text field
    // it edits. Null while the window itself has the keyboard.
    std::shared_ptr<View> keyView() const;
    // Tab and Shift-Tab: from a view that names its next (previous) key view along that link,
    // otherwise along keyViewsInReadingOrder(), round the end to the start; with nothing focused
    // the first (last) of them.
    void selectNextKeyView();
    void selectPreviousKeyView();
    // The views Tab visits, in reading order: rows from the top, each row from the left. A view
    // belongs to the row above it while its middle is higher than that row's lowest bottom, so
    // controls of different heights on one line make one row.
    std::vector<std::shared_ptr<View>> keyViewsInReadingOrder() const;

    // The focus ring: drawn around the view that has the keyboard while the window is key,
    // unless that view's ring type is None or it cannot become a key view (a disabled button);
    // a document of a scroll view is ringed around its scroll view. One colour serves every
    // window: the platform's own until the application sets another (its skin's highlight).
    static gfx::Color focusRingColor();
    static void setFocusRingColor(std::optional<gfx::Color> color);
    // Where the ring stands now, in base coordinates; empty when there is none.
    gfx::Rect focusRingRect() const;
    // Told by views when the focused view may have moved, been shown or hidden, or changed its
    // ring type: the ring is drawn again where it now is.
    void focusRingMayHaveMoved();

    std::shared_ptr<ButtonCell> defaultButtonCell() const { return defaultButton_.lock(); }
    void setDefaultButtonCell(const std::shared_ptr<ButtonCell>& cell);

    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<core::Object>& d) { delegate_ = d; }

    // Input methods: the text view that has the keyboard tells where its caret is (base
    // coordinates), so that the candidate window stands beside it, and drops a composition it
    // takes over or abandons.
    void setTextInputRect(const gfx::Rect& baseRect);
    void discardTextComposition();

    // The field editor shared by the text fields of this window.
    std::shared_ptr<TextView> fieldEditor(bool create);

    // Events.
    virtual void sendEvent(Event& e);
    // Keys that no view took: Tab and Shift-Tab reach the first or last key view when none has
    // the keyboard.
    void keyDown(Event& e) override;
    // Presses and drags that no view took: a window movable by its background follows them.
    void mouseDown(Event& e) override;
    void mouseDragged(Event& e) override;

    // Tracking rectangles in base coordinates.
    int addTrackingRect(const gfx::Rect& r, const std::shared_ptr<MouseTrackingTarget>& owner,
                        core::Value userData, bool assumeInside);
    void removeTrackingRect(int tag);
    std::size_t trackingRectCount() const { return tracking_.size(); }

    void addCursorRect(View* v, const gfx::Rect& baseRect, CursorKind kind);
    void discardCursorRects(View* v);
    CursorKind currentCursor() const { return cursor_; }

    // Tool tips: shown after the delay on the run loop's clock while the mouse rests on a view.
    const std::string& visibleToolTip() const { return visibleToolTip_; }
    static double toolTipDelay() { return 1.0; }

    // Drawing.
    void setViewsNeedDisplay(const gfx::Rect& baseRect);
    bool viewsNeedDisplay() const { return !dirty_.isEmpty(); }
    void display();
    void displayIfNeeded();
    bool isPainting() const { return painting_; }

    // Device pixels per point: the display's scale factor (2 on a desktop at 192 dpi). The backing
    // store has that many pixels per point each way, and everything is drawn at that resolution.
    double backingScaleFactor() const;
    // The backing store: ARGB32 premultiplied, y down, rows of stride bytes, in device pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    int stride() const;
    const std::uint8_t* pixels() const;
    // One device pixel as 0xAARRGGBB, x from the left, y from the BOTTOM (base coordinates times
    // the scale factor).
    std::uint32_t pixelAt(int x, int y) const;
    bool writePNG(const std::string& path) const;

    BackendWindow* backendWindow() const { return backendWindow_.get(); }
    // Live resize bracketing, called by the backend for a resize the window did not make itself
    // (the user dragging the frame): begun at its first size change, ended once the changes have
    // stopped with no pointer button held. Each view of the window hears of both.
    void beginLiveResize();
    void endLiveResize();
    bool inLiveResize() const { return liveResize_; }

private:
    friend class View;
    // Called by views of this window.
    void viewWillDisappear(View* v);
    // The delegate's "cancelOperation:" when it answers it; answers whether it did.
    bool cancelOperation();

    struct TrackingEntry {
        int tag;
        gfx::Rect rect;
        std::weak_ptr<MouseTrackingTarget> owner;
        core::Value userData;
        bool inside;
    };
    struct CursorEntry {
        View* view;
        gfx::Rect rect;
        CursorKind kind;
    };
    void ensureBacking();
    // The backend's window, made when the window is first shown or placed.
    void makeBackendWindow();
    // The frame as the user sees it, with the window manager's (see frameWithDecorations).
    gfx::Rect decoratedFrame() const;
    // Finds the window a dialog serves (see transientParent) and tells the backend.
    void findTransientParent();
    void applyTransientParent();
    // Adds or removes the strip as the flag and the application's menu say.
    void layOutMenuStrip();
    void updateTracking(Event& e);
    void updateCursor(gfx::Point base);
    void updateToolTip(Event& e);
    void cancelToolTip();
    View* hitTestContent(gfx::Point base);
    void sendMouseToView(View* v, Event& e);
    bool handleKeyEquivalent(Event& e);
    // The view the ring surrounds now, if any.
    std::shared_ptr<View> focusRingView() const;
    void drawFocusRing(gfx::GraphicsContext& ctx, const gfx::Rect& dirty);
    void notifyDelegateWillClose();

    int number_ = 0;
    gfx::Rect initialContentRect_;
    unsigned styleMask_ = style::Titled;
    BackingStore backing_ = BackingStore::Buffered;
    bool defer_ = false;
    gfx::Rect frame_;
    std::shared_ptr<View> contentView_;
    bool showsStrip_ = false;
    std::shared_ptr<View> strip_;
    std::string title_;
    gfx::Color background_;
    double alpha_ = 1.0;
    bool opaque_ = true;
    bool shadow_ = true;
    bool movableByBackground_ = false;
    int level_ = level::Normal;
    bool dialog_ = false;
    std::weak_ptr<Window> chosenParent_;
    std::weak_ptr<Window> transientParent_;
    bool floatingPanel_ = false;
    bool visible_ = false;
    bool painting_ = false;
    bool liveResize_ = false;
    Window* parent_ = nullptr;
    std::vector<std::shared_ptr<Window>> children_;
    std::weak_ptr<Responder> firstResponder_;
    std::weak_ptr<View> initialFirstResponder_;
    std::weak_ptr<ButtonCell> defaultButton_;
    std::weak_ptr<core::Object> delegate_;
    std::weak_ptr<View> mouseDownView_;
    std::shared_ptr<TextView> fieldEditor_;
    std::vector<TrackingEntry> tracking_;
    int nextTrackingTag_ = 1;
    std::vector<CursorEntry> cursorRects_;
    bool cursorRectsValid_ = false;
    CursorKind cursor_ = CursorKind::Arrow;
    std::weak_ptr<View> toolTipView_;
    std::shared_ptr<core::Timer> toolTipTimer_;
    std::string visibleToolTip_;
    gfx::Point lastMouse_;
    gfx::Point dragOffset_;
    gfx::Rect dirty_;
    // Where the ring was last drawn, so that a ring that moved or went is painted over.
    gfx::Rect drawnFocusRing_;
    struct Backing;
    std::unique_ptr<Backing> backingStore_;
    std::unique_ptr<BackendWindow> backendWindow_;
};

// A panel: a window that floats when asked, and a dialog of the window it serves.
class Panel : public Window {
public:
    using Window::Window;
    bool initWithContentRect(const gfx::Rect& contentRect, unsigned styleMask, BackingStore backing,
                             bool defer) override;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
