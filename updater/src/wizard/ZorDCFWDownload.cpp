// The updating page's downloads: the chosen files into memory, with the dialog's percentage, bar
// and time line kept up to date between turns.

#include <cctype>
#include <string>
#include <string_view>

#include "XKNet/XKNet.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDLProgressContext.h"
#include "core/Format.h"
#include "core/InjectionSlot.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "WizardText.h"

using zordcfw::localized;

namespace {

// One turn of the dialog's session: -1002 while it continues.
int pump(const ui::ModalSessionPtr& session) {
    return session ? ui::Application::shared().runModalSession(session, false) : ui::kRunContinuesResponse;
}

core::InjectionSlot<std::shared_ptr<core::Clock>>& clockSlot() {
    static core::InjectionSlot<std::shared_ptr<core::Clock>> s;
    return s;
}

core::InjectionSlot<std::optional<XKNet::LowSpeedLimit>>& lowSpeedSlot() {
    static core::InjectionSlot<std::optional<XKNet::LowSpeedLimit>> s;
    return s;
}

// The announced size of an offer, 0 when it names none.
std::int64_t announcedSize(const ZorDCFWOffer& offer) {
    return std::int64_t(
        ZorDCFWUpInfoEntry::decimalValue(ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryFileSizeKey)));
}

}  // namespace

std::shared_ptr<core::Clock> ZorDCFWUpPageUpdating::setDownloadClock(std::shared_ptr<core::Clock> clock) {
    return clockSlot().set(std::move(clock));
}

std::optional<XKNet::LowSpeedLimit> ZorDCFWUpPageUpdating::setDownloadLowSpeedLimit(
    std::optional<XKNet::LowSpeedLimit> limit) {
    return lowSpeedSlot().set(limit);
}

XKNet::LowSpeedLimit ZorDCFWUpPageUpdating::downloadLowSpeedLimit() {
    return lowSpeedSlot().get().value_or(kDownloadLowSpeedLimit);
}

std::shared_ptr<core::Clock> ZorDCFWUpPageUpdating::downloadClock() {
    auto clock = clockSlot().get();
    return clock ? clock : core::Clock::current();
}

bool ZorDCFWUpPageUpdating::downloadUpdaterFromServer(ZorDCErrorOut error, const ui::ModalSessionPtr& session,
                                                      XKProgress2DlgController& dialog) {
    if (error) error->reset();
    fwData_.reset();
    langData_.reset();
    auto w = wizard();
    const auto entry = w ? w->selectedUpdateInfoEntry() : nullptr;
    const ZorDCFWOffer firmwareOffer = entry ? entry->firmwareInfoDictionary() : nullptr;
    const ZorDCFWOffer languageOffer = w ? w->selectedAdditionalInfo() : nullptr;
    const auto firmwareURL = ZorDCFWUpInfoEntry::offerText(firmwareOffer, kZorDCFWResponseDictionaryURLKey);
    const auto languageURL = ZorDCFWUpInfoEntry::offerText(languageOffer, kZorDCFWResponseDictionaryURLKey);
    if (!firmwareURL && !languageURL) {
        if (error) *error = ZorDCError{ZorDCComServerErrorDomain, -1};
        return false;
    }

    // Adding a language fetches the body's firmware too only when the server's is newer.
    struct File {
        std::string url;
        std::int64_t size;
        std::optional<core::Data>* into;
    };
    std::vector<File> files;
    if (firmwareURL && (!languageURL || entry->newFirmwareOnServer()))
        files.push_back({*firmwareURL, announcedSize(firmwareOffer), &fwData_});
    if (languageURL) files.push_back({*languageURL, announcedSize(languageOffer), &langData_});

    auto context = core::make<ZorDLProgressContext>();
    context->setStartDate(downloadClock()->now());
    for (const File& f : files) {
        context->incrementTotalFileCount();
        context->incrementTotalBytes(f.size);
    }

    dialog.setIndeterminate(false);
    dialog.setDoubleValue(0.0);
    dialog.setMessage3("0%");
    dialog.showCancelButton();

    // Every chosen file must arrive: half an update (the firmware without the language asked for,
    // or the other way round) is no update, so the first file that fails ends the run with nothing
    // kept, and the files after it are not fetched.
    bool allArrived = true;
    for (const File& f : files) {
        std::optional<core::Data> data = downloadFileFromURL(f.url, session, dialog, *context, f.size);
        context->incrementTransferedFileCount();
        context->incrementTransferedBytes(data ? std::int64_t(data->size()) : 0);
        if (pump(session) != ui::kRunContinuesResponse) {
            dlStatus_ = kDLCancelled;
            return false;
        }
        if (!data) {
            allArrived = false;
            break;
        }
        *f.into = std::move(data);
    }
    if (!allArrived) {
        fwData_.reset();
        langData_.reset();
    }

    dialog.setMessage3("");
    dialog.setIndeterminate(true);
    dialog.setPastTimeFieldString("");
    if (auto cancel = dialog.cancelButton()) cancel->setHidden(true);
    pump(session);
    return allArrived && (fwData_ || langData_);
}

bool ZorDCFWUpPageUpdating::isWebPageContentType(std::string_view contentType) {
    std::string type;
    for (char c : contentType.substr(0, contentType.find(';')))
        if (c != ' ' && c != '\t') type += char(std::tolower(static_cast<unsigned char>(c)));
    return type == "text/html" || type == "application/xhtml+xml";
}

std::optional<core::Data> ZorDCFWUpPageUpdating::downloadFileFromURL(const std::string& address,
                                                                     const ui::ModalSessionPtr& session,
                                                                     XKProgress2DlgController& dialog,
                                                                     ZorDLProgressContext& context,
                                                                     std::int64_t expectedFileSize) {
    dlStatus_ = kDLRunning;
    auto net = XKNet::create();
    if (!net) return std::nullopt;
    // The file stays in memory: a full or read-only folder has nothing to do with an update.
    net->setKeepsBodyInMemory(true);
    // The offer's size bounds the body: more than announced stops the transfer at once. Without
    // one, the client's body limit is the cap.
    if (expectedFileSize > 0) net->setExpectedBodyLength(std::uint64_t(expectedFileSize));
    // Each byte of a server that drips resets the client's idle time-out; a lowest rate does not
    // give way to it, and a slow but steady link still takes as long as it needs.
    net->setLowSpeedLimit(downloadLowSpeedLimit());

    const std::shared_ptr<core::Clock> clock = downloadClock();
    core::TimePoint shown = clock->now();
    bool cancelled = false;
    const auto show = [&] {
        const std::int64_t received = context.transferedBytes() + net->responseByteRead();
        const std::int64_t total = context.totalBytes();
        const auto percent = total > 0 ? std::int32_t(received * 100 / total) : 0;
        dialog.setMessage3(std::to_string(percent) + "%");
        dialog.setDoubleValue(double(percent));
        if (clock->now() - shown >= std::chrono::seconds(1)) {
            dialog.setPastTimeFieldString(createPastTimeStringWithStartDate(context.startDate(), received, total));
            shown = clock->now();
        }
    };
    const XKNet::ModalSession turn = [&]() -> int {
        show();
        const int answer = pump(session);
        if (answer != ui::kRunContinuesResponse) cancelled = true;
        return answer;
    };
    std::optional<core::Data> body = net->downloadSync_withoutProgressSession(address, turn);
    if (cancelled) {
        // The transfer may still run: stop it, so that nothing of it reaches a later file.
        net->cancelProgressWindow(nullptr);
        net->terminateDownload();
        dlStatus_ = kDLCancelled;
        return std::nullopt;
    }
    // The turn that sees the transfer over still shows where it ended, so that the share of a
    // finished file is on display before the next file or the next step.
    show();
    const int status = net->responseCode();
    // A web page where the file should be (a captive portal's sign-in, padded to the size on
    // offer, say) is no firmware, whatever its length. Other types pass: some servers call any
    // file text/plain, and the camera checks what it receives.
    const bool whole = body && !body->empty() && status >= 200 && status <= 299 && !net->isResponseIncomplete() &&
                       !net->isResponseRefused() && !isWebPageContentType(net->responseContentType()) &&
                       (expectedFileSize <= 0 || std::int64_t(body->size()) == expectedFileSize);
    dlStatus_ = whole ? kDLFinished : kDLFailed;
    if (!whole) return std::nullopt;
    return body;
}

std::string ZorDCFWUpPageUpdating::createPastTimeStringWithStartDate(core::TimePoint start,
                                                                     std::int64_t transferedBytes,
                                                                     std::int64_t totalBytes) {
    const std::int64_t t =
        std::chrono::duration_cast<std::chrono::seconds>(downloadClock()->now() - start).count();
    const std::int64_t h = t / 3600;
    const std::int64_t m = (t - 3600 * h) / 60;
    const std::int64_t s = t - 3600 * h - 60 * m;
    std::string text = core::format("%@: %02lld:%02lld:%02lld\n", {core::Value(localized("IDFS_ELAPSE_TIME")),
                                                                   core::Value(h), core::Value(m), core::Value(s)});
    // More received than announced (no sizes on offer, say) leaves nothing to estimate.
    if (t > 0 && totalBytes >= transferedBytes) {
        const std::int64_t rate = transferedBytes / t;
        if (rate > 0) {
            const std::int64_t q = (totalBytes - transferedBytes) / rate;
            const std::string amount = q > 60 ? std::to_string(q / 60) + localized("IDFS_UNIT_MIN")
                                              : std::to_string(q) + localized("IDFS_UNIT_SEC");
            auto l = XKLocalize::getLocalizeObject();
            const std::string remaining = l ? l->getLocalizedStringWithReplaceEscape("IDFS_REMAINING_TIME") : std::string();
            text += core::format(remaining, {core::Value(amount)});
        }
    }
    return text;
}
