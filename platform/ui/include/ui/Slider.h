#pragma once
// ui::SliderCell and ui::Slider: a value between a minimum and a maximum, shown as a knob on a
// track, horizontal when wider than high. Tick marks divide the track evenly; with
// allowsTickMarkValuesOnly the value snaps to the nearest mark.

#include "ui/Control.h"

namespace ui {

class SliderCell : public Cell {
public:
    SliderCell();
    SliderCell(const SliderCell&) = default;
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;

    double minValue() const { return min_; }
    virtual void setMinValue(double v);
    double maxValue() const { return max_; }
    virtual void setMaxValue(double v);
    // The value is kept within the range (and on a mark when only marks are allowed).
    void setObjectValue(const core::Value& v) override;
    double doubleValue() const override;

    int numberOfTickMarks() const { return ticks_; }
    void setNumberOfTickMarks(int n) { ticks_ = std::max(0, n); redraw(); }
    bool allowsTickMarkValuesOnly() const { return ticksOnly_; }
    void setAllowsTickMarkValuesOnly(bool b) { ticksOnly_ = b; }
    double tickMarkValueAtIndex(int i) const;
    double closestTickMarkValueToValue(double v) const;
    virtual gfx::Rect rectOfTickMarkAtIndex(int i) const;

    bool isVertical() const;
    double knobThickness() const { return 12; }
    // The track, the knob and the marks in the control view's coordinates.
    virtual gfx::Rect trackRect() const;
    virtual gfx::Rect knobRectFlipped(bool flipped) const;
    // The value a point on the track stands for.
    double valueForPoint(gfx::Point p, bool flipped) const;

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    virtual void drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool flipped);
    virtual void drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& knobRect);
    bool startTracking(gfx::Point p, View& view) override;
    bool continueTracking(gfx::Point last, gfx::Point current, View& view) override;

private:
    double min_ = 0, max_ = 1;
    int ticks_ = 0;
    bool ticksOnly_ = false;
    double grab_ = 0;  // offset of the press from the knob's centre along the track
};

class Slider : public Control {
public:
    using Control::Control;
    bool initWithFrame(const gfx::Rect& frame) override;
    std::shared_ptr<SliderCell> sliderCell() const { return cellAs<SliderCell>(); }
    double minValue() const { auto c = sliderCell(); return c ? c->minValue() : 0; }
    virtual void setMinValue(double v) { if (auto c = sliderCell()) c->setMinValue(v); }
    double maxValue() const { auto c = sliderCell(); return c ? c->maxValue() : 0; }
    virtual void setMaxValue(double v) { if (auto c = sliderCell()) c->setMaxValue(v); }
    int numberOfTickMarks() const { auto c = sliderCell(); return c ? c->numberOfTickMarks() : 0; }
    void setNumberOfTickMarks(int n) { if (auto c = sliderCell()) c->setNumberOfTickMarks(n); }
    bool isVertical() const { return frame().height() > frame().width(); }
    void scrollWheel(Event& e) override;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<SliderCell>(); }
};

}  // namespace ui
