/*
 * Drives text fields through scripted clicks and keys in a headless window, and a bare field
 * editor through direct calls. In the window, a click or a Tab makes a field current, a
 * shared-style editor takes the keys, and the field's value follows what the editor holds. Probes
 * run inside the script, between the events around them, so they see states that are gone when it
 * ends. The field editor tests need neither window nor session, since editing, cleaning of input
 * and the clipboard work on the text alone.
 */
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/Clipboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Refuses to end editing until the text is "ok", or whatever it is once allow is set, and counts
// how often it was asked.
struct Veto : core::Object, TextFieldDelegate {
    bool allow = false;
    int asked = 0;
    bool textShouldEndEditing(TextField&, const std::string& text) override {
        ++asked;
        return allow || text == "ok";
    }
};

// The fields are initialised after the window they are added to. The y axis points up, so the
// falling values 80, 40 and 5 put them in order from top to bottom.
struct Fixture {
    testkit::HeadlessSession session;
    std::shared_ptr<Window> w = session.makeWindow({0, 0, 300, 120});
    std::shared_ptr<TextField> first = add({10, 80, 200, 22});
    std::shared_ptr<TextField> second = add({10, 40, 200, 22});
    std::shared_ptr<TextField> third = add({10, 5, 200, 22});

    std::shared_ptr<TextField> add(gfx::Rect r) {
        auto f = core::make<TextField>(r);
        w->contentView()->addSubview(f);
        return f;
    }
    // During editing the first responder is the editor, so the field is found through its
    // editedView(). Any other responder is returned as a view, and null stands for none or for one
    // that is not a view.
    View* focusedField() {
        auto r = w->firstResponder();
        auto ed = std::dynamic_pointer_cast<TextView>(r);
        return ed ? ed->editedView().get() : dynamic_cast<View*>(r.get());
    }
};

TEST(TextField, TabAndShiftTabWalkTheFieldsInReadingOrder) {
    Fixture f;
    testkit::EventScript script(f.w);
    std::vector<View*> seen;
    // The click lands in the first field, which covers y 80 to 102. The third Tab wraps from the
    // last field to the first, and Shift-Tab wraps back.
    script.click({20, 90}).probe([&] { seen.push_back(f.focusedField()); })
        .after(0.1).key("\t").probe([&] { seen.push_back(f.focusedField()); })
        .after(0.1).key("\t").probe([&] { seen.push_back(f.focusedField()); })
        .after(0.1).key("\t").probe([&] { seen.push_back(f.focusedField()); })
        .after(0.1).key("\t", modifier::Shift).probe([&] { seen.push_back(f.focusedField()); });
    script.run(f.session);
    EXPECT_EQ(seen, (std::vector<View*>{f.first.get(), f.second.get(), f.third.get(), f.first.get(), f.third.get()}));
}

TEST(TextField, TypingEditsThroughTheFieldEditorAndTheValueFollows) {
    Fixture f;
    testkit::EventScript script(f.w);
    // The character 0x7f is the backspace key: the first one takes the "!", the second the two
    // bytes of "é" together.
    script.click({20, 90}).after(0.1).key("h").key("é").key("!").key(std::string(1, '\x7f'))
        .probe([&] { EXPECT_EQ(f.first->stringValue(), "hé"); })
        .key(std::string(1, '\x7f'))
        .probe([&] { EXPECT_EQ(f.first->stringValue(), "h"); })  // é went as one character
        .key("\t");
    script.run(f.session);
    EXPECT_EQ(f.first->cell()->stringValue(), "h");
    // The Tab at the end of the script moved the focus on, so the first field has given up its
    // editor.
    EXPECT_EQ(f.first->currentEditor(), nullptr);
}

TEST(TextField, ADelegateVetoKeepsTheFocusUntilTheTextIsAccepted) {
    Fixture f;
    auto veto = std::make_shared<Veto>();
    f.first->setDelegate(veto);
    testkit::EventScript script(f.w);
    script.click({20, 90}).after(0.1).key("x").key("\t")
        .probe([&] { EXPECT_EQ(f.focusedField(), f.first.get()); })
        .click({20, 50})  // clicking elsewhere is refused too
        .probe([&] { EXPECT_EQ(f.focusedField(), f.first.get()); })
        .key(std::string(1, '\x7f')).key("o").key("k").key("\t")
        .probe([&] { EXPECT_EQ(f.focusedField(), f.second.get()); });
    script.run(f.session);
    EXPECT_EQ(f.first->stringValue(), "ok");
    // The Tab with "x", the click and the Tab with "ok" each have to ask at least once.
    EXPECT_GE(veto->asked, 3);
}

TEST(FieldEditor, DeletionAndMovementKeepWholeCharacters) {
    auto tv = core::make<TextView>(gfx::Rect{0, 0, 100, 20});
    tv->setFieldEditor(true);
    struct Case {
        std::string text;
        // Steps to the left from the end of the text, where setString() leaves the caret.
        int lefts;
        const char* remainingAfterBackspace;
    };
    const Case cases[] = {
        {"ab", 0, "a"},
        {"a\xC3\xA9", 0, "a"},             // é: two bytes
        {"x\xE2\x82\xAC", 0, "x"},         // €: three bytes
        {"\xF0\x9F\x98\x80z", 1, "z"},     // emoji: four bytes, caret before z
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        tv->setString(c.text);
        for (int i = 0; i < c.lefts; ++i) tv->moveLeft(false);
        tv->deleteBackward();
        EXPECT_EQ(tv->string(), c.remainingAfterBackspace) << c.text;
    }
    tv->setString("a\xC3\xA9z");
    tv->moveToBeginning(false);
    tv->moveRight(false);
    // The caret stands after the "a", so deleting forward has to take both bytes of "é".
    tv->deleteForward();
    EXPECT_EQ(tv->string(), "az");
    // Broken input never lands half a character in the text, and a field stays one line.
    tv->setString("a\xC3");
    // The lone lead byte has become U+FFFD, the replacement character, which is three bytes long
    // in UTF-8.
    EXPECT_EQ(tv->string(), "a\xEF\xBF\xBD");
    // A sequence cut short is one character, as pango draws it, and one backspace takes it.
    tv->setString("a\xE6\x97" "z");
    EXPECT_EQ(tv->string(), "a\xEF\xBF\xBD" "z");
    tv->moveLeft(false);
    tv->deleteBackward();
    EXPECT_EQ(tv->string(), "az");
    tv->setString("");
    tv->insertText("one\ntwo");
    // A field editor turns the line break into a space instead of dropping it, so the words stay
    // apart.
    EXPECT_EQ(tv->string(), "one two");
}

TEST(FieldEditor, CopyAndPasteGoThroughTheClipboard) {
    auto tv = core::make<TextView>(gfx::Rect{0, 0, 100, 20});
    tv->setFieldEditor(true);
    tv->setString("hello world");
    // Offset 6 and length 5 select "world".
    tv->setSelectedRange(6, 5);
    tv->copy();
    EXPECT_EQ(Clipboard::general().string(), "world");
    tv->moveToBeginning(false);
    tv->paste();
    EXPECT_EQ(tv->string(), "worldhello world");
    tv->selectAll();
    tv->cut();
    EXPECT_EQ(tv->string(), "");
    EXPECT_EQ(Clipboard::general().string(), "worldhello world");
}

}  // namespace
