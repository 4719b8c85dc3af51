// A text view with a text of many kilobytes lays it out and draws it a line at a time: as high as
// its lines, and only the lines in the area being drawn.
#include <gtest/gtest.h>

#include "core/Utf8.h"
#include "gfx/RecordingContext.h"
#include "ui/Event.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// The test kit's fixed measurer: 6 points a character at 12 points, lines 15 points high; the
// view keeps 2 points of margin on each side, so 604 points wide it holds 100 characters a line.
class LongTextView : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = session_.makeWindow({0, 0, 620, 300});
        auto scroll = core::make<ScrollView>(gfx::Rect{0, 0, 620, 300});
        scroll->setHasVerticalScroller(true);
        view_ = core::make<TextView>(gfx::Rect{0, 0, 604, 300});
        scroll->setDocumentView(view_);
        window_->contentView()->addSubview(scroll);
    }
    std::vector<gfx::DrawCall> textDrawn(const gfx::Rect& dirty) {
        gfx::RecordingContext ctx;
        view_->drawRect(ctx, dirty);
        std::vector<gfx::DrawCall> texts;
        for (const auto& c : ctx.calls())
            if (c.kind == gfx::DrawCall::Kind::DrawStringInRect) texts.push_back(c);
        return texts;
    }

    testkit::HeadlessSession session_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TextView> view_;
};

TEST_F(LongTextView, IsAsHighAsItsWrappedLinesAndDrawsOnlyThoseInSight) {
    // 1500 lines of one paragraph, a short one, and the empty one after the last line feed.
    const std::string text = std::string(150'000, 'a') + "\nshort\n";
    view_->setString(text);
    const std::vector<std::size_t>& starts = view_->wrappedLineStarts();
    ASSERT_EQ(starts.size(), 1502u);
    EXPECT_EQ(starts[1], 100u);
    EXPECT_EQ(starts[1499], 149'900u);
    EXPECT_EQ(starts[1500], 150'001u);
    EXPECT_EQ(starts[1501], 150'007u);
    EXPECT_EQ(view_->frame().height(), 1502 * 15 + 4);

    const auto drawn = textDrawn({0, 2 + 1000 * 15 + 5, 604, 20});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, std::string(100, 'a'));
    EXPECT_EQ(drawn[0].rect, (gfx::Rect{2, 2 + 1000 * 15, 600, 15}));
    EXPECT_EQ(drawn[1].rect.y(), 2 + 1001 * 15);
    const auto end = textDrawn({0, 2 + 1499 * 15, 604, 45});
    ASSERT_EQ(end.size(), 2u);  // the empty last line draws nothing
    EXPECT_EQ(end[1].text, "short");
}

TEST_F(LongTextView, ByLinesItMeasuresAsAWholeLayoutAndFollowsEditsAndWidth) {
    const std::string text(TextView::kLongText + 1, 'b');
    const double wholeHeight =
        gfx::textMeasurer().measureInWidth(text, view_->attributes(), 600).height + 4;
    view_->setString(text);
    EXPECT_EQ(view_->frame().height(), wholeHeight);
    view_->setSelectedRange(text.size(), 0);
    view_->insertText(std::string(100, 'c'));
    EXPECT_EQ(view_->frame().height(), wholeHeight + 15);
    view_->setFrameSize({304, view_->frame().height()});
    view_->sizeToFitText();
    EXPECT_EQ(view_->wrappedLineStarts()[1], 50u);

    // At or under the limit the text is drawn in one piece, as ever.
    view_->setString(std::string(TextView::kLongText, 'd'));
    EXPECT_TRUE(view_->wrappedLineStarts().empty());
    EXPECT_EQ(textDrawn(view_->bounds()).size(), 1u);
}

TEST(Utf8, OnlyTextsThatDecodeAsTheyStandAreWellFormed) {
    const std::pair<std::string, bool> cases[] = {
        {"plain ASCII", true},
        {"caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x93\xB7", true},  // two, three and four bytes
        {std::string("a\0b", 3), true},
        {"\xC3", false},                  // cut short
        {"\xA9", false},                  // a continuation on its own
        {"\xC0\xAF", false},              // overlong
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"ok\xE6\x97", false},
    };
    for (const auto& [text, wellFormed] : cases) {
        EXPECT_EQ(core::isValidUtf8(text), wellFormed) << ::testing::PrintToString(text);
        // Well-formed is exactly what decoding and encoding again leaves as it is.
        EXPECT_EQ(core::encodeUtf8(core::decodeUtf8(text)) == text, wellFormed) << ::testing::PrintToString(text);
    }
}

}  // namespace
