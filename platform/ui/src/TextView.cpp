/*
 * Holds editable text as UTF-8 and serves both as a free-standing text view and as the single-line
 * editor that fields borrow. Caret and anchor are byte offsets into text_, and the selection is
 * the span between them. Typing, deleting and pasting alter text_ and then go through changed(),
 * which drops the cached line starts, fits the height and tells the edited client. Text still
 * being composed by an input method stays apart in markedText_ and is only laid over the selection
 * for display until it is committed. Giving up the focus is what ends a field's editing.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "core/Utf8.h"
#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"
#include "ui/Clipboard.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace ui {

Clipboard& Clipboard::general() {
    // Built on the first call and shared by the whole process, so text copied in one view can be
    // pasted in another.
    static Clipboard pb;
    return pb;
}

namespace {
// Texts from outside (paste, descriptions) may hold broken UTF-8; keep only whole characters.
std::string sanitize(const std::string& s, bool singleLine) {
    std::string out = core::mendUtf8(s);
    // Working byte by byte cannot damage a character, since UTF-8 uses these values for nothing
    // but the line breaks themselves. Each break byte becomes its own space: "a\r\nb" turns into
    // "a", two spaces, "b".
    if (singleLine) std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}
}  // namespace

bool TextView::initWithFrame(const gfx::Rect& frame) { return View::initWithFrame(frame); }

bool TextView::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    if (c.has("editable")) setEditable(c.boolean("editable"));
    if (c.has("selectable")) setSelectable(c.boolean("selectable"));
    if (c.has("string")) setString(c.string("string"));
    if (c.has("drawsBackground")) drawsBackground_ = c.boolean("drawsBackground");
    return true;
}

gfx::TextAttributes TextView::attributes() const {
    gfx::TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    a.alignment = alignment_;
    a.lineBreak = fieldEditor_ ? gfx::LineBreakMode::Clip : gfx::LineBreakMode::WordWrap;
    return a;
}

// Replaces everything, including a composition in progress, and puts the caret at the end. Unlike
// an edit through changed(), it does not notify the client, so loading a field's text is not
// reported as the user's typing.
void TextView::setString(const std::string& s) {
    markedText_.clear();
    markedCaret_ = 0;
    text_ = sanitize(s, fieldEditor_);
    // The cache is checked against width and attributes but not against the text, so each change
    // of text_ must invalidate it before sizeToFitText() asks for lines.
    wrapped_.valid = false;
    caret_ = anchor_ = text_.size();
    scrollX_ = 0;
    sizeToFitText();
    setNeedsDisplay(true);
}

// Only the height follows the text, and never below the superview's height, so a short text still
// fills the area around it. The 4 taken from the width and added to the height is the margin of 2
// on each side that drawing uses.
void TextView::sizeToFitText() {
    if (fieldEditor_) return;
    auto sup = superview();
    if (!sup) return;
    double width = frame().width();
    double textHeight;
    if (laysOutByLines()) {
        const WrappedLines& lines = wrappedLines(width - 4);
        textHeight = double(lines.starts.size()) * lines.lineHeight;
    } else {
        // Empty text is measured as one space, so that it still has the height of a line.
        textHeight = gfx::textMeasurer().measureInWidth(text_.empty() ? " " : text_, attributes(), width - 4).height;
    }
    double h = std::max(textHeight + 4, sup->bounds().height());
    if (std::abs(h - frame().height()) > 0.5) setFrameSize({width, std::ceil(h)});
}

// Both ends are moved back to a character boundary; an offset inside a multi-byte character would
// let a later replace or erase cut it in two.
void TextView::setSelectedRange(std::size_t start, std::size_t length) {
    anchor_ = core::codePointBoundaryAtOrBefore(text_, start);
    caret_ = core::codePointBoundaryAtOrBefore(text_, start + length);
    setNeedsDisplay(true);
}

void TextView::selectAll() { setSelectedRange(0, text_.size()); }

// The result refers to the cache itself, so its contents change with the next layout. A view that
// is not laid out by lines gets an empty list.
const std::vector<std::size_t>& TextView::wrappedLineStarts() {
    static const std::vector<std::size_t> none;
    return laysOutByLines() ? wrappedLines(frame().width() - 4).starts : none;
}

// Wraps each paragraph on its own and records where every line begins, as byte offsets into the
// whole text. For "ab\ncd" in a wide view the second paragraph starts at 3, and its offsets are
// shifted by that amount. Text ending in a newline gets one more pass over an empty paragraph,
// because the loop stops only when no further newline is found.
const TextView::WrappedLines& TextView::wrappedLines(double width) {
    const gfx::TextAttributes attrs = attributes();
    if (wrapped_.valid && wrapped_.width == width && wrapped_.attributes == attrs) return wrapped_;
    const auto& m = gfx::textMeasurer();
    wrapped_.starts.clear();
    for (std::size_t start = 0;;) {
        const std::size_t nl = text_.find('\n', start);
        const std::size_t end = nl == std::string::npos ? text_.size() : nl;
        for (std::size_t offset : m.lineStartsInWidth(std::string_view(text_).substr(start, end - start), attrs, width))
            wrapped_.starts.push_back(
                core::codePointBoundaryAtOrBefore(text_, start + std::min(offset, end - start)));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    wrapped_.lineHeight = m.measure(" ", attrs).height;
    wrapped_.width = width;
    wrapped_.attributes = attrs;
    wrapped_.valid = true;
    return wrapped_;
}

void TextView::drawByLines(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    const double width = bounds().width() - 4;
    const WrappedLines& lines = wrappedLines(width);
    if (lines.starts.empty() || !(lines.lineHeight > 0)) return;
    gfx::TextAttributes attrs = lines.attributes;
    attrs.lineBreak = gfx::LineBreakMode::Clip;  // each line as it was wrapped, nothing more
    const double h = lines.lineHeight;
    const auto n = lines.starts.size();
    const auto first = std::size_t(std::clamp(std::floor((dirty.minY() - 2) / h), 0.0, double(n)));
    const auto last = std::size_t(std::clamp(std::ceil((dirty.maxY() - 2) / h), 0.0, double(n)));
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t begin = lines.starts[i];
        std::size_t end = i + 1 < n ? lines.starts[i + 1] : text_.size();
        // The newline belongs to the line it ends, but it is not part of what is drawn.
        if (end > begin && text_[end - 1] == '\n') --end;
        if (end > begin)
            ctx.drawStringInRect(std::string_view(text_).substr(begin, end - begin), {2, 2 + double(i) * h, width, h},
                                 attrs);
    }
}

// The common end of every edit. Callers set text_, caret_ and anchor_ first, because the client
// may read the view from within textDidChange().
void TextView::changed() {
    wrapped_.valid = false;
    sizeToFitText();
    setNeedsDisplay(true);
    if (auto client = std::dynamic_pointer_cast<TextEditingClient>(edited_.lock())) client->textDidChange(*this);
}

void TextView::insertText(const std::string& raw) {
    if (!editable_) return;
    std::string s = sanitize(raw, fieldEditor_);
    std::size_t start = selectionStart();
    text_.replace(start, selectionLength(), s);
    caret_ = anchor_ = start + s.size();
    changed();
}

void TextView::deleteBackward() {
    if (!editable_) return;
    if (selectionLength() == 0) {
        if (caret_ == 0) return;
        // With nothing selected, the anchor steps back one character, so the erase below removes a
        // one-character selection. The size in bytes does not matter to it.
        anchor_ = core::previousCodePointBoundary(text_, caret_);
    }
    std::size_t start = selectionStart();
    text_.erase(start, selectionLength());
    caret_ = anchor_ = start;
    changed();
}

void TextView::deleteForward() {
    if (!editable_) return;
    if (selectionLength() == 0) {
        if (caret_ >= text_.size()) return;
        anchor_ = core::nextCodePointBoundary(text_, caret_);
    }
    std::size_t start = selectionStart();
    text_.erase(start, selectionLength());
    caret_ = anchor_ = start;
    changed();
}

void TextView::moveLeft(bool extend) {
    if (!extend && selectionLength() > 0) caret_ = selectionStart();
    else caret_ = core::previousCodePointBoundary(text_, caret_);
    if (!extend) anchor_ = caret_;
    setNeedsDisplay(true);
}

void TextView::moveRight(bool extend) {
    if (!extend && selectionLength() > 0) caret_ = selectionStart() + selectionLength();
    else caret_ = core::nextCodePointBoundary(text_, caret_);
    if (!extend) anchor_ = caret_;
    setNeedsDisplay(true);
}

void TextView::moveToBeginning(bool extend) {
    caret_ = 0;
    if (!extend) anchor_ = 0;
    setNeedsDisplay(true);
}

void TextView::moveToEnd(bool extend) {
    caret_ = text_.size();
    if (!extend) anchor_ = caret_;
    setNeedsDisplay(true);
}

void TextView::copy() {
    if (selectionLength() > 0) Clipboard::general().setString(text_.substr(selectionStart(), selectionLength()));
}

void TextView::cut() {
    if (!editable_ || selectionLength() == 0) return;
    copy();
    // The selection is known not to be empty here, so this removes exactly what was copied.
    deleteBackward();
}

void TextView::paste() { insertText(Clipboard::general().string()); }

// Shows a composition without touching text_. With text "abcd", "bc" selected, marked text "XY"
// and caret 1, shownText() gives "aXYd" and shownCaret() gives 1 + 1 = 2. An empty string takes
// down a composition that is showing.
void TextView::setMarkedText(const std::string& raw, std::size_t caret) {
    if (!editable_) return;
    std::string s = sanitize(raw, fieldEditor_);
    if (s.empty() && markedText_.empty()) return;
    // A caret past the text (or into a character the sanitizing replaced) goes to a boundary.
    markedCaret_ = core::codePointBoundaryAtOrBefore(s, std::min(caret, s.size()));
    // The caret was worked out from s above; after the move s can no longer be relied on.
    markedText_ = std::move(s);
    setNeedsDisplay(true);
    if (!markedText_.empty()) updateTextInputRect();
}

// Turns the composition into real text. The marked state is emptied before insertText(), which
// notifies the client, so the same characters are not shown twice. The window is told last to drop
// its side of the composition.
void TextView::unmarkText() {
    if (markedText_.empty()) return;
    std::string committed = std::move(markedText_);
    markedText_.clear();
    markedCaret_ = 0;
    insertText(committed);
    if (auto w = window()) w->discardTextComposition();
}

// The composed characters are lost and text_ keeps its selection as it was; compare unmarkText(),
// which inserts them.
void TextView::abandonComposition() {
    if (markedText_.empty()) return;
    markedText_.clear();
    markedCaret_ = 0;
    setNeedsDisplay(true);
    if (auto w = window()) w->discardTextComposition();
}

std::string TextView::shownText() const {
    if (markedText_.empty()) return text_;
    std::string shown = text_;
    shown.replace(selectionStart(), selectionLength(), markedText_);
    return shown;
}

std::size_t TextView::shownCaret() const { return markedText_.empty() ? caret_ : selectionStart() + markedCaret_; }

// Tells the window where the caret stands, in window coordinates, as a rectangle one unit wide and
// one line high.
void TextView::updateTextInputRect() {
    auto w = window();
    if (!w) return;
    const double lineHeight = gfx::textMeasurer().measure(" ", attributes()).height;
    const gfx::Point p = pointForOffset(shownText(), shownCaret());
    w->setTextInputRect(convertRectToView({p.x, p.y, 1, lineHeight}, nullptr));
}

void TextView::commitEditing() {
    if (auto client = std::dynamic_pointer_cast<TextEditingClient>(edited_.lock())) client->takeEditedText(*this);
}

bool TextView::becomeFirstResponder() {
    focused_ = true;
    setNeedsDisplay(true);
    updateTextInputRect();
    return true;
}

bool TextView::editorShouldEnd() {
    auto client = std::dynamic_pointer_cast<TextEditingClient>(edited_.lock());
    return !client || client->textShouldEndEditing(*this);
}

// A field editor commits its composition first, so the client judges the complete text. If the
// client refuses, the editor keeps focus and client. Otherwise the text is handed over, the link
// is cut, the view leaves the field, and only then does the client hear of the end. A
// free-standing view drops its composition and always agrees.
bool TextView::resignFirstResponder() {
    if (fieldEditor_) {
        unmarkText();
        if (!editorShouldEnd()) return false;
        auto self = sharedAs<TextView>();
        focused_ = false;
        if (auto client = std::dynamic_pointer_cast<TextEditingClient>(edited_.lock())) {
            client->takeEditedText(*this);
            edited_.reset();
            removeFromSuperview();
            client->textDidEndEditing(*this);
        } else {
            removeFromSuperview();
        }
        return true;
    }
    abandonComposition();
    focused_ = false;
    setNeedsDisplay(true);
    return true;
}

void TextView::keyDown(Event& e) {
    // Several keys below can move the focus or run client code that removes this view; the local
    // reference keeps it alive until the method returns.
    auto self = sharedAs<TextView>();
    char32_t c = e.firstCharacter();
    unsigned flags = e.modifierFlags();
    bool shift = flags & modifier::Shift;
    bool command = flags & (modifier::Command | modifier::Control);
    if (command) {
        switch (c) {
        case U'a': selectAll(); return;
        case U'c': copy(); return;
        case U'x': cut(); return;
        case U'v': paste(); return;
        default: break;
        }
        View::keyDown(e);
        return;
    }
    switch (c) {
    case key::Tab:
    case key::BackTab:
        // Tab is typed as a character only in an editable free-standing view. Elsewhere it moves
        // along the key views, backwards for BackTab or with Shift.
        if (fieldEditor_ || !editable_) {
            if (auto w = window()) {
                if (c == key::BackTab || shift) w->selectPreviousKeyView(); else w->selectNextKeyView();
            }
        } else {
            insertText("\t");
        }
        return;
    case key::Return:
    case key::Enter:
        if (fieldEditor_) {
            if (auto client = std::dynamic_pointer_cast<TextEditingClient>(edited_.lock())) {
                // The client receives the text before it hears of Return, since it may send an
                // action that reads the value.
                client->takeEditedText(*this);
                client->editorDidReturn(*this);
            }
            selectAll();
        } else {
            insertText("\n");
        }
        return;
    case key::Escape:
        View::keyDown(e);
        return;
    case key::Backspace: deleteBackward(); return;
    case key::DeleteForward: deleteForward(); return;
    case key::LeftArrow: moveLeft(shift); return;
    case key::RightArrow: moveRight(shift); return;
    case key::Home:
    case key::UpArrow: moveToBeginning(shift); return;
    case key::End:
    case key::DownArrow: moveToEnd(shift); return;
    case key::PageUp:
    case key::PageDown:
        if (auto scroll = enclosingScrollView(); scroll && !fieldEditor_) {
            if (c == key::PageUp) scroll->pageUp(); else scroll->pageDown();
        }
        return;
    default: break;
    }
    // Only the first character is tested, but the event's whole string is inserted. Control
    // characters, delete and the private-use range from 0xF700 to 0xF8FF are not treated as text.
    if (c >= 0x20 && !(c >= 0xF700 && c <= 0xF8FF) && c != 0x7f) {
        // Text that arrives while a composition is shown is the input method's commit of it.
        markedText_.clear();
        markedCaret_ = 0;
        insertText(e.characters());
    }
}

// Turns a point into a byte offset by measuring ever longer prefixes of the line. If the first two
// characters end at 10 and 20, x = 14 lies left of the second one's middle at 15 and gives the
// boundary before it; x = 16 gives the one after. A point past the end yields the end of the line.
std::size_t TextView::offsetAt(gfx::Point p) const {
    auto attrs = attributes();
    const auto& m = gfx::textMeasurer();
    // Lines split at newlines; the line under the point, then the nearest character boundary.
    double lineHeight = m.measure(" ", attrs).height;
    std::size_t lineStart = 0;
    if (!fieldEditor_) {
        int line = std::max(0, int((p.y - 2) / std::max(1.0, lineHeight)));
        for (int i = 0; i < line; ++i) {
            auto nl = text_.find('\n', lineStart);
            if (nl == std::string::npos) break;
            lineStart = nl + 1;
        }
    }
    std::size_t lineEnd = text_.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text_.size();
    double x = p.x - 2 + scrollX_;
    std::size_t best = lineStart;
    double prevWidth = 0;
    for (std::size_t i = lineStart; i < lineEnd;) {
        std::size_t n = core::nextCodePointBoundary(text_, i);
        double w = m.measure(std::string_view(text_).substr(lineStart, n - lineStart), attrs).width;
        if (x < (prevWidth + w) / 2) return i;
        prevWidth = w;
        best = n;
        i = n;
    }
    return best;
}

// Gives the top of the caret for an offset, with lines split at newlines. In "ab\ncd", offset 4
// finds the newline at 2, so the line index is 1, the line begins at 3 and x is the width of "c".
// A field editor is measured as one line from the start.
gfx::Point TextView::pointForOffset(std::string_view text, std::size_t offset) const {
    auto attrs = attributes();
    const auto& m = gfx::textMeasurer();
    offset = std::min(offset, text.size());
    std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    int line = 0;
    if (fieldEditor_ || lineStart == std::string::npos || offset == 0) {
        lineStart = 0;
    } else {
        line = int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
        lineStart = lineStart + 1;
        if (text[offset - 1] != '\n' && lineStart > offset) lineStart = 0;
    }
    double lineHeight = m.measure(" ", attrs).height;
    double x = m.measure(text.substr(lineStart, offset - lineStart), attrs).width;
    return {2 + x - scrollX_, 2 + line * lineHeight};
}

void TextView::mouseDown(Event& e) {
    if (!selectable_) return;
    auto self = sharedAs<TextView>();
    // Focus is taken before the caret is placed. A view that already has it skips this, so a click
    // does not restart editing.
    if (auto w = window(); w && w->firstResponder().get() != this) w->makeFirstResponder(self);
    gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    std::size_t at = offsetAt(p);
    if (e.clickCount() >= 2) {
        selectAll();
        return;
    }
    bool extend = e.modifierFlags() & modifier::Shift;
    caret_ = at;
    // With Shift the anchor stays, so the selection stretches from it to the clicked place.
    if (!extend) anchor_ = at;
    setNeedsDisplay(true);
}

void TextView::resetCursorRects() {
    if (selectable_) addCursorRect(visibleRect(), CursorKind::IBeam);
}

void TextView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (drawsBackground_) {
        ctx.setFillColor(background_);
        ctx.fillRect(dirty);
    }
    auto attrs = attributes();
    const auto& m = gfx::textMeasurer();
    double lineHeight = m.measure(" ", attrs).height;
    const bool composing = hasMarkedText();
    const std::string shown = shownText();
    const std::size_t caret = shownCaret();
    if (fieldEditor_) {
        // Keep the caret in sight by scrolling the single line sideways.
        double cx = m.measure(std::string_view(shown).substr(0, caret), attrs).width;
        double visible = bounds().width() - 4;
        // scrollX_ moves just far enough: with 200 visible and the caret at 250, it becomes 50.
        // When the caret goes back to 30, the next test sets it to 30.
        if (cx - scrollX_ > visible) scrollX_ = cx - visible;
        if (cx < scrollX_) scrollX_ = cx;
    }
    bool showFocus = focused_ && window() && window()->isKeyWindow();
    // During a composition the selected text is replaced on screen by the marked text, so a
    // highlight measured on text_ would not fit what is shown.
    if (selectionLength() > 0 && fieldEditor_ && !composing) {
        double x0 = m.measure(std::string_view(text_).substr(0, selectionStart()), attrs).width;
        double x1 = m.measure(std::string_view(text_).substr(0, selectionStart() + selectionLength()), attrs).width;
        ctx.setFillColor(showFocus ? gfx::Color::calibratedRGB(0.7, 0.82, 1.0) : gfx::Color::calibratedRGB(0.85, 0.85, 0.85));
        ctx.fillRect({2 + x0 - scrollX_, 2, x1 - x0, lineHeight}, gfx::CompositeOp::SourceOver);
    }
    if (!shown.empty()) {
        if (fieldEditor_) ctx.drawString(shown, {2 - scrollX_, 2}, attrs);
        // A composition in progress is shown in the text as it will be; the lines are the text's.
        else if (laysOutByLines() && !composing) drawByLines(ctx, dirty);
        else ctx.drawStringInRect(shown, {2, 2, bounds().width() - 4, bounds().height() - 4}, attrs);
    }
    if (composing) {
        // The composition is underlined along the bottom of its line.
        const gfx::Point from = pointForOffset(shown, selectionStart());
        const gfx::Point to = pointForOffset(shown, selectionStart() + markedText_.size());
        ctx.setFillColor(textColor_);
        // The underline is drawn only when both ends of the composition share a line, since one
        // bar cannot follow a break.
        if (to.y == from.y) ctx.fillRect({from.x, from.y + lineHeight - 1, to.x - from.x, 1});
    }
    if (showFocus && editable_ && (selectionLength() == 0 || composing)) {
        gfx::Point p = pointForOffset(shown, caret);
        ctx.setFillColor(caretColor_);
        ctx.fillRect({std::floor(p.x), p.y, 1, lineHeight});
    }
}

}  // namespace ui
