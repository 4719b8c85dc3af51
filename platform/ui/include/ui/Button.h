#pragma once
// ui::ButtonCell and ui::Button: momentary push buttons, toggles, check boxes (switch) and radio
// buttons. The platform's button kind lives here under setButtonKind(); the skinned layer above
// keeps its own, differently numbered button type, so the two never mix.

#include <string>

#include "ui/Control.h"

namespace ui {

enum class ButtonType : int {
    MomentaryLight = 0, PushOnPushOff = 1, Toggle = 2, Switch = 3, Radio = 4,
    MomentaryChange = 5, OnOff = 6, MomentaryPushIn = 7,
};

class ButtonCell : public Cell {
public:
    ButtonCell();
    explicit ButtonCell(std::string title);
    explicit ButtonCell(gfx::ImagePtr image);
    ButtonCell(const ButtonCell&) = default;
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;
    void encodeWithCoder(Coder& coder) const override;

    ButtonType buttonKind() const { return kind_; }
    void setButtonKind(ButtonType t);
    int bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(int s) { bezelStyle_ = s; redraw(); }
    const std::string& alternateTitle() const { return alternateTitle_; }
    void setAlternateTitle(std::string t) { alternateTitle_ = std::move(t); redraw(); }
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool b) { transparent_ = b; redraw(); }
    // Whether the mouse is over the cell, as its hover tracking rectangle last said; skinned
    // cells pick their hover images from it.
    bool mouseInside() const { return mouseInside_; }
    void setMouseInside(bool b);

    // The name of the colour the platform highlights a pressed button with; "alternate..." while
    // the button's window is key.
    std::string highlightColorNameWithFrame(const gfx::Rect& frame, View& view) const;
    std::optional<gfx::Color> highlightColorWithFrame(const gfx::Rect& frame, View& view) const override;

    // Whether the button shows that Return presses it: an enabled push button whose key
    // equivalent is a plain Return, or the default button of view's window. Such a button is
    // drawn tinted and framed in defaultButtonColor().
    bool drawsAsDefaultButton(const View& view) const;
    // The colour of that look: the one a pressed button of the key window is highlighted with;
    // the face takes this share of it.
    virtual gfx::Color defaultButtonColor() const;
    static constexpr double kDefaultButtonTint = 0.18;

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    void drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    gfx::Size cellSize() const override;
    // Where the title goes: right of the mark of a check box or radio button, else inside the
    // button's 4-point margins beside its image.
    gfx::Rect titleRectForBounds(const gfx::Rect& frame) const override;

    bool trackMouse(Event& e, const gfx::Rect& frame, View& view, bool untilMouseUp) override;
    bool continueTracking(gfx::Point last, gfx::Point current, View& view) override;
    void performClick(const std::shared_ptr<core::Object>& sender) override;
    void mouseEntered(Event& e) override;
    void mouseExited(Event& e) override;

    bool changesStateOnClick() const;

private:
    ButtonType kind_ = ButtonType::MomentaryPushIn;
    int bezelStyle_ = 1;
    std::string alternateTitle_;
    bool transparent_ = false;
    bool mouseInside_ = false;
    gfx::Rect trackingFrame_;
};

class Button : public Control {
public:
    using Control::Control;
    bool initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ButtonCell> buttonCell() const { return cellAs<ButtonCell>(); }
    std::string title() const { return stringValue(); }
    virtual void setTitle(const std::string& t) { setStringValue(t); }
    CellState state() const { return cell() ? cell()->state() : CellState::Off; }
    virtual void setState(CellState s) { if (cell()) cell()->setState(s); }
    void setButtonKind(ButtonType t) { if (auto c = buttonCell()) c->setButtonKind(t); }
    void setBezelStyle(int s) { if (auto c = buttonCell()) c->setBezelStyle(s); }
    virtual void setImage(gfx::ImagePtr i) { if (cell()) cell()->setImage(std::move(i)); }
    void setImagePosition(ImagePosition p) { if (cell()) cell()->setImagePosition(p); }
    void setBordered(bool b) { if (cell()) cell()->setBordered(b); }
    bool isBordered() const { return cell() && cell()->isBordered(); }
    void setTransparent(bool b) { if (auto c = buttonCell()) c->setTransparent(b); }
    bool isTransparent() const { auto c = buttonCell(); return c && c->isTransparent(); }
    void setKeyEquivalent(std::string k) { if (cell()) cell()->setKeyEquivalent(std::move(k)); }
    const std::string& keyEquivalent() const;
    // A button takes the keyboard from Tab (a click leaves it where it is) while it is enabled
    // and not transparent; Space then presses it.
    bool acceptsFirstResponder() const override { return isEnabled() && !isTransparent(); }
    bool acceptsFirstResponderOnClick() const override { return false; }
    void keyDown(Event& e) override;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<ButtonCell>(); }
};

}  // namespace ui
