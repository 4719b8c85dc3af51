/*
 * Adds two draggable pointers to a slider cell and turns their positions into values between the
 * cell's minimum and maximum. The first setPlayingMode call with a control creates the pointer
 * view over it and makes the cell its delegate; a drag then moves a position and reports a ratio
 * to the cell, which stores the value and performs the action on its target. The cell also loads
 * the pictures for its skin key and tracks mouse and drag state for the knob's look. The slider
 * view gives its cell the seek bar key at init and tells it about window changes.
 */
#include "controls/XKMovieSlider.h"

#include <algorithm>
#include <cmath>

#include "XKSkinFramework/XKSkinInfo.h"
#include "ui/ClassRegistry.h"
#include "ui/MouseTracking.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKMovieSlider> registerSlider("XKMovieSlider");
ui::RegisterClass<XKMovieSliderCell> registerCell("XKMovieSliderCell");

const std::string kControlAreaKey = "ZOR_IDC_CNTRL_AREA_SEEK_BAR";

// Gives 0 at the start of the span and 1 at its end: position 110 from 10 over a span of 200 gives
// 0.5. The negated test also catches a NaN span.
float ratioBetween(float value, float from, float span) {
    // A control too narrow for the bar has no span: its pointers stand at 0.
    if (!(span > 0)) return 0;
    return (value - from) / span;
}
}  // namespace

// XKMoviePointer

bool XKMoviePointer::initWithFrameRectAndImage(const gfx::Rect& frame, gfx::ImagePtr image) {
    if (!ui::View::initWithFrame(frame)) return false;
    viewImage_ = std::move(image);
    parentRect_ = frame;
    isDragging_ = 0;
    continuousFlag_ = false;
    return true;
}

float XKMoviePointer::ratioOf(float position) const { return ratioBetween(position, leftLimit_, rightLimit_ - leftLimit_); }

void XKMoviePointer::updateHitAreas() {
    const double w = viewImage_ ? viewImage_->size().width : 0;
    leftRect_ = {leftPos_ - w / 2, -2.0, w, parentRect_.height()};
    rightRect_ = {rightPos_ - w / 2, -2.0, w, parentRect_.height()};
}

// Paints nothing, since the cell's drawPointer draws the pictures. The pass brings the hit areas
// up to the current positions, so the redraws asked for in dragTo and release matter for later
// clicks too.
void XKMoviePointer::drawRect(gfx::GraphicsContext&, const gfx::Rect&) { updateHitAreas(); }

// Answers -1 for the left pointer, 1 for the right one and 0 for neither; isDragging_ uses the
// same signs.
int XKMoviePointer::pointerAt(gfx::Point p) const {
    auto cell = delegate();
    if (!cell) return 0;
    // The knob's band belongs to the slider even under a pointer.
    if (cell->knobRect().containsPoint(p) && p.y > 3.0 && p.y < 16.0) return 0;
    const bool inLeft = leftRect_.containsPoint(p), inRight = rightRect_.containsPoint(p);
    if (inLeft && inRight) {
        const double w = viewImage_ ? viewImage_->size().width : 0;
        // Where the pointers overlap, the right one wins except near the right end. With a 12
        // point picture in a 300 point view, x up to 288 picks the right and anything beyond picks
        // the left, so two pointers stacked at the end can still be parted.
        if (p.x < w || p.x <= parentRect_.width() - w) return 1;
        return -1;
    }
    return inLeft ? -1 : inRight ? 1 : 0;
}

void XKMoviePointer::mouseDown(ui::Event& e) {
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    const int grabbed = pointerAt(p);
    if (grabbed == 0) {
        ui::View::mouseDown(e);
        return;
    }
    isDragging_ = grabbed;
    downPoint_ = p;
    ui::MouseTracking tracking(*this);
    // release sets isDragging_ to 0 on mouse up, which is how the check after the loop knows
    // whether the final report has been made.
    tracking.run([&](ui::Event& ev) {
        if (ev.type() == ui::EventType::LeftMouseDragged) dragTo(tracking.locationInView(ev));
        else if (ev.type() == ui::EventType::LeftMouseUp) release();
        return ui::MouseTracking::Step::Continue;
    });
    // Ended by focus loss: the pointer stays where the last drag put it and is reported there.
    if (isDragging_ != 0) release();
}

void XKMoviePointer::dragTo(gfx::Point p) {
    auto cell = delegate();
    if (isDragging_ == 0 || !cell) return;
    // Movement is measured from the previous event, because downPoint_ is moved along at the end
    // of every step.
    double d = p.x - downPoint_.x;
    if (isDragging_ < 0) {
        if (p.x < 10.0) {
            leftPos_ = 10.0f;
            d = 0;
        }
        if (p.x > rightPos_ - 1.0) d = p.x - (rightPos_ - 1.0);
        const double n = leftPos_ + d;
        // The left pointer may meet the right one but not pass it, and the lower limit wins over
        // both.
        leftPos_ = n < leftLimit_ ? leftLimit_ : float(std::min(n, double(rightPos_)));
        // Reports during the drag are optional; release reports the final position either way.
        if (continuousFlag_) cell->leftPositionDidChanged(ratioOf(leftPos_));
    } else {
        if (p.x > parentRect_.width()) {
            rightPos_ = float(parentRect_.width() - 10.0);
            d = 0;
        }
        if (p.x < leftPos_ + 1.0) d = p.x - (leftPos_ + 1.0);
        const double n = rightPos_ + d;
        rightPos_ = n > rightLimit_ ? rightLimit_ : float(std::max(n, double(leftPos_)));
        if (continuousFlag_) cell->rightPositionDidChanged(ratioOf(rightPos_));
    }
    downPoint_ = p;
    setNeedsDisplay(true);
}

void XKMoviePointer::release() {
    const int grabbed = isDragging_;
    // Cleared before the report, because the report can run the target's action, and code called
    // from there should find the drag finished.
    isDragging_ = 0;
    if (auto cell = delegate(); cell && grabbed != 0) {
        if (grabbed < 0) cell->leftPositionDidChanged(ratioOf(leftPos_));
        else cell->rightPositionDidChanged(ratioOf(rightPos_));
    }
    setNeedsDisplay(true);
}

// XKMovieSliderCell

XKMovieSliderCell::~XKMovieSliderCell() {
    removeKnobTracking();
    // The control may keep the pointer view as a subview after the cell is gone, so the link back
    // is cut here.
    if (pointers_) pointers_->setDelegate(nullptr);
}

bool XKMovieSliderCell::initWithCoder(ui::Coder& coder) {
    if (!ui::SliderCell::initWithCoder(coder)) return false;
    followWithCoder(coder);
    return true;
}

void XKMovieSliderCell::encodeWithCoder(ui::Coder& coder) const {
    ui::SliderCell::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

void XKMovieSliderCell::handleSkinChanged(const core::Notification& n) {
    skins_.reset();
    // Without a key skins_ stays unset. With a key other than the edit bar's it becomes an empty
    // table, which drawBarInside treats differently from an unset one.
    if (!skinKey_) return;
    XKSkinTable t;
    const std::string& K = *skinKey_;
    if (K == "ZOR_IDC_MOVIE_EDIT_SEEK_BAR") {
        auto info = xkskin::infoOf(n);
        const XKSkinInfo* i = info.get();
        // The pointer and knob pictures are stored under short names and the rail pieces under
        // full ones; the drawing code looks them up by exactly these strings.
        xkskin::load(t, i, K + "_BTN", "_BTN");
        for (const std::string look : {"_NORMAL", "_DISABLE", "_RED"})
            for (const std::string part : {"_LEFT", "_RIGHT", "_CENTER"}) xkskin::load(t, i, K + look + part, K + look + part);
        for (const std::string S : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) xkskin::load(t, i, K + "_BTN_2" + S, "_BTN_2" + S);
    }
    skins_ = std::move(t);
}

void XKMovieSliderCell::setPlayingMode(int mode) {
    ui::View* control = controlView();
    if (!control) return;
    const gfx::Rect B = control->bounds();
    if (!pointers_) {
        leftPointerValue_ = float(minValue());
        rightPointerValue_ = float(maxValue());
        pointers_ = core::make<XKMoviePointer>();
        // The pointer picture is handed over once, at creation, so the skin should be loaded
        // before the first call.
        pointers_->initWithFrameRectAndImage(B, image("_BTN"));
        control->addSubview(pointers_);
        // Keeps 10 points free at both ends: a control 320 wide at x 0 gives limits of 10 and 310.
        pointers_->setLimitOfLeft(float(B.x() + 10.0), float(B.x() + B.width() - 10.0));
        pointers_->setDelegate(sharedAs<XKMovieSliderCell>());
    }
    if (mode > 2) return;
    playingMode_ = mode;
    // Mode 0 moves the pointer view 1000 points away, out from under the mouse, instead of
    // removing it, so the view and its positions survive until another mode brings it back.
    pointers_->setFrame(mode == 0 ? gfx::Rect{B.x() + 1000.0, B.y() + 1000.0, B.width(), B.height()} : B);
}

// std::clamp needs its upper bound at or above the lower one; the inner max ensures that while the
// minimum is set above the maximum.
void XKMovieSliderCell::setLeftPointerValue(float v) { leftPointerValue_ = float(std::clamp(double(v), minValue(), std::max(minValue(), maxValue()))); }
void XKMovieSliderCell::setRightPointerValue(float v) { rightPointerValue_ = float(std::clamp(double(v), minValue(), std::max(minValue(), maxValue()))); }

void XKMovieSliderCell::setMaxValue(double m) {
    // The base gets the new maximum first because the setter below clamps against it: lowering it
    // from 100 to 60 pulls a right value of 80 down to 60.
    ui::SliderCell::setMaxValue(m);
    if (rightPointerValue_ > m) setRightPointerValue(float(m));
}

void XKMovieSliderCell::setMinValue(double m) {
    ui::SliderCell::setMinValue(m);
    if (m > leftPointerValue_) setLeftPointerValue(float(m));
}

// Takes a percentage and ignores values outside 0 to 100. With a 320 point control and a 10 point
// picture, 50 gives 300 * 50 / 100 + 8 = 158. A result that reaches the right pointer is put one
// point to its left.
void XKMovieSliderCell::setPositionOfLeftRatio(float r) {
    ui::View* control = controlView();
    if (!pointers_ || !control || r > 100.0f || r < 0.0f) return;
    const double span = std::trunc(control->bounds().width() - 20.0);
    const double w = pointers_->pointerImage() ? pointers_->pointerImage()->size().width : 0;
    double L = span * r / 100.0 + 0.8 * w;
    if (std::trunc(L) >= std::trunc(pointers_->rightPosition())) L = pointers_->rightPosition() - 1.0;
    if (L <= 0) L = 10.0;
    pointers_->setPositionOfLeft(float(L));
}

void XKMovieSliderCell::setPositionOfRightRatio(float r) {
    ui::View* control = controlView();
    if (!pointers_ || !control || r > 100.0f || r < 0.0f) return;
    const double width = control->bounds().width();
    const double span = std::trunc(width - 20.0);
    const double w = pointers_->pointerImage() ? pointers_->pointerImage()->size().width : 0;
    double R = span * r / 100.0 + 0.8 * w;
    if (std::trunc(R) <= std::trunc(pointers_->leftPosition())) R = pointers_->leftPosition() + 1.0;
    // Keeps the pointer inside the right margin: at 100 percent, a 320 point control and a 20
    // point picture give 316, cut to 310.
    R = std::min(R, width - 10.0);
    pointers_->setPositionOfRight(float(R));
}

float XKMovieSliderCell::leftPointerRatio() const {
    ui::View* control = controlView();
    if (!control) return 0;
    // Back to a percentage: position 160 in a 320 point control is (160 - 10) / 300, so 50.
    return ratioBetween(leftPosition(), 10.0f, float(control->bounds().width() - 20.0)) * 100.0f;
}

float XKMovieSliderCell::rightPointerRatio() const {
    ui::View* control = controlView();
    if (!control) return 0;
    return ratioBetween(rightPosition(), 10.0f, float(control->bounds().width() - 20.0)) * 100.0f;
}

void XKMovieSliderCell::reportMove(bool left, float q) {
    // Holds the cell for the whole call, since the flags below are written after the target's
    // action has run.
    auto self = sharedAs<XKMovieSliderCell>();
    const float value = float(minValue()) + float(maxValue() - minValue()) * q;
    if (left) leftPointerValue_ = value;
    else rightPointerValue_ = value;
    // The value and the dragged part are set before the action so that the target can read them
    // from the cell it receives.
    draggedPart_ = left ? 1 : 2;
    if (auto t = target(); t && action()) t->perform(action(), core::Value(std::static_pointer_cast<core::Object>(self)));
    if (left) leftPositionChangedFlag_ = true;
    else rightPositionChangedFlag_ = true;
}

void XKMovieSliderCell::leftPositionDidChanged(float q) { reportMove(true, q); }
void XKMovieSliderCell::rightPositionDidChanged(float q) { reportMove(false, q); }

bool XKMovieSliderCell::startTracking(gfx::Point p, ui::View& view) {
    isDragging_ = true;
    return ui::SliderCell::startTracking(p, view);
}

void XKMovieSliderCell::stopTracking(gfx::Point last, gfx::Point current, ui::View& view, bool mouseIsUp) {
    if (mouseIsUp) isDragging_ = false;
    ui::SliderCell::stopTracking(last, current, view, mouseIsUp);
}

void XKMovieSliderCell::mouseEntered(ui::Event& e) {
    if (e.trackingNumber() == knobTag_) isMouseOnKnob_ = true;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

void XKMovieSliderCell::mouseExited(ui::Event& e) {
    if (e.trackingNumber() == knobTag_) isMouseOnKnob_ = false;
    if (auto* v = controlView()) v->setNeedsDisplay(true);
}

void XKMovieSliderCell::removeKnobTracking() {
    if (knobTag_ != -1)
        if (auto v = trackedView_.lock(); v && v->window()) v->removeTrackingRect(knobTag_);
    knobTag_ = -1;
}

void XKMovieSliderCell::viewWillMoveToWindow(ui::Window* newWindow) {
    if (!newWindow) removeKnobTracking();
}

std::string XKMovieSliderCell::knobState() const {
    // The order sets the priority: a disabled cell never looks pushed, and a drag keeps the pushed
    // look even when the mouse leaves the knob.
    if (!isEnabled()) return "_DISABLE";
    if (isDragging_) return "_PUSHED";
    if (isMouseOnKnob_) return "_HOVER";
    return "_NORMAL";
}

// XKMovieSlider

void XKMovieSlider::takeSeekBarKey() {
    // Both init paths end here, so a key the cell may have read from the coder is replaced. With
    // this key drawWithFrame uses the plain slider drawing.
    if (auto c = movieCell()) {
        c->setSkinKey(kControlAreaKey);
        c->notifyControlIsCreated();
    }
}

bool XKMovieSlider::initWithFrame(const gfx::Rect& frame) {
    if (!XKSlider::initWithFrame(frame)) return false;
    takeSeekBarKey();
    return true;
}

bool XKMovieSlider::initWithCoder(ui::Coder& coder) {
    if (!XKSlider::initWithCoder(coder)) return false;
    takeSeekBarKey();
    return true;
}

std::optional<std::string> XKMovieSlider::skinKey() const {
    auto c = movieCell();
    return c ? c->skinKey() : std::nullopt;
}

void XKMovieSlider::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = movieCell()) c->setSkinKey(key);
}

void XKMovieSlider::viewWillMoveToWindow(ui::Window* newWindow) {
    // The cell goes first, while the view is still in its old window, which removeKnobTracking
    // needs to take its rectangle away.
    if (auto c = movieCell()) c->viewWillMoveToWindow(newWindow);
    XKSlider::viewWillMoveToWindow(newWindow);
}
