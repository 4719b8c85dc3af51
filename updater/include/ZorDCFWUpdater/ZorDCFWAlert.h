#pragma once
// ZorDCFWAlert: the one way the wizard shows an alert. Every alert of the wizard is a plain
// one-button message, the retry alert (Retry on the right, Cancel in the centre) or the yes-or-no
// confirmation (Yes on the right, No in the centre); all go through the presenter installed here,
// which by default shows the family's alert dialog modally.
//
// Tests install a presenter of their own (an answer queue that records the texts), so that a whole
// wizard run can be scripted without a modal loop waiting for a click.

#include <functional>
#include <string>

#include "core/InjectionSlot.h"

struct ZorDCFWAlertRequest {
    enum class Kind { Message, RetryCancel, YesNo };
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
    // Answers true for the right button (Retry, Yes), false for the centre button or Escape.
    using Presenter = std::function<bool(const ZorDCFWAlertRequest&)>;

    static bool show(const ZorDCFWAlertRequest& request);
    // The family's alert dialog for the request, shown modally whatever presenter is installed (a
    // presenter that wants the dialog seen, and answers it itself, calls this).
    static bool showDialog(const ZorDCFWAlertRequest& request);
    // A one-button alert with `message` (and a window title when given).
    static void message(const std::string& message, const std::string& title = {});
    // The yes-or-no confirmation: true when Yes was chosen.
    static bool yesNo(const std::string& message, const std::string& title = {});
    // The retry alert with the text of the string-table key: true when Retry was chosen.
    static bool retry(const char* key);

    // Answers the presenter it replaced; an empty one goes back to the dialog.
    static Presenter setPresenter(Presenter presenter);

private:
    static core::InjectionSlot<Presenter>& slot();
};
