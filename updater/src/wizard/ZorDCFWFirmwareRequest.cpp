// The second half of the update list's open hook: the firmware demand for the devices found, sent
// to the update servers under a progress dialog after a network check, with Retry and Cancel when
// no answer comes.

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "WizardText.h"

using zordcfw::localized;

// These keys and the item layout below match those in ZorDCFWFirmwareDemand.cpp; a change here
// must be made there too if both requests are to stay alike.
const char* const kZorDCFWRequestDictionaryHardCodeKey = "hard_code";
const char* const kZorDCFWRequestDictionaryFirmwareVersionKey = "firmware_version";
const char* const kZorDCFWRequestDictionarySerialNoKey = "serial_no";
const char* const kZorDCFWRequestDictionaryDefaultLanguagesKey = "default_languages";
const char* const kZorDCFWRequestDictionaryAdditionalLanguageKey = "additional_language";
const char* const kZorDCFWRequestDictionaryCodeKey = "code";
const char* const kZorDCFWRequestDictionaryVersKey = "ver";

namespace {

core::Array textArray(const ZorDCLanguageCodes& codes) {
    core::Array a;
    for (const auto& c : codes) a.emplace_back(c);
    return a;
}

}  // namespace

// Takes bits 16 to 23 as two hex digits with a dot between them: 0x000A0000 gives "0A" and so
// "0.A". The zero padding of %02X guarantees a digit on each side of the dot.
std::string ZorDCFWUpPageSelectProgram::languageVersionStringForServer(std::int32_t value) {
    const std::string digits = core::format("%02X", {core::Value((std::uint32_t(value) >> 16) & 0xFF)});
    return digits.substr(0, 1) + "." + digits.substr(1);
}

// Builds the request from the controller's current devices and the application's own details.
// pageWillOpenCheckVersion calls it anew for every attempt, so a retry reads the device list
// again.
core::Value ZorDCFWUpPageSelectProgram::versionRequestDictionary() {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo record;
    core::Array hardware;
    // Without a controller the loop runs over an empty list, and the result carries an empty
    // hardware array.
    for (const auto& d : w ? w->deviceInfoArray() : ZorDCDeviceList{}) {
        if (!d) continue;
        // An ID that cannot be parsed becomes a default one instead of ending the round, so the
        // device's mode still reaches the record below.
        const ZorDCComProductID id = d->parsedProductID().value_or(ZorDCComProductID{});

        ZorDCLanguageCodes defaults;
        // The test for empty text must come before the look at its first character. Default
        // languages are read for a camera body only, and not when its ID text starts with a space.
        if (d->deviceType() == ZorDCComDeviceInfo::kDeviceBody && !id.text.empty() && id.text[0] != ' ')
            defaults = d->defaultLanguageCodeArray().value_or(ZorDCLanguageCodes{});

        std::optional<core::Dictionary> additional;
        const auto optional = d->optionalLanguageCodeArray();
        // The first optional code must itself be non-empty; otherwise no additional language is
        // sent, even if versions are present.
        if (optional && !optional->empty() && !optional->front().empty()) {
            additional = core::Dictionary{{kZorDCFWRequestDictionaryCodeKey, core::Value(optional->front())}};
            const auto versions = d->optionalLanguageCodeVersArray();
            if (versions && !versions->empty()) {
                const std::string ver = languageVersionStringForServer(
                    ZorDCFWUpInfoEntry::decimalValue(versions->front()));
                if (!ver.empty()) additional->set(kZorDCFWRequestDictionaryVersKey, core::Value(ver));
            }
        }
        // Both numbers are needed for an item, while a missing serial number is sent as an empty
        // string.
        if (id.hardCode && id.firmwareVersion) {
            core::Dictionary item{{kZorDCFWRequestDictionaryHardCodeKey, core::Value(*id.hardCode)},
                                  {kZorDCFWRequestDictionaryFirmwareVersionKey, core::Value(*id.firmwareVersion)},
                                  {kZorDCFWRequestDictionarySerialNoKey, core::Value(id.serialNumber.value_or(""))}};
            if (!defaults.empty())
                item.set(kZorDCFWRequestDictionaryDefaultLanguagesKey,
                         core::Dictionary{{kZorDCFWRequestDictionaryCodeKey, core::Value(textArray(defaults))}});
            if (additional) item.set(kZorDCFWRequestDictionaryAdditionalLanguageKey, *additional);
            hardware.emplace_back(std::move(item));
        }
        // This stands outside the test above, so a device without an item counts too, and the last
        // one wins: modes 1 and then 2 leave "2".
        record.firmup_mode = std::to_string(d->firmUpMode());
    }
    using W = ZorDCFWMainWindowController;
    // These values come from static calls and not from w, so they are filled in even when there is
    // no controller.
    record.revision = W::xmlRevision();
    record.mac_address = W::MACAddress();
    record.application = W::applicationName();
    record.version = W::applicationVersion();
    record.language = W::languageNameWithCode(W::currentLanguage());
    record.type = W::applicationTypeString();
    record.os = W::operationSystemString();
    record.country_code = W::countryCodeString();
    return CXMLDictionaryConvertor::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        core::Value(), core::Value(), core::Value("1"), core::Value(std::move(hardware)), &record);
}

// Makes one attempt under the progress dialog and returns a null value when the network check
// fails or there is no controller, which the caller handles like a missing answer. The dialog goes
// up first because the check alone can take up to a minute.
core::Value ZorDCFWUpPageSelectProgram::sendRequestWithURLStringArray(const std::vector<std::string>& addresses,
                                                                      const core::Value& request,
                                                                      XKNetXMLRequest& exchange) {
    showDialog("IDFS_MSG_CONECTTING_TO_SERVER");
    std::weak_ptr<core::Object> weak = shared_from_this();
    // The callback is handed on to the exchange, so it holds the page weakly: it does not keep the
    // page alive, and does nothing once the page is gone.
    const XKNet::Invocation pump = [weak] {
        if (auto page = std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(weak.lock())) page->pumpOnce();
    };
    pump();
    core::Value answer;
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (w && w->isNetworkConnectedWithModalSession(session_)) {
        pump();
        answer = exchange.SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(addresses, request, false, pump);
    }
    closeDialog();
    return answer;
}

// Decides whether the page may open: false keeps the wizard from going on. It asks the servers
// until a usable answer comes or the user declines another try.
bool ZorDCFWUpPageSelectProgram::pageWillOpenCheckVersion() {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w) return false;
    core::Value answer;
    std::shared_ptr<XKNetXMLRequest> exchange;
    // With a response already stored, nothing is sent, and parseResponseDictionary gets a null
    // answer and a null exchange.
    if (!w->serverResponseDictionary()) {
        for (;;) {
            // One pool per round, so that objects autoreleased during an attempt go with it and do
            // not pile up over many retries.
            core::ReleasePool pool;
            exchange = XKNetXMLRequest::create();
            if (!exchange) return false;
            answer = sendRequestWithURLStringArray(w->serverURLStringArray(), versionRequestDictionary(), *exchange);
            // An answer that is neither an error nor the firmware answer came from something else
            // on the way (a captive portal, a proxy's page): it is no answer.
            if (!answer.isNull() && (CXMLDictionaryConvertor::isErrorResponse(answer) ||
                                     isFirmwareAnswer(exchange->responseBodyCFXMLTreeRef().get())))
                break;
            // A folder that is full or cannot be written is this computer's trouble, not the
            // network's: the user is sent to the disk, not to the cable.
            const bool local = exchange->isLocalFailure();
            // The reason for the failure is read before this reset, since the exchange is let go
            // before the alert waits for the user.
            exchange.reset();
            if (!ZorDCFWAlert::retry(local ? "IDFS_ERR_TEMPORARY_FILES" : "IDFS_ERR_INTERNET_COMMUNICATION"))
                return false;
        }
        if (CXMLDictionaryConvertor::isErrorResponse(answer)) {
            // A cancelled download also arrives as an error response; it ends here without an
            // alert, because the user needs no message about it.
            if (exchange->isCancelDownload()) return false;
            const core::Value code = CXMLDictionaryConvertor::errorCode(answer);
            // An error code that is not a string leaves the text empty, and the message is still
            // shown.
            const std::string text = code.string() ? *code.string() : std::string();
            ZorDCFWAlert::message(core::format(localized("IDFS_ERR_SERVER_COMMUNICATION_ERRCODE_S"), {core::Value(text)}));
            return false;
        }
    }
    // The exchange is passed as a plain pointer and stays owned here, so it is valid only until
    // this call returns.
    return parseResponseDictionary(answer, exchange.get());
}
