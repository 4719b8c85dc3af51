#pragma once
// XKSliderCell: the image owner of the skinned slider. Its skin key chooses one of five kinds:
// "ZOR_IDC_CNTRL_AREA_SLDR" (a rail with a knob), "ZOR_IDC_SOUND_VOL" (a vertical volume rail
// filled blue up to the knob), "ZOR_IDC_EDIT_SLDR" (a tiled base and rail, the rail named by a
// second key, with a centre mark), the two level keys (a meter of numbered segments) and
// "ZOR_IDC_CNTRL_AREA_SEEK_BAR" (the knob alone). It adds paging: while the button is held
// beside the knob the value steps by a fixed amount every 0.1 s until the knob passes the pointer.
//
// Made in code the cell does not observe the skin: whoever keys it announces it, and it keeps
// that skin. Read from a description it reads both keys back and follows every change.
// XKVolumeSliderCell shows only a base image.

#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/Slider.h"

class XKSliderCell : public XKSkinFollower<ui::SliderCell> {
public:
    XKSliderCell() = default;
    XKSliderCell(const XKSliderCell&) = default;
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }

    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key and the slider key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;
    void handleSkinChanged(const core::Notification& n) override;

    // Only stored (nil ignored); the table follows at the next announcement or skin change.
    void setSliderKey(const std::optional<std::string>& key) { if (key) sliderKey_ = *key; }
    const std::optional<std::string>& sliderKey() const { return sliderKey_; }
    void setNeedBasing(bool b) { needBasing_ = b; }
    void setPageMode(int m) { pageMode_ = m; }
    int pageMode() const { return pageMode_; }
    void setPageAmount(float a) { pageAmount_ = a; }
    float pageAmount() const { return pageAmount_; }
    bool isMouseOnMe() const { return isMouseOnMe_; }
    bool isDragging() const { return isDragging_; }

    // The platform's knob, centred across the track in the control view (both ways for an empty range).
    gfx::Rect knobRectFlipped(bool flipped) const override;
    // Tick marks are never drawn.
    gfx::Rect rectOfTickMarkAtIndex(int i) const override;

    bool trackMouse(ui::Event& e, const gfx::Rect& frame, ui::View& view, bool untilMouseUp) override;
    bool startTracking(gfx::Point p, ui::View& view) override;
    bool continueTracking(gfx::Point last, gfx::Point current, ui::View& view) override;
    void stopTracking(gfx::Point last, gfx::Point current, ui::View& view, bool mouseIsUp) override;
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;
    // The control's window changes; nothing for this cell, the seek bar's removes its rectangle.
    virtual void viewWillMoveToWindow(ui::Window* newWindow) { (void)newWindow; }
    virtual void viewDidMoveToWindow() {}

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;
    void drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool flipped) override;
    void drawKnob(gfx::GraphicsContext& ctx, const gfx::Rect& knobRect) override;
    // The rail of the kinds assembled offscreen, in an upright context of the control's size:
    // "ZOR_IDC_CNTRL_AREA_SLDR" and "ZOR_IDC_SOUND_VOL". Answers the height the rail is centred by
    // (the whole height for the volume rail).
    double composeRail(gfx::GraphicsContext& offscreen) const;
    // The state the bar shows ("_NORMAL", "_DISABLE") and the knob ("_PUSHED", "_HOVER" too).
    std::string barState() const { return isEnabled() ? "_NORMAL" : "_DISABLE"; }
    std::string knobState() const;
    // How many level segments the value lights.
    int levelSegments() const;

protected:
    gfx::Size controlSize() const;
    gfx::ImagePtr image(const std::string& k) const { return xkskin::entry(skins_, k); }
    // y of an image of height h centred in the control, lower-left corner in the view's coordinates.
    double centredY(double h, bool flipped) const;
    // An image of height h drawn at x 0 and centred.
    void drawCentred(gfx::GraphicsContext& ctx, const gfx::ImagePtr& image, double x, bool flipped) const;

private:
    bool pageDownAt(gfx::Point p, ui::View& view) const;
    bool trackPaging(ui::Event& e, ui::View& view);
    void drawEditBar(gfx::GraphicsContext& ctx, bool flipped) const;
    void drawLevelBar(gfx::GraphicsContext& ctx, bool flipped) const;
    void sizeToRail();

    bool isMouseOnMe_ = false;
    bool isDragging_ = false;
    std::optional<std::string> sliderKey_;
    bool needBasing_ = true;
    int pageMode_ = 0;
    float pageAmount_ = 0;
    bool isKnob_ = false;
    bool isPageDown_ = false;
    bool didMouseMoved_ = false;
    gfx::Point startPoint_;
    bool paging_ = false;  // the current press pages
};

class XKVolumeSliderCell : public XKSliderCell {
public:
    XKVolumeSliderCell() = default;
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }
    // "_BASE" and "_1" to "_9" under the key, whatever the key; the control keeps its size.
    void handleSkinChanged(const core::Notification& n) override;
    void drawBarInside(gfx::GraphicsContext& ctx, const gfx::Rect& rect, bool flipped) override;
};
