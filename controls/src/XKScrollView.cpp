/*
 * Lays out a scroll view with XKScroller bars, mirroring the base class's arrangement top to
 * bottom. setDocumentView() can instead centre a document that fits, when autoEraseScrollers_ is
 * set: it switches the bars off and leaves the rectangle in centredClip_ for tile() to apply. The
 * skin key accessors pass through to the two scrollers. XKPropertyScrollView turns wheel events
 * into a notification.
 */
#include "controls/XKScrollView.h"

#include <cmath>

#include "core/NotificationCenter.h"
#include "ui/ClassRegistry.h"
#include "ui/TableView.h"

const char* const xkPropertyViewScrollWheelNotification = "xkPropertyViewScrollWheelNotification";
const char* const xkPropertyViewScrollWheelDictionaryKey = "xkPropertyViewScrollWheelDictionaryKey";

namespace {
ui::RegisterClass<XKScrollView> registerScrollView("XKScrollView");
ui::RegisterClass<XKPropertyScrollView> registerPropertyScrollView("XKPropertyScrollView");

// Turns a frame upside down within the given height: y = 10 and a height of 20 within 100 become y
// = 70. A second call undoes the first, so it must run once per base layout.
void mirror(ui::View* v, double height) {
    if (!v) return;
    gfx::Rect f = v->frame();
    f.origin.y = height - f.y() - f.height();
    v->setFrame(f);
}
}  // namespace

bool XKScrollView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::ScrollView::initWithFrame(frame)) return false;
    autoEraseScrollers_ = false;
    setHasHorizontalScroller(true);
    setHasVerticalScroller(true);
    setDrawsBackground(false);
    return true;
}

std::shared_ptr<ui::Scroller> XKScrollView::makeScroller(bool vertical) {
    // Each scroller decides its orientation from this frame: in a view narrower than the scroller
    // width the horizontal one is taller than wide and takes itself for vertical.
    const double W = scrollerWidth();
    const gfx::Rect f = vertical ? gfx::Rect{0, 0, W, frame().height()} : gfx::Rect{0, 0, frame().width(), W};
    return core::make<XKScroller>(f);
}

// Null when there is no scroller or it is of another class; the key setter then does nothing and
// the getter gives no key.
std::shared_ptr<XKScroller> XKScrollView::xkHorizontalScroller() const {
    return std::dynamic_pointer_cast<XKScroller>(horizontalScroller());
}
std::shared_ptr<XKScroller> XKScrollView::xkVerticalScroller() const {
    return std::dynamic_pointer_cast<XKScroller>(verticalScroller());
}

void XKScrollView::setSkinKeyForHorizontal(const std::optional<std::string>& key) {
    if (auto s = xkHorizontalScroller()) s->setSkinKey(key);
}
std::optional<std::string> XKScrollView::skinKeyForHorizontal() const {
    auto s = xkHorizontalScroller();
    return s ? s->skinKey() : std::nullopt;
}
void XKScrollView::setSkinKeyForVertical(const std::optional<std::string>& key) {
    if (auto s = xkVerticalScroller()) s->setSkinKey(key);
}
std::optional<std::string> XKScrollView::skinKeyForVertical() const {
    auto s = xkVerticalScroller();
    return s ? s->skinKey() : std::nullopt;
}

void XKScrollView::setDocumentView(const std::shared_ptr<ui::View>& v) {
    // A rectangle left from the previous document would make tile() place the new one by it.
    centredClip_.reset();
    if (!autoEraseScrollers_) {
        ui::ScrollView::setDocumentView(v);
        return;
    }
    const gfx::Rect O = bounds();
    const gfx::Rect R = v ? v->bounds() : gfx::Rect();
    if (!R.isEmpty() && O.containsRect(R)) {
        setHasHorizontalScroller(false);
        setHasVerticalScroller(false);
        // A 100 by 51 document in 300 by 200 bounds moves by 100 and round(74.5) = 75.
        const double dx = std::round((O.width() - R.width()) * 0.5), dy = std::round((O.height() - R.height()) * 0.5);
        centredClip_ = gfx::Rect{R.x() + dx, R.y() + dy, R.width(), R.height()};
        ui::ScrollView::setDocumentView(v);
    } else {
        ui::ScrollView::setDocumentView(v);
        setHasHorizontalScroller(true);
        setHasVerticalScroller(true);
    }
    setNeedsDisplay(true);
}

void XKScrollView::tile() {
    ui::ScrollView::tile();
    auto clip = contentView();
    if (!clip) return;
    if (centredClip_) {
        clip->setFrame(*centredClip_);
        return;
    }
    const double H = bounds().height();
    mirror(clip.get(), H);
    if (hasVerticalScroller()) mirror(verticalScroller().get(), H);
    if (hasHorizontalScroller()) mirror(horizontalScroller().get(), H);
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(documentView())) {
        // H belongs to this view's coordinates, so a header or corner lying in another superview
        // must be left alone.
        if (auto header = table->headerView(); header && header->superview().get() == this) mirror(header.get(), H);
        if (auto corner = table->cornerView(); corner && corner->superview().get() == this) mirror(corner.get(), H);
    }
}

// Empty, without a call to the base class, so this view paints nothing of its own.
void XKScrollView::drawRect(gfx::GraphicsContext&, const gfx::Rect&) {}

void XKPropertyScrollView::scrollWheel(ui::Event& e) {
    // The base class is not called, so the wheel scrolls nothing here; observers find the event
    // under the dictionary key.
    core::NotificationCenter::defaultCenter().post(
        xkPropertyViewScrollWheelNotification, nullptr,
        core::Dictionary{{xkPropertyViewScrollWheelDictionaryKey, core::Value(e.sharedAs<ui::Event>())}});
}
