// The static and status-bar text fields and the sound-recording bar: colours from the skin with
// the disabled rule, the calendar labels' bold rule, the status-bar texts from their
// notifications, the process field's double click, and the bar's one-image frame and red bar.
#include "CatalogueTestSupport.h"
#include "ToolbarAndFieldSkin.h"
#include "controls/catalogue/XKSkinStaticTextFields.h"
#include "controls/catalogue/XKSkinStatusBarTextFields.h"
#include "controls/catalogue/XKSoundRecProgressIndicator.h"
#include "gfx/RecordingContext.h"
#include "ui/ClassRegistry.h"
#include "ui/testkit/TestKit.h"

namespace {

// Shared helpers for the field tests: one draws a field to learn its colour, the other posts a
// notification by name as the rest of the program would.
class TextFieldTest : public cataloguetest::ToolbarAndFieldTest {
protected:
    // The colour the field sets before it draws.
    static gfx::Color drawnColor(ui::TextField& f) {
        gfx::RecordingContext ctx;
        // The recorded drawing is thrown away. It is run for its effect on the cell, whose text
        // colour is brought up to date on drawing, so reading the cell straight after setEnabled
        // could give the earlier colour.
        f.drawRect(ctx, f.bounds());
        return f.textFieldCell()->textColor();
    }
    static void post(const std::string& name, core::Dictionary info = {}) {
        // The sender is null, so the fields under test have to react to the name and the
        // dictionary without relying on who posted.
        core::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
};

// Builds a field by its registered name, the route without a description. The result is null when
// the object is not a T or when initWithFrame refuses, so callers can check both failures with one
// assertion.
template <typename T>
std::shared_ptr<T> make(const std::string& name, gfx::Rect frame = {0, 0, 120, 20}) {
    auto object = std::dynamic_pointer_cast<T>(ui::ClassRegistry::shared().create(name));
    if (!object || !object->initWithFrame(frame)) return nullptr;
    return object;
}

TEST_F(TextFieldTest, EveryFieldClassIsRegisteredAndMadeBothWays) {
    std::vector<std::string> names;
    for (const auto& r : xkcatalogue::kStaticTextRows) names.emplace_back(r.name);
    for (const auto& r : xkcatalogue::kStatusBarRows) names.emplace_back(r.name);
    // The counts are fixed at 6 and 10, so a row added to or dropped from either table has to be
    // matched here. The loop below then covers all 16 names.
    EXPECT_EQ(xkcatalogue::kStaticTextRows.size(), 6u);
    EXPECT_EQ(xkcatalogue::kStatusBarRows.size(), 10u);
    for (const auto& name : names) {
        ASSERT_TRUE(ui::ClassRegistry::shared().hasClass(name)) << name;
        auto made = make<ui::TextField>(name);
        auto read = cataloguetest::fromDescription<ui::TextField>(name, "frame=\"0 0 120 20\" stringValue=\"7\"");
        ASSERT_TRUE(made && read) << name;
        // The registry must lead back from the object to the very name it was made from. A class
        // answering with the name of its base would fail here.
        EXPECT_EQ(ui::ClassRegistry::shared().nameOf(*made), name);
        EXPECT_EQ(ui::ClassRegistry::shared().nameOf(*read), name);
        EXPECT_EQ(drawnColor(*made), drawnColor(*read)) << name << ": both took the skin's colour";
    }
}

TEST_F(TextFieldTest, StaticFieldsTakeTheirClassColoursAndLightenTheDisabledOne) {
    struct Case {
        const char* name;
        // Skin colour identifiers for the two states. The white field has a pair of its own, the
        // other three classes share one.
        std::uint32_t enabled, disabled;
    } cases[] = {{"XKSkinStaticTextField", 0x10000006, 0x10000007},
                 {"XKSkinToolbarStaticTextField", 0x10000006, 0x10000007},
                 {"XKSkinWhiteStaticTextField", 0x10000008, 0x10000009},
                 {"XKSkinCalendarYearTextField", 0x10000006, 0x10000007}};
    for (const auto& c : cases) {
        // Read back from a description, the class's identifiers are set again.
        auto f = cataloguetest::fromDescription<XKSkinStaticTextField>(c.name, "frame=\"0 0 120 20\"");
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->enableID(), c.enabled) << c.name;
        EXPECT_EQ(drawnColor(*f), skinColor(c.enabled)) << c.name;
        f->setEnabled(false);
        const gfx::Color d = skinColor(c.disabled), shown = drawnColor(*f);
        EXPECT_NEAR(shown.red(), std::min(1.0, d.red() + 0.33), 1e-9) << c.name;
        EXPECT_NEAR(shown.green(), std::min(1.0, d.green() + 0.33), 1e-9) << c.name;
        EXPECT_NEAR(shown.blue(), std::min(1.0, d.blue() + 0.33), 1e-9) << c.name;
        EXPECT_EQ(shown.alpha(), d.alpha()) << c.name;
    }
    // The same rule for a field made in code. The cap is left out on purpose of the sum: 0.5 +
    // 0.33 stays below 1, so this shows the addition itself and not the limit.
    auto grey = make<XKSkinStaticTextField>("XKSkinStaticTextField");
    grey->setEnabled(false);
    EXPECT_NEAR(drawnColor(*grey).red(), skinColor(0x10000007).red() + 0.33, 1e-9) << "a mid grey of 0.5 becomes 0.83";
}

// Each notification settles all labels of its kind: the label whose number matches turns bold and
// the others turn plain. Day and month labels listen to different names, so the two kinds never
// disturb each other here.
TEST_F(TextFieldTest, ACalendarLabelIsBoldOnlyWhileItsNumberIsNamed) {
    auto day12 = make<XKSkinCalendarDayTextField>("XKSkinCalendarDayTextField");
    auto day13 = make<XKSkinCalendarDayTextField>("XKSkinCalendarDayTextField");
    // This label is never given a text. Its number therefore reads as 0, which the last
    // notification of the test depends on.
    auto emptyDay = make<XKSkinCalendarDayTextField>("XKSkinCalendarDayTextField");
    auto month12 = make<XKSkinCalendarMonthTextField>("XKSkinCalendarMonthTextField");
    ASSERT_TRUE(day12 && day13 && emptyDay && month12);
    day12->setStringValue("12");
    day13->setStringValue("13");
    month12->setStringValue("12");
    const std::string day = "xkCalendarDayTextToBoldNotification";
    // The number arrives as an integer here and as the text "13" further down. Both forms have to
    // be compared with the label's text by value.
    post(day, core::Dictionary{{"xkCalendarTextNumberKey", core::Value(12)}});
    EXPECT_TRUE(day12->font().isBold());
    EXPECT_FALSE(day13->font().isBold());
    EXPECT_FALSE(month12->font().isBold()) << "a day notification leaves the month labels alone";
    post(day, core::Dictionary{{"xkCalendarTextNumberKey", core::Value("13")}});
    EXPECT_FALSE(day12->font().isBold());
    EXPECT_TRUE(day13->font().isBold()) << "a numeric text names a number as well";
    post("xkCalendarMonthTextToBoldNotification", core::Dictionary{{"xkCalendarTextNumberKey", core::Value(12)}});
    EXPECT_TRUE(month12->font().isBold());
    EXPECT_TRUE(day13->font().isBold()) << "a month notification leaves the day labels alone";
    // Without a number every day label that reads as 0 turns bold, the others plain.
    post(day);
    // A missing number counts as 0 and so does an empty label, which makes them match. The labels
    // 12 and 13 do not, so 13 loses the bold it had kept through the month notification.
    EXPECT_TRUE(emptyDay->font().isBold());
    EXPECT_FALSE(day12->font().isBold());
    EXPECT_FALSE(day13->font().isBold());
    // At this point the day label is plain and the month label still bold. Taking the trait off
    // both leaves the rest of the font to compare.
    EXPECT_EQ(day12->font().withBold(false), month12->font().withBold(false)) << "only the trait changes";
}

// Each kind of field listens to its own notification name and takes the text stored under
// "string". Two count fields, one made in code and one read from a description, show that both
// routes start listening and that one post reaches both.
TEST_F(TextFieldTest, StatusBarFieldsShowTheTextOfTheirOwnNotification) {
    auto count1 = make<XKSkinSumCountStaticTextField>("XKSkinSumCountStaticTextField");
    auto count2 = cataloguetest::fromDescription<XKSkinSumCountStaticTextField>("XKSkinSumCountStaticTextField");
    auto size = make<XKSkinSumSizeStaticTextField>("XKSkinSumSizeStaticTextField");
    ASSERT_TRUE(count1 && count2 && size);
    size->setStringValue("3 MB");
    const std::string name = "xkStatusBarSetSumCountNotification";
    post(name, core::Dictionary{{"string", core::Value("12 items")}});
    EXPECT_EQ(count1->stringValue(), "12 items");
    EXPECT_EQ(count2->stringValue(), "12 items");
    EXPECT_EQ(size->stringValue(), "3 MB") << "another kind's notification leaves it alone";
    // Payloads without a usable text. Each must clear the field instead of leaving the old text or
    // turning the number 42 into "42".
    struct Case {
        const char* what;
        core::Dictionary info;
    } empties[] = {{"no user information", {}},
                   {"an empty text", core::Dictionary{{"string", core::Value("")}}},
                   {"a number in place of a text", core::Dictionary{{"string", core::Value(42)}}},
                   {"the text under another key", core::Dictionary{{"text", core::Value("x")}}}};
    for (const auto& c : empties) {
        // The text is put back before each post, so the empty string checked afterwards is the
        // work of this payload and not left over from the one before.
        count1->setStringValue("before");
        post(name, c.info);
        EXPECT_EQ(count1->stringValue(), "") << c.what;
    }
    post("xkProcessStatusBarTextStringNotification", core::Dictionary{{"string", core::Value("Copying")}});
    // The last pass of the loop left this field empty, so a text taken from the process
    // notification would show at once.
    EXPECT_EQ(count1->stringValue(), "");
    // The field is made after the first process post, and a notification reaches only those
    // observing when it is sent. The text therefore has to be posted a second time.
    auto process = make<XKSkinProcessStatusBarStaticTextField>("XKSkinProcessStatusBarStaticTextField");
    post("xkProcessStatusBarTextStringNotification", core::Dictionary{{"string", core::Value("Copying")}});
    EXPECT_EQ(process->stringValue(), "Copying");
}

TEST_F(TextFieldTest, AStatusBarFieldHasTheFrameAndOneColourEnabledOrNot) {
    auto f = cataloguetest::fromDescription<XKSkinStatusBarStaticTextField>("XKSkinCurrentPointStaticTextField");
    ASSERT_TRUE(f && f->xkCell());
    // The class under test is the current-point field, yet the skin expected is that of the
    // status-bar class, from which it takes its frame.
    EXPECT_EQ(f->skinKey(), cataloguetest::resolved("XKSkinStatusBarStaticTextField").skin);
    EXPECT_TRUE(xkskin::entry(f->xkCell()->skins(), "_LEFT_NORMAL")) << "the cell took the frame";
    EXPECT_EQ(drawnColor(*f), skinColor(0x10000006));
    f->setEnabled(false);
    // Unlike the static fields, a disabled status-bar field neither switches to a second
    // identifier nor gets lighter.
    EXPECT_EQ(drawnColor(*f), skinColor(0x10000006));
}

TEST_F(TextFieldTest, OnlyADoubleClickOnTheProcessFieldIsPosted) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 200, 40});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 200, 40});
    window->setContentView(content);
    // The frame spans x 10 to 160 and y 10 to 30, so the clicks at (30, 20) below land inside the
    // field.
    auto process = make<XKSkinProcessStatusBarStaticTextField>("XKSkinProcessStatusBarStaticTextField", {10, 10, 150, 20});
    ASSERT_TRUE(process);
    // A status bar shows figures: nobody edits it, so no field editor takes the clicks.
    process->setEditable(false);
    process->setSelectable(false);
    content->addSubview(process);
    std::vector<std::shared_ptr<core::Object>> senders;
    auto watcher = core::make<ui::View>(gfx::Rect{});
    core::NotificationCenter::defaultCenter().addObserver(watcher, "xkProcessStatusBarDoubleClickedNotification",
                                                          [&](const core::Notification& n) { senders.push_back(n.sender); });
    // Three presses at one spot with click counts 1, 2 and 3. A handler that tested for two or
    // more would post twice, so the third press is what pins the rule to exactly two.
    ui::testkit::EventScript(window)
        .at(0.1).mouseDown({30, 20}, 1).after(0.05).mouseUp({30, 20})
        .after(0.05).mouseDown({30, 20}, 2).after(0.05).mouseUp({30, 20})
        .after(0.05).mouseDown({30, 20}, 3).after(0.05).mouseUp({30, 20})
        .run(session);
    ASSERT_EQ(senders.size(), 1u) << "the second click of the pair only";
    // The sender is the field itself, which lets an observer tell which field was clicked.
    EXPECT_EQ(senders[0], process);
}

TEST_F(TextFieldTest, TheSoundBarTakesOneFrameImageAndTheRedBar) {
    auto bar = cataloguetest::fromDescription<XKSoundRecProgressIndicator>("XKSoundRecProgressIndicator", "frame=\"0 0 120 10\"");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->skinKey(), "ZOR_IDC_LINK_SOUND_BAR");
    for (const char* p : {"_LEFT", "_RIGHT", "_CENTER"}) {
        // One picture serves all three frame parts, and the three bar parts share the one whose
        // name adds "_RED". That makes 3 + 3 = 6 entries, the size checked after the loop.
        EXPECT_EQ(ids().identifierOf(xkskin::entry(bar->skins(), std::string("frame") + p)), "ZOR_IDC_LINK_SOUND_BAR") << p;
        EXPECT_EQ(ids().identifierOf(xkskin::entry(bar->skins(), std::string("bar") + p)), "ZOR_IDC_LINK_SOUND_BAR_RED") << p;
    }
    EXPECT_EQ(bar->skins()->size(), 6u) << "no shared frame and no busy pictures";
}

// A skin of its own for the changes: the shared one stays as the other tests expect it.
TEST(SoundRecBar, ReadFromADescriptionItFollowsSkinChangesAndMadeInCodeItKeepsItsFirst) {
    // Only the frame picture is registered, without its red partner. The table then holds the
    // three frame parts and leaves out the bar parts instead of storing empty ones.
    testskin::IdentifierSkin first;
    first.add("ZOR_IDC_LINK_SOUND_BAR", {3, 10});
    first.skin.load();
    auto read = cataloguetest::fromDescription<XKSoundRecProgressIndicator>("XKSoundRecProgressIndicator", "frame=\"0 0 120 10\"");
    auto made = core::make<XKSoundRecProgressIndicator>(gfx::Rect{0, 0, 120, 10});
    ASSERT_TRUE(read && made);
    EXPECT_EQ(read->skins()->size(), 3u) << "the frame parts without a red bar";
    EXPECT_FALSE(xkskin::entry(read->skins(), "bar_LEFT"));
    // Reset drops the picture and loading again announces the change. The bar read from a
    // description refills its table and ends with an empty one, not a null one, while the bar made
    // in code keeps its three entries.
    first.skin.reset();
    first.skin.load();
    EXPECT_TRUE(read->skins() && read->skins()->empty()) << "a skin with neither image leaves the table empty";
    EXPECT_EQ(made->skins()->size(), 3u) << "made in code it does not follow";
}

}  // namespace

namespace {

// A skin of its own, changed once: the frame's pictures go, the text colour changes.
TEST(StatusBarField, MadeInCodeItKeepsItsFrameButItsColourFollowsTheSkin) {
    testskin::IdentifierSkin skin;
    skin.addFamily(cataloguetest::resolved("XKSkinStatusBarStaticTextField").skin);
    skin.skin.color(0x10000006, 10, 20, 30);
    skin.skin.load();
    auto made = core::make<XKSkinSumSizeStaticTextField>(gfx::Rect{0, 0, 120, 20});
    auto read = cataloguetest::fromDescription<XKSkinSumSizeStaticTextField>("XKSkinSumSizeStaticTextField");
    ASSERT_TRUE(made && read);
    // The image is kept so that the later check can compare identity: after the skin change the
    // cell must still hold this very picture, not just some picture under the same key.
    const gfx::ImagePtr frame = xkskin::entry(made->xkCell()->skins(), "_LEFT_NORMAL");
    ASSERT_TRUE(frame);
    ASSERT_TRUE(xkskin::entry(read->xkCell()->skins(), "_LEFT_NORMAL"));
    // After the reset the colour alone is put back, not the family of frame pictures. One reload
    // thus tests both matters: whether a cell drops its frame and whether a field takes the new
    // colour.
    skin.skin.reset();
    skin.skin.color(0x10000006, 200, 100, 50);
    // The expected colour is read from the reloaded skin, so it has gone through the same
    // conversion as the one the fields take.
    const gfx::Color changed = skin.skin.load()->colorWithInfoID(0x10000006).value();
    EXPECT_EQ(xkskin::entry(made->xkCell()->skins(), "_LEFT_NORMAL"), frame) << "its cell does not follow";
    EXPECT_FALSE(xkskin::entry(read->xkCell()->skins(), "_LEFT_NORMAL")) << "read from a description its cell follows";
    // The field follows the skin for its colour whichever way it was made. Its cell follows for
    // the frame only when read from a description, so the field made in code now pairs an old
    // frame with a new colour.
    EXPECT_EQ(made->enableTitleColor(), changed);
    EXPECT_EQ(read->enableTitleColor(), changed);
}

}  // namespace
