#pragma once
// Circular progress indicators drawn from skin images.
//
// XKProgressCircleView (flipped) is the dialog's ring of 24 dot positions. Determinate, it shows
// value / ((max - min) / 24) dots clockwise from the top: the value itself is divided, not the
// value minus the minimum. Indeterminate, a head dot circles the ring followed by nine fading
// dots. Its 0.1 s animation timer runs in the modal-panel mode only, so it moves only inside a
// modal session.
//
// XKStatusBarProgressCircleView cycles through four frames every 0.5 s in the default mode and
// shows the full circle when stopped.

#include <array>
#include <climits>

#include "core/Timer.h"
#include "views/XKView.h"

class XKProgressCircleView : public XKView {
public:
    using XKView::XKView;
    ~XKProgressCircleView() override;

    static constexpr int kPositions = 24;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    bool isFlipped() const override { return true; }

    bool isIndeterminate() const { return isIndeterminate_; }
    // No redisplay from these; the owner asks for it.
    void setIndeterminate(bool b) { isIndeterminate_ = b; }
    double doubleValue() const { return currentValue_; }
    void setDoubleValue(double v);
    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    void setMinValue(double v);
    void setMaxValue(double v);

    void startAnimation();
    // Does not redraw and does not reset the head.
    void stopAnimation();
    bool isAnimating() const { return timer_ != nullptr; }
    void animationTimerProc();

    // The dots shown in the determinate mode; INT_MIN when the quotient is not a number or does
    // not fit a 32-bit integer (no dot at all).
    int dotCount() const { return dotCount_; }
    double incrementValue() const { return incrementValue_; }
    int headIndex() const { return dotCountForIndeterminate_; }
    // Position 1 at the top, clockwise on screen, in the view's flipped coordinates; (-10, -10)
    // for any index off the ring.
    static gfx::Point getDotPoint(int index);

private:
    void valueChanged();

    gfx::ImagePtr parentCircleImage_;
    gfx::ImagePtr fullCircleImage_;
    gfx::ImagePtr dot100Image_;
    std::array<gfx::ImagePtr, 9> tailImages_;  // dot 90 down to dot 10
    double minValue_ = 0.0;
    double maxValue_ = 100.0;
    double currentValue_ = 0.0;
    bool isIndeterminate_ = false;
    double incrementValue_ = 0.0;
    int dotCount_ = 0;
    int dotCountForIndeterminate_ = kPositions;
    std::shared_ptr<core::Timer> timer_;
};

class XKStatusBarProgressCircleView : public XKView {
public:
    using XKView::XKView;
    ~XKStatusBarProgressCircleView() override;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    void startAnimation();
    // Shows the full circle at once.
    void stopAnimation();
    bool isAnimating() const { return timer_ != nullptr; }
    void animationTimerProc();
    int frameShown() const { return dotCountForIndeterminate_; }

private:
    std::array<gfx::ImagePtr, 6> frames_;  // empty circle, four partial ones, full circle
    int dotCountForIndeterminate_ = 0;
    std::shared_ptr<core::Timer> timer_;
};
