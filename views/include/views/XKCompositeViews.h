#pragma once
// Small composite views of the product family's screens:
//   XKButtonParentView    lays its subviews out in one row of equal widths when resized;
//   XKQSGPageButtonView   up to four page buttons that report the page chosen;
//   the sound views       a sound panel, a volume base and graph, a 30-segment level bar and a
//                         recording lamp;
//   XKBannerView          a thick divider at its left edge.

#include <vector>

#include "views/XKView.h"

class XKButtonParentView : public XKView {
public:
    using XKView::XKView;

    bool initWithFrame(const gfx::Rect& frame) override;
    // Every request for a size, the same size included, lays the subviews out for that width
    // before it is applied; so does a frame of another size (a superview's resizing).
    void setFrameSize(gfx::Size size) override;
    void setFrame(const gfx::Rect& frame) override;

    // Take effect at the next change of size.
    void setLeftRightSpace(float space) { leftRightSpace_ = space; }
    void setBetweenSpace(float space) { betweenSpace_ = space; }
    float leftRightSpace() const { return leftRightSpace_; }
    float betweenSpace() const { return betweenSpace_; }

private:
    void layOut(double width);

    float leftRightSpace_ = 2.0f;
    float betweenSpace_ = 1.0f;
};

inline constexpr const char kXKQSGPageButtonDownNotification[] = "xkQSGPageButtonDownNotification";

class XKQSGPageButtonView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    // The button rectangles stay as they were.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // A press on a button other than the current one makes it current and posts
    // "xkQSGPageButtonDownNotification" with {"no": the button's number}.
    void mouseDown(ui::Event& e) override;

    // Above 3 is ignored; a negative number leaves no button current. Redisplays, posts nothing.
    void setCurrentButtonNo(int number);
    int currentButtonNo() const { return currentButtonNo_; }
    // Above 4 is ignored. Makes button 0 current and lays the buttons out right-aligned on the
    // bottom edge, 3 points apart; no redisplay.
    void setTotalButtonNum(int count);
    int totalButtonNum() const { return totalButtonNum_; }
    const std::vector<gfx::Rect>& buttonRects() const { return buttonRects_; }
    gfx::Size buttonSize() const { return buttonSize_; }

private:
    bool hasImages_ = false;
    bool hasRects_ = false;
    std::vector<gfx::ImagePtr> onButtonImages_;
    std::vector<gfx::ImagePtr> offButtonImages_;
    std::vector<gfx::Rect> buttonRects_;
    gfx::Size buttonSize_;
    int totalButtonNum_ = 4;
    int currentButtonNo_ = 0;
};

// One skin image at its own size at the origin, no fill colour.
class XKSoundImageView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

protected:
    virtual const char* identifier() const = 0;

private:
    gfx::ImagePtr image_;
};

class XKSoundPanelView : public XKSoundImageView {
public:
    using XKSoundImageView::XKSoundImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_SOUND_PANEL_DISPLAY"; }
};

class XKSoundVolumeBackView : public XKSoundImageView {
public:
    using XKSoundImageView::XKSoundImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_SOUND_VOL_BASE"; }
};

class XKSoundVolumeGraphView : public XKSoundImageView {
public:
    using XKSoundImageView::XKSoundImageView;

protected:
    const char* identifier() const override { return "ZOR_IDC_SOUND_VOL_GRAPH"; }
};

// 30 segments, red from the left as the value grows: each stands for maximum / 30 units.
class XKSoundRecorderProgressView : public XKView {
public:
    using XKView::XKView;
    static constexpr int kSegments = 30;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // Limited to 0 and the maximum; redisplays.
    void setIntValue(int value);
    int intValue() const { return intValue_; }
    // The value held is not limited again; no redisplay.
    void setMaxValue(int value) { maxValue_ = value; }
    int maxValue() const { return maxValue_; }

private:
    gfx::ImagePtr indicatorBackImage_;
    gfx::ImagePtr indicatorBarImage_;
    int intValue_ = 0;
    int maxValue_ = 60;
};

class XKSoundRecorderStateView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Redisplays.
    void setRecState(bool on);
    bool recState() const { return recState_; }

private:
    gfx::ImagePtr stateOnImage_;
    gfx::ImagePtr stateOffImage_;
    bool recState_ = false;
};

class XKBannerView : public XKView {
public:
    using XKView::XKView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    gfx::ImagePtr splitImage_;
};
