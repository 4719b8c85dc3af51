#pragma once
// ui::Cell: the drawing and tracking part of a control. A control holds its cell; the cell's link
// back to its control view is weak. Values are kept as one core::Value (object value) and read
// as integer, double or string on demand.
//
// Tracking protocol: trackMouse() runs a ui::MouseTracking loop, calling startTracking once,
// continueTracking for every drag (and periodic event), stopTracking at the end. It ends at the
// release (also outside the window), when the mouse leaves the frame unless untilMouseUp, and
// when the window loses the focus.

#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Selector.h"
#include "core/Value.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Text.h"
#include "ui/Coder.h"
#include "ui/Forward.h"
#include "ui/Responder.h"

namespace ui {

enum class CellState : int { Mixed = -1, Off = 0, On = 1 };

enum class ImagePosition : int {
    NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3, ImageBelow = 4, ImageAbove = 5,
    ImageOverlaps = 6,
};

enum class ControlSize : int { Regular = 0, Small = 1, Mini = 2 };

enum class CellType : int { Null = 0, Text = 1, Image = 2 };

class Cell : public core::Object, public MouseTrackingTarget, public Decodable {
public:
    Cell() = default;
    explicit Cell(std::string title) : value_(std::move(title)), type_(CellType::Text) {}
    explicit Cell(gfx::ImagePtr image) : type_(CellType::Image), image_(std::move(image)) {}
    ~Cell() override = default;

    // Loaded from an interface description.
    bool initWithCoder(Coder& coder) override;
    // Writes the cell's properties; a named image is not written (the description names it).
    void encodeWithCoder(Coder& coder) const override;
    void awakeFromNib() override {}

    // A copy with the same settings; the copy has no control view.
    virtual std::shared_ptr<Cell> copy() const;

    CellType type() const { return type_; }
    void setType(CellType t) { type_ = t; }

    // Values.
    const core::Value& objectValue() const { return value_; }
    virtual void setObjectValue(const core::Value& v);
    virtual std::string stringValue() const;
    virtual void setStringValue(const std::string& s) { setObjectValue(core::Value(s)); }
    long intValue() const;
    virtual void setIntValue(long v) { setObjectValue(core::Value(v)); }
    virtual double doubleValue() const;
    virtual void setDoubleValue(double v) { setObjectValue(core::Value(v)); }
    float floatValue() const { return float(doubleValue()); }
    std::string title() const { return stringValue(); }
    virtual void setTitle(const std::string& t) { setStringValue(t); }

    CellState state() const { return state_; }
    virtual void setState(CellState s);
    bool allowsMixedState() const { return allowsMixed_; }
    void setAllowsMixedState(bool b) { allowsMixed_ = b; }
    CellState nextState() const;
    void setNextState() { setState(nextState()); }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool b);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool b);
    bool isBordered() const { return bordered_; }
    void setBordered(bool b) { bordered_ = b; redraw(); }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool b) { bezeled_ = b; redraw(); }
    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; if (b) selectable_ = true; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool b) { selectable_ = b; }
    // How a title wider than the title rectangle shows: wrapped onto more lines, clipped at the
    // rectangle's edge, or shortened with an ellipsis. Clip unless told.
    gfx::LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(gfx::LineBreakMode m) { lineBreak_ = m; redraw(); }
    bool wraps() const {
        return lineBreak_ == gfx::LineBreakMode::WordWrap || lineBreak_ == gfx::LineBreakMode::CharWrap;
    }
    void setWraps(bool b) {
        if (b != wraps()) setLineBreakMode(b ? gfx::LineBreakMode::WordWrap : gfx::LineBreakMode::Clip);
    }

    gfx::TextAlignment alignment() const { return alignment_; }
    void setAlignment(gfx::TextAlignment a) { alignment_ = a; redraw(); }
    const gfx::Font& font() const { return font_; }
    virtual void setFont(const gfx::Font& f) { font_ = f; redraw(); }
    const gfx::ImagePtr& image() const { return image_; }
    virtual void setImage(gfx::ImagePtr i) { image_ = std::move(i); redraw(); }
    ImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(ImagePosition p) { imagePosition_ = p; redraw(); }
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize s) { controlSize_ = s; }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }

    // Target/action.
    std::shared_ptr<core::Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<core::Object>& t) { target_ = t; }
    core::Selector action() const { return action_; }
    void setAction(core::Selector a) { action_ = a; }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool b) { continuous_ = b; }
    // Which mouse events send the action while tracking (LeftMouseUp by default).
    EventMask sendActionOnMask() const { return sendActionOn_; }
    void setSendActionOn(EventMask m) { sendActionOn_ = m; }
    // Delay before the first periodic repeat and the interval after it, in seconds.
    virtual void getPeriodicDelay(double& delay, double& interval) const;
    void setPeriodicDelay(double delay, double interval) { delay_ = delay; interval_ = interval; }

    View* controlView() const;
    void setControlView(const std::shared_ptr<View>& v) { controlView_ = v; }

    // Drawing, in the control view's coordinates.
    virtual void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view);
    virtual void drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view);
    virtual gfx::Rect drawingRectForBounds(const gfx::Rect& r) const;
    virtual gfx::Rect titleRectForBounds(const gfx::Rect& r) const { return drawingRectForBounds(r); }
    virtual gfx::Rect imageRectForBounds(const gfx::Rect& r) const;
    virtual gfx::Size cellSize() const;
    // The title as the cell lays it out in a title rectangle of the given width (its line-break
    // mode applied): the wrapped size, the one-line size, or for a shortening mode the one-line
    // size no wider than the width. A width of 0 or less is none: each paragraph on one line.
    // Empty for an image cell or an empty title.
    virtual gfx::Size titleSizeForWidth(double width) const;
    // The frame size the cell needs to show its whole title, given the frame it has: as wide as
    // bounds when its title wraps or shortens (then only as tall as the lines need), otherwise
    // as wide as the title on one line. A cell without a title needs no more than bounds.
    gfx::Size cellSizeForBounds(const gfx::Rect& bounds) const;
    gfx::TextAttributes titleAttributes() const;
    virtual gfx::Color textColor() const;
    // The colour to paint behind this cell when its row of controlView is selected, frame being
    // that row: the platform's selection colour unless a subclass answers another, or none to
    // have nothing painted.
    virtual std::optional<gfx::Color> highlightColorWithFrame(const gfx::Rect& frame, View& controlView) const;
    // The platform's selection colour: stronger while the view's window is the key window.
    static gfx::Color defaultHighlightColor(const View& view);

    // Tracking.
    virtual bool trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp);
    virtual bool startTracking(gfx::Point p, View& view);
    virtual bool continueTracking(gfx::Point last, gfx::Point current, View& view);
    virtual void stopTracking(gfx::Point last, gfx::Point current, View& view, bool mouseIsUp);
    // Whether this cell wants tracking to go on when the mouse leaves its frame.
    virtual bool trackUntilMouseUp() const { return true; }
    void mouseEntered(Event& e) override { (void)e; }
    void mouseExited(Event& e) override { (void)e; }

    // Highlights, sends the action and unhighlights, as a click would.
    virtual void performClick(const std::shared_ptr<core::Object>& sender);
    // Keyboard equivalent; empty for none.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string k) { keyEquivalent_ = std::move(k); }
    unsigned keyEquivalentModifierMask() const { return keyMask_; }
    void setKeyEquivalentModifierMask(unsigned m) { keyMask_ = m; }

    bool showsBorderOnlyWhileMouseInside() const { return showsBorderOnlyInside_; }
    virtual void setShowsBorderOnlyWhileMouseInside(bool b);

    // Sends the action to the target through the application, with the control view as sender.
    bool sendActionFromControl();

    // Copies the settings (not the control view or hover tracking); see copy().
    Cell(const Cell& other);

protected:
    void redraw() const;
    // Draws text in rect as the line-break mode says, vertically centred, clipped to rect.
    void drawTitleInRect(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& rect,
                         const gfx::TextAttributes& attrs) const;

private:
    core::Value value_;
    CellType type_ = CellType::Text;
    CellState state_ = CellState::Off;
    bool allowsMixed_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool bordered_ = false;
    bool bezeled_ = false;
    bool editable_ = false;
    bool selectable_ = false;
    gfx::LineBreakMode lineBreak_ = gfx::LineBreakMode::Clip;
    bool continuous_ = false;
    bool showsBorderOnlyInside_ = false;
    int hoverTrackingTag_ = 0;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    gfx::Font font_ = gfx::Font::systemFont(13);
    gfx::ImagePtr image_;
    ImagePosition imagePosition_ = ImagePosition::NoImage;
    ControlSize controlSize_ = ControlSize::Regular;
    long tag_ = 0;
    std::weak_ptr<core::Object> target_;
    core::Selector action_;
    EventMask sendActionOn_ = mask::LeftMouseUp;
    double delay_ = 0.4, interval_ = 0.075;
    std::weak_ptr<View> controlView_;
    std::string keyEquivalent_;
    unsigned keyMask_ = 0;
};

using CellPtr = std::shared_ptr<Cell>;

// Copies a cell of class T through its copy constructor; the common body of copy() overrides.
template <typename T>
std::shared_ptr<T> copyCell(const T& cell) {
    return std::make_shared<T>(cell);
}

}  // namespace ui
