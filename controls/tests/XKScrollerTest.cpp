/*
 * Checks a scroller that draws itself from skin pictures: its orientation, its table of images,
 * the arrangement of its arrows, hover and press states, and the pieces it paints. A shared skin
 * names the pictures and a recording context notes the draws, so that painting can be compared as
 * lists of names with positions. A test subclass replaces the platform's part rectangles, which
 * makes those positions exact. The image table needs both a key and a notification, either a skin
 * load or the creation call, before it exists. Later tests run scripted pointer events in a
 * headless window and copy state between scrollers.
 */
#include <gtest/gtest.h>

#include <map>

#include "ControlTestSupport.h"
#include "DrawLog.h"
#include "controls/XKScroller.h"
#include "ui/testkit/TestKit.h"

using Part = ui::ScrollerPart;

namespace {

const std::vector<std::string> kStates{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

// Built on first use and never freed, so the same skin and its picture names serve every test
// here. The sizes matter: the positions expected further down are worked out from them.
testskin::IdentifierSkin& scrollerSkin() {
    static auto* s = [] {
        auto* skin = new testskin::IdentifierSkin;
        // The two caps stand outside the loop since they exist in the normal state only; that is
        // why the disabled state ends up one table entry short.
        skin->add("ZOR_IDC_VSCRL_PSAME_UP_RAIL_1_NORMAL", {15, 11});
        skin->add("ZOR_IDC_HSCRL_PSAME_LEFT_RAIL_1_NORMAL", {6, 15});
        for (const auto& S : kStates) {
            skin->add("ZOR_IDC_VSCRL_PSAME_UP_BTN_2" + S, {15, 16});
            skin->add("ZOR_IDC_VSCRL_JSPRT_DOWN_BTN_2" + S, {15, 16});
            skin->add("ZOR_IDC_VSCRL_MAC_RAIL" + S, {15, 20});
            skin->add("ZOR_IDC_VSCRL_MAC_TOP_BAR" + S, {13, 6});
            skin->add("ZOR_IDC_VSCRL_MAC_BOTTOM_BAR" + S, {13, 6});
            skin->add("ZOR_IDC_VSCRL_MAC_CENTER_BAR" + S, {13, 10});
            skin->add("ZOR_IDC_VSCRL_MAC_CENTER_BAR_NOTCH" + S, {13, 8});
            skin->add("ZOR_IDC_VSCRL_MAC_CENTER_RAIL_NOTCH" + S, {15, 4});
            skin->add("ZOR_IDC_HSCRL_PSAME_LEFT_BTN_2" + S, {16, 15});
            skin->add("ZOR_IDC_HSCRL_JSPRT_RIGHT_BTN_2" + S, {16, 15});
            skin->add("ZOR_IDC_HSCRL_MAC_RAIL" + S, {20, 15});
            skin->add("ZOR_IDC_HSCRL_MAC_LEFT_BAR" + S, {6, 13});
            skin->add("ZOR_IDC_HSCRL_MAC_RIGHT_BAR" + S, {6, 13});
            skin->add("ZOR_IDC_HSCRL_MAC_CENTER_BAR" + S, {10, 13});
            skin->add("ZOR_IDC_HSCRL_MAC_CENTER_BAR_NOTCH" + S, {7, 13});
            skin->add("ZOR_IDC_HSCRL_MAC_CENTER_RAIL_NOTCH" + S, {4, 15});
        }
        return skin;
    }();
    return *s;
}

// A scroller whose platform part rectangles are given by the test.
class FixedGeometry : public XKScroller {
public:
    using XKScroller::XKScroller;
    // Parts missing from the map keep the platform's rectangle, so a test names only those it
    // depends on.
    gfx::Rect rectForPart(Part p) const override {
        auto it = rects.find(p);
        return it == rects.end() ? XKScroller::rectForPart(p) : it->second;
    }
    std::map<Part, gfx::Rect> rects;
};

class ScrollerTest : public ::testing::Test {
protected:
    // Loading makes this the current skin again, which is needed after the test that loads a
    // sparse skin of its own.
    void SetUp() override { scrollerSkin().skin.load(); }
    testskin::IdentifierSkin& ids() { return scrollerSkin(); }

    // The key has to come first: setting it builds no table by itself, and the creation call then
    // builds one from the skin loaded at that moment.
    template <class T = XKScroller>
    std::shared_ptr<T> keyed(const std::string& key, gfx::Rect frame) {
        auto s = core::make<T>(frame);
        s->setSkinKey(key);
        s->notifyControlIsCreated();
        return s;
    }
    // Turns the recorded draws into text in painting order: "at" marks a picture placed at a
    // point, "in" one fitted to a rectangle.
    std::vector<std::string> slotAndArrows(const XKScroller& s) {
        gfx::RecordingContext ctx;
        s.composeSlotAndArrows(ctx);
        return drawlog::images(ids(), ctx);
    }
};

// The code travels as the event's user data and tells the scroller which tracking rectangle was
// crossed. In the hover test 1 and 3 stand for the two pages and 2 for the knob.
std::shared_ptr<ui::Event> entered(int code) {
    return ui::Event::enterExit(ui::EventType::MouseEntered, {}, 0, 0, 1, core::Value(std::int64_t(code)));
}
std::shared_ptr<ui::Event> exited(int code) {
    return ui::Event::enterExit(ui::EventType::MouseExited, {}, 0, 0, 1, core::Value(std::int64_t(code)));
}

}  // namespace

TEST_F(ScrollerTest, OrientationIsFixedByTheFrameAtCreation) {
    EXPECT_TRUE(core::make<XKScroller>(gfx::Rect{0, 0, 15, 15})->isHorizontal()) << "a square is horizontal";
    EXPECT_TRUE(core::make<XKScroller>(gfx::Rect{0, 0, 100, 15})->isHorizontal());
    auto v = core::make<XKScroller>(gfx::Rect{0, 0, 15, 100});
    EXPECT_FALSE(v->isHorizontal());
    v->setFrame({0, 0, 300, 15});
    EXPECT_FALSE(v->isHorizontal());
    for (Part p : {Part::DecrementPage, Part::Knob, Part::IncrementPage, Part::DecrementLine, Part::IncrementLine})
        EXPECT_EQ(v->trackingTag(p), -1) << "outside a window no part is tracked";
}

TEST_F(ScrollerTest, ImageTableFollowsTheSkinFromCreation) {
    auto v = core::make<XKScroller>(gfx::Rect{0, 0, 15, 100});
    EXPECT_FALSE(v->skins()) << "no key, no table";
    v->setSkinKey(std::string("ZOR_IDC_VSCRL"));
    EXPECT_FALSE(v->skins()) << "the key alone builds nothing";
    ids().skin.load();
    ASSERT_TRUE(v->skins()) << "observes from its creation";
    const auto& t = *v->skins();
    // Three states times 10 plus 9 for the disabled one makes 39, doubled for the two
    // arrangements.
    EXPECT_EQ(t.size(), 78u) << "10 entries for three states, 9 for the disabled one, for both arrangements";
    // A short key joins arrangement, piece and state. Several keys may share one picture: the
    // centre and bottom rail both use MAC_RAIL, and a pushed top rail falls back on the normal
    // cap.
    const std::map<std::string, std::string> expected{
        {"_SEPARATED_UP_BTN_HOVER", "ZOR_IDC_VSCRL_PSAME_UP_BTN_2_HOVER"},
        {"_GETHERED_DOWN_BTN_PUSHED", "ZOR_IDC_VSCRL_JSPRT_DOWN_BTN_2_PUSHED"},
        {"_GETHERED_TOP_RAIL_PUSHED", "ZOR_IDC_VSCRL_PSAME_UP_RAIL_1_NORMAL"},
        {"_SEPARATED_BOTTOM_RAIL_DISABLE", "ZOR_IDC_VSCRL_MAC_RAIL_DISABLE"},
        {"_SEPARATED_CENTER_RAIL_NORMAL", "ZOR_IDC_VSCRL_MAC_RAIL_NORMAL"},
        {"_GETHERED_CENTER_BAR_NOTCH_HOVER", "ZOR_IDC_VSCRL_MAC_CENTER_BAR_NOTCH_HOVER"},
        {"_GETHERED_CENTER_RAIL_NOTCH_NORMAL", "ZOR_IDC_VSCRL_MAC_CENTER_RAIL_NOTCH_NORMAL"},
        {"_SEPARATED_TOP_BAR_NORMAL", "ZOR_IDC_VSCRL_MAC_TOP_BAR_NORMAL"},
    };
    for (const auto& [shortKey, id] : expected) {
        ASSERT_TRUE(t.count(shortKey)) << shortKey;
        EXPECT_EQ(ids().identifierOf(t.at(shortKey)), id) << shortKey;
    }
    EXPECT_FALSE(t.count("_GETHERED_TOP_RAIL_DISABLE")) << "the slot cap has no disabled picture";

    auto h = keyed("ZOR_IDC_HSCRL", {0, 0, 100, 15});
    ASSERT_TRUE(h->skins());
    EXPECT_EQ(h->skins()->size(), 78u);
    EXPECT_EQ(ids().identifierOf(h->skins()->at("_SEPARATED_LEFT_RAIL_HOVER")), "ZOR_IDC_HSCRL_PSAME_LEFT_RAIL_1_NORMAL");
    EXPECT_EQ(ids().identifierOf(h->skins()->at("_GETHERED_RIGHT_BAR_NORMAL")), "ZOR_IDC_HSCRL_MAC_RIGHT_BAR_NORMAL");

    // A key of another control still yields a table, but an empty one, so a null table keeps its
    // meaning of not built yet.
    auto other = keyed("ZOR_IDC_PUSH_BTN", {0, 0, 100, 15});
    ASSERT_TRUE(other->skins());
    EXPECT_TRUE(other->skins()->empty()) << "only the two scroller keys fill the table";
}

TEST_F(ScrollerTest, RailFallsBackToItsNormalPicture) {
    // The only picture is the normal rail. Two rail pieces times four states times two
    // arrangements gives the 16 entries expected, and pieces without any picture get no entry.
    testskin::TestSkin sparse;
    sparse.image("ZOR_IDC_VSCRL_MAC_RAIL_NORMAL", 15, 20, {9, 9, 9, 255});
    sparse.load();
    auto v = keyed("ZOR_IDC_VSCRL", {0, 0, 15, 100});
    ASSERT_TRUE(v->skins());
    EXPECT_EQ(v->skins()->size(), 16u) << "centre and bottom rail for every state and arrangement";
    EXPECT_EQ(v->skins()->at("_GETHERED_CENTER_RAIL_PUSHED"), v->skins()->at("_SEPARATED_BOTTOM_RAIL_NORMAL"));
}

TEST_F(ScrollerTest, ArrangementComesFromTheSlotPosition) {
    auto s = core::make<FixedGeometry>(gfx::Rect{0, 0, 15, 200});
    struct Case {
        gfx::Rect slot;
        int expected;
    } cases[] = {{{9.5, 0, 15, 100}, 1}, {{10, 0, 15, 100}, 0}, {{0, 9.9, 15, 100}, 1}, {{0, 10, 15, 100}, 0}};
    // Stays apart for the whole loop while the answers change, which shows that the stored setting
    // is not what is reported. The answer is 1 when the slot starts less than 10 points from the
    // origin on both axes, else 0: 9.5 gives 1 and 10 gives 0.
    s->setArrowsPosition(ui::ScrollArrowPosition::Apart);
    const ui::Scroller& asPlatform = *s;
    for (const auto& c : cases) {
        s->rects[Part::KnobSlot] = c.slot;
        EXPECT_EQ(int(asPlatform.arrowsPosition()), c.expected) << c.slot.x() << "," << c.slot.y();
    }
    auto platform = core::make<XKScroller>(gfx::Rect{0, 0, 15, 200});
    platform->setArrowsPosition(ui::ScrollArrowPosition::Apart);
    EXPECT_EQ(platform->arrowsPosition(), XKScroller::kArrowsApart);
    platform->setArrowsPosition(ui::ScrollArrowPosition::MaxEnd);
    EXPECT_EQ(platform->arrowsPosition(), XKScroller::kArrowsTogether);
}

TEST_F(ScrollerTest, OlderGeometryPutsBothArrowsAtTheFarEnd) {
    auto s = core::make<FixedGeometry>(gfx::Rect{0, 0, 15, 200});
    s->rects[Part::KnobSlot] = {0, 15, 15, 170};
    // The older increment arrow starts one point before this, at 184, and is one point taller, so
    // it still ends at 200.
    s->rects[Part::IncrementLine] = {0, 185, 15, 15};
    EXPECT_EQ(s->rectForPartWithJaguar(Part::DecrementLine), (gfx::Rect{0, 185, 15, 14}));
    EXPECT_EQ(s->rectForPartWithJaguar(Part::IncrementLine), (gfx::Rect{0, 184, 15, 16}));
    EXPECT_EQ(s->rectForPartWithJaguar(Part::KnobSlot), (gfx::Rect{0, 15, 15, 170}));
    EXPECT_TRUE(s->usesPlatformGeometry());
}

TEST_F(ScrollerTest, HoverMapsBothPagesToTheSlot) {
    auto s = core::make<XKScroller>(gfx::Rect{0, 0, 15, 200});
    auto e = entered(1);
    s->mouseEntered(*e);
    EXPECT_EQ(s->mouseOnPart(), 6);
    EXPECT_EQ(s->partState(Part::KnobSlot), "_HOVER");
    auto leftKnob = exited(2);
    s->mouseExited(*leftKnob);
    EXPECT_EQ(s->mouseOnPart(), 6) << "an exit from a part no longer current changes nothing";
    // Code 3 maps to the slot just as code 1 does, so this exit clears a hover that began on the
    // other page.
    auto leftPage = exited(3);
    s->mouseExited(*leftPage);
    EXPECT_EQ(s->mouseOnPart(), 0);
    auto knob = entered(2);
    s->mouseEntered(*knob);
    EXPECT_EQ(s->partState(Part::Knob), "_HOVER");
    s->setEnabled(false);
    EXPECT_EQ(s->partState(Part::Knob), "_DISABLE");
}

struct SlotCase {
    const char* name;
    std::string key;
    gfx::Rect bounds;
    // Given in the scroller's own coordinates, with y counted from the top. They also choose the
    // arrangement: a slot at x 3 means arrows together, one at x 16 apart.
    std::map<Part, gfx::Rect> rects;
    bool enabled;
    // In painting order and in the unflipped space of the composed image, y counted from the
    // bottom. The increment arrow at y 184, 16 high, thus lands at 200 - 184 - 16 = 0.
    std::vector<std::string> expected;
};

TEST_F(ScrollerTest, SlotAndArrowPieces) {
    // In the first row the slot's lower end is at 200 - 168 = 32, and the body is 161 high to meet
    // the cap at 193. The cap is 11 high and ends at 204; the disabled body, with no cap, runs
    // from 32 to that same 204. With the arrows together the decrement arrow reaches 2 points into
    // the slot, to 16 + 18 = 34, and is painted after the rail, so it covers the joint.
    const SlotCase cases[] = {
        {"vertical, arrows together", "ZOR_IDC_VSCRL", {0, 0, 15, 200},
         {{Part::KnobSlot, {0, 0, 15, 168}}, {Part::DecrementLine, {0, 168, 15, 16}}, {Part::IncrementLine, {0, 184, 15, 16}}},
         true,
         {"ZOR_IDC_VSCRL_PSAME_UP_RAIL_1_NORMAL at (0, 193)", "ZOR_IDC_VSCRL_MAC_RAIL_NORMAL in (0, 32, 15, 161)",
          "ZOR_IDC_VSCRL_JSPRT_DOWN_BTN_2_NORMAL in (0, 0, 15, 16)", "ZOR_IDC_VSCRL_PSAME_UP_BTN_2_NORMAL in (0, 16, 15, 18)"}},
        {"vertical disabled: no cap, the body fills the slot", "ZOR_IDC_VSCRL", {0, 0, 15, 200},
         {{Part::KnobSlot, {0, 0, 15, 168}}, {Part::DecrementLine, {0, 168, 15, 16}}, {Part::IncrementLine, {0, 184, 15, 16}}},
         false,
         {"ZOR_IDC_VSCRL_MAC_RAIL_DISABLE in (0, 32, 15, 172)", "ZOR_IDC_VSCRL_JSPRT_DOWN_BTN_2_DISABLE in (0, 0, 15, 16)",
          "ZOR_IDC_VSCRL_PSAME_UP_BTN_2_DISABLE in (0, 16, 15, 18)"}},
        {"horizontal, arrows together", "ZOR_IDC_HSCRL", {0, 0, 200, 15},
         {{Part::KnobSlot, {3, 0, 165, 15}}, {Part::DecrementLine, {168, 0, 16, 15}}, {Part::IncrementLine, {184, 0, 16, 15}}},
         true,
         {"ZOR_IDC_HSCRL_PSAME_LEFT_RAIL_1_NORMAL at (0, 0)", "ZOR_IDC_HSCRL_MAC_RAIL_NORMAL in (6, 0, 162, 15)",
          "ZOR_IDC_HSCRL_JSPRT_RIGHT_BTN_2_NORMAL in (184, 0, 16, 15)", "ZOR_IDC_HSCRL_PSAME_LEFT_BTN_2_NORMAL in (166, 0, 18, 15)"}},
        {"horizontal, arrows apart", "ZOR_IDC_HSCRL", {0, 0, 200, 15},
         {{Part::KnobSlot, {16, 0, 168, 15}}, {Part::DecrementLine, {0, 0, 16, 15}}, {Part::IncrementLine, {184, 0, 16, 15}}},
         true,
         {"ZOR_IDC_HSCRL_MAC_RAIL_NORMAL in (16, 0, 168, 15)", "ZOR_IDC_HSCRL_JSPRT_RIGHT_BTN_2_NORMAL in (184, 0, 16, 15)",
          "ZOR_IDC_HSCRL_PSAME_LEFT_BTN_2_NORMAL in (0, 0, 16, 15)"}},
        {"horizontal keyed as vertical: only the shared pieces", "ZOR_IDC_VSCRL", {0, 0, 200, 15},
         {{Part::KnobSlot, {3, 0, 165, 15}}, {Part::DecrementLine, {168, 0, 16, 15}}, {Part::IncrementLine, {184, 0, 16, 15}}},
         true, {"ZOR_IDC_VSCRL_MAC_RAIL_NORMAL in (0, 0, 168, 15)"}},
    };
    for (const auto& c : cases) {
        auto s = keyed<FixedGeometry>(c.key, c.bounds);
        s->rects = c.rects;
        s->setEnabled(c.enabled);
        EXPECT_EQ(slotAndArrows(*s), c.expected) << c.name;
    }
}

TEST_F(ScrollerTest, KnobPiecesKeepTheirMargins) {
    auto v = keyed<FixedGeometry>("ZOR_IDC_VSCRL", {0, 0, 15, 200});
    v->rects[Part::Knob] = {0, 50, 15, 60};
    gfx::RecordingContext knob;
    // The end bars keep 2 points clear along the knob and 1 across it. Of 60, the bars take 2 to 8
    // and 52 to 58, the centre is stretched over 8 to 52, and the notch, 8 high, sits at (60 - 8)
    // / 2 = 26.
    v->composeKnob(knob, {15, 60});
    EXPECT_EQ(drawlog::images(ids(), knob),
              (std::vector<std::string>{"ZOR_IDC_VSCRL_MAC_BOTTOM_BAR_NORMAL at (1, 2)", "ZOR_IDC_VSCRL_MAC_TOP_BAR_NORMAL at (1, 52)",
                                        "ZOR_IDC_VSCRL_MAC_CENTER_BAR_NORMAL in (1, 8, 13, 44)",
                                        "ZOR_IDC_VSCRL_MAC_CENTER_BAR_NOTCH_NORMAL at (1, 26)"}));
    gfx::RecordingContext screen;
    // The pieces are composed into one image first, so the scroller itself makes a single call; 50
    // + 60 = 110 is the knob's lower edge with y growing downwards.
    v->drawKnob(screen);
    ASSERT_EQ(screen.calls().size(), 1u);
    EXPECT_EQ(screen.calls()[0].point, (gfx::Point{0, 110})) << "the knob's image goes to its lower-left in the flipped scroller";

    auto h = keyed("ZOR_IDC_HSCRL", {0, 0, 200, 15});
    gfx::RecordingContext hk;
    // The notch is 7 wide here, which gives (60 - 7) / 2 = 26.5 with no rounding.
    h->composeKnob(hk, {60, 15});
    EXPECT_EQ(drawlog::images(ids(), hk),
              (std::vector<std::string>{"ZOR_IDC_HSCRL_MAC_LEFT_BAR_NORMAL at (2, 1)", "ZOR_IDC_HSCRL_MAC_RIGHT_BAR_NORMAL at (52, 1)",
                                        "ZOR_IDC_HSCRL_MAC_CENTER_BAR_NORMAL in (8, 1, 44, 13)",
                                        "ZOR_IDC_HSCRL_MAC_CENTER_BAR_NOTCH_NORMAL at (26.5, 1)"}));
}

TEST_F(ScrollerTest, DrawRectCompositesOnceAndLeavesTheKnobOutWhenDisabled) {
    auto v = keyed<FixedGeometry>("ZOR_IDC_VSCRL", {0, 0, 15, 200});
    v->rects[Part::Knob] = {0, 50, 15, 60};
    gfx::RecordingContext ctx;
    v->drawRect(ctx, v->bounds());
    ASSERT_EQ(ctx.draws().size(), 2u) << "slot and arrows, then the knob";
    EXPECT_EQ(ctx.draws()[0].point, (gfx::Point{0, 200}));
    v->setEnabled(false);
    ctx.clear();
    v->drawRect(ctx, v->bounds());
    EXPECT_EQ(ctx.draws().size(), 1u) << "a disabled scroller has no knob";

    auto plain = core::make<XKScroller>(gfx::Rect{0, 0, 15, 200});
    auto reference = core::make<ui::Scroller>(gfx::Rect{0, 0, 15, 200});
    for (auto* s : {static_cast<ui::Scroller*>(plain.get()), reference.get()}) {
        s->setKnobProportion(0.3);
        s->setValue(0.5);
    }
    gfx::RecordingContext a, b;
    plain->drawRect(a, plain->bounds());
    reference->drawRect(b, reference->bounds());
    EXPECT_EQ(a.calls().size(), b.calls().size()) << "without a key the platform's look, knob included";
}

// In a window: hover comes from the tracking rectangles, the pressed part lights while the
// platform's loop runs, and a knob drag that ends off the band leaves nothing lit.
TEST_F(ScrollerTest, TrackingRectanglesHoverAndPress) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 200});
    auto s = keyed("ZOR_IDC_VSCRL", {0, 0, 15, 200});
    // A quarter-length knob at the middle leaves a page on either side for the pointer to hit.
    s->setKnobProportion(0.25);
    s->setValue(0.5);
    window->contentView()->addSubview(s);
    for (Part p : {Part::DecrementPage, Part::Knob, Part::IncrementPage, Part::DecrementLine, Part::IncrementLine})
        EXPECT_NE(s->trackingTag(p), -1) << int(p);

    // The scroller is flipped: y 30 from its top is a base y of 170, in the page above the knob.
    const gfx::Rect knob = s->rectForPart(Part::Knob);
    // The two lists grow together, so an index means the same moment in both: 0 to 2 come from the
    // first script, 3 and 4 from the second, 5 from the third.
    std::vector<int> downParts, onParts;
    auto record = [&] {
        downParts.push_back(s->mouseDownPart());
        onParts.push_back(s->mouseOnPart());
    };
    ui::testkit::EventScript(window)
        .at(0.1).mouseMoved({7, 200 - (knob.y() - 5)})
        .probe(record)
        .mouseDown({7, 200 - (knob.y() - 5)})
        .after(0.05).probe(record)
        .mouseUp({7, 200 - (knob.y() - 5)})
        .after(0.05).probe(record)
        .run(session);
    EXPECT_EQ(onParts[0], 6) << "a page lights the whole slot";
    EXPECT_EQ(downParts[1], 6) << "the slot is pushed while the loop runs";
    EXPECT_EQ(downParts[2], 0);

    // Read again because the press in the page can have moved the knob.
    const gfx::Rect knobNow = s->rectForPart(Part::Knob);
    const double kb = 200 - knobNow.midY();
    // The band is 15 wide, so x 60 is well outside it when the button goes up.
    ui::testkit::EventScript(window)
        .at(0.1).mouseMoved({7, kb})
        .probe(record)
        .mouseDown({7, kb})
        .after(0.05).mouseDragged({60, kb - 10})
        .after(0.05).mouseMoved({60, kb - 10})
        .mouseUp({60, kb - 10})
        .after(0.05).probe(record)
        .run(session);
    EXPECT_EQ(onParts[3], 2);
    EXPECT_EQ(onParts[4], 0) << "released off the band: the knob is no longer lit";

    const gfx::Rect k2 = s->rectForPart(Part::Knob);
    const double kb2 = 200 - k2.midY();
    ui::testkit::EventScript(window)
        .at(0.1).mouseMoved({7, kb2})
        .mouseDown({7, kb2})
        .after(0.05).mouseDragged({8, kb2 - 10})
        .mouseUp({8, kb2 - 10})
        .after(0.05).probe(record)
        .run(session);
    EXPECT_EQ(onParts[5], 2) << "released over the band: still lit";

    s->removeFromSuperview();
    for (Part p : {Part::DecrementPage, Part::Knob, Part::IncrementPage, Part::DecrementLine, Part::IncrementLine})
        EXPECT_EQ(s->trackingTag(p), -1) << "leaving the window removes every rectangle";
}

TEST_F(ScrollerTest, SetupCopiesAnotherScrollersState) {
    auto other = core::make<ui::Scroller>(gfx::Rect{0, 0, 15, 200});
    other->setArrowsPosition(ui::ScrollArrowPosition::MaxEnd);
    other->setKnobProportion(0.4);
    other->setValue(0.75);
    other->setEnabled(false);
    auto s = core::make<XKScroller>(gfx::Rect{0, 0, 15, 200});
    s->setupWithScroller(*other);
    // The qualified call reads the stored setting past the override, which would answer from the
    // slot instead.
    EXPECT_EQ(s->ui::Scroller::arrowsPosition(), ui::ScrollArrowPosition::MaxEnd);
    EXPECT_EQ(s->arrowsPosition(), XKScroller::kArrowsTogether);
    EXPECT_EQ(s->knobProportion(), 0.4);
    EXPECT_EQ(s->value(), 0.75);
    EXPECT_FALSE(s->isEnabled());
}

TEST_F(ScrollerTest, SetupFromASkinnedScrollerTakesItsComputedArrangement) {
    // Stored apart, yet its slot starts at the origin: it answers "together" (1).
    auto skinned = core::make<FixedGeometry>(gfx::Rect{0, 0, 15, 200});
    skinned->setArrowsPosition(ui::ScrollArrowPosition::Apart);
    // A slot at the origin is under the limit of 10 on both axes, so the source reports 1 whatever
    // it has stored.
    skinned->rects[Part::KnobSlot] = {0, 0, 15, 170};
    auto s = core::make<XKScroller>(gfx::Rect{0, 0, 15, 200});
    s->setupWithScroller(*skinned);
    EXPECT_EQ(int(s->ui::Scroller::arrowsPosition()), 1) << "the answer is stored as the number it is";

    // And the other way: stored together, the slot away from the origin answers "apart" (0).
    skinned->setArrowsPosition(ui::ScrollArrowPosition::MinEnd);
    // At y 15 the slot is past the limit, and the resulting 0 has to overwrite the 1 left by the
    // first copy.
    skinned->rects[Part::KnobSlot] = {0, 15, 15, 170};
    s->setupWithScroller(*skinned);
    EXPECT_EQ(int(s->ui::Scroller::arrowsPosition()), 0);
}
