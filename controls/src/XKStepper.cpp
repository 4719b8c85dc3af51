/*
 * Draws a two-button stepper from skin pictures and tells the halves apart by where the mouse is.
 * On a skin notification the cell rebuilds its picture table; when drawing, it joins the enabled,
 * highlighted and hover states into a key for that table. The hover flags come from two tracking
 * rectangles that the cell installs in its control's view. The stepper view passes its skin key to
 * the cell and has the rectangles installed when it enters a window, renewed when an ancestor's
 * frame changes, and removed before it leaves.
 */
#include "controls/XKStepper.h"

#include <array>

#include "XKAncestorWatch.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "core/NotificationCenter.h"
#include "gfx/GraphicsContext.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"
#include "ui/View.h"

namespace {
ui::RegisterClass<XKStepperCell> registerCell("XKStepperCell");
ui::RegisterClass<XKStepper> registerStepper("XKStepper");

// Part and state together form a table key. All twelve pairs are loaded, but imageKey() asks for
// six: _COMMON with _NORMAL or _DISABLE, and _UP or _DOWN with _HOVER or _PUSHED.
const std::array<const char*, 3> kParts{"_COMMON", "_UP", "_DOWN"};
const std::array<const char*, 4> kMouseStates{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
}  // namespace

// The rectangles belong to the cell that installed them; a copy starts with none.
XKStepperCell::XKStepperCell(const XKStepperCell& other) : XKSkinFollower(other) {}

bool XKStepperCell::initWithCoder(ui::Coder& coder) {
    if (!ui::StepperCell::initWithCoder(coder)) return false;
    followWithCoder(coder);
    // Hover state and tags describe a live view, so a decoded cell starts with neither; -1 means
    // that no rectangle is installed.
    isMouseOnIncButton_ = isMouseOnDecButton_ = false;
    incTracking_ = decTracking_ = -1;
    return true;
}

void XKStepperCell::encodeWithCoder(ui::Coder& coder) const {
    ui::StepperCell::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

// No key means no change, so a key once set cannot be cleared through here. The key is stored
// before the notification goes out.
void XKStepperCell::setSkinKey(const std::optional<std::string>& key) {
    if (!key) return;
    XKSkinFollower::setSkinKey(key);
    notifyControlIsCreated();
}

void XKStepperCell::handleSkinChanged(const core::Notification& n) {
    auto info = xkskin::infoOf(n);
    // The old table goes first, so a cell with another key, or none, is left without a table and
    // drawWithFrame() falls back to the plain stepper.
    skins_.reset();
    if (skinKey_ && *skinKey_ == "ZOR_IDC_SPIN") {
        XKSkinTable t;
        // The identifier has "_BTN" between part and state, the table key does not:
        // ZOR_IDC_SPIN_UP_BTN_HOVER is stored as _UP_HOVER.
        for (const char* p : kParts)
            for (const char* m : kMouseStates) xkskin::load(t, info.get(), *skinKey_ + p + "_BTN" + m, std::string(p) + m);
        skins_ = std::move(t);
    }
    redraw();
}

// May be called repeatedly: the old rectangles are removed first, then new ones are measured from
// the view's present frame. Without a view, or with an empty frame, both tags stay -1.
void XKStepperCell::addTrackingRectToControlView() {
    removeTrackingRectFromControlView();
    ui::View* v = controlView();
    if (!v) return;
    const double fw = v->frame().size.width, fh = v->frame().size.height;
    if (fw <= 0 || fh <= 0) return;
    auto self = sharedAs<XKStepperCell>();
    // A half too small to hold its rectangle (a control only a few points high) gets none, so
    // that its tag stays -1 and no entered or exited event is taken for it.
    auto install = [&](const gfx::Rect& r) {
        if (r.size.width <= 0 || r.size.height <= 0) return -1;
        const int tag = v->addTrackingRect(r, self, core::Value(), false);
        return tag > 0 ? tag : -1;
    };
    // For a view 20 wide and 28 high, the first rectangle covers y 10 to 24 and the second y 4 to
    // 13. In the shared strip from 10 to 13 both flags can be set, and imageKey() then chooses
    // _DOWN. At a height of 10 the second has height 0 and is not installed.
    incTracking_ = install({2.0, fh / 2 - 4.0, fw - 2.0, fh / 2});
    decTracking_ = install({2.0, 4.0, fw - 2.0, fh / 2 - 5.0});
}

void XKStepperCell::removeTrackingRectFromControlView() {
    ui::View* v = controlView();
    // The tags are reset even when there is no view left to ask, since a tag means nothing outside
    // the view that issued it.
    for (int* tag : {&incTracking_, &decTracking_}) {
        if (*tag == -1) continue;
        if (v) v->removeTrackingRect(*tag);
        *tag = -1;
    }
}

void XKStepperCell::mouseEntered(ui::Event& e) {
    if (e.trackingNumber() == incTracking_) isMouseOnIncButton_ = true;
    else if (e.trackingNumber() == decTracking_) isMouseOnDecButton_ = true;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

void XKStepperCell::mouseExited(ui::Event& e) {
    if (e.trackingNumber() == incTracking_) isMouseOnIncButton_ = false;
    else if (e.trackingNumber() == decTracking_) isMouseOnDecButton_ = false;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

// Disabled outranks hover, and a highlight counts only while the mouse is over a half. Enabled,
// highlighted and over the second half gives _DOWN_PUSHED; highlighted with the mouse elsewhere
// gives _COMMON_NORMAL.
std::string XKStepperCell::imageKey() const {
    const bool inside = isMouseOnIncButton_ || isMouseOnDecButton_;
    const std::string S = !isEnabled() ? "_DISABLE" : inside ? (isHighlighted() ? "_PUSHED" : "_HOVER") : "_NORMAL";
    const std::string P = S == "_NORMAL" || S == "_DISABLE" ? "_COMMON" : isMouseOnDecButton_ ? "_DOWN" : "_UP";
    return P + S;
}

void XKStepperCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    if (!skinKey_ || !skins_) {
        ui::StepperCell::drawWithFrame(ctx, frame, view);
        return;
    }
    // A picture absent from the table leaves the cell blank; the plain stepper is drawn only when
    // there is no key or table. The picture is stretched to the frame's width but keeps its own
    // height.
    gfx::ImagePtr image = xkskin::entry(skins_, imageKey());
    if (!image) return;
    // The picture sits 4 points inside the frame's first edge in y. The lower edge of a flipped
    // view's frame is y + H, and a picture placed from there would lie wholly outside the frame,
    // so both kinds of view place it from y.
    const gfx::Size s = image->size();
    ctx.drawInRect(image, {frame.origin.x, frame.origin.y + 4.0, frame.size.width, s.height}, {{0, 0}, s},
                   gfx::CompositeOp::SourceOver, 1.0);
}

// XKStepper

XKStepper::~XKStepper() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKStepper::initWithFrame(const gfx::Rect& frame) {
    if (!ui::Stepper::initWithFrame(frame)) return false;
    // A stepper without a cell of the expected class fails here, because the defaults below are
    // set on that cell.
    auto c = xkCell();
    if (!c) return false;
    c->setMinValue(0.0);
    c->setMaxValue(100.0);
    c->setIncrement(1.0);
    c->setAutorepeat(false);
    c->setValueWraps(false);
    setDoubleValue(0.0);
    setEnabled(true);
    mouseUpAction_ = {};
    return true;
}

bool XKStepper::initWithCoder(ui::Coder& coder) {
    if (!ui::Stepper::initWithCoder(coder)) return false;
    mouseUpAction_ = {};
    return true;
}

std::optional<std::string> XKStepper::skinKey() const {
    auto c = xkCell();
    return c ? c->skinKey() : std::nullopt;
}

void XKStepper::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSkinKey(key);
}

void XKStepper::mouseDown(ui::Event& e) {
    // Holding a reference keeps the stepper alive until this returns, even if the action sent
    // below releases its last other owner.
    auto self = sharedAs<XKStepper>();
    ui::Stepper::mouseDown(e);
    // Checked after the base class has handled the press, so a stepper disabled in the meantime
    // sends no action.
    if (!isEnabled() || !mouseUpAction_) return;
    auto t = target();
    if (t && t->respondsToSelector(mouseUpAction_)) t->perform(mouseUpAction_, core::Value(self));
}

void XKStepper::viewWillMoveToWindow(ui::Window* newWindow) {
    if (!newWindow)
        if (auto c = xkCell()) c->removeTrackingRectFromControlView();
    // Watching stops on a move to another window too; viewDidMoveToWindow() starts it again for
    // the new ancestors.
    xkcontrols::stopObservingAncestors(*this);
    ui::Stepper::viewWillMoveToWindow(newWindow);
}

void XKStepper::viewDidMoveToWindow() {
    if (window()) {
        if (auto c = xkCell()) c->addTrackingRectToControlView();
        adjustSuperviewFrameChangeNotification();
    }
    ui::Stepper::viewDidMoveToWindow();
}

void XKStepper::adjustSuperviewFrameChangeNotification() {
    // The callback holds the stepper weakly, so watching does not keep it alive, and a late call
    // after its end does nothing.
    std::weak_ptr<XKStepper> weak = sharedAs<XKStepper>();
    xkcontrols::observeAncestors(*this, [weak] {
        if (auto self = weak.lock()) self->superviewFrameIsChangedNotification();
    });
}

void XKStepper::superviewFrameIsChangedNotification() {
    if (auto c = xkCell()) c->addTrackingRectToControlView();
}
