#pragma once
// XKTextField and XKTextFieldCell: the skinned editable text field. The cell owns the images:
// by its skin key it draws a three-part frame from the skin's text-box images behind the text,
// takes the text, disabled-text and caret colours from the skin, and for the control-area key
// shortens its text with "...". Setting the key announces the cell at once, so a cell made in
// code takes the skin then and does not follow later changes, while one read from an interface
// description observes the skin and follows every change.

#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/TextField.h"

class XKTextFieldCell : public XKSkinFollower<ui::TextFieldCell> {
public:
    XKTextFieldCell();
    explicit XKTextFieldCell(std::string text);
    XKTextFieldCell(const XKTextFieldCell& other) = default;
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }

    // Plain, editable and enabled, no bezel, border or background, sending its action when the
    // editing ends.
    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;

    void handleSkinChanged(const core::Notification& n) override;
    // Nil keeps the old key and announces nothing; a key is stored and announced at once.
    void setSkinKey(const std::optional<std::string>& key) override;

    // The text colour follows: the skin's enabled or disabled text colour, once it has one.
    void setEnabled(bool b) override;
    // The platform's set-up, then the skin's caret colour for the insertion point.
    std::shared_ptr<ui::TextView> setUpFieldEditorAttributes(const std::shared_ptr<ui::TextView>& editor) override;
    gfx::Rect drawingRectForBounds(const gfx::Rect& r) const override;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;

    // The pop-up button's shortening (XKPopUpButtonCell::cutString).
    static std::optional<std::string> cutString(const std::string& text, double width, const gfx::TextAttributes& attrs);

    const std::optional<gfx::Color>& enableTextColor() const { return enableTextColor_; }
    const std::optional<gfx::Color>& disableTextColor() const { return disableTextColor_; }
    const std::optional<gfx::Color>& caretColor() const { return caretColor_; }
    bool insertSpaceFlag() const { return insertSpaceFlag_; }
    // The frame state drawn now: "_DISABLE", "_PUSHED" or "_NORMAL" (a field has no hover look).
    std::string mouseStateSuffix() const;

private:
    void setInitialValues();
    void drawFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped);
    void applyTextColor();

    gfx::Size insetSize_;
    bool insertSpaceFlag_ = false;
    std::optional<gfx::Color> enableTextColor_;
    std::optional<gfx::Color> disableTextColor_;
    std::optional<gfx::Color> caretColor_;
};

class XKTextField : public ui::TextField {
public:
    using ui::TextField::TextField;

    std::shared_ptr<XKTextFieldCell> xkCell() const { return cellAs<XKTextFieldCell>(); }
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<XKTextFieldCell>(); }
};
