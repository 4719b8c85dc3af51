// Icon buttons: the title becomes the key and chooses the tool tip once the description is
// loaded; the gray-number toggle hands its presses to the view beneath it.
#include <filesystem>
#include <fstream>

#include "CatalogueTestSupport.h"
#include "localize/XKLocalize.h"
#include "ui/Event.h"
#include "ui/Window.h"

namespace {

using cataloguetest::CatalogueTest;

// A string table with the tool tips the cases name, shared by the process while a test runs.
class IconButtonTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The process number in the name keeps test processes that run at the same time from
        // writing to each other's table.
        path_ = std::filesystem::temp_directory_path() / ("catalogue-tips-" + std::to_string(::getpid()) + ".zlc");
        // Binary mode keeps the CR LF line ends exactly as they are written here.
        std::ofstream out(path_, std::ios::binary);
        // The columns are separated by tabs. Each row below leaves REM and MEM empty, so three
        // tabs stand between the key and its ENU text.
        out << "table\r\nKEY\tREM\tMEM\tENU\r\n";
        for (const char* key : {"IDGZ_ZOOMOUT", "IDGZ_PV2_REMOVE_FRAM_PREVIEW_AREA", "IDGZ_PV2_ADD_SELECTED_FILE", "IDGZ_PV2_MUTE",
                                "IDGZ_PV2_REMOVE_REG_AREA"})
            out << key << "\t\t\ttip of " << key << "\r\n";
        // Closing the stream writes out what is still buffered. Without it the table might be read
        // while part of it is missing from the file.
        out.close();
        XKLocalize::localizeObject(path_.string());
    }
    void TearDown() override {
        // The table is shared by the process, so it is taken back before its file is removed and
        // later tests do not find these tips.
        XKLocalize::localizeObject(std::nullopt);
        std::filesystem::remove(path_);
    }
    std::filesystem::path path_;
};

// The title is used twice: as the skin key, whatever it says, and as a search word in the tool tip
// table of the class. A title that the table lacks still becomes the key but leaves the tip empty,
// as the lower-case row shows.
TEST_F(IconButtonTest, TheTitleGivesKeyTypeAndToolTip) {
    struct Case {
        const char* cls;
        const char* title;
        int type, rule;
        const char* tip;
    };
    const Case cases[] = {
        {"XKIconPushButton", "ZOR_IDI_27_22_ZOOM_OUT_OFF", 6, 0, "tip of IDGZ_ZOOMOUT"},
        {"XKIconPushButton", "zor_idi_27_22_zoom_out_off", 6, 0, ""},  // the comparison keeps case
        {"XKIconPushDeleteFromPreviewAreaButton", "ZOR_IDI_32_DELETE_1", 6, 0, "tip of IDGZ_PV2_REMOVE_FRAM_PREVIEW_AREA"},
        {"XKIconPushDeleteFromPreviewAreaButton", "ZOR_IDI_32_ADD", 6, 0, "tip of IDGZ_PV2_ADD_SELECTED_FILE"},
        {"XKIconToggleButton", "ZOR_IDI_32_MUTE", 10, 0, "tip of IDGZ_PV2_MUTE"},
        {"XKIconToggleButton", "ZOR_IDI_27_22_ZOOM_OUT_OFF", 10, 0, ""},  // the push table is not the toggle's
        {"XKVLBNumberIconToggleButton", "ZOR_IDI_32_MUTE", 10, 0, "tip of IDGZ_PV2_MUTE"},
        {"XKIconToggleButtonNonOffIDType", "ZOR_IDI_32_MUTE", 10, 1, ""},
    };
    for (const auto& c : cases) {
        auto b = cataloguetest::fromDescription<XKButton>(c.cls, std::string("frame=\"0 0 32 32\" title=\"") + c.title + "\"");
        ASSERT_TRUE(b) << c.cls;
        EXPECT_EQ(b->skinKey(), c.title) << c.cls;
        EXPECT_EQ(b->xkCell()->buttonType(), c.type) << c.cls;
        EXPECT_EQ(b->xkCell()->skinIDRuleType(), c.rule) << c.cls;
        // Class and title are both in the message because several rows share a class and several
        // share a title.
        EXPECT_EQ(b->toolTip(), c.tip) << c.cls << " " << c.title;
    }
}

TEST_F(IconButtonTest, AnEmptyTitleLeavesTheButtonUnkeyedAndUntyped) {
    auto b = cataloguetest::fromDescription<XKButton>("XKIconPushButton", "frame=\"0 0 32 32\" title=\"\"");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->skinKey());
    // Type 0 means the class did not set its push type, which is 6 for the titled buttons above.
    EXPECT_EQ(b->xkCell()->buttonType(), 0);
    EXPECT_EQ(b->toolTip(), "");
}

TEST_F(IconButtonTest, TheImagesOfTheTitleAreShown) {
    auto b = cataloguetest::fromDescription<XKButton>("XKIconPushButton", "frame=\"0 0 32 32\" title=\"ZOR_IDI_32_DELETE_1\"");
    ASSERT_TRUE(b && b->xkCell()->skins());
    // The identifier is the title plus the entry's short key: "ZOR_IDI_32_DELETE_1" and "_HOVER"
    // give "ZOR_IDI_32_DELETE_1_HOVER".
    EXPECT_EQ(ids().identifierOf(xkskin::entry(b->xkCell()->skins(), "_HOVER")), "ZOR_IDI_32_DELETE_1_HOVER");
}

// Records the presses it receives.
class PressRecorder : public ui::View {
public:
    using ui::View::View;
    // The press is counted and not passed on, so the count is the number of calls this view
    // received.
    void mouseDown(ui::Event&) override { ++presses; }
    // The view has to accept being first responder, or the window could not make it so when the
    // button hands over the press.
    bool acceptsFirstResponder() const override { return true; }
    int presses = 0;
};

TEST_F(IconButtonTest, ANumberToggleHandsItsPressToTheViewBeneath) {
    auto window = core::make<ui::Window>(gfx::Rect{0, 0, 100, 100}, unsigned(ui::style::Titled));
    auto below = core::make<PressRecorder>(gfx::Rect{0, 0, 100, 100});
    window->setContentView(below);
    auto b = cataloguetest::fromDescription<XKVLBNumberIconToggleButton>("XKVLBNumberIconToggleButton",
                                                                         "frame=\"10 10 32 32\" title=\"ZOR_IDI_32_MUTE\"");
    ASSERT_TRUE(b);
    // The parent view is what lies beneath the button, so the button must be added to it before
    // the press.
    below->addSubview(b);
    auto press = ui::Event::mouse({.type = ui::EventType::LeftMouseDown, .location = {20, 20}});
    // The event goes straight to the button and not through the window, so the recorder can get it
    // only if the button passes it on.
    b->mouseDown(*press);
    EXPECT_EQ(below->presses, 1);
    EXPECT_EQ(window->firstResponder(), below);
    EXPECT_EQ(b->state(), ui::CellState::Off) << "the button never tracks the press";
}

// The button is never added to a view here. The window is there to show that its first responder
// is left alone when there is nobody to hand the press to.
TEST_F(IconButtonTest, ANumberToggleWithoutAViewBeneathIgnoresThePress) {
    auto window = core::make<ui::Window>(gfx::Rect{0, 0, 100, 100}, unsigned(ui::style::Titled));
    auto b = cataloguetest::fromDescription<XKVLBNumberIconToggleButton>("XKVLBNumberIconToggleButton",
                                                                         "frame=\"10 10 32 32\" title=\"ZOR_IDI_32_MUTE\"");
    ASSERT_TRUE(b);
    const auto responderBefore = window->firstResponder();
    auto press = ui::Event::mouse({.type = ui::EventType::LeftMouseDown, .location = {20, 20}});
    b->mouseDown(*press);
    EXPECT_EQ(b->state(), ui::CellState::Off);
    EXPECT_FALSE(b->xkCell()->isHighlighted());
    EXPECT_EQ(window->firstResponder(), responderBefore);
}

// The suffix is read from the cell after each change. Gray replaces _NORMAL with _DISABLE, while
// hovering and pressing keep their own images.
TEST_F(IconButtonTest, TheGrayFlagDrawsTheDisabledImagesOnlyAtRest) {
    auto b = cataloguetest::fromDescription<XKVLBNumberIconToggleButton>("XKVLBNumberIconToggleButton",
                                                                         "frame=\"0 0 32 32\" title=\"ZOR_IDI_32_MUTE\"");
    ASSERT_TRUE(b);
    auto cell = b->xkCell();
    EXPECT_EQ(cell->mouseStateSuffix(b.get()), "_NORMAL");
    b->setGray(true);
    EXPECT_EQ(cell->mouseStateSuffix(b.get()), "_DISABLE");
    cell->setMouseInside(true);
    EXPECT_EQ(cell->mouseStateSuffix(b.get()), "_HOVER");
    // The mouse is taken out before the highlight is set, so _PUSHED comes from the press alone.
    cell->setMouseInside(false);
    cell->setHighlighted(true);
    EXPECT_EQ(cell->mouseStateSuffix(b.get()), "_PUSHED");
}

}  // namespace
