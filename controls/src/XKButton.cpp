/*
 * A push button that keeps its looks in its XKButtonCell: skin key, icon key and default flag are
 * forwarded there, and each forwarder first tests that the cell exists. The button itself holds a
 * selector to perform after a press and a repeating timer that steps a counter up and down for the
 * default button's pulse. The cell draws from that counter, so the timer callback stores it in the
 * cell before it displays. Leaving a window ends the animation.
 */
#include "controls/XKButton.h"

#include "core/RunLoop.h"
#include "localize/XKLocalize.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKButton> registerButton("XKButton");
constexpr double kPulseInterval = 0.05;
constexpr int kPulseSteps = 20;
}  // namespace

// Empty, because the static registerButton above registers the class while the program's statics
// are initialised.
void XKCustomControlRegisterClasses() {}

XKButton::~XKButton() {
    // The run loop was given this timer too, so it is invalidated and not just dropped.
    if (timer_) timer_->invalidate();
}

std::shared_ptr<ui::Cell> XKButton::makeDefaultCell() { return std::make_shared<XKButtonCell>(); }

bool XKButton::initWithFrame(const gfx::Rect& frame) {
    if (!ui::Button::initWithFrame(frame)) return false;
    auto c = xkCell();
    if (!c) return false;
    mouseUpAction_ = {};
    animationCount_ = 0;
    isAnimationCountIncrement_ = true;
    timer_.reset();
    // Only a height of exactly 18 makes a check box; 17 or 19 gives the plain button.
    if (frame.size.height == 18.0) {
        c->setButtonType(xkbutton::kCheckBoxBySize);
        setTitle("XKCheckBox");
    } else {
        c->setButtonType(xkbutton::kPlain);
        setBezelStyle(1);
        setTitle("XKButton");
    }
    setEnabled(true);
    return true;
}

const core::SelectorTable& XKButton::selectorTable() const {
    // Chained to the base table so that inherited selectors still resolve. The timer names its
    // callback by selector, so animationTimerProc: has to stay listed.
    static const core::SelectorTable table(ui::Button::selectorTable(), {
        {core::sel("startAnimation:"), core::method<&XKButton::startAnimation>()},
        {core::sel("stopAnimation:"), core::method<&XKButton::stopAnimation>()},
        {core::sel("animationTimerProc:"), core::method<&XKButton::animationTimerProc>()},
    });
    return table;
}

std::optional<std::string> XKButton::skinKey() const {
    auto c = xkCell();
    return c ? c->skinKey() : std::nullopt;
}
void XKButton::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSkinKey(key);
}
std::optional<std::string> XKButton::iconKey() const {
    auto c = xkCell();
    return c ? c->iconKey() : std::nullopt;
}
void XKButton::setIconKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setIconKey(key);
}
void XKButton::setIsDefaultButton(bool b) {
    if (auto c = xkCell()) c->setIsDefaultButton(b);
}
gfx::ImagePtr XKButton::iconImage() const {
    auto c = xkCell();
    return c ? xkskin::entry(c->skins(), "_NORMAL") : nullptr;
}

void XKButton::setNoStageIconKey(const std::string& key) {
    if (auto c = xkCell()) {
        // The type comes before the notice because the cell's loader chooses picture names by icon
        // type.
        c->setIconType(xkbutton::kNoStageIcon);
        c->setIconKey(key);
        c->notifyControlIsCreated();
    }
}

void XKButton::setHasStageIconKey(const std::string& key) {
    if (auto c = xkCell()) {
        c->setIconType(xkbutton::kStagedIcon);
        c->setIconKey(key);
        c->notifyControlIsCreated();
    }
}

void XKButton::changeasToolbarButtonSize(float size) {
    auto c = xkCell();
    if (!c || !c->skinKey()) return;
    const std::string& old = *c->skinKey();
    // The key's first ten characters are its size prefix; a shorter key has none to replace.
    if (old.size() < 10) return;
    // At size 48 a key that starts with ZOR_IDI_30 gets ZOR_IDI_48 in its place and keeps its
    // tail; any other size gives the 30 prefix.
    c->setSkinKey(std::string(size == 48.0f ? "ZOR_IDI_48" : "ZOR_IDI_30") + old.substr(10));
    c->notifyControlIsCreated();
}

void XKButton::setToolTip(const std::string& text) {
    std::string chosen = text;
    if (!text.empty()) {
        if (auto localizer = XKLocalize::getLocalizeObject()) {
            std::string localized = localizer->getLocalizedString(text);
            // A result containing "_NG_" counts as no translation, and the caller's text is kept.
            if (localized.find("_NG_") == std::string::npos) chosen = std::move(localized);
        }
    }
    ui::Button::setToolTip(chosen);
}

void XKButton::mouseDown(ui::Event& e) {
    // Holds the button alive while the base handler and the action run, since either may drop the
    // last other reference.
    auto self = shared_from_this();
    ui::Button::mouseDown(e);
    // Tested after the base handler, so a button that was disabled meanwhile performs nothing.
    if (!isEnabled() || !mouseUpAction_) return;
    auto t = target();
    if (t && t->respondsToSelector(mouseUpAction_)) t->perform(mouseUpAction_, core::Value(self));
}

void XKButton::startAnimation(const std::shared_ptr<core::Object>& sender) {
    (void)sender;
    auto c = xkCell();
    // A second start during a pulse is ignored, so the count does not jump back to 0.
    if (!c || c->isInAnimation()) return;
    animationCount_ = 0;
    isAnimationCountIncrement_ = true;
    if (timer_) timer_->invalidate();
    // The timer gets a weak reference, so a running pulse does not keep the button alive.
    timer_ = core::Timer::withTarget(core::durationFromSeconds(kPulseInterval), true,
                                     std::weak_ptr<core::Object>(shared_from_this()), core::sel("animationTimerProc:"));
    c->setInAnimation(true);
    // With the modal panel mode included, the pulse goes on while such a panel runs.
    core::RunLoop::current().addTimer(timer_, core::RunLoopMode::ModalPanel | core::RunLoopMode::Default);
}

void XKButton::animationTimerProc(const std::shared_ptr<core::Timer>& timer) {
    (void)timer;
    // The count climbs from 0 to 20 and falls back to 0. At 0.05 seconds a step, a full pulse
    // takes 40 steps, or 2 seconds.
    animationCount_ += isAnimationCountIncrement_ ? 1 : -1;
    if (auto c = xkCell()) c->setAnimationCount(animationCount_);
    display();
    if (animationCount_ >= kPulseSteps) isAnimationCountIncrement_ = false;
    if (animationCount_ <= 0) isAnimationCountIncrement_ = true;
}

void XKButton::stopAnimation(const std::shared_ptr<core::Object>& sender) {
    (void)sender;
    // Clearing the flag is also what lets startAnimation run again.
    if (auto c = xkCell()) c->setInAnimation(false);
    if (timer_) timer_->invalidate();
    timer_.reset();
    setNeedsDisplay(true);
}

void XKButton::viewDidMoveToWindow() {
    auto c = xkCell();
    if (window() && c && !c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(true);
}

void XKButton::viewWillMoveToWindow(ui::Window* newWindow) {
    // Only removal from a window, where the new window is null, needs the clean-up below.
    if (newWindow) return;
    auto c = xkCell();
    if (c && c->showsBorderOnlyWhileMouseInside()) {
        c->setShowsBorderOnlyWhileMouseInside(false);
        // Otherwise the cell would still pick its hover picture when the view is shown again.
        c->setMouseInside(false);
        setNeedsDisplay(true);
    }
    stopAnimation(nullptr);
}
