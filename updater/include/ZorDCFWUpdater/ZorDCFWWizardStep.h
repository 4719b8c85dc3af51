#pragma once
// The rows of the wizard's table (ZorDCFWMainWindowController::kSteps): the steps of the wizard,
// the ways out of a step and the alerts a step can show. A step is one page; the page's opening
// step does the step's work (a camera scan, a server request, the download), and the alerts of a
// step are those of that work and of the page's actions.

#include <cstdint>
#include <initializer_list>
#include <memory>

class ZorDCFWUpPage;

enum class ZorDCFWStep { Opening, SelectProgram, License, Updating, Complete, SelectLang };

// The ways a page leaves its step; where each leads is the table's to say.
enum class ZorDCFWStepExit {
    Next,         // the user goes on
    AddLanguage,  // the update list's add-language button
    Back,         // the user turns back (disagrees, cancels)
    StartOver,    // to the first page: another device, or a camera that failed during the transfer
    Close,        // the window was asked to close while the camera had the data
};

enum class ZorDCFWAlertKind { Message, RetryCancel, YesNo };

// A value for the one placeholder of an alert's text, as wide as a real one gets, so that the
// text can be laid out without a real failure.
struct ZorDCFWAlertSample {
    enum class Type { None, Number, Text };
    Type type = Type::None;
    std::int64_t number = 0;
    const char* text = nullptr;

    constexpr ZorDCFWAlertSample() = default;
    constexpr ZorDCFWAlertSample(std::int64_t n) : type(Type::Number), number(n) {}
    constexpr ZorDCFWAlertSample(const char* t) : type(Type::Text), text(t) {}
};

// One alert of a step: each is named once, as a constant of the page whose step shows it, and its
// step's row of the wizard's table lists it by that name.
struct ZorDCFWStepAlert {
    ZorDCFWAlertKind kind;
    const char* key;              // the text's string-table key
    const char* title = nullptr;  // the window title's key; none leaves the dialog's own
    ZorDCFWAlertSample sample{};  // none for a text without a placeholder
};

// The texts of the wizard's error alert (ZorDCFWMainWindowController::showError) by the error's
// domain: the server's code in decimal, the camera's in its format, any other the generic text.
struct ZorDCFWErrorAlertText {
    static constexpr const char* kServer = "IDFS_ERR_SERVER_COMMUNICATION_ERRCODE_S";
    static constexpr const char* kCamera = "IDFS_ERR_CAMERA_COMMUNICATION_ERRCODE_X";
    static constexpr const char* kOther = "IDFS_ERR_CAMERA_COMMUNICATION";
};

struct ZorDCFWStepWay {
    ZorDCFWStepExit exit;
    ZorDCFWStep to;
};

struct ZorDCFWWizardStep {
    ZorDCFWStep step;
    const char* name;  // the page's interface description
    std::shared_ptr<ZorDCFWUpPage> (*makePage)();
    std::initializer_list<ZorDCFWStepWay> ways;
    std::initializer_list<ZorDCFWStepAlert> alerts;
};
