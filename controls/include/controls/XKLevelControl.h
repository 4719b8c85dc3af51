#pragma once
// XKLevelControl: a view for setting the levels of an image: a bar (a plain line or the
// gradation image "HistogramBar.tiff" of the application's resources) with up to three
// triangular knobs hanging below it, the black point, the white point and an optional grey
// point, each a value from 0 to 1 along the bar. The black point stays within [0, white], the
// white point within [black, 1], the grey point within [black, white]; while the black or white
// point moves, the grey point keeps its relative place between them. It takes nothing from the
// skin, sends no action and posts nothing: its owner reads the values.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "ui/View.h"

extern const float kKnobWidth;
extern const float kKnobHeight;
// The names of a knob's attributes, each the name of its field in XKLevelKnobAttributes.
extern const char* const xkLevelControlKnobAttributeFillColor;
extern const char* const xkLevelControlKnobAttributeStrokeColor;
extern const char* const xkLevelControlKnobAttributeMinValue;
extern const char* const xkLevelControlKnobAttributeMaxValue;
extern const char* const xkLevelControlKnobAttributeValue;

// One knob, shared with its owner and changed in place by the control.
struct XKLevelKnobAttributes {
    std::optional<gfx::Color> fillColor;    // no fill when absent
    std::optional<gfx::Color> strokeColor;  // no outline when absent
    std::optional<double> minValue;         // 0 when absent
    std::optional<double> maxValue;         // 1 when absent
    double value = 0;                       // 0 at the bar's left end, 1 at its right end
};
using XKLevelKnob = std::shared_ptr<XKLevelKnobAttributes>;

class XKLevelControl : public ui::View {
public:
    using ui::View::View;
    static constexpr std::size_t kNotFound = 2147483647;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool isFlipped() const override { return true; }

    // 1 line, 2 gradation image, anything else no bar.
    void setLevelBarStyle(int style) { levelBarStyle_ = style; }
    int levelBarStyle() const { return levelBarStyle_; }
    const gfx::ImagePtr& gradationBarImage() const { return gradationBarImage_; }

    // Black, then white when n > 1, then grey when n is 3; more than 3 changes nothing.
    void createKnobWithCount(int n);
    std::size_t knobCount() const { return knobs_.size(); }
    // Stores the value unclamped (nothing for an index without a knob), then with adjust the ranges.
    void setValue(double value, std::size_t index, bool adjustKnobs = true);
    double valueOfKnobAtIndex(std::size_t index) const;
    void setAttributes(const XKLevelKnob& attributes, std::size_t index);
    XKLevelKnob attributesOfKnobAtIndex(std::size_t index) const;
    // Black within [0, white], white within [black, 1], grey within [black, white]; only the
    // knobs that exist.
    void adjustMinMaxValue();

    gfx::Rect levelBarRect() const;
    gfx::Path bezierPathWithKnobAttributes(const XKLevelKnobAttributes& knob) const;
    // The first knob, in order black, white, grey, whose triangle holds p; kNotFound for none.
    std::size_t findKnobWithPoint(gfx::Point p) const;

    void mouseDown(ui::Event& e) override;
    void trackMouseDraggingKnobAtIndex(std::size_t index, ui::Event& e);
    // The value a drag to x gives the knob (its apex under the pointer), before its range.
    double valueAtX(double x) const;

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void drawKnobWithAttributes(gfx::GraphicsContext& ctx, const XKLevelKnobAttributes& knob) const;
    void drawLevelBarStyleLineInRect(gfx::GraphicsContext& ctx) const;
    void drawLevelBarStyleGradationInRect(gfx::GraphicsContext& ctx) const;

private:
    int levelBarStyle_ = 0;
    std::vector<XKLevelKnob> knobs_;
    gfx::ImagePtr gradationBarImage_;
};
