#pragma once
// XKScroller: the skinned scroll bar. The platform scroller keeps everything that scrolls (value,
// proportion, part rectangles, the tracking loop); this class replaces the look with skin images
// in a normal, hover, pressed or disabled state, and keeps one tracking rectangle per part to
// know which part the pointer is over. It is its own image owner: it observes the skin and
// announces itself from its initializer, so a key set later takes effect at the next
// notifyControlIsCreated() (the caller's) or skin change.
//
// Drawing composes the slot and arrows, and separately the knob, in upright offscreen images
// (composeSlotAndArrows, composeKnob) and puts each on the scroller in one step.

#include <array>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/Scroller.h"

class XKScroller : public XKSkinFollower<ui::Scroller> {
public:
    using XKSkinFollower::XKSkinFollower;
    ~XKScroller() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    void handleSkinChanged(const core::Notification& n) override;

    bool isHorizontal() const { return horizontal_; }
    // The arrangement in this scroller's own numbering, which is not the platform's: 1 when both
    // arrows sit together at one end, 0 when they sit apart. Taken from where the platform puts
    // the knob slot, never from the stored setting; the drawing, setupWithScroller and every
    // caller read this answer.
    static constexpr ui::ScrollArrowPosition kArrowsApart{0};
    static constexpr ui::ScrollArrowPosition kArrowsTogether{1};
    ui::ScrollArrowPosition arrowsPosition() const override;
    // The part geometry of systems that put a 14-point decrement and a 16-point increment arrow
    // together at the far end. The current system uses the platform's rectForPart; this stays for
    // the tracking rectangles of that geometry.
    gfx::Rect rectForPartWithJaguar(ui::ScrollerPart part) const;
    // Whether the part geometry is the platform's own (always, on this system).
    bool usesPlatformGeometry() const { return pantherLib_; }

    void setUpTrackRectangle(ui::ScrollerPart part);
    void removeAllTrackingRects();
    // Re-installs every part's tracking rectangle. The view's own resizing is left as it is.
    void resizeWithOldSuperviewSize();
    using ui::Scroller::resizeWithOldSuperviewSize;
    // Takes over another scroller's arrangement (its arrowsPosition() answer, stored as it is),
    // value, proportion and enabled state.
    void setupWithScroller(const ui::Scroller& other);

    // The tag of a part's tracking rectangle, -1 when none is installed.
    int trackingTag(ui::ScrollerPart part) const;
    int mouseOnPart() const { return mouseOnPart_; }
    int mouseDownPart() const { return mouseDownPart_; }
    // The state suffix a part draws in: "_DISABLE", "_PUSHED", "_HOVER" or "_NORMAL".
    std::string partState(ui::ScrollerPart part) const;

    void setValue(double v) override;
    void setKnobProportion(double p) override;
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;
    void mouseDown(ui::Event& e) override;
    void viewDidEndLiveResize() override;
    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void drawKnob(gfx::GraphicsContext& ctx) override;
    // The slot and both arrows in an upright context of the bounds' size.
    void composeSlotAndArrows(gfx::GraphicsContext& offscreen) const;
    // The knob's pieces in an upright context of the knob's size.
    void composeKnob(gfx::GraphicsContext& offscreen, gfx::Size knob) const;

private:
    int& tagOf(ui::ScrollerPart part);
    void installAll(std::initializer_list<ui::ScrollerPart> order);
    gfx::ImagePtr image(const std::string& shortKey) const { return xkskin::entry(skins_, shortKey); }
    std::string arrangementPrefix() const { return arrowsPosition() == kArrowsTogether ? "_GETHERED" : "_SEPARATED"; }

    double scrollerWidth_ = 0;
    bool horizontal_ = false;
    // The part geometry of the running system; the flag only ever chose between two systems.
    bool pantherLib_ = true;
    int incButtonTag_ = -1, incSlotTag_ = -1, decButtonTag_ = -1, decSlotTag_ = -1, knobButtonTag_ = -1;
    int mouseOnPart_ = 0;
    int mouseDownPart_ = 0;
};
