/*
 * Covers a skinned slider, its cell and XKEditSlider, from defaults and archiving through mouse,
 * wheel and paging input to the drawn pictures. The keys reach the cell, which fills a table of
 * images once it is told that the control is created; sizing and drawing then work from that
 * table. Input tests log two separate actions, one for value changes and one for the release. They
 * run on the session's own time, so steps and delays can be checked at fixed moments.
 */
#include <gtest/gtest.h>

#include "DrawLog.h"
#include "SliderTestSupport.h"
#include "controls/XKSlider.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"

using slidertest::ActionLog;

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override { slidertest::sliderSkin().skin.load(); }
    testskin::IdentifierSkin& ids() { return slidertest::sliderSkin(); }

    // A horizontal slider 200 x 22 at the window's origin, its actions logged.
    std::shared_ptr<XKSlider> inWindow(ui::Window& w, ActionLog& log) {
        auto s = core::make<XKSlider>(gfx::Rect{0, 0, 200, 22});
        s->setTarget(log.sharedAs<core::Object>());
        s->setAction(core::sel("changed:"));
        s->setMouseUpAction(core::sel("released:"));
        w.contentView()->addSubview(s);
        return s;
    }

    // Declared first because the window is made from it, and so destroyed last.
    ui::testkit::HeadlessSession session;
    std::shared_ptr<ui::Window> window = session.makeWindow({0, 0, 200, 50});
    std::shared_ptr<ActionLog> log = core::make<ActionLog>();
};

}  // namespace

TEST_F(SliderTest, NewSliderDefaults) {
    auto s = core::make<XKSlider>(gfx::Rect{0, 0, 200, 22});
    ASSERT_TRUE(s->xkCell());
    EXPECT_EQ(s->minValue(), 0);
    EXPECT_EQ(s->maxValue(), 100);
    EXPECT_EQ(s->doubleValue(), 50);
    EXPECT_EQ(s->numberOfTickMarks(), 0);
    EXPECT_EQ(s->timeIntervalForAction(), 0.5);
    EXPECT_FALSE(s->respondsToScrollWheel());
    EXPECT_FALSE(s->mouseUpAction());
    EXPECT_EQ(s->xkCell()->rectOfTickMarkAtIndex(0), gfx::Rect());
    // A y of 5 in a height of 22 means a knob 12 high: (22 - 12) / 2.
    EXPECT_EQ(s->xkCell()->knobRectFlipped(false).y(), 5) << "the knob is centred across the track";
}

TEST_F(SliderTest, DescribedSliderKeepsAMinimumThickness) {
    struct Case {
        const char* cls;
        gfx::Rect frame;
        // The shorter side is the thickness and is raised to 22 when the description gives less;
        // the length and a larger thickness are left alone. So 10 by 100 becomes 22 by 100, while
        // 100 by 30 stays.
        gfx::Size expected;
    } cases[] = {
        {"XKSlider", {0, 0, 10, 100}, {22, 100}},
        {"XKSlider", {0, 0, 100, 30}, {100, 30}},
        {"XKSlider", {0, 0, 100, 15}, {100, 22}},
        {"XKEditSlider", {0, 0, 100, 15}, {100, 22}},
        {"XKEditSlider", {0, 0, 21, 100}, {22, 100}},
        {"XKEditSlider", {0, 0, 100, 21}, {100, 22}},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string(R"(<?xml version="1.0"?>
<interface><window id="w" class="Window" contentRect="0 0 300 200" styleMask="1">
  <view id="s" class=")") + c.cls + R"(" frame=")" + drawlog::num(c.frame.x()) + " " + drawlog::num(c.frame.y()) + " " +
                                drawlog::num(c.frame.width()) + " " + drawlog::num(c.frame.height()) + R"("/>
</window></interface>)";
        auto result = ui::InterfaceLoader::loadString(xml, nullptr);
        ASSERT_TRUE(result.ok) << result.error;
        auto s = result.object<XKSlider>("s");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frame().size, c.expected) << c.cls << " " << c.frame.width() << "x" << c.frame.height();
        EXPECT_TRUE(s->xkCell());
    }
}

TEST_F(SliderTest, ArchivedCellKeepsBothKeys) {
    auto s = core::make<XKEditSlider>(gfx::Rect{0, 0, 100, 22});
    s->setSkinKey(std::string("ZOR_IDC_EDIT_SLDR"));
    s->setSliderKey(std::string("ZOR_IDC_EDIT_RAIL"));
    const std::string xml = ui::Coder::interfaceDescription(*s, "view", "it");
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error << "\n" << xml;
    auto copy = result.object<XKEditSlider>("it");
    ASSERT_TRUE(copy && copy->xkCell());
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_EDIT_SLDR");
    EXPECT_EQ(copy->xkCell()->sliderKey(), "ZOR_IDC_EDIT_RAIL");
    ASSERT_TRUE(copy->xkCell()->skins()) << "read back, the cell follows the skin";
    // This entry comes from the slider key, so it shows that the table was filled with the second
    // key in place.
    EXPECT_TRUE(copy->xkCell()->skins()->count("_RAIL_NORMAL"));

    auto onlySlider = core::make<XKEditSlider>(gfx::Rect{0, 0, 100, 22});
    // Only one of the keys is set: an unset skin key must come back unset and must not hold back
    // the other.
    onlySlider->setSliderKey(std::string("ZOR_IDC_EDIT_RAIL"));
    auto back = ui::InterfaceLoader::loadString(ui::Coder::interfaceDescription(*onlySlider, "view", "it"), nullptr);
    ASSERT_TRUE(back.ok);
    auto c2 = back.object<XKEditSlider>("it");
    ASSERT_TRUE(c2);
    EXPECT_FALSE(c2->skinKey());
    EXPECT_EQ(c2->xkCell()->sliderKey(), "ZOR_IDC_EDIT_RAIL");
}

TEST_F(SliderTest, ReleaseActionAfterAClick) {
    auto s = inWindow(*window, *log);
    // On a slider 200 wide, x 100 is the middle, where the knob already stands at 50. The release
    // is sent although the value does not change.
    ui::testkit::EventScript(window).at(0.1).click({100, 11}).run(session);
    EXPECT_EQ(log->count("released"), 1) << "every click sends one";
    s->setSendActionOnlyValueChanged(true);
    ui::testkit::EventScript(window).at(0.1).click({100, 11}).run(session);
    EXPECT_EQ(log->count("released"), 1) << "a click on the knob leaves the value";
    ui::testkit::EventScript(window).at(0.1).click({150, 11}).run(session);
    EXPECT_EQ(log->count("released"), 2) << "a click that moves the value";
}

TEST_F(SliderTest, WheelStepsAndOneDelayedRelease) {
    auto s = inWindow(*window, *log);
    s->setRespondsToScrollWheel(true);
    const double start = session.app().currentTime();
    // Each event adds its delta to the value: 50 + 3 * 2 = 56. A new event restarts the delay, so
    // only the last one, at 0.5, leads to a release, at 0.5 + 0.5 = 1.0. The empty probe at 1.5
    // keeps the session running past that moment.
    ui::testkit::EventScript(window)
        .at(0.1).scrollWheel({100, 11}, 0, 2)
        .at(0.3).scrollWheel({100, 11}, 0, 2)
        .at(0.5).scrollWheel({100, 11}, 0, 2)
        .at(1.5).probe([] {})
        .run(session);
    EXPECT_EQ(s->doubleValue(), 56);
    ASSERT_EQ(log->entries.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(log->entries[i].name, "changed");
    EXPECT_EQ(log->entries[3].name, "released");
    EXPECT_NEAR(log->entries[3].time - start, 1.0, 0.01) << "0.5 s after the last wheel event";

    log->entries.clear();
    // At zero the release is sent right away, so two events give changed, released, changed,
    // released.
    s->setTimeIntervalForAction(0);
    ui::testkit::EventScript(window).at(0.1).scrollWheel({100, 11}, 0, 1).at(0.3).scrollWheel({100, 11}, 0, 1).run(session);
    ASSERT_EQ(log->entries.size(), 4u);
    EXPECT_EQ(log->entries[1].name, "released") << "without a delay the release follows each event";
    EXPECT_EQ(log->entries[3].name, "released");

    s->setRespondsToScrollWheel(false);
    log->entries.clear();
    ui::testkit::EventScript(window).at(0.1).scrollWheel({100, 11}, 0, 1).run(session);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(SliderTest, PendingReleaseDiesWithTheSlider) {
    auto s = core::make<XKSlider>(gfx::Rect{0, 0, 200, 22});
    s->setTarget(log->sharedAs<core::Object>());
    s->setMouseUpAction(core::sel("released:"));
    // This call alone would fire at 0.5, but the second, made at 0.3, moves that to 0.8. At 0.6
    // the log is therefore still empty.
    s->delayActionTimer(0.5);
    session.runFor(0.3);
    s->delayActionTimer(0.5);
    ASSERT_TRUE(s->hasPendingAction());
    session.runFor(0.3);
    EXPECT_EQ(log->count("released"), 0) << "a second wheel step postpones the release";
    std::weak_ptr<XKSlider> gone = s;
    // This was the only owner, so expiry also shows that the pending release holds no strong
    // reference to the slider. Running on to 1.6 passes the 0.8 at which it was due.
    s.reset();
    ASSERT_TRUE(gone.expired());
    session.runFor(1.0);
    EXPECT_EQ(log->count("released"), 0) << "the slider's end cancels its pending release";
}

TEST_F(SliderTest, PagingStepsEveryTenthOfASecondUntilTheKnobPassesThePointer) {
    auto s = inWindow(*window, *log);
    s->xkCell()->setPageMode(1);
    s->xkCell()->setPageAmount(10);
    std::vector<double> values;
    auto sample = [&] { values.push_back(s->doubleValue()); };
    // Pressed at 0.1, the slider steps at 0.2, 0.3, 0.4 and 0.5, so the first five samples fall
    // midway between those moments. The pointer at x 40 is near value 20; reaching 20 does not
    // pass it, the step to 10 does, and paging rests there although the button stays down until
    // 0.9.
    ui::testkit::EventScript(window)
        .at(0.1).mouseDown({40, 11})
        .at(0.15).probe(sample)
        .at(0.25).probe(sample)
        .at(0.35).probe(sample)
        .at(0.45).probe(sample)
        .at(0.55).probe(sample)
        .at(0.85).probe(sample)
        .at(0.9).mouseUp({40, 11})
        .run(session);
    EXPECT_EQ(values, (std::vector<double>{50, 40, 30, 20, 10, 10})) << "first step 0.1 s after the press";
    EXPECT_EQ(log->count("changed"), 5) << "a continuous slider sends each step, and the platform's action at the release";
    EXPECT_EQ(log->count("released"), 1);
    EXPECT_FALSE(s->xkCell()->isDragging());

    values.clear();
    // Times start over with each script. From 10, the step at 0.2 gives 20; the right press at 0.3
    // stops any more, though the pointer at 190 is still far ahead of the knob.
    ui::testkit::EventScript(window)
        .at(0.1).mouseDown({190, 11})
        .at(0.25).probe(sample)
        .at(0.3).rightMouseDown({190, 11})
        .at(0.6).probe(sample)
        .run(session);
    EXPECT_EQ(values, (std::vector<double>{20, 20})) << "a right press ends paging";
}

TEST_F(SliderTest, KindsFillTheirTables) {
    struct Case {
        std::string key;
        // The edit kind takes a second key: with it two rail entries are added, 8 instead of 6.
        std::optional<std::string> sliderKey;
        // The first row's 16 entries are four pieces, three of rail and a knob, in four states
        // each.
        std::size_t size;
        // An entry's picture need not be named after the skin key: the seek bar borrows the knob
        // of ZOR_IDC_CNTRL_AREA_SLDR, and the edit rail's disabled entry uses the slider key's
        // picture ending in INACTIVE. An unknown key gives an empty table, not a null one.
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"ZOR_IDC_CNTRL_AREA_SLDR", {}, 16,
         {{"_LEFT_RAIL_HOVER", "ZOR_IDC_CNTRL_AREA_SLDR_RAIL_LEFT_HOVER"}, {"_BTN__PUSHED", "ZOR_IDC_CNTRL_AREA_SLDR_BTN_PUSHED"}}},
        {"ZOR_IDC_SOUND_VOL", {}, 40,
         {{"_TOP_BLUEBAR_NORMAL", "ZOR_IDC_SOUND_VOL_TOP_BLUEBAR_NORMAL"}, {"_BTN__DISABLE", "ZOR_IDC_SOUND_VOL_BTN_DISABLE"}}},
        {"ZOR_IDC_EDIT_SLDR", std::string("ZOR_IDC_EDIT_RAIL"), 8,
         {{"ZOR_IDC_EDIT_SLDR_BASE", "ZOR_IDC_EDIT_SLDR_BASE"}, {"_RAIL_DISABLE", "ZOR_IDC_EDIT_RAIL_INACTIVE"},
          {"ZOR_IDC_EDIT_SLDR_BASING_POINT", "ZOR_IDC_EDIT_SLDR_BASING_POINT"}}},
        {"ZOR_IDC_EDIT_SLDR", {}, 6, {{"_BTN__NORMAL", "ZOR_IDC_EDIT_SLDR_BTN_NORMAL"}}},
        {"ZOR_IDC_SLIDE_SHOW_SOUND_VOL_LEVEL", {}, 10, {{"_9", "ZOR_IDC_SLIDE_SHOW_SOUND_VOL_LEVEL_9"}}},
        {"ZOR_IDC_CNTRL_AREA_SEEK_BAR", {}, 16,
         {{"_CENTER_HOVER", "ZOR_IDC_CNTRL_AREA_SEEK_BAR_CENTER_HOVER"}, {"_BTN__HOVER", "ZOR_IDC_CNTRL_AREA_SLDR_BTN_HOVER"}}},
        {"ZOR_IDC_OTHER", {}, 0, {}},
    };
    for (const auto& c : cases) {
        auto s = core::make<XKSlider>(gfx::Rect{0, 0, 100, 30});
        s->setSkinKey(c.key);
        s->xkCell()->setSliderKey(c.sliderKey);
        s->xkCell()->notifyControlIsCreated();
        ASSERT_TRUE(s->xkCell()->skins()) << c.key;
        EXPECT_EQ(s->xkCell()->skins()->size(), c.size) << c.key;
        for (const auto& [k, id] : c.entries) {
            ASSERT_TRUE(s->xkCell()->skins()->count(k)) << c.key << " " << k;
            EXPECT_EQ(ids().identifierOf(s->xkCell()->skins()->at(k)), id) << c.key << " " << k;
        }
    }
}

TEST_F(SliderTest, SkinSizesTheControlToItsRail) {
    struct Case {
        std::string key;
        gfx::Rect frame;
        // The thickness grows to the rail's, 18 to 21, 4 to 6 and 5 to 8, but a control already
        // thicker, such as 30, is not shrunk.
        gfx::Size expected;
    } cases[] = {
        {"ZOR_IDC_CNTRL_AREA_SLDR", {0, 0, 100, 18}, {100, 21}},
        {"ZOR_IDC_CNTRL_AREA_SLDR", {0, 0, 100, 30}, {100, 30}},
        {"ZOR_IDC_SOUND_VOL", {0, 0, 4, 100}, {6, 100}},
        {"ZOR_IDC_EDIT_SLDR", {0, 0, 100, 5}, {100, 8}},
    };
    for (const auto& c : cases) {
        auto s = core::make<XKSlider>(c.frame);
        s->setSkinKey(c.key);
        s->xkCell()->notifyControlIsCreated();
        EXPECT_EQ(s->frame().size, c.expected) << c.key;
    }
}

TEST_F(SliderTest, LevelMeterLightsSegmentsByValue) {
    auto s = core::make<XKSlider>(gfx::Rect{0, 0, 100, 20});
    s->setSkinKey(std::string("ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL"));
    s->xkCell()->notifyControlIsCreated();
    // A value of 5 already lights the first segment, and the ninth is kept for the maximum: 99
    // still shows 8.
    const std::pair<double, int> cases[] = {{0, 0}, {5, 1}, {10, 2}, {75, 8}, {99, 8}, {100, 9}};
    for (const auto& [value, segments] : cases) {
        s->setDoubleValue(value);
        gfx::RecordingContext ctx;
        s->xkCell()->drawBarInside(ctx, {}, false);
        const auto drawn = drawlog::images(ids(), ctx);
        // The base picture is drawn first even at 0, so there is one draw more than lit segments.
        // Segments stand 7 points apart, the third at x 14.
        ASSERT_EQ(int(drawn.size()), segments + 1) << value;
        EXPECT_EQ(drawn[0], "ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL_BASE at (0, 5)");
        for (int i = 1; i <= segments; ++i)
            EXPECT_EQ(drawn[i], "ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL_" + std::to_string(i) + " at (" + std::to_string(7 * (i - 1)) + ", 5)");
    }
    s->setMinValue(50);
    s->setMaxValue(50);
    s->setDoubleValue(50);
    // With minimum equal to maximum the value has no share of the range to measure, so the count
    // is 0.
    EXPECT_EQ(s->xkCell()->levelSegments(), 0) << "an empty range lights nothing";
}

TEST_F(SliderTest, KindsDrawTheirBarsAndKnobs) {
    auto edit = core::make<XKEditSlider>(gfx::Rect{0, 0, 100, 20});
    edit->setSkinKey(std::string("ZOR_IDC_EDIT_SLDR"));
    edit->setSliderKey(std::string("ZOR_IDC_EDIT_RAIL"));
    edit->xkCell()->notifyControlIsCreated();
    gfx::RecordingContext e;
    // The base repeats every 30 points and the rail every 25 across a width of 100. The basing
    // point is painted last, on top of both, and centred: 47.5 leaves a picture 5 wide around 50.
    edit->xkCell()->drawBarInside(e, {}, false);
    EXPECT_EQ(drawlog::images(ids(), e),
              (std::vector<std::string>{"ZOR_IDC_EDIT_SLDR_BASE at (0, 6)", "ZOR_IDC_EDIT_SLDR_BASE at (30, 6)",
                                        "ZOR_IDC_EDIT_SLDR_BASE at (60, 6)", "ZOR_IDC_EDIT_SLDR_BASE at (90, 6)",
                                        "ZOR_IDC_EDIT_RAIL_ACTIVE at (0, 8)", "ZOR_IDC_EDIT_RAIL_ACTIVE at (25, 8)",
                                        "ZOR_IDC_EDIT_RAIL_ACTIVE at (50, 8)", "ZOR_IDC_EDIT_RAIL_ACTIVE at (75, 8)",
                                        "ZOR_IDC_EDIT_SLDR_BASING_POINT at (47.5, 0)"}));

    auto rail = core::make<XKSlider>(gfx::Rect{0, 0, 100, 30});
    rail->setSkinKey(std::string("ZOR_IDC_CNTRL_AREA_SLDR"));
    rail->xkCell()->notifyControlIsCreated();
    gfx::RecordingContext r;
    // The return value is the rail's height. Its ends are 5 wide, so the centre is stretched from
    // 5 to 95.
    EXPECT_EQ(rail->xkCell()->composeRail(r), 21);
    EXPECT_EQ(drawlog::images(ids(), r),
              (std::vector<std::string>{"ZOR_IDC_CNTRL_AREA_SLDR_RAIL_LEFT_NORMAL at (0, 0)", "ZOR_IDC_CNTRL_AREA_SLDR_RAIL_RIGHT_NORMAL at (95, 0)",
                                        "ZOR_IDC_CNTRL_AREA_SLDR_RAIL_CENTER_NORMAL in (5, 0, 90, 21)"}));

    rail->setEnabled(false);
    rail->xkCell()->setHighlighted(true);
    gfx::RecordingContext whole;
    rail->xkCell()->drawWithFrame(whole, rail->bounds(), *rail);
    ASSERT_EQ(whole.draws().size(), 2u) << "the rail in one image, then the knob";
    // The 21 high rail is centred in 30: (30 - 21) / 2 = 4.5.
    EXPECT_EQ(whole.draws()[0].point, (gfx::Point{0, 4.5}));
    EXPECT_EQ(ids().identifierOf(whole.draws()[1].image), "ZOR_IDC_CNTRL_AREA_SLDR_BTN_DISABLE");
    // The context above holds the rail as one finished image, so it is composed again here to see
    // its pieces.
    gfx::RecordingContext disabledRail;
    rail->xkCell()->composeRail(disabledRail);
    EXPECT_EQ(ids().identifierOf(disabledRail.calls()[0].image), "ZOR_IDC_CNTRL_AREA_SLDR_RAIL_LEFT_DISABLE");

    auto seek = core::make<XKSlider>(gfx::Rect{0, 0, 100, 30});
    seek->setSkinKey(std::string("ZOR_IDC_CNTRL_AREA_SEEK_BAR"));
    seek->xkCell()->notifyControlIsCreated();
    gfx::RecordingContext sk;
    seek->xkCell()->drawWithFrame(sk, seek->bounds(), *seek);
    ASSERT_EQ(sk.draws().size(), 1u) << "the seek-bar kind draws its knob and no bar";
    EXPECT_EQ(ids().identifierOf(sk.draws()[0].image), "ZOR_IDC_CNTRL_AREA_SLDR_BTN_NORMAL");
}

TEST_F(SliderTest, VolumeRailFillsBlueUpToTheKnob) {
    auto v = core::make<XKSlider>(gfx::Rect{0, 0, 6, 100});
    v->setSkinKey(std::string("ZOR_IDC_SOUND_VOL"));
    v->xkCell()->notifyControlIsCreated();
    v->setDoubleValue(50);
    const gfx::Rect k = v->xkCell()->knobRectFlipped(false);
    // The colours change at the knob's middle. It is computed from the knob rectangle rather than
    // written out, so that the expected strings follow the knob's actual geometry.
    const double m = k.y() + k.height() * 0.5;
    gfx::RecordingContext ctx;
    // The lower part is blue from the bottom piece, which ends at 12, up to m; from there to the
    // top rail's start at 88 the plain centre bar is stretched.
    v->xkCell()->composeRail(ctx);
    const std::string M = drawlog::num(m);
    EXPECT_EQ(drawlog::images(ids(), ctx),
              (std::vector<std::string>{"ZOR_IDC_SOUND_VOL_BOTTOM_RAIL_NORMAL at (0, 0)", "ZOR_IDC_SOUND_VOL_TOP_RAIL_NORMAL at (0, 88)",
                                        "ZOR_IDC_SOUND_VOL_CENTER_RAIL_NORMAL in (0, 4, 6, 84)",
                                        "ZOR_IDC_SOUND_VOL_BOTTOM_BLUEBAR_NORMAL at (0, 6)",
                                        "ZOR_IDC_SOUND_VOL_CENTER_BLUEBAR_NORMAL in (0, 12, 6, " + drawlog::num(m - 12) + ")",
                                        "ZOR_IDC_SOUND_VOL_CENTER_BAR_NORMAL in (0, " + M + ", 6, " + drawlog::num(88 - m) + ")",
                                        "ZOR_IDC_SOUND_VOL_TOP_BAR_NORMAL at (0, 96)"}));
    v->setDoubleValue(100);
    gfx::RecordingContext full;
    v->xkCell()->composeRail(full);
    EXPECT_EQ(drawlog::images(ids(), full).back(), "ZOR_IDC_SOUND_VOL_TOP_BLUEBAR_NORMAL at (0, 96)") << "full: a blue top";
}
