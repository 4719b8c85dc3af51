#pragma once
// ZorDCFWAlert: the one way the wizard shows an alert. Every alert of the wizard is a plain
// one-button message, the retry alert (Retry on the right, Cancel in the centre) or the yes-or-no
// confirmation (Yes on the right, No in the centre); all go through the presenter installed here,
// which by default shows the family's alert dialog modally.
//
// A step shows an alert by the name its page gives it, which its row of the wizard's table lists:
// `ZorDCFWAlert::retry<kStep>(kNoNetworkAlert)`. An alert the row does not list (by kind, text and
// title) does not compile, so the table, and the text-fit test that shows every alert of it, holds
// every alert a step can show. The error alert of a step is ZorDCFWMainWindowController::showError,
// reached through error<kStep>().
//
// Tests install a presenter of their own (an answer queue that records the texts), so that a whole
// wizard run can be scripted without a modal loop waiting for a click.

#include <functional>
#include <initializer_list>
#include <string>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"
#include "core/InjectionSlot.h"
#include "core/Value.h"

// A named alert of step S's row of the wizard's table, of kind K, found while compiling.
template <ZorDCFWStep S, ZorDCFWAlertKind K>
struct ZorDCFWListedAlert {
    consteval ZorDCFWListedAlert(const ZorDCFWStepAlert& named)
        : alert(&ZorDCFWMainWindowController::listedAlert(S, K, named.key, named.title)) {}
    const ZorDCFWStepAlert* alert;
};

struct ZorDCFWAlertRequest {
    using Kind = ZorDCFWAlertKind;
    Kind kind = Kind::Message;
    std::string message;
    // The alert window's title; empty leaves the dialog's own.
    std::string title;
    // Titles of the right button (any alert's) and of the retry alert's centre button; empty
    // leaves the dialog's own.
    std::string rightTitle;
    std::string centerTitle;
};

class ZorDCFWAlert {
public:
    using Kind = ZorDCFWAlertKind;
    // Answers true for the right button (Retry, Yes), false for the centre button or Escape.
    using Presenter = std::function<bool(const ZorDCFWAlertRequest&)>;

    // The alerts of a step. message: the one-button alert, its text used as a format for
    // `arguments` when there are any. yesNo: true when Yes was chosen. retry: true when Retry was.
    template <ZorDCFWStep S>
    static void message(ZorDCFWListedAlert<S, Kind::Message> alert, std::initializer_list<core::Value> arguments = {}) {
        show(request(*alert.alert, arguments));
    }
    template <ZorDCFWStep S>
    static bool yesNo(ZorDCFWListedAlert<S, Kind::YesNo> alert) {
        return show(request(*alert.alert));
    }
    template <ZorDCFWStep S>
    static bool retry(ZorDCFWListedAlert<S, Kind::RetryCancel> alert) {
        return show(request(*alert.alert));
    }
    // The error alert of a step whose row lists its three texts.
    template <ZorDCFWStep S>
    static void error(const ZorDCError& error) {
        static_assert(ZorDCFWMainWindowController::listsErrorAlert(S),
                      "the step's row of the wizard's table does not list the texts of the error alert");
        ZorDCFWMainWindowController::showError(error);
    }

    // What an alert of the table shows: its text (formatted with `arguments` when there are any),
    // its title, and the retry alert's button titles.
    static ZorDCFWAlertRequest request(const ZorDCFWStepAlert& alert, std::initializer_list<core::Value> arguments = {});

    // Shows what it is given; the alerts of the wizard's steps come through the forms above. While
    // the application's modal sessions are aborted (it is ending, or the window's close waits for
    // the step) nothing is shown and the answer is false, the Cancel's.
    static bool show(const ZorDCFWAlertRequest& request);
    // The family's alert dialog for the request, shown modally whatever presenter is installed (a
    // presenter that wants the dialog seen, and answers it itself, calls this).
    static bool showDialog(const ZorDCFWAlertRequest& request);

    // Answers the presenter it replaced; an empty one goes back to the dialog.
    static Presenter setPresenter(Presenter presenter);

private:
    static core::InjectionSlot<Presenter>& slot();
};
