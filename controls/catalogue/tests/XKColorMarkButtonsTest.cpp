// Colour-mark buttons: keys from the title used as a format (only its first integer conversion
// takes the number), fixed sort-marking keys, and the notification that concerns a mark.
#include "CatalogueTestSupport.h"
#include "core/NotificationCenter.h"

namespace {

using cataloguetest::CatalogueTest;

// The title comes from a description and is used as a format, so it must never make the formatter
// read an argument that was not passed. For example, "%s_%d" with 1 gives "%s_1": the text
// conversion is copied as it stands and the number goes to the integer conversion. No skin is
// needed, hence a plain TEST.
TEST(ColorMarkTitleFormat, OnlyTheFirstIntegerConversionTakesTheNumber) {
    struct Case {
        const char* title;
        std::int32_t n;
        const char* key;
    };
    const Case cases[] = {
        {"ZOR_IDI_COLOR_MARK_%d", 3, "ZOR_IDI_COLOR_MARK_3"},
        {"ZOR_IDI_COLOR_MARK_%02d_ON", 3, "ZOR_IDI_COLOR_MARK_03_ON"},
        {"ZOR_IDI_COLOR_MARK", 3, "ZOR_IDI_COLOR_MARK"},
        {"MARK_%d", std::numeric_limits<std::int32_t>::min(), "MARK_-2147483648"},
        {"%s_%d", 1, "%s_1"},             // a text conversion takes nothing and reads nothing
        {"%n%d", 1, "%n1"},               // nor does a write conversion
        {"%d_%d", 5, "5_%d"},             // a second integer conversion stays as it stands
        {"100%%_%x", 255, "100%_ff"},
        {"MARK_%", 1, "MARK_%"},
        {"", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(xkcatalogue::formatFirstInteger(c.title, c.n), c.key) << c.title;
}

// A first-family class whose colour number comes from the application, as subclasses do.
class NumberedMarkButton : public XKColorMarkFirstToggleButton {
public:
    using XKColorMarkFirstToggleButton::XKColorMarkFirstToggleButton;
    // The button asks this hook for its colour when it works out its key. A test therefore sets
    // the field and then posts a notification to make the change visible.
    void updateColorNum() override { setColorNum(colour); }
    // The number in the key is one higher than this colour: 0 gives ZOR_IDI_MARK_1 and 1 gives
    // ZOR_IDI_MARK_2 in the test below.
    std::int32_t colour = 0;
};

void post(std::initializer_list<std::int64_t> colors, std::initializer_list<std::int64_t> identifiers = {}) {
    core::Dictionary info;
    core::Array c, i;
    for (auto n : colors) c.push_back(core::Value(n));
    for (auto n : identifiers) i.push_back(core::Value(n));
    // An empty list is left out of the dictionary altogether, so a button meets a missing "colors"
    // or "identifiers" entry and not an empty array.
    if (colors.size()) info.set("colors", core::Value(c));
    if (identifiers.size()) info.set("identifiers", core::Value(i));
    core::NotificationCenter::defaultCenter().post(kXKColorMarkChangeNotification, nullptr, info);
}

TEST_F(CatalogueTest, ANotificationUpdatesTheButtonsOfItsMarksOnly) {
    // The families are added before the load so that the loaded skin has images for marks 1 and 2,
    // which the image check further down depends on.
    ids().addFamily("ZOR_IDI_MARK_1");
    ids().addFamily("ZOR_IDI_MARK_2");
    ids().skin.load();
    auto first = cataloguetest::fromDescription<XKColorMarkButton>("XKColorMarkFirstPushButton", "frame=\"0 0 20 20\" title=\"ZOR_IDI_MARK_%d\"");
    auto second = cataloguetest::fromDescription<XKColorMarkButton>("XKColorMarkSecondPushButton", "frame=\"0 0 20 20\" title=\"ZOR_IDI_MARK_%d\"");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->markNum(), 1);
    EXPECT_EQ(second->markNum(), 2);
    EXPECT_EQ(first->xkCell()->buttonType(), 6);
    // With the own hook the number names no colour: the key exists, the skin has no image for it.
    EXPECT_EQ(first->skinKey(), "ZOR_IDI_MARK_-2147483648");
    // A button made in code gets no loading step, so the test does it by hand: the title as the
    // format, the mark for the notifications, then awakeFromNib, which turns them into a key.
    auto numbered = core::make<NumberedMarkButton>(gfx::Rect{0, 0, 20, 20});
    numbered->setTitle("ZOR_IDI_MARK_%d");
    // Mark 2 with colour 0 keeps the two numbers apart: the mark decides which notifications
    // count, while the colour alone decides the key.
    numbered->setMarkNum(2);
    numbered->awakeFromNib();
    EXPECT_EQ(numbered->skinKey(), "ZOR_IDI_MARK_1");
    // Setting the field changes nothing yet. The key stays at ZOR_IDI_MARK_1 until a notification
    // naming mark 2 arrives.
    numbered->colour = 1;
    post({3}, {4});
    EXPECT_EQ(numbered->skinKey(), "ZOR_IDI_MARK_1") << "a notification of other marks changes nothing";
    // The mark appears under "identifiers" here and under "colors" in the last post. Either list
    // is enough to update the button.
    post({}, {2});
    EXPECT_EQ(numbered->skinKey(), "ZOR_IDI_MARK_2");
    // The cell's images must move along with the key, or the button would go on showing the old
    // colour.
    EXPECT_EQ(ids().identifierOf(xkskin::entry(numbered->xkCell()->skins(), "_OFF_NORMAL")), "ZOR_IDI_MARK_2_OFF_NORMAL");
    numbered->colour = 0;
    post({2});
    EXPECT_EQ(numbered->skinKey(), "ZOR_IDI_MARK_1");
}

TEST_F(CatalogueTest, ANonOffButtonNamesItsOffStateWithoutTheSuffix) {
    auto b = cataloguetest::fromDescription<XKColorMarkButton>("XKColorMarkThirdToggleButtonNonOffIDType",
                                                               "frame=\"0 0 20 20\" title=\"ZOR_IDI_MARK_%d\"");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->markNum(), 3);
    EXPECT_EQ(b->xkCell()->buttonType(), 10);
    // The button type is 10, as for the other toggles, so the rule type is what tells the cell to
    // name the Off images differently.
    EXPECT_EQ(b->xkCell()->skinIDRuleType(), 1);
}

TEST_F(CatalogueTest, AnEmptyTitleLeavesTheFirstFamilyWithoutTypeOrKey) {
    auto b = cataloguetest::fromDescription<XKColorMarkButton>("XKColorMarkFirstPushButton", "frame=\"0 0 20 20\" title=\"\"");
    ASSERT_TRUE(b);
    // A titled button of this same class has type 6 in the test above, so the empty title must
    // have stopped the type from being set as well as the key.
    EXPECT_NE(b->xkCell()->buttonType(), 6);
    EXPECT_FALSE(b->skinKey());
    post({1});
    EXPECT_FALSE(b->skinKey()) << "still observed, but an empty key is never set";
}

TEST_F(CatalogueTest, SortMarkingButtonsShowFixedKeysAndNoToolTip) {
    const std::pair<const char*, const char*> cases[] = {
        {"XKColorMarkFirstToggleButton2", "ZOR_IDI_32_SORT_MARKING_1"},
        {"XKColorMarkSecondToggleButton2", "ZOR_IDI_32_SORT_MARKING_1"},
        {"XKColorMarkThirdToggleButton2", "ZOR_IDI_32_SORT_MARKING_1"},
        {"XKColorMarkAllToggleButton2", "ZOR_IDI_32_SORT_MARKING_ALL"},
        {"XKColorMarkNonToggleButton2", "ZOR_IDI_32_SORT_MARKING_NONE"},
    };
    for (auto [name, key] : cases) {
        // The description supplies a tool tip on purpose. Finding it empty afterwards shows that
        // it was removed and not merely never given.
        auto b = cataloguetest::fromDescription<XKColorMarkToggleButton2>(name, "frame=\"0 0 20 20\" toolTip=\"tip\"");
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->skinKey(), key) << name;
        EXPECT_EQ(b->xkCell()->buttonType(), 10) << name;
        EXPECT_EQ(b->toolTip(), "") << name;
        ASSERT_TRUE(b->xkCell()->skins()) << name;
        EXPECT_EQ(ids().identifierOf(xkskin::entry(b->xkCell()->skins(), "_ON_NORMAL")), std::string(key) + "_ON_NORMAL");
        b->setToolTip("again");
        // Posting the button's own mark makes the notification concern it. The fixed key is then
        // set again, and that is what takes the new tool tip away.
        post({b->markNum()});
        EXPECT_EQ(b->toolTip(), "") << name << ": every key change removes the tool tip";
        EXPECT_EQ(b->skinKey(), key) << name;
    }
}

TEST_F(CatalogueTest, AButtonMadeInCodeHearsNothingUntilItIsWoken) {
    auto b = core::make<XKColorMarkFirstToggleButton2>(gfx::Rect{0, 0, 20, 20});
    ASSERT_TRUE(b);
    // The button has not been woken, so it is not yet registered and this post must leave it
    // without a key.
    post({1});
    EXPECT_FALSE(b->skinKey());
    // The weak pointer shows whether the button really goes when its one owner lets go.
    // Registering as an observer must not keep it alive.
    std::weak_ptr<XKColorMarkFirstToggleButton2> weak = b;
    b->awakeFromNib();
    b.reset();
    EXPECT_TRUE(weak.expired());
    post({1});  // the destroyed button no longer observes
}

}  // namespace
