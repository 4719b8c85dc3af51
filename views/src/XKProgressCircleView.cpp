/*
 * Shows progress as dots on a ring of 24 positions, and as a small cycling picture for a status
 * bar. The ring either lights a number of dots worked out from its value or, when indeterminate,
 * draws a head dot with nine tail images behind it. Both views animate alike: a repeating timer
 * calls animationTimerProc, which wraps the counter, redraws at once and then advances the counter
 * that drawRect reads. startAnimation creates the timer and stopAnimation ends it.
 */
#include "views/XKProgressCircleView.h"

#include <cmath>
#include <string>

#include "core/RunLoop.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKProgressCircleView> registerCircle("XKProgressCircleView");
ui::RegisterClass<XKStatusBarProgressCircleView> registerStatusCircle("XKStatusBarProgressCircleView");

// The 24 positions on a circle of diameter 78 centred at (39, 39), clockwise from the top.
constexpr gfx::Point kDots[XKProgressCircleView::kPositions] = {
    {39, 0},  {49, 1},  {59, 5},  {67, 11}, {73, 19}, {77, 29}, {78, 39}, {77, 49},
    {73, 59}, {67, 67}, {59, 73}, {49, 77}, {39, 78}, {29, 77}, {19, 73}, {11, 67},
    {5, 59},  {1, 49},  {0, 39},  {1, 29},  {5, 19},  {11, 11}, {19, 5},  {29, 1},
};

// Builds a repeating timer on the current thread's run loop, so it ticks only while that loop runs
// in one of the given modes. The weak target keeps the timer from prolonging the view's life, and
// ticks after its end do nothing.
std::shared_ptr<core::Timer> repeating(double seconds, core::RunLoopModes modes, std::weak_ptr<core::Object> target,
                                       void (*tick)(core::Object&)) {
    auto timer = core::Timer::withCallback(core::durationFromSeconds(seconds), true, [target, tick](core::Timer&) {
        if (auto self = target.lock()) tick(*self);
    });
    core::RunLoop::current().addTimer(timer, modes);
    return timer;
}
}  // namespace

// XKProgressCircleView

XKProgressCircleView::~XKProgressCircleView() { stopAnimation(); }

void XKProgressCircleView::initVariables() {
    XKView::initVariables();
    parentCircleImage_ = fullCircleImage_ = dot100Image_ = nullptr;
    tailImages_ = {};
    minValue_ = 0.0;
    maxValue_ = 100.0;
    currentValue_ = 0.0;
    isIndeterminate_ = false;
    incrementValue_ = 0.0;
    dotCount_ = 0;
    // Starting at the last position makes the first tick draw the head at 24 and the second wrap
    // it to 1, the top of the ring.
    dotCountForIndeterminate_ = kPositions;
    timer_.reset();
}

void XKProgressCircleView::handleSkinChanged(const core::Notification& n) {
    parentCircleImage_ = skinImage(n, "ZOR_IDC_DLG_PROGRESS_CIRCLE_1");
    fullCircleImage_ = skinImage(n, "ZOR_IDC_DLG_PROGRESS_CIRCLE_2");
    dot100Image_ = skinImage(n, "ZOR_IDC_DLG_PROGRESS_DOT_1");
    // Image 1 is the head dot, so the tail begins at image 2: tailImages_[0] holds image 2 and is
    // drawn right behind the head.
    for (std::size_t k = 0; k < tailImages_.size(); ++k)
        tailImages_[k] = skinImage(n, ("ZOR_IDC_DLG_PROGRESS_DOT_" + std::to_string(k + 2)).c_str());
    setNeedsDisplay(true);
}

void XKProgressCircleView::setDoubleValue(double v) {
    currentValue_ = v;
    valueChanged();
}

void XKProgressCircleView::setMinValue(double v) {
    minValue_ = v;
    valueChanged();
}

void XKProgressCircleView::setMaxValue(double v) {
    maxValue_ = v;
    valueChanged();
}

void XKProgressCircleView::valueChanged() {
    // One step is a 24th of the range. With 0 to 100 a step is about 4.17, so a value of 30 gives
    // 7.2 and, cut to a whole number, 7 dots.
    incrementValue_ = (maxValue_ - minValue_) / 24.0;
    // A step of 0, a value that is no number or a quotient beyond 32 bits gives no dot; the
    // conversion of such a quotient would be undefined.
    const double q = std::trunc(currentValue_ / incrementValue_);
    // INT_MIN, like any count below 1, makes the loop in drawRect run zero times, so just the base
    // circle shows.
    if (!std::isfinite(q) || q < double(INT_MIN) || q > double(INT_MAX))
        dotCount_ = INT_MIN;
    else
        dotCount_ = int(q);
}

gfx::Point XKProgressCircleView::getDotPoint(int index) {
    // Positions count from 1, the table from 0. Anything outside 1 to 24 gets a point beyond the
    // view's edge, not a read past the table.
    if (index < 1 || index > kPositions) return {-10, -10};
    return kDots[index - 1];
}

void XKProgressCircleView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    const auto over = gfx::CompositeOp::SourceOver;
    ctx.compositeToPoint(parentCircleImage_, {0, bounds().size.height}, over);
    // A dot's point is its top-left corner; compositing places the image by its bottom-left one.
    const double h1 = dot100Image_ ? dot100Image_->size().height : 0.0;
    auto dotAt = [&](const gfx::ImagePtr& image, int position) {
        const gfx::Point p = getDotPoint(position);
        // With a head image 8 high, position 1 at (39, 0) is composited at (39, 8). Tail images
        // are shifted by the head's height as well, not by their own.
        ctx.compositeToPoint(image, {p.x, p.y + h1}, over);
    };
    if (!isIndeterminate_) {
        // Dots past the ring's positions would all land on (-10, -10), outside the view.
        const int shown = std::min(dotCount_, kPositions);
        for (int i = 1; i <= shown; ++i) dotAt(dot100Image_, i);
        return;
    }
    const int p = dotCountForIndeterminate_;
    dotAt(dot100Image_, p);
    for (int k = 1; k <= 9; ++k) {
        int position = p - k;
        // Wraps the tail backwards past the top: with the head at 3 the tail takes 2 and 1, then
        // 24 down to 18.
        if (position < 1) position += kPositions;
        dotAt(tailImages_[std::size_t(k - 1)], position);
    }
}

void XKProgressCircleView::startAnimation() {
    // A second start keeps the running timer; another one would advance the counter twice as fast.
    if (timer_) return;
    timer_ = repeating(0.1, core::RunLoopMode::ModalPanel, weak_from_this(), [](core::Object& self) {
        static_cast<XKProgressCircleView&>(self).animationTimerProc();
    });
}

void XKProgressCircleView::stopAnimation() {
    // Dropping the pointer alone would not be enough, since the run loop the timer was added to
    // can hold it too. Resetting it lets startAnimation work again.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void XKProgressCircleView::animationTimerProc() {
    // The wrap comes before the redraw, so a tick draws a head from 1 to 24 although the counter
    // stands at 25 after the last one.
    if (dotCountForIndeterminate_ > kPositions) dotCountForIndeterminate_ = 1;
    display();
    ++dotCountForIndeterminate_;
}

// XKStatusBarProgressCircleView

XKStatusBarProgressCircleView::~XKStatusBarProgressCircleView() {
    // stopAnimation also calls display, which would redraw a view already being destroyed, so the
    // timer is ended directly here.
    if (timer_) timer_->invalidate();
}

void XKStatusBarProgressCircleView::initVariables() {
    XKView::initVariables();
    frames_ = {};
    dotCountForIndeterminate_ = 0;
    timer_.reset();
}

void XKStatusBarProgressCircleView::handleSkinChanged(const core::Notification& n) {
    // Image names count from 1, so frames_[0] holds image 1 and frames_[5] image 6.
    for (std::size_t i = 0; i < frames_.size(); ++i)
        frames_[i] = skinImage(n, ("ZOR_IDC_STATUS_BAR_PROGRESS_" + std::to_string(i + 1)).c_str());
    setNeedsDisplay(true);
}

void XKStatusBarProgressCircleView::startAnimation() {
    if (timer_) return;
    timer_ = repeating(0.5, core::RunLoopMode::Default, weak_from_this(), [](core::Object& self) {
        static_cast<XKStatusBarProgressCircleView&>(self).animationTimerProc();
    });
}

void XKStatusBarProgressCircleView::stopAnimation() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    // Frame 5 is the resting picture, outside the running cycle. The next start finds 5, which is
    // above 4, and so begins at frame 1.
    dotCountForIndeterminate_ = 5;
    display();
}

void XKStatusBarProgressCircleView::animationTimerProc() {
    // Ticks cycle through frames 1 to 4, at half a second per tick two seconds a round. Frame 0
    // shows before the first start and is not returned to by the cycle.
    if (dotCountForIndeterminate_ > 4) dotCountForIndeterminate_ = 1;
    display();
    ++dotCountForIndeterminate_;
}

void XKStatusBarProgressCircleView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    const int frame = dotCountForIndeterminate_;
    // A counter outside 0 to 5 falls back to frame 0, so the array is not read out of range.
    const gfx::ImagePtr& image = frame >= 0 && frame <= 5 ? frames_[std::size_t(frame)] : frames_[0];
    ctx.compositeToPoint(image, {0, 0}, gfx::CompositeOp::SourceOver);
}
