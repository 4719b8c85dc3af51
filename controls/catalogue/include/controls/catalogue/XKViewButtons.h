/*
 * Turns 46 rows of constant data into button types, using XKCataloguePopUp for the pull-down menu
 * button and XKCatalogueControl for the others. The last row becomes the parent of a written-out
 * class, the help button, which makes itself the target of its own press. A press then goes by
 * action name to doHelpButton, which passes the sender's title to an opener that looks for the
 * page. The opener sits in one static slot, so replacing it affects all buttons of that class at
 * once.
 */
#pragma once
// The one-image buttons of the image and movie viewers (actual size, fit, zoom, copy, cut, paste,
// undo, redo), of the movie, slide-show movie and linked-sound players, the round buttons, the
// calendar arrows, the main menu's buttons and pull-down frames, the property and selection
// buttons, the red-eye wand and the help button. Several share a key; each stays a class of its
// own, named by the role of its control. The pull-down menu button is a pop-up button in the
// toolbar look without an arrow of its own drawing.

#include <functional>
#include <string>

#include "controls/catalogue/XKCatalogue.h"
#include "core/InjectionSlot.h"

namespace xkcatalogue {

// Aliases pick rows by number, 0 to 45, so a row added anywhere but at the end moves the ones
// after it, and the size 46 has to grow with the list. Sharing a key does not make rows
// interchangeable: 40 and 41 both use "ZOR_IDC_SINGLELINE_FRAME_PULLDOWN", but 40 is an XKButton
// with buttonType 6 and 41 an XKPopUpButton with skinType 1 and NoArrow. A field left out takes
// the default of Row, as buttonType does in rows 34 to 36 and 45. Designated fields must keep the
// order in which Row declares them.
inline constexpr std::array<Row, 46> kViewButtonRows{{
    {.name = "XKSkinActualSizeButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_ACTUAL_SIZE", .buttonType = 6},
    {.name = "XKSkinFitButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_FIT", .buttonType = 6},
    {.name = "XKSkinZoomInButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_ZOOMIN", .buttonType = 6},
    {.name = "XKSkinZoomOutButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_ZOOMOUT", .buttonType = 6},
    {.name = "XKSkinCopyButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_COPY", .buttonType = 6},
    {.name = "XKSkinCutButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_CUT", .buttonType = 6},
    {.name = "XKSkinPasteButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_PASTE", .buttonType = 6},
    {.name = "XKSkinUndoButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_UNDO", .buttonType = 6},
    {.name = "XKSkinRedoButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_REDO", .buttonType = 6},
    {.name = "XKSkinMovPlayButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_PLAY_BTN", .buttonType = 6},
    {.name = "XKSkinMovStopButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_STOP_BTN", .buttonType = 6},
    {.name = "XKSkinMovBackToStartButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_BACK_TO_START_BTN", .buttonType = 6},
    {.name = "XKSkinMovFowardToEndButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_FRD_TO_END_BTN", .buttonType = 6},
    {.name = "XKSkinMov1FBackButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_1F_BACK_BTN", .buttonType = 6},
    {.name = "XKSkinMov1FFowardButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_1F_FRD_BTN", .buttonType = 6},
    {.name = "XKSkinMovRepeatOffButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_REPT_BTN_OFF", .buttonType = 6},
    {.name = "XKSkinMovVolumeButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_VOL_BTN", .buttonType = 6},
    {.name = "XKSkinMovieBackToStartButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_BACK_TO_START_BTN", .buttonType = 6},
    {.name = "XKSkinMovieBackFrameButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_1F_BACK_BTN", .buttonType = 6},
    {.name = "XKSkinMovieForwardFrameButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_1F_FRD_BTN", .buttonType = 6},
    {.name = "XKSkinMovieVolumeButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_VOL_BTN", .buttonType = 6},
    {.name = "XKSkinSlideMoviePlayButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_PLAY_BTN", .buttonType = 6},
    {.name = "XKSkinSlideMovieStopButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_STOP_BTN", .buttonType = 6},
    {.name = "XKSkinSlideMovieRepeatButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_REPT_BTN", .buttonType = 10},
    {.name = "XKSkinSliderBackButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_SLDR_LEFT_BTN", .buttonType = 6},
    {.name = "XKSkinSliderFowardButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_SLDR_RIGHT_BTN", .buttonType = 6},
    {.name = "XKSkinSoundRecButton", .base = "XKButton", .skinKey = "ZOR_IDC_LINK_SOUND_RECORD_BTN", .buttonType = 6},
    {.name = "XKSkinSoundStopButton", .base = "XKButton", .skinKey = "ZOR_IDC_LINK_SOUND_STOP_BTN", .buttonType = 6},
    {.name = "XKSkinSoundStopButtonL", .base = "XKButton", .skinKey = "ZOR_IDC_SOUND_PANEL_STOP_BTN", .buttonType = 6},
    {.name = "XKSkinSoundVolButton", .base = "XKButton", .skinKey = "ZOR_IDC_LINK_SOUND_VOL_BTN", .buttonType = 6},
    {.name = "XKSkinRoundUpButton", .base = "XKButton", .skinKey = "ZOR_IDC_ROUND_BTN_UP", .buttonType = 6},
    {.name = "XKSkinRoundDownButton", .base = "XKButton", .skinKey = "ZOR_IDC_ROUND_BTN_DOWN", .buttonType = 6},
    {.name = "XKSkinRoundUndoButton", .base = "XKButton", .skinKey = "ZOR_IDC_ROUND_BTN_UNDO", .buttonType = 6},
    {.name = "XKSkinRoundRedoButton", .base = "XKButton", .skinKey = "ZOR_IDC_ROUND_BTN_REDO", .buttonType = 6},
    {.name = "XKSkinOptionButton", .base = "XKButton", .skinKey = "ZOR_IDC_ROUND_BTN_OPTION"},
    {.name = "XKSkinCalendarLeftButton", .base = "XKButton", .skinKey = "ZOR_IDC_CALENDAR_LEFT_BTN"},
    {.name = "XKSkinCalendarRightButton", .base = "XKButton", .skinKey = "ZOR_IDC_CALENDAR_RIGHT_BTN"},
    {.name = "XKSkinGoMenuButton", .base = "XKButton", .skinKey = "ZOR_IDC_TOOLBAR_GO_TO_MENU", .buttonType = 6},
    {.name = "XKSkinMenuCloseButton", .base = "XKButton", .skinKey = "ZOR_IDC_MAIN_MENU_CLOSE_BTN", .buttonType = 6},
    {.name = "XKSkinMenuZorvaneButton", .base = "XKButton", .skinKey = "ZOR_IDC_MAIN_MENU_ZORVANE_ICON", .buttonType = 6},
    {.name = "XKSkinPullDownButton", .base = "XKButton", .skinKey = "ZOR_IDC_SINGLELINE_FRAME_PULLDOWN", .buttonType = 6},
    {.name = "XKSkinPullDownMenuButton", .base = "XKPopUpButton", .skinKey = "ZOR_IDC_SINGLELINE_FRAME_PULLDOWN", .skinType = 1, .flags = NoArrow},
    {.name = "XKSkinPropertyButton", .base = "XKButton", .skinKey = "ZOR_IDC_PROPERTY_BTN", .buttonType = 4},
    {.name = "XKSkinSelctionActionButton", .base = "XKButton", .skinKey = "ZOR_IDC_SELECTION_BOX_BTN", .buttonType = 4, .flags = WhiteText},
    {.name = "XKSkinRedEyeButton", .base = "XKButton", .skinKey = "ZOR_IDC_REDEYE_WAND", .buttonType = 7},
    {.name = "XKSkinHelpButton", .base = "XKButton", .skinKey = "ZOR_IDI_22_HELP_BTN"},
}};

}  // namespace xkcatalogue

using XKSkinActualSizeButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 0>;
using XKSkinFitButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 1>;
using XKSkinZoomInButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 2>;
using XKSkinZoomOutButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 3>;
using XKSkinCopyButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 4>;
using XKSkinCutButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 5>;
using XKSkinPasteButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 6>;
using XKSkinUndoButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 7>;
using XKSkinRedoButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 8>;
using XKSkinMovPlayButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 9>;
using XKSkinMovStopButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 10>;
using XKSkinMovBackToStartButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 11>;
using XKSkinMovFowardToEndButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 12>;
using XKSkinMov1FBackButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 13>;
using XKSkinMov1FFowardButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 14>;
using XKSkinMovRepeatOffButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 15>;
using XKSkinMovVolumeButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 16>;
using XKSkinMovieBackToStartButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 17>;
using XKSkinMovieBackFrameButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 18>;
using XKSkinMovieForwardFrameButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 19>;
using XKSkinMovieVolumeButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 20>;
using XKSkinSlideMoviePlayButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 21>;
using XKSkinSlideMovieStopButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 22>;
using XKSkinSlideMovieRepeatButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 23>;
using XKSkinSliderBackButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 24>;
using XKSkinSliderFowardButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 25>;
using XKSkinSoundRecButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 26>;
using XKSkinSoundStopButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 27>;
using XKSkinSoundStopButtonL = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 28>;
using XKSkinSoundVolButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 29>;
using XKSkinRoundUpButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 30>;
using XKSkinRoundDownButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 31>;
using XKSkinRoundUndoButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 32>;
using XKSkinRoundRedoButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 33>;
using XKSkinOptionButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 34>;
using XKSkinCalendarLeftButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 35>;
using XKSkinCalendarRightButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 36>;
using XKSkinGoMenuButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 37>;
using XKSkinMenuCloseButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 38>;
using XKSkinMenuZorvaneButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 39>;
using XKSkinPullDownButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 40>;
using XKSkinPullDownMenuButton = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kViewButtonRows, 41>;
using XKSkinPropertyButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 42>;
using XKSkinSelctionActionButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 43>;
using XKSkinRedEyeButton = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 44>;
using XKSkinHelpButtonBase = XKCatalogueControl<XKButton, xkcatalogue::kViewButtonRows, 45>;

// Its own target with doHelpButton: a press opens the help page of the button's title, which
// the interface description sets to a key of the help index.
class XKSkinHelpButton : public XKSkinHelpButtonBase {
public:
    // Names this class itself, because the alias above it is called XKSkinHelpButtonBase. The text
    // equals the name in row 45 and has to stay equal to it if either is changed. As a static
    // member it hides any className of the parent when asked for through this class.
    static constexpr std::string_view className = "XKSkinHelpButton";
    // The colon belongs to the name and stands for the one argument, the sender. Target and action
    // are matched by this text at run time, so it has to agree exactly with the entry in
    // selectorTable; a difference would compile and show up only when the button is pressed.
    static constexpr const char* kHelpAction = "doHelpButton:";
    using XKSkinHelpButtonBase::XKSkinHelpButtonBase;

    // The row, then itself as target with the help action (in place of what a description gave).
    bool initWithFrame(const gfx::Rect& frame) override;
    // Follows the same order as initWithFrame, and here the order matters most: the description is
    // decoded first and may set a target and an action, which becomeOwnTarget then replaces. The
    // other way round, the decoded values would win and a press would not reach doHelpButton. The
    // title from the description is kept, as it is the help key.
    bool initWithCoder(ui::Coder& coder) override;

    // The sender's title as the help key, handed to the help opener; a sender without a title,
    // or a key the help index lacks, opens nothing.
    void doHelpButton(const std::shared_ptr<core::Object>& sender);

    // Opens the page of a help key and answers whether there was one: by default the shared help
    // index's look-up (XKHelpDataSource::openHelpPage), so that before the application creates
    // the index no key has a page; tests put their own here.
    using HelpOpener = std::function<bool(const std::string& key)>;
    // Static, so there is one slot for the class and not one for each button. It is returned by
    // reference so that a caller can put another opener in. A test that does so changes the help
    // buttons made earlier as well, and has to restore the default afterwards or later tests will
    // use its opener. A replacement gets the title as key and answers false when there is no page
    // for it, for example for a title that is not in its list.
    static core::InjectionSlot<HelpOpener>& helpOpener();

    // Makes the text of kHelpAction lead to a method of this class; without the entry the button
    // would be its own target and still not find its action. The override replaces the inherited
    // function, so inherited actions must remain reachable through the table it returns. The
    // reference requires a table that lives on after the call.
    const core::SelectorTable& selectorTable() const override;

private:
    // Used by both initialisers as their last step, after the row and any description have been
    // applied. It sets this button as target and kHelpAction as action together, since either one
    // alone would leave the press without its way to doHelpButton.
    void becomeOwnTarget();
    // Has the form of an action, one sender and no result, and passes that sender on unchanged.
    // The title look-up stays in doHelpButton alone, so a direct call and a call through this
    // method give the same result, and a change to the help behaviour belongs there and not here.
    void helpSelector(const std::shared_ptr<core::Object>& sender) { doHelpButton(sender); }
};
