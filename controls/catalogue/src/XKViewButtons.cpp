/*
 * Registers the view button classes and implements the help button among them. That button is its
 * own target: a click arrives at doHelpButton(), which reads the title as a help key and passes it
 * to the function held in a shared slot. By default the slot opens a page of the shared help
 * index.
 */
#include "controls/catalogue/XKViewButtons.h"

#include "controls/catalogue/XKHelpDataSource.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKSkinActualSizeButton,
    XKSkinFitButton,
    XKSkinZoomInButton,
    XKSkinZoomOutButton,
    XKSkinCopyButton,
    XKSkinCutButton,
    XKSkinPasteButton,
    XKSkinUndoButton,
    XKSkinRedoButton,
    XKSkinMovPlayButton,
    XKSkinMovStopButton,
    XKSkinMovBackToStartButton,
    XKSkinMovFowardToEndButton,
    XKSkinMov1FBackButton,
    XKSkinMov1FFowardButton,
    XKSkinMovRepeatOffButton,
    XKSkinMovVolumeButton,
    XKSkinMovieBackToStartButton,
    XKSkinMovieBackFrameButton,
    XKSkinMovieForwardFrameButton,
    XKSkinMovieVolumeButton,
    XKSkinSlideMoviePlayButton,
    XKSkinSlideMovieStopButton,
    XKSkinSlideMovieRepeatButton,
    XKSkinSliderBackButton,
    XKSkinSliderFowardButton,
    XKSkinSoundRecButton,
    XKSkinSoundStopButton,
    XKSkinSoundStopButtonL,
    XKSkinSoundVolButton,
    XKSkinRoundUpButton,
    XKSkinRoundDownButton,
    XKSkinRoundUndoButton,
    XKSkinRoundRedoButton,
    XKSkinOptionButton,
    XKSkinCalendarLeftButton,
    XKSkinCalendarRightButton,
    XKSkinGoMenuButton,
    XKSkinMenuCloseButton,
    XKSkinMenuZorvaneButton,
    XKSkinPullDownButton,
    XKSkinPullDownMenuButton,
    XKSkinPropertyButton,
    XKSkinSelctionActionButton,
    XKSkinRedEyeButton,
    XKSkinHelpButton>
    registered;
}  // namespace

core::InjectionSlot<XKSkinHelpButton::HelpOpener>& XKSkinHelpButton::helpOpener() {
    // The shared help index's page, opened with the application registered for it.
    static core::InjectionSlot<HelpOpener> slot(HelpOpener(&XKHelpDataSource::openHelpPage));
    // The slot is one static object, so replacing its function affects all help buttons at once,
    // including those already made.
    return slot;
}

const core::SelectorTable& XKSkinHelpButton::selectorTable() const {
    // The entry uses kHelpAction, the same constant that becomeOwnTarget() sets as the action, so
    // the two cannot drift apart.
    static const core::SelectorTable table(XKSkinHelpButtonBase::selectorTable(), {
        {core::sel(kHelpAction), core::method<&XKSkinHelpButton::helpSelector>()},
    });
    return table;
}

void XKSkinHelpButton::becomeOwnTarget() {
    // shared_from_this() works once a shared_ptr owns the button, which is why the initializers
    // call this and not a constructor.
    setTarget(shared_from_this());
    setAction(core::sel(kHelpAction));
}

bool XKSkinHelpButton::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinHelpButtonBase::initWithFrame(frame)) return false;
    // Reached after the base initializer has succeeded; a failed button gets neither target nor
    // action.
    becomeOwnTarget();
    return true;
}

bool XKSkinHelpButton::initWithCoder(ui::Coder& coder) {
    if (!XKSkinHelpButtonBase::initWithCoder(coder)) return false;
    // Overrides whatever target and action the decoded data brought along.
    becomeOwnTarget();
    return true;
}

void XKSkinHelpButton::doHelpButton(const std::shared_ptr<core::Object>& sender) {
    // The cast gives null for a null sender as well as for an object of another class, so one test
    // covers both.
    auto* button = dynamic_cast<ui::Button*>(sender.get());
    if (!button) return;
    const std::string key = button->title();
    // A button without a title names no page, so the opener is not called with an empty key.
    if (key.empty()) return;
    // An empty function in the slot makes the click do nothing; calling an empty std::function
    // would throw.
    if (auto open = helpOpener().get()) open(key);
}
