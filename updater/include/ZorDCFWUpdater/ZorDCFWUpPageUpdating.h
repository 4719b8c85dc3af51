#pragma once
// ZorDCFWUpPageUpdating: the page on which the update happens, read from "PageUpdating". All of
// its work runs in pageWillOpen, under one progress dialog: the network check, the download of the
// chosen firmware and language files into memory, and their transfer to the camera, which ends
// with the camera told to install them. The page opens only when all of that went through; its
// Next button leads to the complete page.
//
// Downloads: one file at a time through XKNet, held in memory (nothing is written to disk), with
// the offer's announced size as the body's expected length (a body that brings more is stopped;
// without a size the client's body limit holds) and a lowest rate. A file counts only when it
// arrived whole: a final status of 2xx, not cut short, not empty, not a web page, and exactly the
// announced size when the offer gives one. Between turns the page pumps the dialog's session,
// shows the percentage of the whole run and, once a second, the elapsed and remaining time;
// cancel in the dialog stops the run. Every chosen file must arrive, or nothing goes to the
// camera.
//
// Failures: no usable network, or a chosen file that did not arrive, asks to retry (Retry runs the
// whole step again with a new dialog); a cancel stays quietly on the licence page; a server-side
// error (no address on offer) is shown and stays there too; a camera-side error during the
// transfer is shown and the wizard starts over from the opening page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "XKNet/XKNet.h"
#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"
#include "core/Clock.h"
#include "core/Value.h"
#include "ui/Application.h"

namespace ui {
class Button;
}
class XKProgress2DlgController;
class ZorDLProgressContext;

class ZorDCFWUpPageUpdating : public ZorDCFWUpPage {
public:
    static constexpr const char* kNibFileName = "PageUpdating";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::Updating;
    // No usable network before the download, or a chosen file that did not arrive: retry or cancel.
    static constexpr ZorDCFWStepAlert kNoNetworkAlert{ZorDCFWAlertKind::RetryCancel,
                                                      "IDFS_ERR_INTERNET_COMMUNICATION"};
    // _dlStatus
    static constexpr std::int32_t kDLRunning = 0;
    static constexpr std::int32_t kDLFinished = 1;
    static constexpr std::int32_t kDLFailed = 2;
    static constexpr std::int32_t kDLCancelled = 3;

    bool init() override;
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void awakeFromNib();

    void nextPage(const std::shared_ptr<core::Object>& sender);

    // ---- download
    bool downloadUpdaterFromServer(ZorDCErrorOut error, const ui::ModalSessionPtr& session,
                                   XKProgress2DlgController& dialog);
    std::optional<core::Data> downloadFileFromURL(const std::string& address, const ui::ModalSessionPtr& session,
                                                  XKProgress2DlgController& dialog, ZorDLProgressContext& context,
                                                  std::int64_t expectedFileSize);
    // The slowest a file may come: fewer than 1 KiB in any minute ends it as failed (the retry
    // alert), in bursts or not. A link above that takes as long as the file needs.
    static constexpr XKNet::LowSpeedLimit kDownloadLowSpeedLimit{1024, std::chrono::seconds(60)};
    // The lowest rate in force: kDownloadLowSpeedLimit unless a test sets its own (none puts the
    // default back). Answers the one it replaced.
    static std::optional<XKNet::LowSpeedLimit> setDownloadLowSpeedLimit(std::optional<XKNet::LowSpeedLimit> limit);
    static XKNet::LowSpeedLimit downloadLowSpeedLimit();
    // The media type of a web page ("text/html; charset=...", "application/xhtml+xml"), which is
    // what a captive portal answers in a file's place.
    static bool isWebPageContentType(std::string_view contentType);
    // "<elapsed label>: HH:MM:SS\n", then the remaining-time line once a rate can be estimated.
    static std::string createPastTimeStringWithStartDate(core::TimePoint start, std::int64_t transferedBytes,
                                                         std::int64_t totalBytes);
    std::int32_t dlStatus() const { return dlStatus_; }
    void setDLStatus(std::int32_t status) { dlStatus_ = status; }
    const std::optional<core::Data>& fwData() const { return fwData_; }
    const std::optional<core::Data>& langData() const { return langData_; }

    // ---- transfer
    bool transferUpdaterToDevice(ZorDCErrorOut error, const ui::ModalSessionPtr& session);

    // A progress callback: pumps the session once (nothing without one). Its values, controller
    // and user information are not read. By name it is
    // "progressActionWithCurrentValue:maxValue:session:progressController:userInfo:", with a
    // dictionary of "currentValue", "maxValue", "session", "progressController" and "userInfo".
    void progressActionWithCurrentValue(std::uint32_t currentValue, std::uint32_t maxValue,
                                        const ui::ModalSessionPtr& session,
                                        const std::shared_ptr<core::Object>& progressController,
                                        const core::Value& userInfo);

    // The clock of the elapsed and remaining times (the process clock unless a test sets one).
    // Answers the clock it replaced.
    static std::shared_ptr<core::Clock> setDownloadClock(std::shared_ptr<core::Clock> clock);

    const std::shared_ptr<ui::Button>& nextPageButton() const { return nextPageButton_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    enum class Pass { Done, Refused, Retry };
    Pass updatePass();
    static std::shared_ptr<core::Clock> downloadClock();

    std::shared_ptr<ui::Button> nextPageButton_;
    std::optional<core::Data> fwData_;
    std::optional<core::Data> langData_;
    std::int32_t dlStatus_ = kDLRunning;
};
