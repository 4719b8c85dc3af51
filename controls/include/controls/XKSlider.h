#pragma once
// XKSlider: the skinned slider. Beside the platform's action it sends a release action when the
// mouse goes up (optionally only when the value changed) and after wheel steps, the latter
// delayed until the wheel has rested for timeIntervalForAction seconds. Read from a description
// it keeps a minimum thickness of 22 points. XKEditSlider is the image-editing kind whose rail
// images come from the cell's slider key.

#include <memory>
#include <optional>
#include <string>

#include "controls/XKSliderCell.h"
#include "core/Timer.h"

class XKSlider : public ui::Slider {
public:
    using ui::Slider::Slider;
    ~XKSlider() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void awakeFromNib() override {}

    std::shared_ptr<XKSliderCell> xkCell() const { return cellAs<XKSliderCell>(); }
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);

    void setMouseUpAction(core::Selector s) { mouseUpAction_ = s; }
    core::Selector mouseUpAction() const { return mouseUpAction_; }
    void setRespondsToScrollWheel(bool b) { respondsToScrollWheel_ = b; }
    bool respondsToScrollWheel() const { return respondsToScrollWheel_; }
    void setTimeIntervalForAction(double t) { timeIntervalForAction_ = t; }
    double timeIntervalForAction() const { return timeIntervalForAction_; }
    void setSendActionOnlyValueChanged(bool b) { sendActionOnlyValueChanged_ = b; }

    void mouseDown(ui::Event& e) override;
    void scrollWheel(ui::Event& e) override;
    // Sends s to the target with this slider, when there is a target that answers it.
    void performAction(core::Selector s);
    // The release action after t seconds; a pending one is postponed to t from now.
    void delayActionTimer(double t);
    void invalidateActionTimer();
    bool hasPendingAction() const { return actionTimer_ && actionTimer_->isValid(); }

    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<XKSliderCell>(); }
    void setFieldDefaults();
    // A vertical frame narrower than `limit` becomes `width` wide; otherwise a frame lower than
    // `limit` becomes `height` high.
    void keepThickness(double limit, double width, double height);

private:
    void performActionTimerProc(const std::string& selectorName);

    core::Selector mouseUpAction_;
    bool respondsToScrollWheel_ = false;
    double timeIntervalForAction_ = 0.5;
    std::shared_ptr<core::Timer> actionTimer_;
    bool sendActionOnlyValueChanged_ = false;
};

class XKEditSlider : public XKSlider {
public:
    using XKSlider::XKSlider;
    bool initWithCoder(ui::Coder& coder) override;
    void setSliderKey(const std::optional<std::string>& key);
};
