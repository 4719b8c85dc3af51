#pragma once
// ui::Control: a view driven by one cell. The control picks its cell class through the virtual
// factory makeDefaultCell() (a description may name another class). The factory only constructs;
// the control then initialises the cell the way it is itself being made: init() from
// initWithFrame, initWithCoder() from a description, as ClassRegistry does for objects.
// Values, target/action, tag, font and alignment are the cell's; the values go through
// selectedCell(), so a control of many cells answers those of the selected one.
//
// The value, enabled and cell setters are virtual: a subclass changes what they do once, and a
// caller holding a plain Control& gets the subclass's behaviour.

#include <memory>
#include <string>

#include "ui/Cell.h"
#include "ui/View.h"

namespace ui {

class Control : public View {
public:
    using View::View;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;
    // The view part, then the cell's properties in the same element, read back by the default cell.
    void encodeWithCoder(Coder& coder) const override;

    std::shared_ptr<Cell> cell() const { return cell_; }
    virtual void setCell(const std::shared_ptr<Cell>& cell);
    virtual std::shared_ptr<Cell> selectedCell() const { return cell_; }
    // The cell as T, or null when there is none or it is of another class.
    template <class T>
    std::shared_ptr<T> cellAs() const {
        return std::dynamic_pointer_cast<T>(cell_);
    }

    core::Value objectValue() const;
    virtual void setObjectValue(const core::Value& v);
    virtual std::string stringValue() const;
    virtual void setStringValue(const std::string& s);
    long intValue() const;
    virtual void setIntValue(long v);
    double doubleValue() const;
    virtual void setDoubleValue(double v);
    float floatValue() const { return float(doubleValue()); }
    void setFloatValue(float v) { setDoubleValue(v); }

    virtual std::shared_ptr<core::Object> target() const;
    virtual void setTarget(const std::shared_ptr<core::Object>& t);
    virtual core::Selector action() const;
    virtual void setAction(core::Selector a);
    long tag() const override { return tag_; }
    virtual void setTag(long t) { tag_ = t; }
    virtual bool isEnabled() const;
    virtual void setEnabled(bool b);
    gfx::TextAlignment alignment() const;
    void setAlignment(gfx::TextAlignment a);
    gfx::Font font() const;
    void setFont(const gfx::Font& f);

    // Sends action to target (null: the responder chain) with this control as the sender.
    bool sendAction(core::Selector action, const std::shared_ptr<core::Object>& target);
    virtual void performClick(const std::shared_ptr<core::Object>& sender);

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(Event& e) override;
    bool performKeyEquivalent(Event& e) override;
    bool acceptsFirstResponder() const override { return false; }
    bool isFlipped() const override { return flipped_; }
    void setFlipped(bool b) { flipped_ = b; }
    // Where a cell of this control lies, for hover tracking (the whole control for one cell).
    virtual gfx::Rect frameOfCell(const Cell& cell) const { (void)cell; return bounds(); }

protected:
    // Whether the event is the cell's key equivalent (characters and the four modifier keys).
    static bool matchesKeyEquivalent(const Cell& cell, const Event& e);
    // A plainly constructed cell of the control's class; the control runs its initialiser.
    virtual std::shared_ptr<Cell> makeDefaultCell() { return std::make_shared<Cell>(); }

private:
    std::shared_ptr<Cell> cell_;
    long tag_ = 0;
    bool flipped_ = false;
};

}  // namespace ui
