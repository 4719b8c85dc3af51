#pragma once
// ui::StepperCell and ui::Stepper: two arrows that step a value up (upper half) or down (lower
// half) by the increment, repeating while held; the value wraps around the range when asked.

#include "ui/Control.h"

namespace ui {

class StepperCell : public Cell {
public:
    StepperCell();
    StepperCell(const StepperCell&) = default;
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;

    double minValue() const { return min_; }
    virtual void setMinValue(double v) { min_ = v; }
    double maxValue() const { return max_; }
    virtual void setMaxValue(double v) { max_ = v; }
    double increment() const { return increment_; }
    void setIncrement(double v) { increment_ = v; }
    bool valueWraps() const { return wraps_; }
    void setValueWraps(bool b) { wraps_ = b; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool b);
    double doubleValue() const override { return objectValue().toReal().value_or(min_); }
    void step(int direction);

    gfx::Rect upRect(const gfx::Rect& frame, bool flipped) const;
    gfx::Rect downRect(const gfx::Rect& frame, bool flipped) const;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    bool trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) override;
    bool startTracking(gfx::Point p, View& view) override;
    bool continueTracking(gfx::Point last, gfx::Point current, View& view) override;
    void stopTracking(gfx::Point last, gfx::Point current, View& view, bool up) override;

private:
    double min_ = 0, max_ = 59, increment_ = 1;
    bool wraps_ = true, autorepeat_ = true;
    int direction_ = 0;  // the half pressed while tracking: 1 up, -1 down, 0 none
    gfx::Rect frame_;
    gfx::Point mouse_;
};

class Stepper : public Control {
public:
    using Control::Control;
    std::shared_ptr<StepperCell> stepperCell() const { return cellAs<StepperCell>(); }

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<StepperCell>(); }
};

}  // namespace ui
