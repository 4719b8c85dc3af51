/*
 * Tests two progress circles: a ring that shows progress as dots or runs a head with a fading
 * tail, and a small status bar circle that steps through frames. The skin images carry codes, a
 * blue value for dots and a width for status frames, so a recorded drawing can be turned back into
 * positions and ranks or frame numbers. Animation runs on the session's test clock, and the run
 * loop mode decides whether a timer fires: the ring ticks in the modal panel mode, the status
 * circle in the default mode.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "TestSkin.h"
#include "ViewTestSupport.h"
#include "ui/testkit/TestKit.h"
#include "views/XKProgressCircleView.h"

using gfx::DrawCall;

namespace {

// Runs the run loop in one mode for some test-clock time.
void runIn(ui::testkit::HeadlessSession& session, core::RunLoopMode mode, double seconds) {
    // The deadline is fixed once and also passed to runOnce. The loop ends only because runOnce
    // moves the session clock forward.
    const auto until = session.clock().now() + core::durationFromSeconds(seconds);
    while (session.clock().now() < until) session.app().runOnce(mode, until);
}

class CircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Images are coded so that drawings can be decoded. Dot i has the blue value 250 - i, so
        // 249 is the first dot image and 240 the last; status frame i is 10 + i wide, from 11 to
        // 16. The ring is 86 wide and the dots 8, which is how dotsOf tells them apart.
        skin.image("ZOR_IDC_DLG_PROGRESS_CIRCLE_1", 86, 86, {220, 220, 220, 255});
        for (int i = 1; i <= 10; ++i)
            skin.image("ZOR_IDC_DLG_PROGRESS_DOT_" + std::to_string(i), 8, 8, {0, 0, std::uint8_t(250 - i), 255});
        for (int i = 1; i <= 6; ++i) skin.image("ZOR_IDC_STATUS_BAR_PROGRESS_" + std::to_string(i), 10 + i, 16, {1, 2, 3, 255});
        skin.load();
    }

    // The dot positions drawn, read back from the composite points, with the rank of the image
    // (1 for the head or every determinate dot, 2 to 10 for the tail).
    struct Dot {
        // Ring position from 1 to 24, or 0 when the dot was drawn at none of them.
        int position;
        int rank;
        friend bool operator==(const Dot&, const Dot&) = default;
    };
    std::vector<Dot> dotsOf(XKProgressCircleView& view) {
        gfx::RecordingContext ctx;
        view.drawRect(ctx, view.bounds());
        std::vector<Dot> out;
        for (const auto& c : viewtest::painted(ctx)) {
            if (c.image->size().width != 8) continue;  // the ring
            int position = 0;
            // The view is flipped, so an image is composited from its lower edge, 8 points further
            // down than the top-left point getDotPoint gives. Taking the dot's height off again
            // makes the two comparable.
            for (int i = 1; i <= XKProgressCircleView::kPositions; ++i)
                if (XKProgressCircleView::getDotPoint(i) == gfx::Point{c.point.x, c.point.y - 8}) position = i;
            out.push_back({position, 250 - c.image->pixel(0, 0).b});
        }
        return out;
    }

    ui::testkit::HeadlessSession session;
    testskin::TestSkin skin;
};

}  // namespace

TEST(XKProgressCircleView, DotPointsLieOnTheRingAndOffItAnswerMinusTen) {
    // Dot 1 is at the top and the numbers run clockwise, 15 degrees apart: 7 is at the right, 13
    // at the bottom, 19 at the left. With y growing downwards, the cosine is subtracted in the
    // loop below.
    EXPECT_EQ(XKProgressCircleView::getDotPoint(1), (gfx::Point{39, 0}));
    EXPECT_EQ(XKProgressCircleView::getDotPoint(7), (gfx::Point{78, 39}));
    EXPECT_EQ(XKProgressCircleView::getDotPoint(13), (gfx::Point{39, 78}));
    EXPECT_EQ(XKProgressCircleView::getDotPoint(19), (gfx::Point{0, 39}));
    for (int i : {0, -1, 25, INT_MIN, INT_MAX}) EXPECT_EQ(XKProgressCircleView::getDotPoint(i), (gfx::Point{-10, -10}));
    // 39 times sine and cosine rounded, the half at 30 degrees rounded up.
    for (int i = 1; i <= 24; ++i) {
        const double a = (i - 1) * 15.0 * M_PI / 180.0;
        const gfx::Point p = XKProgressCircleView::getDotPoint(i);
        EXPECT_NEAR(p.x, 39 + 39 * std::sin(a), 0.51) << i;
        EXPECT_NEAR(p.y, 39 - 39 * std::cos(a), 0.51) << i;
    }
}

TEST_F(CircleTest, DeterminateDotCountsDivideTheValueItself) {
    struct Case {
        double min, max, value;
        // The count is value / (max / 24), cut towards zero. With a maximum of 100 a step is
        // 4.1667, so 4.0 gives 0.96 and counts 0, 4.2 gives 1.008 and counts 1, and -30 gives -7.2
        // and counts -7. INT_MIN stands for a result no int can hold, including infinity and NaN.
        int count;
        // Kept apart from the count because drawing covers positions 1 to 24 at most and nothing
        // for a negative count.
        int drawn;
    } cases[] = {
        {0, 100, 4.0, 0, 0},
        {0, 100, 4.2, 1, 1},
        {0, 100, 50, 12, 12},
        {0, 100, 100, 24, 24},
        {0, 100, 150, 36, 24},    // 12 would fall at (-10, -10), outside the ring
        {50, 100, 75, 36, 24},    // 75 / (50 / 24): the minimum is not taken off
        {0, 100, -30, -7, 0},
        {20, 20, 5, INT_MIN, 0},  // no step
        {0, 100, 1e300, INT_MIN, 0},
        {0, 100, std::numeric_limits<double>::infinity(), INT_MIN, 0},
        {0, 100, std::nan(""), INT_MIN, 0},
        {0, 24, 2.0e9, 2000000000, 24},  // fits, and still draws only the ring's positions
    };
    for (const auto& c : cases) {
        auto view = core::make<XKProgressCircleView>(gfx::Rect{0, 0, 86, 86});
        view->setMinValue(c.min);
        view->setMaxValue(c.max);
        view->setDoubleValue(c.value);
        EXPECT_EQ(view->dotCount(), c.count) << c.value;
        const auto dots = dotsOf(*view);
        EXPECT_EQ(int(dots.size()), c.drawn) << c.value;
        // Dots fill the ring in order from position 1, all with the first dot image.
        for (int i = 0; i < int(dots.size()); ++i) EXPECT_EQ(dots[std::size_t(i)], (Dot{i + 1, 1}));
    }
}

TEST_F(CircleTest, IndeterminateHeadIsFollowedByNineFadingDots) {
    auto view = core::make<XKProgressCircleView>(gfx::Rect{0, 0, 86, 86});
    view->setIndeterminate(true);
    // The head runs 24, then 1, 2, ...: two ticks leave it at 2.
    view->animationTimerProc();
    EXPECT_EQ(view->headIndex(), 25) << "between these ticks the head is off the ring";
    const auto between = dotsOf(*view);
    ASSERT_FALSE(between.empty());
    EXPECT_EQ(between.front(), (Dot{0, 1}));
    view->animationTimerProc();
    // The tick goes straight from 25 to 2, so a head of 1 is not seen between ticks.
    EXPECT_EQ(view->headIndex(), 2);
    // The tail runs backwards from the head and wraps below 1 to 24: with the head at 2, rank 2 is
    // at 1 and rank 3 at 24.
    EXPECT_EQ(dotsOf(*view), (std::vector<Dot>{{2, 1}, {1, 2}, {24, 3}, {23, 4}, {22, 5}, {21, 6}, {20, 7}, {19, 8},
                                               {18, 9}, {17, 10}}));
}

TEST_F(CircleTest, FlippedViewPutsDotOneAtTheTopAndTheRingOnTheBottom) {
    auto view = core::make<XKProgressCircleView>(gfx::Rect{0, 0, 86, 86});
    // Slightly more than one step, so that rounding can't turn the single dot into none.
    view->setDoubleValue(100.0 / 24.0 + 0.01);
    // Dot 1 covers x 39 to 47 and y 0 to 8, so (43, 4) is its middle and (43, 12) is already below
    // it. Its blue value is 250 - 1 = 249.
    const auto image = viewtest::render(*view);
    // Rows counted from the top of the picture.
    EXPECT_EQ(image->pixel(43, 4).b, 249) << "dot 1 hangs from the top edge at x 39";
    EXPECT_EQ(image->pixel(43, 40).r, 220) << "the ring fills the view from its bottom-left corner";
    EXPECT_EQ(image->pixel(43, 12).r, 220) << "just below the dot: ring";
}

TEST_F(CircleTest, RingAnimatesOnlyInTheModalPanelMode) {
    auto view = core::make<XKProgressCircleView>(gfx::Rect{0, 0, 86, 86});
    view->setIndeterminate(true);
    view->startAnimation();
    view->startAnimation();
    ASSERT_TRUE(view->isAnimating());
    runIn(session, core::RunLoopMode::Default, 1.0);
    EXPECT_EQ(view->headIndex(), 24) << "no modal session: no tick";
    // Four ticks fit: the overdue one at once and those after 0.1, 0.2 and 0.3 seconds. The head
    // goes 24, 25, 2, 3, 4.
    runIn(session, core::RunLoopMode::ModalPanel, 0.35);
    EXPECT_EQ(view->headIndex(), 4) << "the tick missed meanwhile comes at once, then one every 0.1 s: 24, 1, 2, 3 drawn";
    view->stopAnimation();
    EXPECT_FALSE(view->isAnimating()) << "two starts and one stop leave no timer";
    runIn(session, core::RunLoopMode::ModalPanel, 1.0);
    EXPECT_EQ(view->headIndex(), 4) << "stopping keeps the head where it was";
}

// The full circle is image 6 and not part of the cycle. After frame 5 the count goes to 2, because
// frame 1 is drawn and passed within the same tick.
TEST_F(CircleTest, StatusBarCircleCyclesFourFramesAndShowsTheFullCircleWhenStopped) {
    auto view = core::make<XKStatusBarProgressCircleView>(gfx::Rect{0, 0, 16, 16});
    auto shownWidth = [&] {
        gfx::RecordingContext ctx;
        view->drawRect(ctx, view->bounds());
        // Turns the image width back into the number of the skin image, from 1 to 6.
        return int(viewtest::painted(ctx).at(0).image->size().width) - 10;
    };
    EXPECT_EQ(shownWidth(), 1) << "the empty circle first";
    view->startAnimation();
    std::vector<int> frames;
    for (int i = 0; i < 7; ++i) {
        // Half a second of default mode gives one tick, so the list holds one entry per tick.
        runIn(session, core::RunLoopMode::Default, 0.5);
        frames.push_back(view->frameShown());
    }
    // After each tick the frame has grown past the one drawn: 0 drawn then 1, 2, 3, 4, 1, ...
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 2, 3}));
    runIn(session, core::RunLoopMode::ModalPanel, 2.0);
    EXPECT_EQ(view->frameShown(), 3) << "the status circle runs in the default mode only";
    view->stopAnimation();
    EXPECT_EQ(shownWidth(), 6) << "stopped: the full circle";
    skin.load();
    EXPECT_EQ(shownWidth(), 6) << "a skin change shows the full circle again";
    view->startAnimation();
    runIn(session, core::RunLoopMode::Default, 0.5);
    // Unlike the ring, which keeps its head when stopped, this circle does not resume: going on
    // from 3 would have given 4.
    EXPECT_EQ(view->frameShown(), 2) << "starting again continues with frame 1";
}
