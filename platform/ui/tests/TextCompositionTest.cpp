// What an input method composes: shown in the text view that has the keyboard, committed or
// dropped, and the window told where the candidate window belongs.

#include <gtest/gtest.h>

#include "gfx/RecordingContext.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// "にほ": two characters of three bytes each.
const std::string kNi = "\xe3\x81\xab";
const std::string kHo = "\xe3\x81\xbb";

// Members are initialised in the order they are written: the session makes the window, and add()
// needs that window to put the text view in.
struct Composing {
    testkit::HeadlessSession session;
    std::shared_ptr<Window> w = session.makeWindow({0, 0, 300, 120});
    std::shared_ptr<TextView> view = add();

    // Compositions and keys go to the key window, so the window becomes key before a test posts
    // its first event.
    Composing() { w->makeKeyWindow(); }
    // As high as the window, so that growing to its text leaves the frame as it is.
    std::shared_ptr<TextView> add() {
        auto v = core::make<TextView>(gfx::Rect{10, 0, 290, 120});
        w->contentView()->addSubview(v);
        return v;
    }
    // A cast to a reference throws std::bad_cast on any other backend, so a test fails there
    // instead of reading counters that do not exist.
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(session.app().backend()); }
    // The caret is a byte offset into the composed text: 3 stands after the first of two
    // three-byte characters. Settling lets the posted event take effect before the test looks at
    // the view.
    void compose(const std::string& text, std::size_t caret) {
        session.app().postEvent(Event::composition(text, caret, 0, w->windowNumber()));
        session.settle();
    }
    // A commit reaches the view this way too: as a key-down that carries the finished text.
    void type(const std::string& text) {
        session.app().postEvent(Event::keyEvent(EventType::KeyDown, text, 0, 0, w->windowNumber()));
        session.settle();
    }
};

}  // namespace

TEST(TextComposition, MarkedTextTakesTheSelectionsPlaceUntilCommitted) {
    Composing c;
    c.view->setString("abcd");
    // Selects "bc", two characters from offset 1, so that the composition has something to cover.
    c.view->setSelectedRange(1, 2);
    c.w->makeFirstResponder(c.view);
    c.compose(kNi + kHo, 3);
    EXPECT_EQ(c.view->markedText(), kNi + kHo);
    EXPECT_EQ(c.view->string(), "abcd") << "no part of the string while composed";

    gfx::RecordingContext ctx;
    c.view->drawRect(ctx, c.view->bounds());
    std::string drawn;
    std::optional<gfx::Rect> underline;
    gfx::Rect caret;
    // The caret and the underline are both filled rectangles, told apart by the side that is one
    // point long; a later match replaces an earlier one.
    for (const auto& d : ctx.draws()) {
        if (d.kind == gfx::DrawCall::Kind::DrawStringInRect) drawn = d.text;
        if (d.kind == gfx::DrawCall::Kind::FillRect && d.rect.height() == 1) underline = d.rect;
        if (d.kind == gfx::DrawCall::Kind::FillRect && d.rect.width() == 1) caret = d.rect;
    }
    EXPECT_EQ(drawn, "a" + kNi + kHo + "d") << "shown in place of the selection";
    // Fixed metrics: 6 points a character, lines 15 high, text inset by 2.
    ASSERT_TRUE(underline);
    // The left edge is 2 + 6 for the "a", the width 2 x 6, and the top 2 + 15 - 1, the last point
    // of the line.
    EXPECT_EQ(*underline, (gfx::Rect{8, 16, 12, 1})) << "under the two composed characters only";
    EXPECT_EQ(caret.x(), 14) << "the composition's caret, after its first character";

    c.view->unmarkText();
    EXPECT_EQ(c.view->string(), "a" + kNi + kHo + "d");
    // Offsets in the string count bytes: 1 for the "a" and 2 x 3 for the composed characters.
    EXPECT_EQ(c.view->caret(), 7u);
    EXPECT_FALSE(c.view->hasMarkedText());
    EXPECT_EQ(c.backend().compositionClearCount(), 1) << "the input method forgets what it committed";
    c.view->unmarkText();
    EXPECT_EQ(c.backend().compositionClearCount(), 1) << "nothing marked, nothing to commit";
}

TEST(TextComposition, TheInputMethodsOwnCommitOrCancelEndsTheComposition) {
    Composing c;
    c.w->makeFirstResponder(c.view);
    c.compose(kNi, 3);
    c.type(kNi);
    EXPECT_EQ(c.view->string(), kNi) << "the committed text replaces the composition, not added to it";
    EXPECT_FALSE(c.view->hasMarkedText());

    c.compose(kHo, 3);
    c.compose("", 0);
    EXPECT_EQ(c.view->string(), kNi) << "an empty composition commits nothing";
    EXPECT_FALSE(c.view->hasMarkedText());
    // The counter moves when the toolkit tells the input method to drop its text, which neither of
    // the two endings above needs.
    EXPECT_EQ(c.backend().compositionClearCount(), 0) << "the input method ended it itself";

    // The view stays selectable, so the refusal below rests on editing alone.
    c.view->setEditable(false);
    c.view->setSelectable(true);
    c.compose(kHo, 3);
    EXPECT_FALSE(c.view->hasMarkedText()) << "text that cannot be edited takes no composition";
}

TEST(TextComposition, OnlyTheTextThatHasTheKeyboardComposes) {
    Composing c;
    auto other = c.add();
    c.w->makeFirstResponder(other);
    c.compose(kNi, 3);
    EXPECT_FALSE(c.view->hasMarkedText());
    EXPECT_EQ(other->markedText(), kNi);

    auto behind = c.session.makeWindow({400, 0, 100, 100});
    auto& app = c.session.app();
    behind->makeKeyWindow();
    // The event names the window that has just lost key status. Had it been delivered there, the
    // marked text would now be kHo.
    app.postEvent(Event::composition(kHo, 3, 0, c.w->windowNumber()));
    c.session.settle();
    EXPECT_EQ(other->markedText(), kNi) << "compositions go to the key window, as keys do";
}

TEST(TextComposition, TheCandidateWindowStandsAtTheCaret) {
    Composing c;
    c.view->setString("ab");
    c.w->makeFirstResponder(c.view);
    ASSERT_TRUE(c.backend().textInputRect());
    // The view is flipped, 120 high, at x 10: its caret at (14, 2), 15 high, is (24, 103) in base
    // coordinates.
    EXPECT_EQ(*c.backend().textInputRect(), (gfx::Rect{24, 103, 1, 15}));
    // Six bytes are two characters, so the caret moves on by 2 x 6 points, from 24 to 36.
    c.compose(kNi + kHo, 6);
    EXPECT_EQ(*c.backend().textInputRect(), (gfx::Rect{36, 103, 1, 15})) << "follows the composition's caret";
}

TEST(TextComposition, LeavingAFieldCommitsButAPlainTextViewDropsTheComposition) {
    Composing c;
    auto field = core::make<TextField>(gfx::Rect{10, 10, 200, 22});
    c.w->contentView()->addSubview(field);
    c.w->makeFirstResponder(field);
    // While a field is being edited, the first responder is its field editor, which is a text
    // view, and not the field itself.
    auto editor = std::dynamic_pointer_cast<TextView>(c.w->firstResponder());
    ASSERT_TRUE(editor && editor->isFieldEditor());
    c.compose(kNi, 3);
    c.w->makeFirstResponder(c.view);
    EXPECT_EQ(field->stringValue(), kNi) << "the field keeps what was shown in it";

    c.compose(kHo, 3);
    // Leaving the field may have moved the counter already, so the check below is against its
    // value at this point.
    const int clears = c.backend().compositionClearCount();
    c.w->makeFirstResponder(nullptr);
    EXPECT_EQ(c.view->string(), "");
    EXPECT_FALSE(c.view->hasMarkedText());
    EXPECT_EQ(c.backend().compositionClearCount(), clears + 1) << "and the input method drops it too";
}
