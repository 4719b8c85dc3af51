#pragma once
// XKAlertDialogController: the family's message box, read from the interface description
// "XKAlertDialog" of the XKUtilitiesDialog component bundle: the application icon, a message, up
// to three buttons (right, centre, left), an optional check box and an optional text input.
//
// A caller gets one from XKUtilitiesDialog::loadDialogType(11), may set the window and button
// titles, and calls one variant. The variant gives the buttons whose title the caller has not set
// their default title, takes the controls it does not use out of the window for good (a second
// variant on the same controller never brings them back), shows the window centred and runs it
// modally until a button stops the loop:
//
//   right button 1, centre button 0, left button -1
//
// Any other code the loop may end with (an aborted or stopped session) answers 0, the safe "no".
// Closing only hides the window: the controller owns it, so the check box and the input are read
// after it. The variant holds the controller for as long as it runs.
//
// Without a localizer the default titles are empty; without a loaded description every variant
// answers 0 or none and shows nothing.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/WindowController.h"

namespace ui {
class Button;
class ImageView;
class ScrollView;
class TextField;
class View;
}  // namespace ui

class XKLinkView;
class XKLocalize;

class XKAlertDialogController : public ui::WindowController {
public:
    XKAlertDialogController();
    ~XKAlertDialogController() override;
    // Loads the window at once and takes its frame's size as the dialog's size.
    bool init() override;

    void setWindowTitle(const std::string& title);
    void setRightButtonTitle(const std::string& title);
    void setCenterButtonTitle(const std::string& title);
    void setLeftButtonTitle(const std::string& title);
    void setOKButtonTitle(const std::string& title) { setRightButtonTitle(title); }
    void setCancelButtonTitle(const std::string& title) { setCenterButtonTitle(title); }
    void setWindowWidth(float width) { windowWidth_ = width; }
    void setWindowHeight(float height) { windowHeight_ = height; }
    float windowWidth() const { return windowWidth_; }
    float windowHeight() const { return windowHeight_; }
    // 0 off, 1 on, -1 mixed.
    void setCheckButtonState(int state);
    int checkButtonState() const;
    void setCheckButtonTitle(const std::string& title);
    // One more link label, right-aligned 30 points from the right edge and 73 above the bottom.
    // A click opens the address when it is an absolute http or https address.
    std::shared_ptr<XKLinkView> setLinkViewWithString(const std::string& text, const std::string& urlString);

    // The buttons' actions: they stop the modal loop with their code and do nothing else.
    void doRightButton(const std::shared_ptr<core::Object>& sender = nullptr);
    void doCenterButton(const std::shared_ptr<core::Object>& sender = nullptr);
    void doLeftButton(const std::shared_ptr<core::Object>& sender = nullptr);

    // The variants.
    std::int8_t doAlert(const std::string& message);
    std::int8_t doAlertWithCancel(const std::string& message);
    std::int8_t doAlertWithYESorNO(const std::string& message);
    int doAlertThreeButton(const std::string& message);
    // The check box state is stored through `isCheckResult` when it is not null.
    std::int8_t doAlertWithCheck(const std::string& message, int* isCheckResult);
    std::int8_t doAlertWithCancelAndCheck(const std::string& message, int* isCheckResult);
    int doAlertThreeButtonIsCheckResult(const std::string& message, int* isCheckResult);
    // The text typed (possibly empty) unless the centre button ended the dialog.
    std::optional<std::string> doAlertWithInputText(const std::string& message,
                                                    const std::optional<std::string>& defaultText);
    // Shows the dialog without a loop; runAlertWithCheck() runs it later.
    void showAlertWithCheck(const std::string& message);
    // 0 without touching the place when the dialog is no longer visible.
    std::int8_t runAlertWithCheck(int* isCheckResult);
    std::int8_t showDialog(const std::string& message) { return doAlertWithCancel(message); }
    std::int8_t doAlert(const std::string& message, bool isCancelHide);
    // The showing step of every modal variant, without defaults or removal.
    int showDialogDefault(const std::string& message);

    // Outlets.
    const std::shared_ptr<ui::TextField>& alertMessage() const { return alertMessage_; }
    const std::shared_ptr<ui::ImageView>& alertIcon() const { return alertIcon_; }
    const std::shared_ptr<ui::Button>& checkButton() const { return checkButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::Button>& centerButton() const { return centerButton_; }
    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }
    const std::shared_ptr<ui::ScrollView>& inputTextField() const { return inputTextField_; }
    bool mustReleaseCenterButton() const { return mustReleaseCenterButton_; }
    bool mustReleaseLeftButton() const { return mustReleaseLeftButton_; }
    bool mustReleaseCheckButton() const { return mustReleaseCheckButton_; }

    void awakeFromNib();
    // The window's close requests are refused: the dialog ends through its buttons.
    bool windowShouldClose(const std::shared_ptr<core::Object>& sender);
    // Escape, and the window manager's close, where no Cancel is shown: an alert whose one button
    // is the right one (OK) has no other way out, so that button is pressed; with more buttons
    // shown nothing happens.
    void cancelOperation(const std::shared_ptr<core::Object>& sender);

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    enum class Use { Right, RightCenter, All };
    // Default titles (only where the caller set none) and removal of what `use` leaves out.
    void prepare(Use use, const char* rightKey, const char* centerKey, const char* leftKey, bool keepCheck);
    std::string localized(const char* key) const;
    void takeOut(const std::shared_ptr<ui::Button>& control, bool& flag);
    // Steps 1 to 4 of showing: separator, icon, message, size.
    bool layOut(const std::string& message);
    int runModal();
    static int narrowed(int code);

    std::shared_ptr<ui::TextField> alertMessage_;
    std::shared_ptr<ui::ImageView> alertIcon_;
    std::shared_ptr<ui::Button> checkButton_;
    std::shared_ptr<ui::Button> rightButton_;
    std::shared_ptr<ui::Button> centerButton_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::ScrollView> inputTextField_;
    std::shared_ptr<XKLocalize> localize_;
    bool rightButtonTitleChangedFlag_ = false;
    bool centerButtonTitleChangedFlag_ = false;
    bool leftButtonTitleChangedFlag_ = false;
    float windowHeight_ = 0;
    float windowWidth_ = 0;
    // Set while a control is out of the window; the controller's outlet keeps it alive.
    bool mustReleaseCenterButton_ = false;
    bool mustReleaseLeftButton_ = false;
    bool mustReleaseCheckButton_ = false;
    // The view that takes the keyboard while the dialog runs (the input's text view).
    std::weak_ptr<ui::View> focus_;
};
