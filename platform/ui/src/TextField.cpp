/*
 * Shows a string in a control and lets the user edit it through a text view borrowed from the
 * window. becomeFirstResponder() gives that editor the field's look and text, places it inside the
 * field and hands it the keyboard. While editing runs, the editor holds the current text and
 * stringValue() reads from it; takeEditedText() copies it back into the cell. The editor reports
 * changes, Return and the end of editing to the field, which tells its delegate or sends the
 * cell's action. The cell does the drawing, including the placeholder.
 */
#include "ui/TextField.h"

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"
#include "ui/Window.h"

namespace ui {

TextFieldCell::TextFieldCell() : Cell(std::string()) {
    setEditable(true);
    setBezeled(true);
    drawsBackground_ = true;
}

TextFieldCell::TextFieldCell(std::string text) : Cell(std::move(text)) {
    setEditable(true);
    setBezeled(true);
    drawsBackground_ = true;
}

bool TextFieldCell::initWithCoder(Coder& c) {
    if (!Cell::initWithCoder(c)) return false;
    // A key absent from the archive leaves the member as the constructor set it, so the background
    // stays on unless the archive turns it off.
    if (c.has("drawsBackground")) drawsBackground_ = c.boolean("drawsBackground");
    if (c.has("placeholder")) placeholder_ = c.string("placeholder");
    if (c.has("sendsActionOnEndEditing")) sendsOnEnd_ = c.boolean("sendsActionOnEndEditing");
    return true;
}

gfx::Color TextFieldCell::textColor() const {
    if (textColor_) return *textColor_;
    return Cell::textColor();
}

// The editor passes from field to field, so every attribute here is set each time; one left out
// would keep the look of the field edited before. An editable cell also makes the editor
// selectable, whatever isSelectable() says.
std::shared_ptr<TextView> TextFieldCell::setUpFieldEditorAttributes(const std::shared_ptr<TextView>& editor) {
    if (!editor) return editor;
    editor->setFont(font());
    editor->setTextColor(textColor());
    editor->setAlignment(alignment());
    editor->setEditable(isEditable());
    editor->setSelectable(isSelectable() || isEditable());
    editor->setDrawsBackground(drawsBackground_);
    editor->setBackgroundColor(background_.value_or(gfx::Color::white()));
    return editor;
}

void TextFieldCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (frame.isEmpty()) return;
    if (drawsBackground_) {
        ctx.setFillColor(background_.value_or(gfx::Color::white()));
        ctx.fillRect(frame);
    }
    if (isBezeled() || isBordered()) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.55, 0.55, 0.55));
        ctx.frameRect(frame);
    }
    drawInteriorWithFrame(ctx, frame, view);
}

void TextFieldCell::drawInteriorWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) {
    if (stringValue().empty() && !placeholder_.empty()) {
        gfx::Rect r = drawingRectForBounds(frame);
        auto attrs = titleAttributes();
        attrs.color = gfx::Color::calibratedRGB(0.6, 0.6, 0.6);
        // The measured height centres the placeholder vertically: in a rectangle 22 high, text 14
        // high starts (22 - 14) / 2 = 4 from the rectangle's y origin.
        gfx::Size ts = gfx::textMeasurer().measure(placeholder_, attrs);
        ctx.drawStringInRect(placeholder_, {r.x(), r.y() + (r.height() - ts.height) / 2, r.width(), ts.height}, attrs);
        return;
    }
    Cell::drawInteriorWithFrame(ctx, frame, view);
}

// --- the field -----------------------------------------------------------------------------------

bool TextField::initWithFrame(const gfx::Rect& frame) { return Control::initWithFrame(frame); }

bool TextField::initWithCoder(Coder& c) { return Control::initWithCoder(c); }

std::string TextField::stringValue() const {
    if (auto ed = currentEditor()) return ed->string();
    return Control::stringValue();
}

void TextField::setEnabled(bool b) {
    Control::setEnabled(b);
    if (!b && editing_) abortOrEndEditing();
}

// editing_ alone is not enough, because the window's editor may by now serve another field; its
// edited view must be this one. Callers take null to mean that the cell holds the current text.
std::shared_ptr<TextView> TextField::currentEditor() const {
    if (!editing_ || !window()) return nullptr;
    auto ed = window()->fieldEditor(false);
    return ed && ed->editedView().get() == this ? ed : nullptr;
}

bool TextField::becomeFirstResponder() {
    Window* w = window();
    if (!w || !(isEditable() || isSelectable())) return false;
    auto ed = w->fieldEditor(true);
    auto tc = textFieldCell();
    if (!ed || !tc) return false;
    auto self = sharedAs<TextField>();
    // The editor has no client while it is being set up, so currentEditor() matches neither the
    // field it served before nor this one until setEditedView(self) runs.
    ed->setEditedView(nullptr);
    tc->setUpFieldEditorAttributes(ed);
    ed->setFrame(tc->drawingRectForBounds(bounds()));
    ed->setString(Control::stringValue());
    addSubview(ed);
    ed->setEditedView(self);
    editing_ = true;
    ed->selectAll();
    // The editor takes the keys; this field stays the view the key loop counts from.
    w->makeFirstResponder(ed);
    return true;
}

// Ends editing by offering the focus to the window itself. The text is not thrown away: when the
// editor resigns, it hands its text to takeEditedText(). With no editing under way the answer is
// true.
bool TextField::abortOrEndEditing() {
    Window* w = window();
    auto ed = currentEditor();
    if (!w || !ed) return true;
    return w->makeFirstResponder(w->sharedAs<Responder>());
}

void TextField::mouseDown(Event& e) {
    if (!isEnabled()) return;
    if (auto ed = currentEditor()) {
        ed->mouseDown(e);
        return;
    }
    Control::mouseDown(e);
}

void TextField::resetCursorRects() {
    if (isEditable() || isSelectable()) addCursorRect(bounds(), CursorKind::IBeam);
}

// A TextFieldDelegate decides first, and the selector is tried only for other delegates. An answer
// that does not convert to a boolean counts as consent.
bool TextField::textShouldEndEditing(TextView& editor) {
    auto d = delegate();
    if (auto td = std::dynamic_pointer_cast<TextFieldDelegate>(d)) return td->textShouldEndEditing(*this, editor.string());
    auto s = core::sel("controlTextShouldEndEditing:");
    if (core::respondsToSelector(d.get(), s)) {
        auto answer = d->perform(s, core::Value(shared_from_this()));
        return answer.toBool().value_or(true);
    }
    return true;
}

void TextField::textDidChange(TextView&) {
    auto d = delegate();
    if (auto td = std::dynamic_pointer_cast<TextFieldDelegate>(d)) td->textDidChange(*this);
    else if (core::respondsToSelector(d.get(), core::sel("controlTextDidChange:")))
        d->perform(core::sel("controlTextDidChange:"), core::Value(shared_from_this()));
}

void TextField::takeEditedText(TextView& editor) {
    if (cell()) cell()->setStringValue(editor.string());
}

void TextField::textDidEndEditing(TextView&) {
    auto self = sharedAs<TextField>();
    // Cleared before the delegate and the action run, so that stringValue() called from there
    // reads the cell, which takeEditedText() has already filled.
    editing_ = false;
    setNeedsDisplay(true);
    auto d = delegate();
    if (auto td = std::dynamic_pointer_cast<TextFieldDelegate>(d)) td->textDidEndEditing(*this);
    else if (core::respondsToSelector(d.get(), core::sel("controlTextDidEndEditing:")))
        d->perform(core::sel("controlTextDidEndEditing:"), core::Value(shared_from_this()));
    if (auto tc = textFieldCell(); tc && tc->sendsActionOnEndEditing()) tc->sendActionFromControl();
}

// The editor calls takeEditedText() just before this, so the action finds the new text in the
// cell. Editing stays open.
void TextField::editorDidReturn(TextView&) {
    auto self = sharedAs<TextField>();
    if (cell()) cell()->sendActionFromControl();
}

}  // namespace ui
