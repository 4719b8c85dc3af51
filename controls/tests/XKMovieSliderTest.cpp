/*
 * Runs a seek bar with two pointers and a knob inside a headless window, calling it directly,
 * playing scripted mouse events at it and recording what it draws. The fixture loads one shared
 * skin before each test, and its helper builds a bar with a key, a target and a playing mode.
 * Setting the mode is what creates the pointer view, so placing or dragging pointers comes after
 * it. Pointer positions are points across the control, and a ratio of 0 to 100 covers the stretch
 * from 10 to the width less 10.
 */
#include <gtest/gtest.h>

#include "DrawLog.h"
#include "SliderTestSupport.h"
#include "controls/XKMovieSlider.h"
#include "ui/testkit/TestKit.h"

using slidertest::ActionLog;

namespace {

const std::string kEdit = "ZOR_IDC_MOVIE_EDIT_SEEK_BAR";

// Built on first use and never deleted. Loading is a separate step, repeated before each test so
// that another skin loaded in between does not decide the pictures.
testskin::IdentifierSkin& seekSkin() {
    static auto* s = [] {
        auto* skin = new testskin::IdentifierSkin;
        skin->add(kEdit + "_BTN", {13, 20});
        for (const char* look : {"_NORMAL", "_DISABLE", "_RED"}) {
            // Normal pictures are 9 high and the others 5. That difference lets
            // RedSpanBetweenThePointers find both looks in one column of pixels; at equal heights
            // the upper one would cover the normal one.
            const bool normal = std::string(look) == "_NORMAL";
            skin->add(kEdit + look + "_LEFT", {normal ? 6 : 4, normal ? 9 : 5});
            skin->add(kEdit + look + "_RIGHT", {6, normal ? 9 : 5});
            skin->add(kEdit + look + "_CENTER", {2, normal ? 9 : 5});
        }
        for (const char* S : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) skin->add(kEdit + "_BTN_2" + S, {10, 10});
        return skin;
    }();
    return *s;
}

class SeekBarTest : public ::testing::Test {
protected:
    void SetUp() override { seekSkin().skin.load(); }
    testskin::IdentifierSkin& ids() { return seekSkin(); }

    // A 220 x 20 seek bar keyed for the editing look, its pointers shown, in the window.
    std::shared_ptr<XKMovieSlider> editBar(int mode = 1) {
        // The key is set before the creation notice, and the mode comes last, when the bar is
        // already in the window. Until a mode is set there is no pointer view to place.
        auto s = core::make<XKMovieSlider>(gfx::Rect{0, 0, 220, 20});
        s->setSkinKey(kEdit);
        s->movieCell()->notifyControlIsCreated();
        s->setTarget(log->sharedAs<core::Object>());
        s->setAction(core::sel("changed:"));
        window->contentView()->addSubview(s);
        s->setPlayingMode(mode);
        return s;
    }
    // Moves both pointers in one call, then settles the session so that the pending drawing is
    // done. Tests that ask for the knob's rectangle rely on that drawing.
    void place(XKMovieSlider& s, float left, float right) {
        s.movieCell()->pointers()->setPositionOfLeft(left, right);
        s.setNeedsDisplayOfPointer();
        session.settle();
    }

    // The session makes the window, so it must be declared first; it is then also destroyed last.
    ui::testkit::HeadlessSession session;
    std::shared_ptr<ui::Window> window = session.makeWindow({0, 0, 240, 40});
    std::shared_ptr<ActionLog> log = core::make<ActionLog>();
};

}  // namespace

TEST_F(SeekBarTest, MadeInCodeHasTheSeekBarCell) {
    auto s = core::make<XKMovieSlider>(gfx::Rect{0, 0, 220, 20});
    ASSERT_TRUE(s->movieCell()) << "the pointer operations need the seek bar's own cell";
    EXPECT_EQ(s->skinKey(), "ZOR_IDC_CNTRL_AREA_SEEK_BAR");
    EXPECT_EQ(s->maxValue(), 100);
    EXPECT_EQ(s->movieCell()->leftPosition(), 0) << "no pointer view yet: positions read 0";
    s->setPositionOfLeftRatio(50);
    EXPECT_EQ(s->movieCell()->leftPosition(), 0);
}

TEST_F(SeekBarTest, PlayingModeMakesAndPlacesThePointers) {
    auto s = core::make<XKMovieSlider>(gfx::Rect{0, 0, 220, 20});
    window->contentView()->addSubview(s);
    s->setMinValue(5);
    // This call makes the pointer view and puts it inside the bar. Its limits follow from the
    // 220-point width: 10 at the left and 220 - 10 = 210 at the right.
    s->setPlayingMode(1);
    auto p = s->movieCell()->pointers();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->superview().get(), s.get());
    EXPECT_EQ(p->leftLimit(), 10);
    EXPECT_EQ(p->rightLimit(), 210);
    EXPECT_EQ(p->leftPosition(), 0);
    EXPECT_EQ(p->rightPosition(), 0);
    // Both positions still read 0, outside the limits, yet the values already stand at the two
    // ends of the range, 5 and 100.
    EXPECT_EQ(s->leftPointerValue(), 5);
    EXPECT_EQ(s->rightPointerValue(), 100);
    EXPECT_FALSE(p->pointerImage()) << "the control-area key loads no pointer image";
    // Mode 0 keeps the view and its size but parks it far outside the 240 x 40 window.
    s->setPlayingMode(0);
    EXPECT_EQ(p->frame(), (gfx::Rect{1000, 1000, 220, 20}));
    s->setPlayingMode(3);
    EXPECT_EQ(s->playingMode(), 0) << "modes above 2 are ignored";
    s->setMaxValue(50);
    EXPECT_EQ(s->rightPointerValue(), 50);
    s->setRightPointerValue(80);
    EXPECT_EQ(s->rightPointerValue(), 50) << "values stay in the range";
}

TEST_F(SeekBarTest, RatiosAndPositions) {
    auto s = editBar();
    ASSERT_TRUE(s->movieCell()->pointers()->pointerImage());
    // The sum is 210.4, just over the limit. Read back, (210 - 10) / 200 is 100 %, so the ratio
    // survives the cut.
    s->setPositionOfRightRatio(100);
    EXPECT_EQ(s->movieCell()->rightPosition(), 210) << "200 + 0.8 x 13, held at the width less 10";
    EXPECT_EQ(s->rightPointerRatio(), 100);
    s->movieCell()->pointers()->setPositionOfRight(60);
    s->setPositionOfLeftRatio(50);
    EXPECT_EQ(s->movieCell()->leftPosition(), 59) << "it would pass the right pointer";
    s->setPositionOfLeftRatio(101);
    EXPECT_EQ(s->movieCell()->leftPosition(), 59) << "outside 0 to 100 is ignored";

    // At 20 points wide both limits fall on 10, which leaves a span of 0 to divide by. The ratio
    // must come out as 0 all the same.
    auto narrow = core::make<XKMovieSlider>(gfx::Rect{0, 0, 20, 20});
    window->contentView()->addSubview(narrow);
    narrow->setPlayingMode(1);
    narrow->movieCell()->pointers()->setPositionOfLeft(12, 15);
    EXPECT_EQ(narrow->leftPointerRatio(), 0) << "a bar with no width has no ratio";
    EXPECT_EQ(narrow->movieCell()->pointers()->ratioOf(15), 0);
}

TEST_F(SeekBarTest, DraggingThePointers) {
    // The expected numbers fit an overshoot counted from one point short of the other pointer. The
    // left pointer dragged to 190 gets 190 - 149 = 41, so 60 + 41 = 101; dragged to 300 it would
    // reach 60 + 151 = 211 and is held at 150. Mirrored, the right pointer gets 150 - (61 - 20) =
    // 109, and a drag to -100 would give -11, held at 60.
    struct Case {
        const char* name;
        gfx::Point from, to;
        float left, right;
    } cases[] = {
        {"left pointer to x 4 stops at 10", {60, 10}, {4, 10}, 10, 150},
        // Past the other pointer only the overshoot beyond it moves the pointer, and never past it.
        {"left pointer past the right one", {60, 10}, {190, 10}, 101, 150},
        {"left pointer far past the right one stops on it", {60, 10}, {300, 10}, 150, 150},
        {"right pointer beyond the view: width less 10", {150, 10}, {230, 10}, 60, 210},
        {"right pointer left of the left one", {150, 10}, {20, 10}, 60, 109},
        {"right pointer far left of the left one stops on it", {150, 10}, {-100, 10}, 60, 60},
        {"right pointer moves by the drag", {150, 10}, {170, 10}, 60, 170},
    };
    for (const auto& c : cases) {
        auto s = editBar();
        place(*s, 60, 150);
        ui::testkit::EventScript(window).at(0.1).mouseDown(c.from).after(0.05).mouseDragged(c.to).mouseUp(c.to).run(session);
        EXPECT_EQ(s->movieCell()->leftPosition(), c.left) << c.name;
        EXPECT_EQ(s->movieCell()->rightPosition(), c.right) << c.name;
        // The cases share one window, so each bar has to go before the next takes the same place.
        s->removeFromSuperview();
    }
}

TEST_F(SeekBarTest, MovesReportAtReleaseOrEveryStep) {
    auto s = editBar();
    place(*s, 60, 150);
    ui::testkit::EventScript(window)
        .at(0.1).mouseDown({150, 10})
        .after(0.05).mouseDragged({160, 10})
        .after(0.05).mouseDragged({170, 10})
        .mouseUp({170, 10})
        .run(session);
    // The script has two drag steps and a release, so a count of 1 here and 3 further down tells
    // the two ways of reporting apart. lastDragged() is 2 for the right pointer and 1 for the
    // left.
    EXPECT_EQ(log->count("changed"), 1) << "not continuous: once, at the release";
    EXPECT_EQ(s->lastDragged(), 2);
    EXPECT_FLOAT_EQ(s->rightPointerValue(), 80) << "170 is 80 % of the way from 10 to 210";
    EXPECT_TRUE(s->rightPositionChangedFlag());

    log->entries.clear();
    s->setPointerContinuous(true);
    // Cleared first, so that the true read at the end can only come from this drag.
    s->setLeftPositionChangedFlag(false);
    ui::testkit::EventScript(window)
        .at(0.1).mouseDown({60, 2})
        .after(0.05).mouseDragged({70, 2})
        .after(0.05).mouseDragged({80, 2})
        .mouseUp({80, 2})
        .run(session);
    EXPECT_EQ(log->count("changed"), 3) << "continuous: every step and the release";
    EXPECT_EQ(s->lastDragged(), 1);
    EXPECT_TRUE(s->leftPositionChangedFlag());
}

TEST_F(SeekBarTest, WhichPointerAPressGrabs) {
    auto s = editBar();
    s->setDoubleValue(50);
    place(*s, 100, 100);
    auto p = s->movieCell()->pointers();
    // Read only after place() has let the bar draw. The points pressed below are computed from
    // this rectangle, so an empty one would make them meaningless.
    const gfx::Rect knob = s->movieCell()->knobRect();
    ASSERT_FALSE(knob.isEmpty()) << "the knob was drawn";
    EXPECT_EQ(p->pointerAt({100, 1}), 1) << "overlapping pointers: the right one";
    // With both at 205 the right pointer has only 5 points before its limit of 210, while the left
    // one can still travel back to 10.
    place(*s, 205, 205);
    EXPECT_EQ(p->pointerAt({210, 1}), -1) << "within an image width of the right edge: the left one";
    place(*s, knob.midX(), 150);
    EXPECT_EQ(p->pointerAt({knob.midX(), 10}), 0) << "the knob's band drags the knob";
    EXPECT_EQ(p->pointerAt({knob.midX(), 2}), -1) << "below it the pointer";

    const double before = s->doubleValue();
    ui::testkit::EventScript(window).at(0.1).mouseDown({knob.midX(), 10}).after(0.05).mouseDragged({knob.midX() + 40, 10})
        .mouseUp({knob.midX() + 40, 10}).run(session);
    EXPECT_GT(s->doubleValue(), before) << "the press went on to the slider";
    EXPECT_EQ(s->movieCell()->leftPosition(), float(knob.midX()));
}

TEST_F(SeekBarTest, PointerViewWithoutItsCellLeavesEventsToTheControl) {
    auto s = editBar();
    place(*s, 60, 150);
    // Only the pointer view is kept in a variable, not the cell, so that setCell() below can let
    // the old cell go while the view lives on.
    auto p = s->movieCell()->pointers();
    ASSERT_TRUE(p->delegate());
    s->setCell(std::make_shared<XKMovieSliderCell>());
    EXPECT_FALSE(p->delegate()) << "the cell that went cleared itself";
    EXPECT_EQ(p->pointerAt({60, 2}), 0);
    ui::testkit::EventScript(window).at(0.1).mouseDown({60, 2}).after(0.05).mouseDragged({80, 2}).mouseUp({80, 2}).run(session);
    EXPECT_EQ(p->leftPosition(), 60);
}

TEST_F(SeekBarTest, RedSpanBetweenThePointers) {
    auto s = editBar();
    place(*s, 60, 150);
    auto cell = s->movieCell();
    auto disable = cell->lookImage("_DISABLE", 200, 20), red = cell->lookImage("_RED", 200, 20);
    gfx::RecordingContext ctx;
    // The composed bar is 200 wide, the control's 220 less 10 at each side, so pointers at 60 and
    // 150 become 50 and 140. The spans of 50, 90 and 60 add up to 200, and each is cut from its
    // picture at the same x where it is drawn.
    cell->composeBar(ctx, 200, 20, disable, red);
    std::vector<std::string> pieces;
    for (const auto& c : ctx.calls())
        if (c.image == disable || c.image == red)
            pieces.push_back(std::string(c.image == red ? "red" : "disable") + " " + drawlog::num(c.point.x) + " from " +
                             drawlog::num(c.fromRect.x()) + " width " + drawlog::num(c.fromRect.width()));
    EXPECT_EQ(pieces, (std::vector<std::string>{"disable 0 from 0 width 50", "red 50 from 50 width 90", "disable 140 from 140 width 60"}));
    EXPECT_EQ(drawlog::images(ids(), ctx)[0], kEdit + "_NORMAL_LEFT at (0, 0)");

    s->setPlayingMode(2);
    ctx.clear();
    cell->composeBar(ctx, 200, 20, disable, red);
    // Checked first because size() - 2 is unsigned and would wrap on a shorter list.
    ASSERT_GE(ctx.calls().size(), 3u);
    EXPECT_EQ(ctx.calls()[ctx.calls().size() - 2].image, disable) << "mode 2: the span between the pointers is disabled";

    gfx::RecordingContext screen;
    cell->drawBarInside(screen, s->bounds(), false);
    ASSERT_EQ(screen.draws().size(), 1u);
    EXPECT_EQ(screen.draws()[0].point, (gfx::Point{10, 6})) << "the 200-point bar 10 points into the control";

    // Normal centre 9 high and disabled centre 5 high: the look sits 2 points up.
    const auto look = cell->lookImage("_DISABLE", 200, 20);
    // Rows are counted from the top, hence 20 - 1 - y. At y 1 only the normal centre is there; at
    // y 3 the disabled one, which starts at 2, covers it.
    EXPECT_EQ(ids().identifierOf(look->pixel(100, 20 - 1 - 1)), kEdit + "_NORMAL_CENTER");
    EXPECT_EQ(ids().identifierOf(look->pixel(100, 20 - 1 - 3)), kEdit + "_DISABLE_CENTER");
}

TEST_F(SeekBarTest, KnobAndPointersDrawing) {
    auto s = editBar();
    place(*s, 60, 150);
    auto cell = s->movieCell();
    const gfx::Rect K{100, 4, 12, 12};
    gfx::RecordingContext ctx;
    // Each 13-wide pointer picture is centred on its position: 60 - 6.5 = 53.5 and 150 - 6.5 =
    // 143.5. The 10-wide knob picture is centred across the 12-wide rectangle, 100 + 1 = 101, and
    // comes last, so it lies over the pointers.
    cell->drawKnob(ctx, K);
    EXPECT_EQ(drawlog::images(ids(), ctx),
              (std::vector<std::string>{kEdit + "_BTN in (53.5, 1, 13, 20) flipped", kEdit + "_BTN in (143.5, 1, 13, 20) flipped",
                                        kEdit + "_BTN_2_NORMAL at (101, 4)"}));
    EXPECT_NE(cell->knobTag(), -1) << "the knob drawing installs its tracking rectangle";
    EXPECT_EQ(cell->knobRect(), K);

    cell->startTracking({106, 10}, *s);
    EXPECT_EQ(cell->knobState(), "_PUSHED");
    cell->stopTracking({106, 10}, {106, 10}, *s, true);
    // The event carries the tag that the drawing above installed, so drawKnob() has to run before
    // this.
    auto e = ui::Event::enterExit(ui::EventType::MouseEntered, {}, 0, 0, cell->knobTag(), core::Value());
    cell->mouseEntered(*e);
    EXPECT_EQ(cell->knobState(), "_HOVER");
    s->setEnabled(false);
    cell->startTracking({106, 10}, *s);
    EXPECT_EQ(cell->knobState(), "_DISABLE") << "disabled, pressed or not";

    s->removeFromSuperview();
    EXPECT_EQ(cell->knobTag(), -1) << "leaving the window takes the rectangle off";

    auto plain = core::make<XKMovieSlider>(gfx::Rect{0, 0, 220, 20});
    window->contentView()->addSubview(plain);
    plain->setPlayingMode(1);
    gfx::RecordingContext none;
    plain->movieCell()->drawWithFrame(none, plain->bounds(), *plain);
    EXPECT_TRUE(none.draws().empty()) << "the control-area key: no bar, no knob image, no pointer image";
}
