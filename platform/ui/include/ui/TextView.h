#pragma once
// ui::TextView: editable or read-only text, one line (the field editor of text fields) or many
// (scrolling text inside a ScrollView). Text is UTF-8; the caret and the selection sit on code
// point boundaries, so deleting or moving never splits a character.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Text.h"
#include "ui/View.h"

namespace ui {

// What a field editor tells the view it edits (a text field).
class TextEditingClient {
public:
    virtual ~TextEditingClient() = default;
    // Answers false to keep the editing going (the focus stays in the field).
    virtual bool textShouldEndEditing(TextView& editor) = 0;
    virtual void textDidChange(TextView& editor) = 0;
    virtual void textDidEndEditing(TextView& editor) = 0;
    // The current text, handed over without ending the editing.
    virtual void takeEditedText(TextView& editor) = 0;
    // Return in a single-line editor.
    virtual void editorDidReturn(TextView& editor) = 0;
};

class TextView : public View {
public:
    using View::View;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    const std::string& string() const { return text_; }
    void setString(const std::string& s);
    bool isEditable() const { return editable_; }
    void setEditable(bool b) { editable_ = b; if (b) selectable_ = true; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool b) { selectable_ = b; }
    bool isFieldEditor() const { return fieldEditor_; }
    void setFieldEditor(bool b) { fieldEditor_ = b; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; setNeedsDisplay(true); }
    const gfx::Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const gfx::Color& c) { background_ = c; setNeedsDisplay(true); }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& c) { textColor_ = c; setNeedsDisplay(true); }
    const gfx::Color& insertionPointColor() const { return caretColor_; }
    void setInsertionPointColor(const gfx::Color& c) { caretColor_ = c; setNeedsDisplay(true); }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& f) { font_ = f; sizeToFitText(); setNeedsDisplay(true); }
    gfx::TextAlignment alignment() const { return alignment_; }
    void setAlignment(gfx::TextAlignment a) { alignment_ = a; setNeedsDisplay(true); }

    // Selection as byte offsets into the UTF-8 text: start and length.
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionLength() const { return std::max(anchor_, caret_) - selectionStart(); }
    std::size_t caret() const { return caret_; }
    void setSelectedRange(std::size_t start, std::size_t length);
    void selectAll();

    // Editing operations, also reachable through keys.
    void insertText(const std::string& s);
    void deleteBackward();
    void deleteForward();
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveToBeginning(bool extend);
    void moveToEnd(bool extend);
    void copy();
    void cut();
    void paste();

    // Input methods. The marked text is what an input method is composing: shown in place of the
    // selection, underlined, with a caret of its own (a byte offset into it), and no part of
    // string() until it is committed. setMarkedText replaces it; an empty text ends the
    // composition without committing. unmarkText commits it in place of the selection and drops
    // the input method's composition. Text typed meanwhile is the input method's own commit and
    // takes the marked text's place. A view that is not editable takes no marked text.
    void setMarkedText(const std::string& text, std::size_t caret);
    void unmarkText();
    bool hasMarkedText() const { return !markedText_.empty(); }
    const std::string& markedText() const { return markedText_; }

    // The view being edited when this is a field editor.
    std::shared_ptr<View> editedView() const { return edited_.lock(); }
    void setEditedView(const std::shared_ptr<View>& v) { edited_ = v; }
    // Hands the current text to the edited view without ending the editing.
    void commitEditing();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return selectable_; }
    // Tells the input method where the caret is.
    bool becomeFirstResponder() override;
    // A field editor commits marked text along with the rest of its string; a plain text view
    // abandons it (a subclass that would keep it commits it first).
    bool resignFirstResponder() override;
    void keyDown(Event& e) override;
    void mouseDown(Event& e) override;
    void resetCursorRects() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Multi-line text views grow to their text's height (their superview clips and scrolls).
    void sizeToFitText();
    // Texts longer than this (a licence of megabytes) are laid out and drawn a line at a time,
    // so that memory follows the text rather than the hundred times more of a whole layout.
    static constexpr std::size_t kLongText = 64 << 10;
    // Where the lines of a long text start as the view wraps it (byte offsets), and how high
    // each line is; empty for other texts and for field editors.
    const std::vector<std::size_t>& wrappedLineStarts();
    double wrappedLineHeight() const { return wrapped_.lineHeight; }

    gfx::TextAttributes attributes() const;

private:
    std::size_t offsetAt(gfx::Point p) const;
    // What is shown: the text with the marked text in place of the selection, and the caret in it.
    std::string shownText() const;
    std::size_t shownCaret() const;
    // Where an offset of the shown text lies: the top of its line, at the left of the character.
    gfx::Point pointForOffset(std::string_view shown, std::size_t offset) const;
    void updateTextInputRect();
    void abandonComposition();
    void changed();
    bool editorShouldEnd();

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
    std::string markedText_;
    std::size_t markedCaret_ = 0;
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    bool drawsBackground_ = true;
    bool focused_ = false;
    double scrollX_ = 0;
    gfx::Color background_ = gfx::Color::white();
    gfx::Color textColor_ = gfx::Color::black();
    gfx::Color caretColor_ = gfx::Color::black();
    gfx::Font font_ = gfx::Font::userFont(12);
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    std::weak_ptr<View> edited_;

    // The line layout of a long text, kept until the text, the width or the attributes change.
    struct WrappedLines {
        bool valid = false;
        double width = 0;
        gfx::TextAttributes attributes;
        std::vector<std::size_t> starts;
        double lineHeight = 0;
    };
    bool laysOutByLines() const { return !fieldEditor_ && text_.size() > kLongText; }
    const WrappedLines& wrappedLines(double width);
    void drawByLines(gfx::GraphicsContext& ctx, const gfx::Rect& dirty);
    WrappedLines wrapped_;
};

}  // namespace ui
