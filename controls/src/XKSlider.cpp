/*
 * Adds a second action to the platform slider, sent when the mouse is released or the scroll wheel
 * has come to rest. mouseDown() sends it after the base class's tracking; scrollWheel() sends the
 * ordinary action at once and leaves the second to a timer that further wheel events push back.
 * Skin keys and window changes are passed on to the cell, which does the skinned drawing.
 */
#include "controls/XKSlider.h"

#include "core/Clock.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKSlider> registerSlider("XKSlider");
ui::RegisterClass<XKEditSlider> registerEditSlider("XKEditSlider");
}  // namespace

// A pending release action must not fire into a slider that has gone.
XKSlider::~XKSlider() { invalidateActionTimer(); }

// Also run after decoding, so a slider from an archive starts with no release action and leaves
// the wheel to the base class until told otherwise.
void XKSlider::setFieldDefaults() {
    mouseUpAction_ = core::Selector();
    respondsToScrollWheel_ = false;
    timeIntervalForAction_ = 0.5;
    actionTimer_.reset();
    sendActionOnlyValueChanged_ = false;
}

bool XKSlider::initWithFrame(const gfx::Rect& frame) {
    if (!ui::Slider::initWithFrame(frame)) return false;
    setEnabled(true);
    setMaxValue(100.0);
    setMinValue(0.0);
    setDoubleValue(50.0);
    setNumberOfTickMarks(0);
    setFieldDefaults();
    return true;
}

// The longer side is the track, a square counting as horizontal; only the other side is raised.
// With 22 throughout, 100 by 15 becomes 100 by 22, and 100 by 30 stays.
void XKSlider::keepThickness(double limit, double width, double height) {
    gfx::Size s = frame().size;
    if (s.height > s.width && s.width < limit) s.width = width;
    else if (!(s.height > s.width) && s.height < limit) s.height = height;
    else return;
    setFrameSize(s);
}

bool XKSlider::initWithCoder(ui::Coder& coder) {
    if (!ui::Slider::initWithCoder(coder)) return false;
    keepThickness(22.0, 22.0, 22.0);
    setFieldDefaults();
    return true;
}

std::optional<std::string> XKSlider::skinKey() const {
    auto c = xkCell();
    return c ? c->skinKey() : std::nullopt;
}

void XKSlider::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSkinKey(key);
}

void XKSlider::mouseDown(ui::Event& e) {
    auto self = sharedAs<XKSlider>();
    const float before = floatValue();
    ui::Slider::mouseDown(e);
    const float after = floatValue();
    // An unchanged value holds the action back only when sendActionOnlyValueChanged_ is set.
    if (isEnabled() && !(sendActionOnlyValueChanged_ && before == after)) performAction(mouseUpAction_);
}

void XKSlider::scrollWheel(ui::Event& e) {
    if (!respondsToScrollWheel_ || !isEnabled()) {
        ui::Slider::scrollWheel(e);
        return;
    }
    auto self = sharedAs<XKSlider>();
    setFloatValue(float(e.deltaY()) + floatValue());
    performAction(action());
    if (timeIntervalForAction_ > 0.0) delayActionTimer(timeIntervalForAction_);
    else performAction(mouseUpAction_);
}

void XKSlider::performAction(core::Selector s) {
    if (!s) return;
    auto t = target();
    if (!t || !t->respondsToSelector(s)) return;
    auto self = sharedAs<XKSlider>();
    t->perform(s, core::Value(std::static_pointer_cast<core::Object>(self)));
}

void XKSlider::delayActionTimer(double t) {
    if (actionTimer_ && actionTimer_->isValid()) {
        // Only the date moves: the pending timer keeps the selector name it was given when
        // scheduled.
        actionTimer_->setFireDate(core::now() + core::durationFromSeconds(t));
        return;
    }
    // A weak reference, so the timer does not keep the slider alive.
    std::weak_ptr<XKSlider> weak = sharedAs<XKSlider>();
    const std::string name(mouseUpAction_.name());
    actionTimer_ = core::Timer::scheduled(core::durationFromSeconds(t), false, [weak, name](core::Timer&) {
        if (auto self = weak.lock()) self->performActionTimerProc(name);
    });
}

void XKSlider::performActionTimerProc(const std::string& selectorName) {
    // Dropped before the action runs, so a wheel event handled inside it can schedule a fresh
    // timer.
    actionTimer_.reset();
    performAction(selectorName.empty() ? core::Selector() : core::sel(selectorName));
}

void XKSlider::invalidateActionTimer() {
    if (actionTimer_) actionTimer_->invalidate();
    actionTimer_.reset();
}

void XKSlider::viewWillMoveToWindow(ui::Window* newWindow) {
    // The cell is not a view, so the slider forwards window changes to it.
    if (auto c = xkCell()) c->viewWillMoveToWindow(newWindow);
    ui::Slider::viewWillMoveToWindow(newWindow);
}

void XKSlider::viewDidMoveToWindow() {
    if (auto c = xkCell()) c->viewDidMoveToWindow();
    ui::Slider::viewDidMoveToWindow();
}

bool XKEditSlider::initWithCoder(ui::Coder& coder) {
    if (!XKSlider::initWithCoder(coder)) return false;
    keepThickness(20.0, 22.0, 20.0);
    setMouseUpAction(core::Selector());
    return true;
}

void XKEditSlider::setSliderKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSliderKey(key);
}
