#include "XKNetXMLRequest.h"

#include <mutex>

#include "CXMLDictionaryConvertor.h"

using core::Value;

namespace {

std::mutex dialogMutex;
XKNetXMLRequest::DialogFactory& dialogFactory() {
    static XKNetXMLRequest::DialogFactory factory;
    return factory;
}

std::string_view asText(const core::Data& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::shared_ptr<XKNetXMLRequest> XKNetXMLRequest::create() { return core::make<XKNetXMLRequest>(); }

void XKNetXMLRequest::setProgressDialogFactory(DialogFactory factory) {
    std::lock_guard lock(dialogMutex);
    dialogFactory() = std::move(factory);
}

Value XKNetXMLRequest::exchange(const std::string& address, const Value& requestDictionary,
                                const Invocation* invocation, bool withWindow) {
    if (requestDictionary.isNull()) return Value();
    std::optional<std::string> document = createXMLDataFromDictionary(requestDictionary);
    if (!document) return Value();
    Bytes body(document->begin(), document->end());
    core::Dictionary fields{{"Content-type", "text/xml"}};
    std::optional<Bytes> answer =
        withWindow ? uploadSync(address, body, fields)
                   : uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(
                         address, body, fields, invocation ? *invocation : Invocation());
    // A body cut short by the idle time-out or by the peer is no answer, however it reads.
    if (!answer || isResponseIncomplete()) return Value();
    return createDictionaryFromXMLData(answer);
}

Value XKNetXMLRequest::SendRequestSync(const std::string& address, const Value& requestDictionary) {
    return exchange(address, requestDictionary, nullptr, true);
}

Value XKNetXMLRequest::SendRequestSync_withoutProgressRequestDictionary(const std::string& address,
                                                                        const Value& requestDictionary) {
    return exchange(address, requestDictionary, nullptr, false);
}

Value XKNetXMLRequest::SendRequestSync_withoutProgressRequestDictionaryInvocation(
    const std::string& address, const Value& requestDictionary, const Invocation& invocation) {
    return exchange(address, requestDictionary, &invocation, false);
}

Value XKNetXMLRequest::createDictionaryFromXMLData(const std::optional<Bytes>& bytes) {
    if (!bytes) return Value();
    std::optional<std::string> replaced = replaceAmpersands(asText(*bytes));
    if (!replaced) return Value();
    writeExchangeCopy("response-XML.xml", *replaced);
    return createDictionaryFromReplacedXMLData(*replaced);
}

Value XKNetXMLRequest::SendRequestSyncURLArrayRequestDictionary(const std::vector<std::string>& addresses,
                                                                const Value& requestDictionary) {
    return SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(addresses, requestDictionary,
                                                                          true, nullptr);
}

Value XKNetXMLRequest::SendRequestSyncURLArrayRequestDictionaryWithProgress(
    const std::vector<std::string>& addresses, const Value& requestDictionary, bool withProgress) {
    return SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(addresses, requestDictionary,
                                                                          withProgress, nullptr);
}

Value XKNetXMLRequest::SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
    const std::vector<std::string>& addresses, const Value& requestDictionary, bool withProgress,
    const Invocation& invocation) {
    return attempts(addresses, requestDictionary, withProgress, invocation, kAttemptTimeouts, 4);
}

Value XKNetXMLRequest::SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
    const std::vector<std::string>& addresses, const Value& requestDictionary, bool withProgress,
    const int* timeoutArray, int timeoutArrayCount) {
    if (!timeoutArray) timeoutArrayCount = 0;
    return attempts(addresses, requestDictionary, withProgress, nullptr, timeoutArray, timeoutArrayCount);
}

Value XKNetXMLRequest::attempts(const std::vector<std::string>& addresses, const Value& requestDictionary,
                                bool withProgress, const Invocation& invocation, const int* timeouts,
                                int count) {
    _cancel = false;
    Value answer;
    std::unique_ptr<XKNetXMLRequestProgressDialog> dialog;
    if (withProgress) {
        DialogFactory factory;
        {
            std::lock_guard lock(dialogMutex);
            factory = dialogFactory();
        }
        if (factory) dialog = factory();
    }
    if (dialog) {
        dialog->setIndeterminate(true);
        if (message()) dialog->setMessage1(*message());
        if (windowTitle()) dialog->setWindowTitle(*windowTitle());
        dialog->showProgressWithCancel();
    }
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        setTimeout(timeouts[i]);
        // An empty address list has nothing to send; the attempt gives no answer.
        std::optional<std::string> address;
        if (!addresses.empty()) address = addresses[next++ % addresses.size()];
        if (dialog && dialog->runModalSessionOnce() != kRunContinuesResponse) {
            _cancel = true;
            break;
        }
        answer = address ? SendRequestSync_withoutProgressRequestDictionaryInvocation(*address, requestDictionary,
                                                                                     invocation)
                         : Value();
        if (!answer.isNull() && !CXMLDictionaryConvertor::isErrorResponse(answer)) break;
    }
    if (dialog) {
        dialog->endModalSession();
        dialog->CloseProgress();
    }
    return answer;
}

std::shared_ptr<net::XmlDocument> XKNetXMLRequest::responseBodyCFXMLTreeRef() const {
    std::optional<Bytes> body = responseBody();
    if (!body) return nullptr;
    return net::XmlDocument::parse(asText(*body));
}
