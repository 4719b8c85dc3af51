#pragma once
// ZorDCFWAlert: the one way the wizard shows an alert. Every alert of the wizard is either a plain
// one-button message or the retry alert (Retry on the right, Cancel in the centre); both go through
// the presenter installed here, which by default shows the family's alert dialog modally.
//
// Tests install a presenter of their own (an answer queue that records the texts), so that a whole
// wizard run can be scripted without a modal loop waiting for a click.

#include <functional>
#include <string>

#include "core/InjectionSlot.h"

struct ZorDCFWAlertRequest {
    enum class Kind { Message, RetryCancel };
    Kind kind = Kind::Message;
    std::string message;
    // Titles of the right and centre buttons of the retry alert; empty leaves the dialog's own.
    std::string rightTitle;
    std::string centerTitle;
};

class ZorDCFWAlert {
public:
    // Answers true for the right button (Retry), false for the centre button or Escape.
    using Presenter = std::function<bool(const ZorDCFWAlertRequest&)>;

    static bool show(const ZorDCFWAlertRequest& request);
    // A one-button alert with `message`.
    static void message(const std::string& message);
    // The retry alert with the text of the string-table key: true when Retry was chosen.
    static bool retry(const char* key);

    // Answers the presenter it replaced; an empty one goes back to the dialog.
    static Presenter setPresenter(Presenter presenter);

private:
    static core::InjectionSlot<Presenter>& slot();
};
