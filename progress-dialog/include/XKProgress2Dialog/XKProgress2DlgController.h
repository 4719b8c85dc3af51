#pragma once
// XKProgress2DlgController: the family's window for long work done on the main thread, read from
// the interface description "XKProgress2Dialog" of the XKProgress2Dialog component bundle: two
// message lines, a bar, a progress line, an elapsed-time line, and the cancel, option and help
// buttons with the disconnect-camera check box.
//
// The dialog runs no loop of its own. A show operation begins a modal session for the window and
// hands it to the caller, who does the work in steps and pumps the session between them
// (ui::Application::runModalSession): -1002 while it continues, -1001 once the cancel or option
// button stopped it, and -1001 again on every later pump until the caller ends the session. Then
// the caller calls CloseProgress() and lets the dialog go.
//
// The cancel and option actions hold the dialog until the end of the event (the deferred-release
// pool), so a hook may drop the caller's last hold on it. The delegate is held weakly and is told
// through the optional "progressDidCancel:" and "progressDidOption:"; the call object is held
// strongly and told "setCancelFlagFromProgressDialog" on cancel. A receiver that answers neither
// is skipped.
//
// Controls taken out by a show operation stay out until a show...Button() operation puts them
// back into the window's initial first responder (the container of the buttons), at the frame
// they had.
//
// Main thread only.

#include <memory>
#include <string>

#include "ui/Application.h"
#include "ui/WindowController.h"

namespace ui {
class Button;
class ProgressIndicator;
class TextField;
}  // namespace ui

class XKLocalize;

// The classes of the library register with ui::ClassRegistry when it is loaded; a program that
// only names them in interface descriptions calls this once so that the linker keeps the library.
void XKProgress2DialogRegisterClasses();

class XKProgress2DlgController : public ui::WindowController {
public:
    // The code of a session that a button stopped.
    static constexpr int kCancelledResponse = -1001;

    XKProgress2DlgController();
    ~XKProgress2DlgController() override;
    // Loads the window at once; false when the description cannot be loaded.
    bool init() override;

    void setDelegate(const std::shared_ptr<core::Object>& delegate) { delegate_ = delegate; }
    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setCallObject(const std::shared_ptr<core::Object>& callObject) { callObject_ = callObject; }
    // NO: the buttons only run the hooks and the session goes on.
    void setStopModal(bool stop) { stopModal_ = stop; }
    bool stopModal() const { return stopModal_; }

    void setWindowTitle(const std::string& title);
    void setCancelButtonTitle(const std::string& title);
    void setOptionButtonTitle(const std::string& title);
    void setHelpButtonTitle(const std::string& title);
    void setMessage1(const std::string& text);
    void setMessage2(const std::string& text);
    void setMessage3(const std::string& text);
    void setDisconnectCameraCheckBoxTitle(const std::string& title);
    void setDisconnectCameraCheckBoxState(bool on);
    // YES also starts the bar's animation, NO stops it.
    void setIndeterminate(bool indeterminate);
    void setMaxValue(double value);
    double getMaxValue() const;
    void setDoubleValue(double value);
    void setPastTimeFieldString(const std::string& text);
    // Redraws the button at once: the caller is busy until its next pump.
    void setEnabledCancelButton(bool enabled);
    // Only an "on" check box asks to disconnect; mixed does not.
    bool disconnectCamera() const;

    // Each begins a modal session for the window, centres and shows it.
    ui::ModalSessionPtr showProgressWithCancel();
    ui::ModalSessionPtr showProgressSimple();
    ui::ModalSessionPtr showProgress();
    // Shown above the other windows, without any control and without a session.
    void showProgressWithoutModal();
    void showCancelButton();
    void showOptionButton();
    void showHelpButton();
    void showDisconnectCameraCheckBox();
    // Stops the bar and closes (hides) the window; the caller ends its session first.
    void CloseProgress();

    void doCancel(const std::shared_ptr<core::Object>& sender = nullptr);
    void doOption(const std::shared_ptr<core::Object>& sender = nullptr);

    // A first message of two lines: the window widens by what the first line lacks and stands at
    // the screen's origin until a show operation centres it.
    void setExpandMessage1(const std::string& line1, const std::string& line2);
    // Makes the window taller by the first message's height and sets the field beside the bar.
    void expandMessage1(bool expand);

    // Outlets.
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& optionButton() const { return optionButton_; }
    const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
    const std::shared_ptr<ui::TextField>& message1TField() const { return message1TField_; }
    const std::shared_ptr<ui::TextField>& message2TField() const { return message2TField_; }
    const std::shared_ptr<ui::TextField>& progressTField() const { return progressTField_; }
    const std::shared_ptr<ui::ProgressIndicator>& progressBar() const { return progressBar_; }
    const std::shared_ptr<ui::Button>& disconnectCameraCheckBox() const { return disconnectCameraCheckBox_; }
    const std::shared_ptr<ui::TextField>& pastTimeField() const { return pastTimeField_; }
    bool mustReleaseCancelButton() const { return mustReleaseCancelButton_; }
    bool mustReleaseOptionButton() const { return mustReleaseOptionButton_; }
    bool mustReleaseHelpButton() const { return mustReleaseHelpButton_; }
    bool mustReleaseDisconnectCameraCheckBox() const { return mustReleaseDisconnectCameraCheckBox_; }

    void awakeFromNib();
    // The window's close requests are refused: the caller ends the work and closes the dialog.
    bool windowShouldClose(const std::shared_ptr<core::Object>& sender);

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    void fitTexts();
    void takeOut(const std::shared_ptr<ui::View>& control, bool& flag);
    void putBack(const std::shared_ptr<ui::View>& control, bool& flag);
    void tellDelegate(const char* selector);

    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> optionButton_;
    std::shared_ptr<ui::Button> helpButton_;
    std::shared_ptr<ui::TextField> message1TField_;
    std::shared_ptr<ui::TextField> message2TField_;
    std::shared_ptr<ui::TextField> progressTField_;
    std::shared_ptr<ui::ProgressIndicator> progressBar_;
    std::shared_ptr<ui::Button> disconnectCameraCheckBox_;
    std::shared_ptr<ui::TextField> pastTimeField_;
    std::shared_ptr<XKLocalize> localize_;
    std::weak_ptr<core::Object> delegate_;
    bool stopModal_ = true;
    // Set while a control is out of the window; the controller's outlet keeps it alive.
    bool mustReleaseCancelButton_ = false;
    bool mustReleaseOptionButton_ = false;
    bool mustReleaseHelpButton_ = false;
    bool mustReleaseDisconnectCameraCheckBox_ = false;
    std::shared_ptr<core::Object> callObject_;
};
