#include "ui/ProgressIndicator.h"

#include <chrono>
#include <cmath>

#include "core/RunLoop.h"
#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

ProgressIndicator::~ProgressIndicator() {
    if (timer_) timer_->invalidate();
}

bool ProgressIndicator::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    if (c.has("minValue")) min_ = c.real("minValue");
    if (c.has("maxValue")) max_ = c.real("maxValue");
    if (c.has("doubleValue")) value_ = c.real("doubleValue");
    if (c.has("indeterminate")) indeterminate_ = c.boolean("indeterminate");
    if (c.has("style")) style_ = ProgressIndicatorStyle(c.integer("style") == 1 ? 1 : 0);
    if (c.has("displayedWhenStopped")) displayedWhenStopped_ = c.boolean("displayedWhenStopped");
    return true;
}

void ProgressIndicator::setDoubleValue(double v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    setNeedsDisplay(true);
}

void ProgressIndicator::startAnimation(const std::shared_ptr<core::Object>&) {
    if (timer_ || !indeterminate_) return;
    std::weak_ptr<ProgressIndicator> weak = sharedAs<ProgressIndicator>();
    auto interval = std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(delay_));
    timer_ = core::Timer::withCallback(interval, true, [weak](core::Timer& t) {
        if (auto p = weak.lock()) p->animate();
        else t.invalidate();
    });
    core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    setNeedsDisplay(true);
}

void ProgressIndicator::stopAnimation(const std::shared_ptr<core::Object>&) {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    setNeedsDisplay(true);
}

void ProgressIndicator::animate() {
    step_ = (step_ + 1) % 12;
    setNeedsDisplay(true);
}

void ProgressIndicator::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (!timer_ && indeterminate_ && !displayedWhenStopped_) return;
    if (style_ == ProgressIndicatorStyle::Spinning) {
        double r = std::min(b.width(), b.height()) / 2;
        for (int i = 0; i < 12; ++i) {
            double a = (i - step_) * M_PI / 6;
            double shade = timer_ ? 0.3 + 0.05 * ((i - step_ + 12) % 12) : 0.7;
            ctx.setFillColor(gfx::Color::calibratedRGB(shade, shade, shade));
            double cx = b.midX() + std::cos(a) * r * 0.7, cy = b.midY() + std::sin(a) * r * 0.7;
            ctx.fillPath(gfx::Path::oval({cx - r * 0.12, cy - r * 0.12, r * 0.24, r * 0.24}));
        }
        return;
    }
    ctx.setFillColor(gfx::Color::calibratedRGB(0.92, 0.92, 0.92));
    ctx.fillRect(b);
    ctx.setFillColor(gfx::Color::calibratedRGB(0.55, 0.55, 0.55));
    ctx.frameRect(b);
    gfx::Rect inner = b.inset(1, 1);
    if (indeterminate_) {
        // Diagonal stripes sliding along with the animation step.
        ctx.save();
        ctx.clipToRect(inner);
        ctx.setFillColor(gfx::Color::calibratedRGB(0.45, 0.62, 0.9));
        double w = 10;
        for (double x = inner.x() - 2 * w + (step_ % 4) * w / 2; x < inner.maxX(); x += 2 * w)
            ctx.fillRect({x, inner.y(), w, inner.height()});
        ctx.restore();
        return;
    }
    // An empty or upside-down range, or a value that is no number, shows an empty bar; the share
    // is held to [0, 1] so that no value draws past the track.
    const double range = max_ - min_;
    if (!(range > 0) || !std::isfinite(range)) return;
    double ratio = (value_ - min_) / range;
    if (std::isnan(ratio)) return;
    ratio = std::clamp(ratio, 0.0, 1.0);
    if (ratio <= 0) return;
    ctx.setFillColor(gfx::Color::calibratedRGB(0.3, 0.52, 0.88));
    ctx.fillRect({inner.x(), inner.y(), std::floor(inner.width() * ratio), inner.height()});
}

}  // namespace ui
