#pragma once
// ZorDCFWMainWindowController: the wizard. It owns the window of the description "MainWindow",
// shows one page at a time in the window's container view, places the maker logo on every page,
// hands out the two camera handlers, keeps what the pages share (devices found, the server's
// parsed answer, the update list, the user's choice), shows the wizard's error alerts, and answers
// the fields of the update request and the network check.
//
// Page switches (goToPage): the page on display is asked pageWillClose, the new one is given its
// back link to this wizard and asked pageWillOpen; either may refuse, and the switch answers NO
// with the page on display unchanged. The new page is held for the whole call, and a removed page
// goes through the deferred-release pool, so a page whose own button (or own pageWillOpen)
// switched pages lives until the end of the event.
//
// The order of the pages and the alerts of each are in one table, kSteps. A page leaves its step
// by naming one of the ways out of its row (goToPageAfter), which makes a new page of the step
// that way leads to, and shows only the alerts of its row (ZorDCFWAlert); a way or an alert the
// table does not list does not compile.
//
// Pages reach the wizard through their back link. latestWindowController() answers the most
// recently made wizard for what stands outside the page flow (the application's shell).
//
// Main thread only; the network check's thread shares nothing with the controller.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCComQivLink.h"
#include "ZorDCFWUpdater/ZorDCStillImage.h"
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"
#include "core/InjectionSlot.h"
#include "core/Locale.h"
#include "core/Timer.h"
#include "gfx/Image.h"
#include "net/ProxyPreferences.h"
#include "ui/Application.h"
#include "ui/WindowController.h"

// Where the request fields come from; tests replace it.
struct ZorDCFWRequestEnvironment {
    // The application's information property list.
    std::function<core::Dictionary()> infoDictionary;
    // The first of the application's preferred localizations ("English", "ko", ...).
    std::function<std::string()> firstPreferredLocalization;
    // The environment the preferred languages and the current locale are read from.
    core::EnvironmentLookup environment;
    // The region table "Locales"; none when missing.
    std::function<std::optional<core::Dictionary>()> regionTable;
    // The six bytes of the first Ethernet interface (zeros without one).
    std::function<std::array<std::uint8_t, 6>()> macAddress;

    static ZorDCFWRequestEnvironment system();
};

// The network check's fetch of the update-check page: the address, the time-out of the whole
// fetch and the proxy to go through. A fetcher answers whether the transfer itself succeeded
// (the status and the content do not count); it runs on the check's own thread, and ends soon
// (as failed) once `stop` reads true: the check then waits for it half a second at most, and lets
// a fetch that is not back by then end by itself.
struct ZorDCFWNetworkCheckFetch {
    std::string address;
    long timeoutSeconds = 0;
    std::optional<net::HttpProxy> proxy;
    std::shared_ptr<const std::atomic<bool>> stop;
};
using ZorDCFWNetworkCheckFetcher = std::function<bool(const ZorDCFWNetworkCheckFetch&)>;

// A way out of a step that the step's row lists, found while compiling: naming one the row does
// not list does not compile.
struct ZorDCFWListedWay {
    consteval ZorDCFWListedWay(ZorDCFWStep from, ZorDCFWStepExit exit);
    ZorDCFWStep to;
};

class ZorDCFWMainWindowController : public XKSkinFollower<ui::WindowController>, public ui::WindowDelegate {
public:
    using Base = XKSkinFollower<ui::WindowController>;
    static constexpr const char* kNibFileName = "MainWindow";
    // How long the complete page stands before a close asked for after the transfer takes effect.
    static constexpr double kClosingNoticeSeconds = 3.0;
    static constexpr double kLogoMargin = 8.0;

    ZorDCFWMainWindowController();
    ~ZorDCFWMainWindowController() override;
    bool init() override;

    // The most recently made controller while it lives; none otherwise.
    static std::shared_ptr<ZorDCFWMainWindowController> latestWindowController();

    void windowDidLoad() override;

private:
    template <class Page>
    static std::shared_ptr<ZorDCFWUpPage> makeStepPage();
    // Each of these pages is made by the row of its step, from the description the row names.
    template <class... Pages>
    static consteval bool rowsMakeTheirPages();

public:
    // The wizard, one row per step in the order of ZorDCFWStep, starting at the first: the step's
    // page, where each of its ways out leads, and every alert the step can show, named where its
    // page names it (the text-fit test shows them all, in every language). A step that reports
    // errors lists the three texts of the error alert, with a sample of its own where the text
    // takes one.
    using Text = ZorDCFWErrorAlertText;
    using Select = ZorDCFWUpPageSelectProgram;
    static constexpr ZorDCFWWizardStep kSteps[] = {
        {ZorDCFWStep::Opening, ZorDCFWUpPageOpening::kNibFileName, &makeStepPage<ZorDCFWUpPageOpening>,
         {{ZorDCFWStepExit::Next, ZorDCFWStep::SelectProgram}},
         {}},
        {ZorDCFWStep::SelectProgram, Select::kNibFileName, &makeStepPage<ZorDCFWUpPageSelectProgram>,
         {{ZorDCFWStepExit::Next, ZorDCFWStep::License}, {ZorDCFWStepExit::AddLanguage, ZorDCFWStep::SelectLang}},
         {
             Select::kNoCameraAlert,
             Select::kOtherCameraAlert,
             Select::kSeveralCamerasAlert,
             Select::kSeveralLensesAlert,
             {ZorDCFWAlertKind::Message, Text::kCamera, nullptr, 0x42002},
             Select::kUnreadableCameraAlert,
             Select::kNoNetworkAlert,
             Select::kTemporaryFilesAlert,
             Select::kServerErrorAlert,
             Select::kPageNotOpenedAlert,
         }},
        {ZorDCFWStep::License, ZorDCFWUpPageLicense::kNibFileName, &makeStepPage<ZorDCFWUpPageLicense>,
         {{ZorDCFWStepExit::Next, ZorDCFWStep::Updating}, {ZorDCFWStepExit::Back, ZorDCFWStep::SelectProgram}},
         {ZorDCFWUpPageLicense::kConfirmUpdateAlert, ZorDCFWUpPageLicense::kConfirmLanguageAlert}},
        {ZorDCFWStep::Updating, ZorDCFWUpPageUpdating::kNibFileName, &makeStepPage<ZorDCFWUpPageUpdating>,
         {{ZorDCFWStepExit::Next, ZorDCFWStep::Complete},
          {ZorDCFWStepExit::Close, ZorDCFWStep::Complete},
          {ZorDCFWStepExit::StartOver, ZorDCFWStep::Opening}},
         {
             ZorDCFWUpPageUpdating::kNoNetworkAlert,
             {ZorDCFWAlertKind::Message, Text::kServer, nullptr, "-1"},
             {ZorDCFWAlertKind::Message, Text::kCamera, nullptr, 0x42002},
             {ZorDCFWAlertKind::Message, Text::kOther},
         }},
        {ZorDCFWStep::Complete, ZorDCFWUpPageComplete::kNibFileName, &makeStepPage<ZorDCFWUpPageComplete>,
         {{ZorDCFWStepExit::StartOver, ZorDCFWStep::Opening}},
         {}},
        {ZorDCFWStep::SelectLang, ZorDCFWUpPageSelectLang::kNibFileName, &makeStepPage<ZorDCFWUpPageSelectLang>,
         {{ZorDCFWStepExit::Next, ZorDCFWStep::License}, {ZorDCFWStepExit::Back, ZorDCFWStep::SelectProgram}},
         {ZorDCFWUpPageSelectLang::kAlreadyAddedAlert}},
    };

    static constexpr const ZorDCFWWizardStep& stepRow(ZorDCFWStep step) { return kSteps[std::size_t(step)]; }
    // The step a way out of `from` leads to; naming a way its row does not list does not compile.
    static consteval ZorDCFWStep successor(ZorDCFWStep from, ZorDCFWStepExit exit);
    // The alert of `step`'s row with this kind, text and title; one the row does not list does not
    // compile.
    static consteval const ZorDCFWStepAlert& listedAlert(ZorDCFWStep step, ZorDCFWAlertKind kind, const char* key,
                                                         const char* title);
    // The row of `step` lists the three texts of the error alert.
    static consteval bool listsErrorAlert(ZorDCFWStep step);

    // ---- pages
    // A new page of the step that `way` leads to, through goToPage. A page that cannot be made
    // (its description missing or unreadable: a damaged installation) is no page to switch to: it
    // is said on standard error, the page on display stays and the answer is NO, as for a page
    // that refuses to open. Only goToPage with no page, asked for, leaves the window empty.
    bool goToPageAfter(ZorDCFWListedWay way);
    bool goToPage(std::shared_ptr<ZorDCFWUpPage> page);
    const std::shared_ptr<ZorDCFWUpPage>& currentPage() const { return currentPage_; }
    void addLogoIntoPage(ZorDCFWUpPage& page);
    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    void setContainerView(const std::shared_ptr<ui::View>& view) { containerView_ = view; }

    // ---- camera handlers: 1 the helper-service handler, 3 the image-capture handler, made on
    // first request (a helper that cannot be started gives none, and the next request tries again)
    std::shared_ptr<ZorDCComHandler> deviceComHandlerWithType(std::int32_t type);
    // The process ends at once (its display is gone): the camera session is closed if one is
    // open and the helper ended, with only a moment for each.
    void abandonCameraLink();
    // Options the helper-service handler is started with (tests point it at their own bus).
    static ZorDCComQivLaunchOptions setQivLaunchOptions(ZorDCComQivLaunchOptions options);
    // The still-image service the image-capture handler is made with; none: the system's.
    static std::shared_ptr<ZorDCStillImageService> setStillImageService(std::shared_ptr<ZorDCStillImageService> service);

    // ---- the shared state
    const ZorDCDeviceList& deviceInfoArray() const { return deviceInfoArray_; }
    void setDeviceInfoArray(ZorDCDeviceList devices) { deviceInfoArray_ = std::move(devices); }
    const std::shared_ptr<const core::Value>& serverResponseDictionary() const { return serverResponseDictionary_; }
    void setServerResponseDictionary(std::shared_ptr<const core::Value> answer) {
        serverResponseDictionary_ = std::move(answer);
    }
    const std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>>& firmwareUpdateInfoArray() const {
        return firmwareUpdateInfoArray_;
    }
    void setFirmwareUpdateInfoArray(std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>> entries) {
        firmwareUpdateInfoArray_ = std::move(entries);
    }
    const std::shared_ptr<ZorDCFWUpInfoEntry>& selectedUpdateInfoEntry() const { return selectedUpdateInfoEntry_; }
    void setSelectedUpdateInfoEntry(std::shared_ptr<ZorDCFWUpInfoEntry> e) { selectedUpdateInfoEntry_ = std::move(e); }
    const ZorDCFWOffer& selectedAdditionalInfo() const { return selectedAdditionalInfo_; }
    void setSelectedAdditionalInfo(ZorDCFWOffer offer) { selectedAdditionalInfo_ = std::move(offer); }
    void clear();

    // ---- skin
    void handleSkinChanged(const core::Notification& n) override;
    const gfx::ImagePtr& logoImage() const { return logoImage_; }

    // The wizard's error alert: the server's code in decimal, the camera's in its format, any other
    // domain the generic camera text.
    static void showError(const ZorDCError& error);
    static std::string errorText(const ZorDCError& error);

    // ---- request fields
    static std::string xmlRevision() { return "0001"; }
    static std::string MACAddress();
    static std::string applicationName();
    static std::string applicationVersion();
    static std::string applicationTypeString();
    static std::string operationSystemString() { return "MAC"; }
    static std::optional<std::string> countryCodeString();
    static std::optional<std::string> canonicalLocaleIdentifier();
    static std::int32_t currentLanguage();
    static std::string languageNameWithCode(std::int32_t code);
    // Four digits of a bundle version: its decimal digits in order, cut or padded with '0'.
    static std::string versionDigits(const std::optional<std::string>& bundleVersion);
    std::vector<std::string> serverURLStringArray() const;
    static std::vector<std::string> builtInServerURLs();
    static ZorDCFWRequestEnvironment setRequestEnvironment(ZorDCFWRequestEnvironment environment);
    static ZorDCFWRequestEnvironment requestEnvironment();

    // ---- the network check: a link is up and the update-check page can be fetched. Pumps the
    // session at least every 0.1 s while the fetch runs.
    bool isNetworkConnectedWithModalSession(const ui::ModalSessionPtr& session);
    // The update-check page: on the host of the first "TestServer" address when there is one,
    // else on the build's update-check host.
    std::string updateCheckPageAddress() const;
    // The fetch the check's thread makes; tests replace it. Answers the fetcher it replaced.
    static ZorDCFWNetworkCheckFetcher setNetworkCheckFetcher(ZorDCFWNetworkCheckFetcher fetcher);
    // The fetcher in place until a test replaces it: the transfer over the network.
    static bool fetchUpdateCheckPage(const ZorDCFWNetworkCheckFetch& fetch);

    // ---- closing: once the camera has the data (the updating page), the window does not go
    // before the complete page has told the user not to switch the camera off; a close asked for
    // then (one that waited for the transfer too) shows that page, and the window closes
    // kClosingNoticeSeconds later, unless the wizard has gone on to another page by then. Any
    // other close, a second one among them, goes ahead.
    bool windowShouldClose(ui::Window& window) override;

    const ui::OutletTable& outletTable() const override;

private:
    bool goToPageOfStep(ZorDCFWStep step);

    std::shared_ptr<core::Timer> closingNotice_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ZorDCFWUpPage> currentPage_;
    std::shared_ptr<ZorDCComHandler> qivHandler_;
    std::shared_ptr<ZorDCComHandler> ptpHandler_;
    ZorDCDeviceList deviceInfoArray_;
    std::shared_ptr<const core::Value> serverResponseDictionary_;
    std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>> firmwareUpdateInfoArray_;
    std::shared_ptr<ZorDCFWUpInfoEntry> selectedUpdateInfoEntry_;
    ZorDCFWOffer selectedAdditionalInfo_;
    gfx::ImagePtr logoImage_;
};

// ---- the table's checks, made while compiling

namespace zordcfw {
// Never defined: a constant evaluation that reaches one of these names the mistake and fails.
void theWayIsNotListedInItsStepsRowOfTheWizardsTable();
void theAlertIsNotListedInItsStepsRowOfTheWizardsTable();

constexpr bool sameText(const char* a, const char* b) {
    if (!a || !b) return a == b;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
}  // namespace zordcfw

consteval ZorDCFWStep ZorDCFWMainWindowController::successor(ZorDCFWStep from, ZorDCFWStepExit exit) {
    for (const ZorDCFWStepWay& way : stepRow(from).ways)
        if (way.exit == exit) return way.to;
    zordcfw::theWayIsNotListedInItsStepsRowOfTheWizardsTable();
    return from;
}

consteval const ZorDCFWStepAlert& ZorDCFWMainWindowController::listedAlert(ZorDCFWStep step, ZorDCFWAlertKind kind,
                                                                           const char* key, const char* title) {
    for (const ZorDCFWStepAlert& alert : stepRow(step).alerts)
        if (alert.kind == kind && zordcfw::sameText(alert.key, key) && zordcfw::sameText(alert.title, title))
            return alert;
    zordcfw::theAlertIsNotListedInItsStepsRowOfTheWizardsTable();
    return *stepRow(step).alerts.begin();
}

consteval bool ZorDCFWMainWindowController::listsErrorAlert(ZorDCFWStep step) {
    for (const char* key : {Text::kServer, Text::kCamera, Text::kOther}) {
        bool listed = false;
        for (const ZorDCFWStepAlert& alert : stepRow(step).alerts)
            listed = listed || (alert.kind == ZorDCFWAlertKind::Message && zordcfw::sameText(alert.key, key) &&
                                !alert.title);
        if (!listed) return false;
    }
    return true;
}

consteval ZorDCFWListedWay::ZorDCFWListedWay(ZorDCFWStep from, ZorDCFWStepExit exit)
    : to(ZorDCFWMainWindowController::successor(from, exit)) {}
