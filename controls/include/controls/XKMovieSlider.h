#pragma once
// XKMovieSlider: the seek bar of a movie, a slider whose value is the play position, with an in
// pointer (left) and an out pointer (right) that the user drags along the bar to select a range.
// XKMovieSliderCell keeps the pointer values and reports pointer moves to the target; a
// transparent XKMoviePointer laid over the control owns the pointer positions, decides which
// pointer a press grabs and applies the dragging rules. The bar is drawn in a plain look, with a
// "disable" and a "red" look along the pieces the pointers cut, by playing mode.

#include <memory>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "controls/XKSlider.h"
#include "ui/Slider.h"

class XKMovieSliderCell;

class XKMoviePointer : public ui::View {
public:
    using ui::View::View;
    // A view over `frame` (the control's bounds) showing `image` at both pointers.
    bool initWithFrameRectAndImage(const gfx::Rect& frame, gfx::ImagePtr image);

    // The cell the pointer view reports to; without one it leaves every event to the control.
    void setDelegate(const std::shared_ptr<XKMovieSliderCell>& cell) { delegate_ = cell; }
    std::shared_ptr<XKMovieSliderCell> delegate() const { return delegate_.lock(); }
    void setLimitOfLeft(float left, float right) { leftLimit_ = left; rightLimit_ = right; }
    float leftLimit() const { return leftLimit_; }
    float rightLimit() const { return rightLimit_; }
    void setPositionOfLeft(float left, float right) { leftPos_ = left; rightPos_ = right; }
    void setPositionOfLeft(float left) { leftPos_ = left; }
    void setPositionOfRight(float right) { rightPos_ = right; }
    float leftPosition() const { return leftPos_; }
    float rightPosition() const { return rightPos_; }
    bool isPointerContinuous() const { return continuousFlag_; }
    void setPointerContinuous(bool b) { continuousFlag_ = b; }
    const gfx::ImagePtr& pointerImage() const { return viewImage_; }
    // The pointer being dragged: 0 none, -1 left, 1 right.
    int dragging() const { return isDragging_; }
    gfx::Rect leftRect() const { return leftRect_; }
    gfx::Rect rightRect() const { return rightRect_; }
    // Where a position lies between the limits, 0 to 1 (0 for limits that leave no room).
    float ratioOf(float position) const;

    // A press on a pointer drags it through the tracking loop; any other press, and every press
    // without a cell, goes on to the control.
    void mouseDown(ui::Event& e) override;
    // Draws nothing: the cell draws the pointers; the hit areas follow the positions here.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // The pointer a press at p grabs (-1 left, 1 right), 0 for none or the knob.
    int pointerAt(gfx::Point p) const;
    // One drag step of the grabbed pointer to p, and the release.
    void dragTo(gfx::Point p);
    void release();

private:
    void updateHitAreas();

    std::weak_ptr<XKMovieSliderCell> delegate_;
    gfx::ImagePtr viewImage_;
    float leftPos_ = 0, rightPos_ = 0;
    float leftLimit_ = 0, rightLimit_ = 0;
    gfx::Rect leftRect_, rightRect_;
    gfx::Rect parentRect_;
    int isDragging_ = 0;
    gfx::Point downPoint_;
    bool continuousFlag_ = false;
};

class XKMovieSliderCell : public XKSkinFollower<ui::SliderCell> {
public:
    XKMovieSliderCell() = default;
    XKMovieSliderCell(const XKMovieSliderCell&) = delete;
    ~XKMovieSliderCell() override;

    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;
    void handleSkinChanged(const core::Notification& n) override;

    void setPlayingMode(int mode);
    int playingMode() const { return playingMode_; }
    void setLeftPointerValue(float v);
    void setRightPointerValue(float v);
    float leftPointerValue() const { return leftPointerValue_; }
    float rightPointerValue() const { return rightPointerValue_; }
    void setMaxValue(double m) override;
    void setMinValue(double m) override;
    void setPositionOfLeftRatio(float percent);
    void setPositionOfRightRatio(float percent);
    float leftPointerRatio() const;
    float rightPointerRatio() const;
    float leftPosition() const { return pointers_ ? pointers_->leftPosition() : 0; }
    float rightPosition() const { return pointers_ ? pointers_->rightPosition() : 0; }
    bool isPointerContinuous() const { return pointers_ && pointers_->isPointerContinuous(); }
    void setPointerContinuous(bool b) { if (pointers_) pointers_->setPointerContinuous(b); }
    void setNeedsDisplayOfPointer() { if (pointers_) pointers_->setNeedsDisplay(true); }
    // The pointer moved last: 1 left, 2 right, -1 none yet.
    int lastDragged() const { return draggedPart_; }
    bool leftPositionChangedFlag() const { return leftPositionChangedFlag_; }
    void setLeftPositionChangedFlag(bool b) { leftPositionChangedFlag_ = b; }
    bool rightPositionChangedFlag() const { return rightPositionChangedFlag_; }
    void setRightPositionChangedFlag(bool b) { rightPositionChangedFlag_ = b; }
    const std::shared_ptr<XKMoviePointer>& pointers() const { return pointers_; }

    // The pointer view's reports, ratio 0 to 1 of the way between its limits.
    void leftPositionDidChanged(float ratio);
    void rightPositionDidChanged(float ratio);
    gfx::Rect knobRect() const { return knobRect_; }
    int knobTag() const { return knobTag_; }
    bool isMouseOnKnob() const { return isMouseOnKnob_; }
    bool isDragging() const { return isDragging_; }

    bool startTracking(gfx::Point p, ui::View& view) override;
    void stopTracking(gfx::Point last, gfx::Point current, ui::View& view, bool mouseIsUp) override;
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;
    void viewWillMoveToWindow(ui::Window* newWindow);

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;
    void drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool flipped) override;
    void drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& knobRect) override;
    void drawPointer(gfx::GraphicsContext& ctx) const;
    std::string knobState() const;

    // The bar's pieces: the plain rail of W2 x h, a look ("_DISABLE", "_RED") laid over a copy of
    // it, and the plain rail with the pieces of both looks the pointers cut, as the playing mode says.
    void composeRail(gfx::GraphicsContext& ctx, double W2) const;
    gfx::ImagePtr lookImage(const std::string& look, double W2, double h) const;
    void composeBar(gfx::GraphicsContext& ctx, double W2, double h, const gfx::ImagePtr& disable, const gfx::ImagePtr& red) const;

private:
    gfx::ImagePtr image(const std::string& k) const { return xkskin::entry(skins_, k); }
    void removeKnobTracking();
    void reportMove(bool left, float ratio);

    bool isMouseOnKnob_ = false;
    bool isDragging_ = false;
    int knobTag_ = -1;
    int playingMode_ = 0;
    float leftPointerValue_ = 0, rightPointerValue_ = 0;
    int draggedPart_ = -1;
    std::shared_ptr<XKMoviePointer> pointers_;
    gfx::Rect knobRect_;
    bool leftPositionChangedFlag_ = true, rightPositionChangedFlag_ = true;
    // The control view of the knob's tracking rectangle, to take it off again.
    std::weak_ptr<ui::View> trackedView_;
};

class XKMovieSlider : public XKSlider {
public:
    using XKSlider::XKSlider;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;

    std::shared_ptr<XKMovieSliderCell> movieCell() const { return cellAs<XKMovieSliderCell>(); }
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);
    int playingMode() const { auto c = movieCell(); return c ? c->playingMode() : 0; }
    void setPlayingMode(int m) { if (auto c = movieCell()) c->setPlayingMode(m); }
    float leftPointerValue() const { auto c = movieCell(); return c ? c->leftPointerValue() : 0; }
    void setLeftPointerValue(float v) { if (auto c = movieCell()) c->setLeftPointerValue(v); }
    float rightPointerValue() const { auto c = movieCell(); return c ? c->rightPointerValue() : 0; }
    void setRightPointerValue(float v) { if (auto c = movieCell()) c->setRightPointerValue(v); }
    bool isPointerContinuous() const { auto c = movieCell(); return c && c->isPointerContinuous(); }
    void setPointerContinuous(bool b) { if (auto c = movieCell()) c->setPointerContinuous(b); }
    int lastDragged() const { auto c = movieCell(); return c ? c->lastDragged() : -1; }
    void setPositionOfLeftRatio(float r) { if (auto c = movieCell()) c->setPositionOfLeftRatio(r); }
    void setPositionOfRightRatio(float r) { if (auto c = movieCell()) c->setPositionOfRightRatio(r); }
    float leftPointerRatio() const { auto c = movieCell(); return c ? c->leftPointerRatio() : 0; }
    float rightPointerRatio() const { auto c = movieCell(); return c ? c->rightPointerRatio() : 0; }
    void setNeedsDisplayOfPointer() { if (auto c = movieCell()) c->setNeedsDisplayOfPointer(); }
    bool leftPositionChangedFlag() const { auto c = movieCell(); return c && c->leftPositionChangedFlag(); }
    void setLeftPositionChangedFlag(bool b) { if (auto c = movieCell()) c->setLeftPositionChangedFlag(b); }
    bool rightPositionChangedFlag() const { auto c = movieCell(); return c && c->rightPositionChangedFlag(); }
    void setRightPositionChangedFlag(bool b) { if (auto c = movieCell()) c->setRightPositionChangedFlag(b); }

    void viewWillMoveToWindow(ui::Window* newWindow) override;

protected:
    // Made in code too, the seek bar has the cell its pointer operations need.
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<XKMovieSliderCell>(); }

private:
    void takeSeekBarKey();
};
