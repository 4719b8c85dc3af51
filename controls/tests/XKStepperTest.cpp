/*
 * Drives a skinned stepper through its value limits, key-dependent pictures, two tracking
 * rectangles, mouse input, drawing and loading from an XML description. The loaded skin is shared
 * state: SetUp loads it before each test, and keyed cells take their images from it. Images are
 * recognised by the identifier they were registered under, so the tests compare names and not
 * pixels. Tests of mouse input and tracking rectangles first call place(), which puts a stepper
 * into a window and settles the session before anything is read.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/XKControlNotifications.h"
#include "controls/XKStepper.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "gfx/RecordingContext.h"
#include "ui/InterfaceLoader.h"
#include "ui/ScrollView.h"
#include "ui/testkit/TestKit.h"

namespace {

using testskin::IdentifierSkin;

// Builds the skin on the first call and returns the same object from then on. It is allocated with
// new and never deleted, so it lasts for the whole run. The loops register twelve images, one for
// each part and state, such as ZOR_IDC_SPIN_UP_BTN_HOVER.
IdentifierSkin& spinSkin() {
    static IdentifierSkin* s = [] {
        auto* skin = new IdentifierSkin;
        for (const char* p : {"_COMMON", "_UP", "_DOWN"})
            for (const char* m : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"})
                skin->add(std::string("ZOR_IDC_SPIN") + p + "_BTN" + m, {13, 14});
        // This second key has a picture too, so when ImagesOnlyForTheSpinKey finds no table for
        // it, the reason is the cell's choice of key and not an image missing from the skin.
        skin->add("ZOR_IDC_OTHER_SPIN_COMMON_BTN_NORMAL", {13, 14});
        return skin;
    }();
    return *s;
}

class StepperTest : public ::testing::Test {
protected:
    // Needed before each test because the description test loads a different skin.
    void SetUp() override { spinSkin().skin.load(); }

    // A keyed stepper in a box in a window; the box is the ancestor the tests move.
    void place(gfx::Rect frame = {0, 0, 15, 22}) {
        // Each call replaces the window and views held by the fixture, so a loop can call it once
        // per case and count the tracking rectangles of that case alone.
        window = session.makeWindow({0, 0, 200, 150});
        content = core::make<ui::View>(gfx::Rect{0, 0, 200, 150});
        window->setContentView(content);
        box = core::make<ui::View>(gfx::Rect{20, 20, 100, 100});
        content->addSubview(box);
        stepper = core::make<XKStepper>(frame);
        stepper->setSkinKey("ZOR_IDC_SPIN");
        box->addSubview(stepper);
        // The tests read tracking numbers straight after place(), so the session has to be settled
        // here.
        session.settle();
    }

    ui::testkit::HeadlessSession session;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> content, box;
    std::shared_ptr<XKStepper> stepper;
};

// Receives both the step action and the mouse-up action and logs them in one list, which makes
// their relative order testable. The table extends the one of Object and is static, so all
// instances share it.
class StepTarget : public core::Object {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("stepped:"), core::method<&StepTarget::stepped>()},
            {core::sel("released:"), core::method<&StepTarget::released>()},
        });
        return table;
    }
    void stepped() { order.push_back("action"); }
    // A missing sender is logged as a different word, so it shows up as a mismatch in the order
    // comparison.
    void released(const std::shared_ptr<XKStepper>& sender) { order.push_back(sender ? "mouse-up" : "no sender"); }
    std::vector<std::string> order;
};

}  // namespace

TEST_F(StepperTest, NewStepperStepsByOneFromZeroToAHundredAndStopsAtBothEnds) {
    auto s = core::make<XKStepper>(gfx::Rect{0, 0, 15, 22});
    ASSERT_TRUE(s && s->xkCell());
    auto c = s->xkCell();
    EXPECT_EQ(s->doubleValue(), 0.0);
    EXPECT_EQ(c->minValue(), 0.0);
    EXPECT_EQ(c->maxValue(), 100.0);
    EXPECT_EQ(c->increment(), 1.0);
    EXPECT_FALSE(c->autorepeat());
    EXPECT_TRUE(s->isEnabled());
    EXPECT_FALSE(s->mouseUpAction());
    c->step(-1);
    EXPECT_EQ(s->doubleValue(), 0.0) << "no wrapping below the minimum";
    // Puts the value straight onto the upper limit; the step after it would give 101 without the
    // clamp.
    s->setDoubleValue(100.0);
    c->step(1);
    EXPECT_EQ(s->doubleValue(), 100.0) << "no wrapping above the maximum";
}

TEST_F(StepperTest, ImagesOnlyForTheSpinKey) {
    auto s = core::make<XKStepper>(gfx::Rect{0, 0, 15, 22});
    EXPECT_FALSE(s->xkCell()->skins()) << "no key yet";
    s->setSkinKey("ZOR_IDC_SPIN");
    ASSERT_TRUE(s->xkCell()->skins()) << "setting the key announces the cell";
    std::map<std::string, std::string> table;
    // Translates each image back to its identifier. Comparing whole maps then catches a missing, a
    // swapped and a surplus entry alike.
    for (const auto& [k, image] : *s->xkCell()->skins()) table[k] = spinSkin().identifierOf(image);
    std::map<std::string, std::string> expected;
    for (const char* p : {"_COMMON", "_UP", "_DOWN"})
        for (const char* m : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"})
            expected[std::string(p) + m] = std::string("ZOR_IDC_SPIN") + p + "_BTN" + m;
    EXPECT_EQ(table, expected);

    // Setting no key leaves the earlier key in place instead of clearing it.
    s->setSkinKey(std::nullopt);
    EXPECT_EQ(s->skinKey(), "ZOR_IDC_SPIN");
    s->setSkinKey("ZOR_IDC_OTHER_SPIN");
    EXPECT_FALSE(s->xkCell()->skins()) << "any other key draws the platform's stepper";
    gfx::RecordingContext ctx;
    s->xkCell()->drawWithFrame(ctx, {0, 0, 15, 22}, *s);
    // Two checks belong together here: no image was drawn, yet the context did record calls, so
    // the cell drew something without using the skin.
    bool drewImage = false;
    for (const auto& call : ctx.calls()) drewImage |= call.kind == gfx::DrawCall::Kind::DrawInRect;
    EXPECT_FALSE(drewImage);
    EXPECT_FALSE(ctx.calls().empty());
}

// A tracking number of -1 means that the rectangle is not installed. The heights named in this
// file for the lower one fit half the frame height less 5: 22 gives 6, 10 gives 0 and 8 gives -1,
// so only the first is installed.
TEST_F(StepperTest, TrackingRectanglesOfNoSizeAreNotInstalled) {
    struct Case {
        gfx::Rect frame;
        bool upper, lower;
    };
    const Case cases[] = {
        {{0, 0, 15, 22}, true, true},
        {{0, 0, 15, 8}, true, false},   // the lower half would be -1 point high
        {{0, 0, 15, 10}, true, false},  // and 0 here
        {{0, 0, 2, 22}, false, false},  // no width left right of the 2-point margin
        {{0, 0, 15, 0}, false, false},
        {{0, 0, 0, 22}, false, false},
    };
    for (const auto& c : cases) {
        place(c.frame);
        auto cell = stepper->xkCell();
        EXPECT_EQ(cell->incTracking() != -1, c.upper) << c.frame.size.width << "x" << c.frame.size.height;
        EXPECT_EQ(cell->decTracking() != -1, c.lower) << c.frame.size.width << "x" << c.frame.size.height;
        // The flags add up to the expected count: the 15 x 8 frame has only its upper rectangle,
        // so the window must hold exactly 1.
        EXPECT_EQ(window->trackingRectCount(), std::size_t(c.upper) + std::size_t(c.lower));
    }
}

TEST_F(StepperTest, HalvesShowHoverAndPressAndTrackThroughTheLoop) {
    place();
    auto target = core::make<StepTarget>();
    stepper->setTarget(target);
    stepper->setAction(core::sel("stepped:"));
    stepper->setMouseUpAction(core::sel("released:"));
    stepper->setDoubleValue(5);
    auto cell = stepper->xkCell();
    // The stepper lies at base (20, 20), 15 x 22: the lower rectangle spans y 24 to 30, the upper
    // one y 27 to 38.
    std::vector<std::string> seen;
    // Runs between the events of the script, so it captures the picture shown in the middle of a
    // press and not just the final one.
    auto look = [&] { seen.push_back(cell->imageKey()); };
    // The rectangles overlap from y 27 to 30. The points avoid that band: y 25 lies only in the
    // lower one and y 36 only in the upper one. The value goes from 5 to 4 and back to 5.
    ui::testkit::EventScript(window)
        .mouseMoved({100, 100}).probe(look)
        .mouseMoved({28, 25}).probe(look)
        .mouseDown({28, 25}).probe(look)
        .mouseUp({28, 25}).probe(look)
        .mouseMoved({28, 36}).probe(look)
        .mouseDown({28, 36}).probe(look)
        .mouseUp({28, 36})
        .mouseMoved({100, 100}).probe(look)
        .run(session);
    EXPECT_EQ(seen, (std::vector<std::string>{"_COMMON_NORMAL", "_DOWN_HOVER", "_DOWN_PUSHED", "_DOWN_HOVER",
                                              "_UP_HOVER", "_UP_PUSHED", "_COMMON_NORMAL"}));
    EXPECT_EQ(stepper->doubleValue(), 5.0) << "one step down, one up";
    EXPECT_EQ(target->order, (std::vector<std::string>{"action", "mouse-up", "action", "mouse-up"}));

    // The log already holds four entries from the two clicks above, so a count of still 4 proves
    // that the disabled click added nothing.
    stepper->setEnabled(false);
    EXPECT_EQ(cell->imageKey(), "_COMMON_DISABLE");
    ui::testkit::EventScript(window).mouseMoved({28, 25}).click({28, 25}).run(session);
    EXPECT_EQ(cell->imageKey(), "_COMMON_DISABLE") << "a disabled stepper always shows its disabled picture";
    EXPECT_EQ(target->order.size(), 4u) << "no action and no mouse-up action while disabled";
}

TEST_F(StepperTest, RectanglesFollowAncestorMovesAndTheEditPaletteScrollingUntilTheStepperLeaves) {
    place();
    auto cell = stepper->xkCell();
    // Installing a rectangle again yields a new number, so a changed number is the sign of
    // reinstallation. The count of 2 below shows that the old pair was removed.
    const int firstUpper = cell->incTracking();
    box->setFrameOrigin({60, 60});
    EXPECT_NE(cell->incTracking(), firstUpper) << "installed again";
    EXPECT_EQ(window->trackingRectCount(), 2u);
    bool hover = false;
    // With the box at (60, 60) the lower rectangle spans y 64 to 70, so (68, 65) hits it; at the
    // old place it ended at y 30.
    ui::testkit::EventScript(window).mouseMoved({68, 65}).probe([&] { hover = cell->isMouseOnDecButton(); }).run(session);
    EXPECT_TRUE(hover) << "the lower rectangle moved with the box";

    // Inside a scroll view, its wheel notification installs them again too.
    auto scroll = core::make<ui::ScrollView>(gfx::Rect{0, 0, 100, 100});
    auto document = core::make<ui::View>(gfx::Rect{0, 0, 100, 300});
    scroll->setDocumentView(document);
    content->addSubview(scroll);
    auto inner = core::make<XKStepper>(gfx::Rect{0, 0, 15, 22});
    document->addSubview(inner);
    const int innerUpper = inner->xkCell()->incTracking();
    // Posted by hand with the scroll view as its object, in place of a real wheel event.
    core::NotificationCenter::defaultCenter().post(xkEditPaletteScrollViewWheelNotification, scroll);
    EXPECT_NE(inner->xkCell()->incTracking(), innerUpper);

    {
        core::ReleasePool pool;
        // This reference, like the fixture's own, keeps the stepper alive after its removal, so
        // its cell can still be examined.
        auto keep = stepper;
        keep->removeFromSuperview();
        EXPECT_EQ(keep->xkCell()->incTracking(), -1);
        EXPECT_EQ(keep->xkCell()->decTracking(), -1);
        // If the stepper still listened to its former ancestor, this move would install the
        // rectangles again and the number would no longer be -1.
        box->setFrameOrigin({10, 10});
        EXPECT_EQ(keep->xkCell()->incTracking(), -1) << "no longer observing";
    }
}

TEST_F(StepperTest, PictureStaysInsideTheFrameInFlippedAndUnflippedViews) {
    auto s = core::make<XKStepper>(gfx::Rect{0, 0, 15, 22});
    s->setSkinKey("ZOR_IDC_SPIN");
    for (bool flipped : {false, true}) {
        s->setFlipped(flipped);
        const gfx::Rect frame{3, 5, 15, 22};
        // A new context for each pass, so the single expected call belongs to this orientation
        // alone.
        gfx::RecordingContext ctx;
        s->xkCell()->drawWithFrame(ctx, frame, *s);
        ASSERT_EQ(ctx.calls().size(), 1u);
        const auto& call = ctx.calls()[0];
        EXPECT_EQ(spinSkin().identifierOf(call.image), "ZOR_IDC_SPIN_COMMON_BTN_NORMAL");
        // The picture is 13 x 14 in a frame 15 x 22. The width grows to 15, the height stays 14,
        // and (22 - 14) / 2 = 4 points remain above and below, hence y 5 + 4 = 9. Being centred,
        // it lands on the same spot in both orientations.
        EXPECT_EQ(call.rect, (gfx::Rect{3, 9, 15, 14})) << "stretched to the width, 4 points in, flipped " << flipped;
        EXPECT_TRUE(frame.containsRect(call.rect));
    }
}

TEST_F(StepperTest, ReadFromADescriptionTheCellFollowsTheSkin) {
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 100 50" styleMask="1">
    <view id="s" class="XKStepper" frame="10 10 15 22"><extra>ZOR_IDC_SPIN</extra></view>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto s = result.object<XKStepper>("s");
    ASSERT_TRUE(s && s->xkCell());
    EXPECT_EQ(s->skinKey(), "ZOR_IDC_SPIN");
    ASSERT_TRUE(s->xkCell()->skins());
    // Fetched before the next skin loads, because loading replaces the cell's table.
    auto before = s->xkCell()->skins()->at("_UP_HOVER");
    testskin::TestSkin other;
    // Only one of the twelve pictures exists in this skin. A table of size 1 therefore proves that
    // it was rebuilt and not merged with the old entries.
    other.image("ZOR_IDC_SPIN_UP_BTN_HOVER", 13, 14, {9, 9, 9, 255});
    other.load();
    ASSERT_TRUE(s->xkCell()->skins());
    ASSERT_EQ(s->xkCell()->skins()->size(), 1u) << "the new skin's images only";
    EXPECT_NE(s->xkCell()->skins()->at("_UP_HOVER"), before);
    // Makes the shared skin current again, since the one loaded above is local to this test. If an
    // ASSERT ends the test earlier, the next SetUp does it.
    spinSkin().skin.load();
}
