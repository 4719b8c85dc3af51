#pragma once
// ui::TextFieldCell and ui::TextField: a line of text, editable through the window's shared field
// editor. While a field is being edited its value is the editor's text; the delegate may refuse
// to let the editing end (the focus then stays in the field).

#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/TextView.h"

namespace ui {

class TextFieldCell : public Cell {
public:
    TextFieldCell();
    explicit TextFieldCell(std::string text);
    TextFieldCell(const TextFieldCell&) = default;
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;

    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; redraw(); }
    const std::optional<gfx::Color>& backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<gfx::Color> c) { background_ = std::move(c); redraw(); }
    gfx::Color textColor() const override;
    void setTextColor(std::optional<gfx::Color> c) { textColor_ = std::move(c); redraw(); }
    bool sendsActionOnEndEditing() const { return sendsOnEnd_; }
    void setSendsActionOnEndEditing(bool b) { sendsOnEnd_ = b; }

    // Prepares the window's field editor for this cell; answers it.
    virtual std::shared_ptr<TextView> setUpFieldEditorAttributes(const std::shared_ptr<TextView>& editor);

    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;
    void drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;

private:
    bool drawsBackground_ = false;
    std::optional<gfx::Color> background_;
    std::optional<gfx::Color> textColor_;
    std::string placeholder_;
    bool sendsOnEnd_ = false;
};

// Optional delegate methods; a delegate that is no TextFieldDelegate is asked by selector
// ("controlTextShouldEndEditing:", "controlTextDidChange:", "controlTextDidEndEditing:").
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textShouldEndEditing(TextField& field, const std::string& text) {
        (void)field; (void)text; return true;
    }
    virtual void textDidChange(TextField& field) { (void)field; }
    virtual void textDidEndEditing(TextField& field) { (void)field; }
};

class TextField : public Control, public TextEditingClient {
public:
    using Control::Control;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    std::shared_ptr<TextFieldCell> textFieldCell() const { return cellAs<TextFieldCell>(); }
    std::string stringValue() const override;
    bool isEditable() const { return cell() && cell()->isEditable(); }
    void setEditable(bool b) { if (cell()) cell()->setEditable(b); }
    bool isSelectable() const { return cell() && cell()->isSelectable(); }
    void setSelectable(bool b) { if (cell()) cell()->setSelectable(b); }
    void setBezeled(bool b) { if (cell()) cell()->setBezeled(b); }
    void setBordered(bool b) { if (cell()) cell()->setBordered(b); }
    void setDrawsBackground(bool b) { if (auto c = textFieldCell()) c->setDrawsBackground(b); }
    void setEnabled(bool b) override;

    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<core::Object>& d) { delegate_ = d; }
    // The editor while this field is being edited, else null.
    std::shared_ptr<TextView> currentEditor() const;
    // Ends the editing (the delegate may refuse); answers whether it ended.
    bool abortOrEndEditing();

    bool acceptsFirstResponder() const override { return isEnabled() && (isEditable() || isSelectable()); }
    // A label whose text can only be selected takes a click, but Tab passes it by.
    bool canBecomeKeyView() const override { return isEditable() && Control::canBecomeKeyView(); }
    bool becomeFirstResponder() override;
    void mouseDown(Event& e) override;
    void resetCursorRects() override;

    bool textShouldEndEditing(TextView& editor) override;
    void textDidChange(TextView& editor) override;
    void textDidEndEditing(TextView& editor) override;
    void takeEditedText(TextView& editor) override;
    void editorDidReturn(TextView& editor) override;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<TextFieldCell>(); }

private:
    std::weak_ptr<core::Object> delegate_;
    bool editing_ = false;
};

}  // namespace ui
