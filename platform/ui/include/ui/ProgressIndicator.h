#pragma once
// ui::ProgressIndicator: a bar that fills with the value between minimum and maximum, or, when
// indeterminate, an animation that advances on a run-loop timer while started.

#include <memory>

#include "core/Timer.h"
#include "ui/View.h"

namespace ui {

enum class ProgressIndicatorStyle : int { Bar = 0, Spinning = 1 };

class ProgressIndicator : public View {
public:
    using View::View;
    ~ProgressIndicator() override;
    bool initWithCoder(Coder& coder) override;

    double minValue() const { return min_; }
    virtual void setMinValue(double v) { min_ = v; setNeedsDisplay(true); }
    double maxValue() const { return max_; }
    virtual void setMaxValue(double v) { max_ = v; setNeedsDisplay(true); }
    double doubleValue() const { return value_; }
    virtual void setDoubleValue(double v);
    void incrementBy(double d) { setDoubleValue(value_ + d); }
    bool isIndeterminate() const { return indeterminate_; }
    virtual void setIndeterminate(bool b) { indeterminate_ = b; setNeedsDisplay(true); }
    ProgressIndicatorStyle style() const { return style_; }
    void setStyle(ProgressIndicatorStyle s) { style_ = s; setNeedsDisplay(true); }
    bool isDisplayedWhenStopped() const { return displayedWhenStopped_; }
    void setDisplayedWhenStopped(bool b) { displayedWhenStopped_ = b; setNeedsDisplay(true); }
    double animationDelay() const { return delay_; }
    bool isAnimating() const { return timer_ != nullptr; }
    // Steps of the indeterminate animation so far (wraps).
    int animationStep() const { return step_; }

    virtual void startAnimation(const std::shared_ptr<core::Object>& sender);
    virtual void stopAnimation(const std::shared_ptr<core::Object>& sender);
    void animate();
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    double min_ = 0, max_ = 100, value_ = 0;
    bool indeterminate_ = true;
    ProgressIndicatorStyle style_ = ProgressIndicatorStyle::Bar;
    bool displayedWhenStopped_ = true;
    double delay_ = 5.0 / 60.0;
    int step_ = 0;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
