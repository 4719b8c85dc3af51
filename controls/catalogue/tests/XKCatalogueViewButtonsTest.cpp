// The view, movie, sound and menu buttons and the icon-on-push buttons beyond their rows: the
// types and title colours that reach the cell, how their images follow state and mouse, the
// pull-down menu button's toolbar look, and the help button's own action.
#include "CatalogueTestSupport.h"
#include "DrawLog.h"

namespace {

using cataloguetest::CatalogueTest;

// Each button is built by class name through the description loader and then asked what its cell
// ended up with, so the test covers the whole way from the row's settings to the cell and not just
// the row itself.
TEST_F(CatalogueTest, TheButtonRowsSettingsReachTheCell) {
    struct Case {
        const char* name;
        int buttonType, iconType;
        bool white;
        const char* entry;  // a short key of the cell's table, and the image it holds
        const char* image;
    };
    const Case cases[] = {
        {"XKSkinZoomInButton", 6, 1, false, "_NORMAL", "ZOR_IDC_VIEW_ZOOMIN_NORMAL"},
        {"XKSkinSlideMovieRepeatButton", 10, 1, false, "_OFF_NORMAL", "ZOR_IDC_VIEW_REPT_BTN_OFF_NORMAL"},
        {"XKSkinRedEyeButton", 7, 1, false, "_NORMAL", "ZOR_IDC_REDEYE_WAND_NORMAL"},
        {"XKSkinSelctionActionButton", 4, 1, true, "_LEFT_NORMAL", "ZOR_IDC_SELECTION_BOX_BTN_LEFT_NORMAL"},
        {"XKSkinPropertyButton", 4, 1, false, "_LEFT_NORMAL", "ZOR_IDC_PROPERTY_BTN_LEFT_NORMAL"},
        // No type: the cell names these keys' images one per mouse state by itself.
        {"XKSkinOptionButton", 0, 1, false, "_NORMAL", "ZOR_IDC_ROUND_BTN_OPTION_NORMAL"},
        {"XKSkinCalendarLeftButton", 0, 1, false, "_NORMAL", "ZOR_IDC_CALENDAR_LEFT_BTN_NORMAL"},
        {"XKSkinHelpButton", 0, 1, false, "_NORMAL", "ZOR_IDI_22_HELP_BTN_NORMAL"},
        // The icon-on-push buttons keep their base's frame and type.
        {"XKSkinPrintButton", 4, 4, false, "_LEFT_NORMAL", "ZOR_IDC_REGULAR_BTN_1_LEFT_NORMAL"},
        {"XKSkinStampButton", 4, 1, false, "_LEFT_NORMAL", "ZOR_IDC_REGULAR_BTN_1_LEFT_NORMAL"},
        {"XKSkinCameraAlbumOrderBack", 4, 3, false, "_LEFT_NORMAL", "ZOR_IDC_REGULAR_BTN_1_LEFT_NORMAL"},
        {"XKSkinGrayPointButton", 0, 1, false, "_LEFT_OFF_NORMAL", "ZOR_IDC_PUSH_BTN_2_LEFT_OFF_NORMAL"},
    };
    for (const auto& c : cases) {
        auto b = cataloguetest::fromDescription<XKButton>(c.name);
        // The ASSERT ends the whole test at the first class that cannot be built, because the
        // lines below use the cell without another check. The rows after it are then not looked
        // at.
        ASSERT_TRUE(b && b->xkCell()) << c.name;
        auto cell = b->xkCell();
        EXPECT_EQ(cell->buttonType(), c.buttonType) << c.name;
        EXPECT_EQ(cell->iconType(), c.iconType) << c.name;
        EXPECT_EQ(cell->isWhiteText(), c.white) << c.name;
        // The short key finds an image in the cell's table, and the image is turned back into its
        // identifier. A row therefore fails both when the key is absent and when it holds another
        // button's image.
        EXPECT_EQ(ids().identifierOf(xkskin::entry(cell->skins(), c.entry)), c.image) << c.name;
    }
}

// The identifier of the icon a button draws now.
std::string drawnIcon(testskin::IdentifierSkin& ids, XKButton& b) {
    // The helper leaves the image position and the title changed on the button it is given.
    // Repeated calls set the same values, so the tests below can draw one button several times.
    b.setImagePosition(ui::ImagePosition::ImageLeft);
    b.setTitle("Go");
    gfx::RecordingContext ctx;
    b.xkCell()->drawWithFrame(ctx, b.bounds(), b);
    std::string icon;
    // Images whose name contains _BTN_1_LEFT belong to the frame and are passed over. Of the
    // others the last one drawn wins, cut at the first space of its log line. With nothing but
    // such frame pieces the result stays empty and the caller's comparison fails.
    for (const auto& line : drawlog::images(ids, ctx))
        if (line.find("_BTN_1_LEFT") == std::string::npos) icon = line.substr(0, line.find(' '));
    return icon;
}

// Three icon types are compared: print has 4, stamp 1 and order 3 in the table above. The type
// decides whether the mouse, the enabled flag or nothing changes the name of the icon.
TEST_F(CatalogueTest, AnIconOnAPushButtonIsNamedByItsIconType) {
    auto print = core::make<XKSkinPrintButton>(gfx::Rect{0, 0, 100, 24});
    auto stamp = core::make<XKSkinStampButton>(gfx::Rect{0, 0, 100, 24});
    auto order = core::make<XKSkinCameraAlbumOrderBack>(gfx::Rect{0, 0, 100, 24});
    ASSERT_TRUE(print && stamp && order);
    // One image whatever the mouse does; one per mouse state; active while enabled.
    print->xkCell()->setMouseInside(true);
    stamp->xkCell()->setMouseInside(true);
    EXPECT_EQ(drawnIcon(ids(), *print), "ZOR_IDC_ICON16_PRINTER");
    EXPECT_EQ(drawnIcon(ids(), *stamp), "ZOR_IDC_ICON_ON_BTN_STAMP_HOVER");
    // The mouse is still inside when the highlight is set, so the stamp's change from _HOVER to
    // _PUSHED shows that a press outranks hovering.
    print->xkCell()->setHighlighted(true);
    stamp->xkCell()->setHighlighted(true);
    EXPECT_EQ(drawnIcon(ids(), *print), "ZOR_IDC_ICON16_PRINTER");
    EXPECT_EQ(drawnIcon(ids(), *stamp), "ZOR_IDC_ICON_ON_BTN_STAMP_PUSHED");
    EXPECT_EQ(drawnIcon(ids(), *order), "ZOR_IDC_CAMERA_ALBUM_ORDER_BACK_ACTIVE");
    order->setEnabled(false);
    EXPECT_EQ(drawnIcon(ids(), *order), "ZOR_IDC_CAMERA_ALBUM_ORDER_BACK_INACTIVE");
    // Enabling the button again must bring back the first icon, which shows that the name is
    // chosen from the present state and does not stick after one change.
    order->setEnabled(true);
    EXPECT_EQ(drawnIcon(ids(), *order), "ZOR_IDC_CAMERA_ALBUM_ORDER_BACK_ACTIVE");
    // The button is a temporary that lives until the end of the full expression, so its table
    // still exists while the entry is looked up. The image is read from the table here and not
    // drawn.
    EXPECT_EQ(ids().identifierOf(xkskin::entry(core::make<XKSkinEmbossButton>(gfx::Rect{0, 0, 100, 24})->xkCell()->skins(), "icon")),
              "ZOR_IDC_ICON_16_EMBOSS_NORMAL")
        << "the whole key names the one image";
}

// The steps pile up without being undone: On, then mouse inside, then disabled. Each expected
// image thus also gives the order of precedence: disabled before hover, hover before On, On before
// normal.
TEST_F(CatalogueTest, TheRedEyeWandDrawsItsPushedImageWhileOnAndAway) {
    auto b = core::make<XKSkinRedEyeButton>(gfx::Rect{0, 0, 24, 24});
    ASSERT_TRUE(b);
    auto drawn = [&] {
        // A fresh context for each call keeps the images of earlier draws out of the log.
        gfx::RecordingContext ctx;
        b->xkCell()->drawWithFrame(ctx, b->bounds(), *b);
        auto lines = drawlog::images(ids(), ctx);
        // Without this test for an empty log, indexing its first line would be undefined. An empty
        // string fails the comparison instead.
        return lines.empty() ? std::string() : lines[0].substr(0, lines[0].find(' '));
    };
    EXPECT_EQ(drawn(), "ZOR_IDC_REDEYE_WAND_NORMAL");
    b->setState(ui::CellState::On);
    EXPECT_EQ(drawn(), "ZOR_IDC_REDEYE_WAND_PUSHED");
    b->xkCell()->setMouseInside(true);
    EXPECT_EQ(drawn(), "ZOR_IDC_REDEYE_WAND_HOVER");
    b->setEnabled(false);
    EXPECT_EQ(drawn(), "ZOR_IDC_REDEYE_WAND_DISABLE");
}

TEST_F(CatalogueTest, ThePullDownMenuButtonHasTheToolbarLookAndFollowsTheSkinOnlyWhenRead) {
    auto read = cataloguetest::fromDescription<XKPopUpButton>("XKSkinPullDownMenuButton");
    auto made = core::make<XKSkinPullDownMenuButton>(gfx::Rect{0, 0, 60, 22});
    ASSERT_TRUE(read && made);
    // Raw base pointers let one loop check both buttons. They stay valid because the two owning
    // pointers outlive the loop.
    for (XKPopUpButton* p : {read.get(), static_cast<XKPopUpButton*>(made.get())}) {
        EXPECT_EQ(p->skinKey(), "ZOR_IDC_SINGLELINE_FRAME_PULLDOWN");
        EXPECT_EQ(p->xkCell()->skinType(), 1);
        EXPECT_EQ(p->xkCell()->arrowPosition(), ui::PopUpArrowPosition::NoArrow);
        ASSERT_TRUE(p->xkCell()->skins() && !p->xkCell()->skins()->empty());
    }
    // The tables are copied by value before the skin is loaded again. A reference to the cell's
    // own table would compare the new content with itself and could not show a change.
    const XKSkinTable readBefore = *read->xkCell()->skins(), madeBefore = *made->xkCell()->skins();
    ids().skin.load();
    EXPECT_NE(*read->xkCell()->skins(), readBefore) << "read from a description, its cell follows the skin";
    EXPECT_EQ(*made->xkCell()->skins(), madeBefore) << "made in code, its cell keeps the images it took";
}

// Records the help keys it is asked to open; it knows one.
struct HelpPages {
    std::vector<std::string> asked;
    XKSkinHelpButton::HelpOpener previous;
    // The lambda holds the address of this object, so a HelpPages must stay where it was built for
    // as long as its opener is set. What set() returns is the opener that was there before, kept
    // for the destructor.
    HelpPages() {
        previous = XKSkinHelpButton::helpOpener().set([this](const std::string& key) {
            asked.push_back(key);
            return key == "HELP_IMPORT";
        });
    }
    // Putting the earlier opener back ends the use of the captured address before the object goes,
    // so a later click cannot reach a destroyed recorder.
    ~HelpPages() { XKSkinHelpButton::helpOpener().set(previous); }
};

TEST_F(CatalogueTest, TheHelpButtonOpensThePageOfItsTitle) {
    HelpPages pages;
    auto read = cataloguetest::fromDescription<XKSkinHelpButton>("XKSkinHelpButton", "frame=\"0 0 22 22\" title=\"HELP_IMPORT\"");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->target(), read) << "its own target";
    EXPECT_EQ(read->action(), core::sel("doHelpButton:"));
    // The click travels through target and action: the button is its own target, doHelpButton:
    // takes the title of the sender, and the title goes to the opener as the key.
    read->performClick(nullptr);
    EXPECT_EQ(pages.asked, std::vector<std::string>{"HELP_IMPORT"});

    // Made in code it carries the base button's title, which names no page until it is set.
    auto made = core::make<XKSkinHelpButton>(gfx::Rect{0, 0, 22, 22});
    ASSERT_TRUE(made);
    made->performClick(nullptr);
    // The default title is asked for although the recorder answers false to it. Knowing a page is
    // the opener's business, and the button does not filter titles that are not empty.
    EXPECT_EQ(pages.asked.back(), made->title());
    made->setTitle("");
    made->performClick(nullptr);
    // The count of 2 is one request from the button read from a description and one from the
    // default title. The click with an empty title adds none.
    EXPECT_EQ(pages.asked.size(), 2u) << "an empty title asks nothing";
    made->doHelpButton(core::make<core::Object>());
    EXPECT_EQ(pages.asked.size(), 2u) << "a sender that is no button has no title";
}

TEST_F(CatalogueTest, WithoutAHelpIndexTheHelpButtonDoesNothing) {
    // A null opener stands for an application with no help index. The old one is kept so that it
    // can be put back at the end.
    auto previous = XKSkinHelpButton::helpOpener().set(nullptr);
    auto b = cataloguetest::fromDescription<XKSkinHelpButton>("XKSkinHelpButton", "frame=\"0 0 22 22\" title=\"HELP_IMPORT\"");
    ASSERT_TRUE(b);
    b->performClick(nullptr);
    // The click must neither fail without an opener nor leave the button switched on.
    EXPECT_EQ(b->state(), ui::CellState::Off);
    XKSkinHelpButton::helpOpener().set(previous);
}

}  // namespace
