#pragma once
// ZorDCFWStepDialog: the progress dialog that one long step of the wizard (the camera detection,
// the server request, the update) runs under, with its modal session. The step pumps the session
// between its parts and hands the pump to the camera handlers and the update-server client, which
// call it while they wait.
//
// One dialog at a time: show() closes the one shown before. close() ends the session first and
// then closes the dialog, as the dialog asks; the step closes it before any alert, and the
// destructor closes what is still shown. The pump from invocation() turns the session of
// whichever dialog is shown when it is called, and does nothing once none is (a callee may keep
// the callable longer than the step).
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "ui/Application.h"

class XKProgress2DlgController;

class ZorDCFWStepDialog {
public:
    ZorDCFWStepDialog();
    ~ZorDCFWStepDialog();
    ZorDCFWStepDialog(const ZorDCFWStepDialog&) = delete;
    ZorDCFWStepDialog& operator=(const ZorDCFWStepDialog&) = delete;

    // A new dialog with the window title and first message, its bar indeterminate, and its modal
    // session begun; false when no dialog could be made (the step then runs without one).
    bool show(const std::string& title, const std::string& message);
    // One turn of the session: -1002 while it continues, the dialog's stop code once cancelled;
    // -1002 while no dialog is shown.
    int pump() const;
    void close();

    bool isShown() const { return dialog_ != nullptr; }
    // The dialog shown and its session; none while no dialog is shown.
    XKProgress2DlgController* dialog() const { return dialog_.get(); }
    const ui::ModalSessionPtr& session() const { return *session_; }
    std::function<void()> invocation() const;

private:
    std::shared_ptr<XKProgress2DlgController> dialog_;
    // Shared with the invocations, which hold it weakly.
    std::shared_ptr<ui::ModalSessionPtr> session_;
};
