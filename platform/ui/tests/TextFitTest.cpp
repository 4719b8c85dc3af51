// Texts held in their frames: the cell's line-break mode and the frame size its title needs, and
// the layout pass that grows fields and buttons and makes room for them. Text metrics are the
// test kit's fixed ones: at 13 points a character is 6.5 wide and a line 16.25 high.

#include <gtest/gtest.h>

#include "gfx/RecordingContext.h"
#include "ui/Button.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/TextFit.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Builds static text: with editing and bezel off, the cell keeps only a 2-point margin on each
// side, which the expected widths in these tests count on.
std::shared_ptr<TextField> label(gfx::Rect frame, const std::string& text,
                                 gfx::LineBreakMode mode = gfx::LineBreakMode::Clip) {
    auto f = core::make<TextField>(frame);
    f->setEditable(false);
    f->setBezeled(false);
    f->setStringValue(text);
    f->cell()->setLineBreakMode(mode);
    return f;
}

std::shared_ptr<Button> button(gfx::Rect frame, const std::string& title) {
    auto b = core::make<Button>(frame);
    b->setTitle(title);
    return b;
}

// Sizes are rounded up to whole points and the margins add to the width only. "Hello" needs 5 x
// 6.5 + 4 = 36.5, so 37, and one line of 16.25 needs 17. Two lines make 32.5, so 33, and three
// make 48.75, so 49.
TEST(CellTitle, TheFrameSizeATitleNeedsFollowsItsLineBreakMode) {
    testkit::HeadlessSession session;
    struct Case {
        const char* name;
        std::shared_ptr<Control> control;
        gfx::Size need;
    };
    // Modes that wrap or shorten take the width from the frame and ask at most for more height. An
    // empty title asks for nothing, so the frame's own size comes back, even its height of 10,
    // which is less than a line.
    const std::vector<Case> cases = {
        // 5 characters and the label's 2-point margins.
        {"one line", label({0, 0, 20, 10}, "Hello"), {37, 17}},
        {"two paragraphs", label({0, 0, 200, 10}, "Hello\nworld"), {37, 33}},
        // 36 points of title: 5 characters a line, 3 lines, as wide as the frame.
        {"wrapped", label({0, 0, 40, 10}, "Hello world", gfx::LineBreakMode::WordWrap), {40, 49}},
        {"shortened", label({0, 0, 40, 10}, "Hello world", gfx::LineBreakMode::TruncateTail), {40, 17}},
        {"no title", label({0, 0, 40, 10}, ""), {40, 10}},
        // A push button's 4-point margins; a check box's title stands right of its mark.
        {"push button", button({0, 0, 100, 28}, "OK"), {21, 17}},
        {"check box", [] {
             // The kind is set after the title and before the cell is measured. "Remember" is 8 x
             // 6.5 = 52 points wide, which leaves 20 of the expected 72 for the mark and the
             // spacing.
             auto b = button({0, 0, 50, 18}, "Remember");
             b->setButtonKind(ButtonType::Switch);
             return b;
         }(), {72, 17}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.control->cell()->cellSizeForBounds(c.control->bounds()), c.need) << c.name;
}

TEST(CellTitle, DrawingHonoursTheLineBreakMode) {
    testkit::HeadlessSession session;
    struct Case {
        gfx::LineBreakMode mode;
        std::string drawn;
        double height;  // of the rectangle the text is drawn in
        // The mode handed to the drawing context, which can differ from the cell's own.
        gfx::LineBreakMode passed;
    };
    // The frame of 56 less two margins of 2 leaves 52 points, or 8 characters of 6.5. The 11
    // characters of "Camera body" therefore wrap into two lines of 16.25. A shortened title goes
    // out as Clip because the cell has already cut it, and the context must not shorten it again.
    const std::vector<Case> cases = {
        {gfx::LineBreakMode::Clip, "Camera body", 16.25, gfx::LineBreakMode::Clip},
        {gfx::LineBreakMode::WordWrap, "Camera body", 32.5, gfx::LineBreakMode::WordWrap},
        // Room for 8 characters: 7 and the ellipsis, drawn as they are.
        {gfx::LineBreakMode::TruncateTail, "Camera \xE2\x80\xA6", 16.25, gfx::LineBreakMode::Clip},
    };
    for (const Case& c : cases) {
        auto f = label({0, 0, 56, 40}, "Camera body", c.mode);
        gfx::RecordingContext ctx;
        f->cell()->drawWithFrame(ctx, f->bounds(), *f);
        const gfx::DrawCall* text = nullptr;
        for (const auto& call : ctx.calls())
            if (call.kind == gfx::DrawCall::Kind::DrawStringInRect) text = &call;
        // Stops here if no string was drawn, since the checks below go through the pointer.
        ASSERT_TRUE(text) << int(c.mode);
        EXPECT_EQ(text->text, c.drawn) << int(c.mode);
        EXPECT_DOUBLE_EQ(text->rect.height(), c.height) << int(c.mode);
        EXPECT_EQ(text->attributes->lineBreak, c.passed) << int(c.mode);
    }
}

TEST(CellTitle, ADescriptionNamesTheLineBreakModeAndAWrittenCellKeepsIt) {
    testkit::HeadlessSession session;
    struct Case {
        const char* value;
        gfx::LineBreakMode mode;
    };
    // A mode can be given by name, with "wrap" as a second name for "wordWrap", or by its number.
    // An unknown word is no error: the description still loads and the cell clips.
    for (const Case& c : {Case{"wrap", gfx::LineBreakMode::WordWrap}, Case{"wordWrap", gfx::LineBreakMode::WordWrap},
                          Case{"truncateTail", gfx::LineBreakMode::TruncateTail},
                          Case{"4", gfx::LineBreakMode::TruncateTail}, Case{"clip", gfx::LineBreakMode::Clip},
                          Case{"sideways", gfx::LineBreakMode::Clip}}) {
        const std::string xml = std::string(R"(<interface><view id="f" class="TextField" frame="0 0 400 20" )") +
                                "editable=\"NO\" title=\"x\" lineBreakMode=\"" + c.value + "\"/></interface>";
        auto r = InterfaceLoader::loadString(xml, nullptr);
        ASSERT_TRUE(r.ok) << r.error;
        auto f = r.object<TextField>("f");
        EXPECT_EQ(f->cell()->lineBreakMode(), c.mode) << c.value;
        EXPECT_EQ(f->cell()->wraps(), c.mode == gfx::LineBreakMode::WordWrap) << c.value;
        // Writes the loaded field out as a description and loads that again, so a mode that the
        // writer leaves out or spells in a way the loader does not know shows up as Clip.
        auto copy = InterfaceLoader::loadString(Coder::interfaceDescription(*f, "view", "f"), nullptr).object<TextField>("f");
        ASSERT_TRUE(copy) << c.value;
        EXPECT_EQ(copy->cell()->lineBreakMode(), c.mode) << c.value;
    }
}

// A window of 300 x 200 with a two-line text in a one-line field near its top.
class LayoutPass : public ::testing::Test {
protected:
    // The field covers y 150 to 168, which leaves 32 points above it in a content view 200 high.
    // Nothing is fitted yet: each test adds its own views first and then runs the pass.
    void SetUp() override {
        window_ = session_.makeWindow({100, 100, 300, 200});
        field_ = label({20, 150, 260, 18}, "One\nTwo");
        window_->contentView()->addSubview(field_);
    }
    void add(const std::shared_ptr<View>& v) { window_->contentView()->addSubview(v); }

    // The session is declared first, so it is destroyed last, after the window and the field made
    // under it.
    testkit::HeadlessSession session_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TextField> field_;
};

// Its two lines need 33 points: 15 more. The field just below moves down with it, keeping its
// 4-point gap; the button at the bottom comes along, keeping its 10-point margin, and the window
// grows at the bottom by as much. The top edges stay where they were.
TEST_F(LayoutPass, ATallerTextGrowsItsFieldDownwardsAndWhatLiesBelowMovesAndTheWindowGrows) {
    // Its top edge is at 146, 4 points under the field.
    auto below = label({20, 128, 260, 18}, "Below");
    auto ok = button({200, 10, 80, 24}, "OK");
    // It ends at x 15, left of the field's 20, so it does not lie below the field although their
    // heights overlap.
    auto beside = label({0, 160, 15, 18}, "x");
    add(below);
    add(ok);
    add(beside);
    fitTextsToFrames(*window_->contentView());
    // The bottom edge goes down by 15, from 100 to 85, and the top edge stays at 300.
    EXPECT_EQ(window_->frame(), (gfx::Rect{100, 85, 300, 215}));
    // Frames are measured from the bottom, which has itself moved down by 15. An unchanged y of
    // 150 with a height of 33 puts the top at 183, still 32 points under the new height of 215.
    // The same shift explains why the two views below keep their numbers although they moved down
    // on the screen.
    EXPECT_EQ(field_->frame(), (gfx::Rect{20, 150, 260, 33}));
    EXPECT_EQ(below->frame(), (gfx::Rect{20, 128, 260, 18}));
    EXPECT_EQ(ok->frame(), (gfx::Rect{200, 10, 80, 24}));
    // A view that keeps its distance from the top needs a y that is larger by the 15 points of
    // growth: 160 becomes 175.
    EXPECT_EQ(beside->frame(), (gfx::Rect{0, 175, 15, 18})) << "beside the field: it keeps its place under the top";
}

TEST_F(LayoutPass, RoomBelowTakesTheGrowthAndNothingElseMoves) {
    auto ok = button({200, 10, 80, 24}, "OK");
    add(ok);
    fitTextsToFrames(*window_->contentView());
    // The top edge stays at 168, so the new bottom is 168 - 33 = 135, far above the button, which
    // ends at 34.
    EXPECT_EQ(field_->frame(), (gfx::Rect{20, 135, 260, 33}));
    EXPECT_EQ(ok->frame(), (gfx::Rect{200, 10, 80, 24}));
    EXPECT_EQ(window_->frame(), (gfx::Rect{100, 100, 300, 200}));
}

TEST_F(LayoutPass, AWrappingFieldGrowsInHeightOnly) {
    // The new field takes the same place near the top, so the fixture's own field must go first.
    field_->removeFromSuperview();
    auto wrapping = label({20, 150, 100, 18}, "The quick brown fox jumps", gfx::LineBreakMode::WordWrap);
    add(wrapping);
    fitTextsToFrames(*window_->contentView());
    // 96 points of title: 14 characters a line, 2 lines.
    EXPECT_EQ(wrapping->frame(), (gfx::Rect{20, 135, 100, 33}));
}

TEST_F(LayoutPass, AFlippedSuperviewMovesWhatLiesBelowDownItsAxis) {
    struct Flipped : View {
        using View::View;
        // With y running down from the top edge, growing downwards leaves the origin alone and
        // changes the height only.
        bool isFlipped() const override { return true; }
    };
    field_->removeFromSuperview();
    auto box = core::make<Flipped>(gfx::Rect{0, 0, 300, 100});
    add(box);
    auto top = label({10, 10, 200, 18}, "One\nTwo");
    auto under = label({10, 30, 200, 18}, "Under");
    box->addSubview(top);
    box->addSubview(under);
    fitTextsToFrames(*window_->contentView());
    EXPECT_EQ(top->frame(), (gfx::Rect{10, 10, 200, 33}));
    // Moves by the same 15 points as the bottom edge above it, from 28 to 43, and so keeps its gap
    // of 2. It now ends at 63, inside the box, which has no need to grow.
    EXPECT_EQ(under->frame(), (gfx::Rect{10, 45, 200, 18}));
    EXPECT_EQ(box->frame(), (gfx::Rect{0, 0, 300, 100}));
}

// Buttons grow away from the nearer edge of their superview; the ones beside them move on so
// that each keeps its gap to the next (a gap wider than 8 points closes to 8 before it moves).
TEST(LayoutPassButtons, AWiderTitleGrowsItsButtonAndTheRowKeepsOrderAndSpacing) {
    testkit::HeadlessSession session;
    struct Case {
        const char* name;
        double width;
        // Frames, titles and expected frames belong together by index, in the order the buttons
        // are added.
        std::vector<gfx::Rect> frames;
        std::vector<std::string> titles;
        std::vector<gfx::Rect> expected;
    };
    // In the first case the long title's button lies right of the middle, 350, so its right edge
    // stays at 564 and its left edge goes to 564 - 138 = 426; "Close" follows to 426 - 6 - 100 =
    // 320. In the second the left edge stays, the right one goes to 152, and "Next" starts 6
    // points later at 158. In the third "No" moves to 208, which still leaves 88 points to
    // "Cancel", so that one stays. In the last the rows only touch at y 40, which does not make
    // them one row.
    const std::vector<Case> cases = {
        {"right of the middle, 6 apart",
         700,
         {{328, 3, 100, 28}, {434, 3, 130, 28}, {570, 3, 100, 28}},
         {"Close", "Add a language to it", "Update"},  // 130 + 8 needs 138
         {{320, 3, 100, 28}, {426, 3, 138, 28}, {570, 3, 100, 28}}},
        {"left of the middle",
         700,
         {{20, 3, 80, 28}, {106, 3, 80, 28}},
         {"A long title for it", "Next"},  // 123.5 + 8: 132
         {{20, 3, 132, 28}, {158, 3, 80, 28}}},
        {"a far neighbour stays",
         440,
         {{20, 12, 100, 28}, {214, 12, 100, 28}, {320, 12, 100, 28}},
         {"Cancel", "No", "Repeat the step"},  // 97.5 + 8: 106
         {{20, 12, 100, 28}, {208, 12, 100, 28}, {314, 12, 106, 28}}},
        {"another row is not touched",
         440,
         {{214, 40, 100, 28}, {320, 12, 100, 28}},
         {"Above", "Repeat the step"},
         {{214, 40, 100, 28}, {314, 12, 106, 28}}},
    };
    for (const Case& c : cases) {
        auto w = session.makeWindow({0, 0, c.width, 100});
        std::vector<std::shared_ptr<Button>> buttons;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            buttons.push_back(button(c.frames[i], c.titles[i]));
            w->contentView()->addSubview(buttons.back());
        }
        fitTextsToFrames(*w->contentView());
        for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->frame(), c.expected[i]) << c.name << " " << i;
        // Takes the window off the screen before the next case makes its own in the same session.
        w->orderOut();
    }
}

// Text and margins need 195 + 4 = 199 points, or 394 for the longest. Left-aligned text keeps its
// left edge and right-aligned text its right edge: 270 - 199 = 71. Growth stops where the far
// margin equals the near one, so with 30 on both sides 300 - 60 = 240 points remain.
TEST(LayoutPassLabels, AWideLabelGrowsAwayFromItsAlignmentNoFurtherThanTheOtherMargin) {
    testkit::HeadlessSession session;
    struct Case {
        const char* name;
        gfx::TextAlignment alignment;
        gfx::Rect frame;
        std::string text;
        gfx::Rect expected;
    };
    const std::string longer(30, 'x'), longest(60, 'x');  // 195 and 390 points of text
    // Centred text grows on both sides. Around the middle at 150 it would start at 50.5, which is
    // rounded to 51. Around 80 the nearer edge allows 80 points each way, so the label stops at a
    // width of 160 and is not pushed off centre.
    const std::vector<Case> cases = {
        {"left", gfx::TextAlignment::Left, {30, 10, 100, 18}, longer, {30, 10, 199, 18}},
        {"left, to the other margin", gfx::TextAlignment::Left, {30, 10, 100, 18}, longest, {30, 10, 240, 18}},
        {"right", gfx::TextAlignment::Right, {170, 10, 100, 18}, longer, {71, 10, 199, 18}},
        {"right, to the other margin", gfx::TextAlignment::Right, {170, 10, 100, 18}, longest, {30, 10, 240, 18}},
        {"centred", gfx::TextAlignment::Center, {100, 10, 100, 18}, longer, {51, 10, 199, 18}},
        {"centred, to the nearer edge", gfx::TextAlignment::Center, {30, 10, 100, 18}, longer, {0, 10, 160, 18}},
    };
    for (const Case& c : cases) {
        auto w = session.makeWindow({0, 0, 300, 100});
        auto f = label(c.frame, c.text);
        f->cell()->setAlignment(c.alignment);
        w->contentView()->addSubview(f);
        fitTextsToFrames(*w->contentView());
        EXPECT_EQ(f->frame(), c.expected) << c.name;
        w->orderOut();
    }
}

TEST_F(LayoutPass, FieldsThatFitEditableFieldsAndPopUpsStayAndASecondPassChangesNothing) {
    auto fits = label({20, 100, 260, 18}, "Fits");
    auto editable = label({20, 70, 60, 18}, "An editable text wider than its field");
    // label() turned editing off, so it has to be turned on again here. The pass leaves an
    // editable field alone even when its text is too wide.
    editable->setEditable(true);
    // Shortening makes the text fit the width it has, and 18 points are enough for one line, so
    // there is nothing to grow.
    auto shortened = label({20, 40, 60, 18}, "A text that shortens itself", gfx::LineBreakMode::TruncateTail);
    auto popup = core::make<PopUpButton>(gfx::Rect{100, 40, 60, 22});
    popup->addItemWithTitle("A title much wider than the pop-up");
    for (const auto& v : std::vector<std::shared_ptr<View>>{fits, editable, shortened, popup}) add(v);
    fitTextsToFrames(*window_->contentView());
    // The fixture's two-line field and the window are recorded as well. The field does grow in the
    // first pass, so the comparison at the end also shows that a grown field is not grown again.
    const std::vector<gfx::Rect> after = {field_->frame(), fits->frame(), editable->frame(), shortened->frame(),
                                          popup->frame(), window_->frame()};
    EXPECT_EQ(after[1], (gfx::Rect{20, 100, 260, 18}));
    EXPECT_EQ(after[2], (gfx::Rect{20, 70, 60, 18}));
    EXPECT_EQ(after[3], (gfx::Rect{20, 40, 60, 18}));
    EXPECT_EQ(after[4], (gfx::Rect{100, 40, 60, 22}));
    fitTextsToFrames(*window_->contentView());
    EXPECT_EQ((std::vector<gfx::Rect>{field_->frame(), fits->frame(), editable->frame(), shortened->frame(),
                                      popup->frame(), window_->frame()}),
              after);
}

// The loader holds the texts once the owner has translated them in its awakeFromNib.
struct Translator : core::Object {
    std::shared_ptr<TextField> field;
    // Reached by its selector when the loader connects the outlet named "field".
    void setField(const std::shared_ptr<TextField>& f) { field = f; }
    // Uses the field without a check, so the outlet must be connected before this runs.
    void awakeFromNib() { field->setStringValue("A translation much longer than the key"); }
    // Makes both methods callable by name. The table is built once, on the first call, and extends
    // the base class's table, so the inherited selectors stay available.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable t(core::Object::selectorTable(), {
            {core::sel("setField:"), core::method<&Translator::setField>()},
            {core::sel("awakeFromNib"), core::method<&Translator::awakeFromNib>()},
        });
        return t;
    }
};

// A page (a bare view) and a window alike.
TEST(LayoutPassLoader, RunsAfterTheOwnerTranslatedTheDescription) {
    struct Case {
        const char* what;
        const char* description;
    };
    // Both descriptions hold the same field and differ only in what surrounds it. "KEY" needs 3 x
    // 6.5 + 4 = 23.5 points and fits the width of 100, so a pass that ran before the translation
    // would leave the frame unchanged.
    const std::vector<Case> cases = {
        {"a view", R"(<interface>
          <view id="page" class="View" frame="0 0 400 100">
            <view id="f" class="TextField" frame="10 40 100 18" title="KEY" editable="NO" bezeled="NO"/>
          </view>
          <connections><outlet source="owner" name="field" destination="f"/></connections>
        </interface>)"},
        {"a window", R"(<interface>
          <window id="window" class="Window" contentRect="0 0 400 100" styleMask="1" title="Window">
            <view id="f" class="TextField" frame="10 40 100 18" title="KEY" editable="NO" bezeled="NO"/>
          </window>
          <connections><outlet source="owner" name="field" destination="f"/></connections>
        </interface>)"},
    };
    for (const Case& c : cases) {
        testkit::HeadlessSession session;
        auto owner = std::make_shared<Translator>();
        auto r = InterfaceLoader::loadString(c.description, owner);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        // Without the connected outlet there is no field whose frame could be read below.
        ASSERT_TRUE(owner->field) << c.what;
        // 38 characters: 247 points and the 2-point margins.
        EXPECT_EQ(owner->field->frame(), (gfx::Rect{10, 40, 251, 18})) << c.what;
    }
}

}  // namespace
