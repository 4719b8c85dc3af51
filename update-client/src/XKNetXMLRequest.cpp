/*
 * Sends a dictionary as an XML document over HTTP and returns the answer as a dictionary, with a
 * null value standing for every kind of failure. The single-address calls go through one exchange
 * step, which encodes, uploads under temporary limits and decodes. The address-list calls go
 * through a loop that repeats this step with changing servers and time-outs, optionally behind a
 * progress dialog. The loop, the dialog and outside callers share the object's cancel flag, which
 * the loop clears when it starts.
 */
#include "XKNet/XKNetXMLRequest.h"

#include <algorithm>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "core/InjectionSlot.h"

using core::Value;

namespace {

// An empty factory, or one that returns null, makes the attempts run without a dialog.
core::InjectionSlot<XKNetXMLRequest::DialogFactory>& dialogFactory() {
    static core::InjectionSlot<XKNetXMLRequest::DialogFactory> factory(
        XKNetXMLRequest::defaultProgressDialogFactory());
    return factory;
}

// The exchange's limits hold for its own transfer only; the object's settings come back after.
class ExchangeLimits {
public:
    // The old values are saved in the initialiser list, before the body overwrites them. The
    // deadline is worked out from the time-out in force now, so the time-out must be set before
    // this object is made.
    explicit ExchangeLimits(XKNet& net)
        : net_(net), limit_(net.bodyLimit()), expected_(net.expectedBodyLength()),
          deadline_(net.transferDeadline()) {
        net.setBodyLimit(XKNetXMLRequest::kMaxAnswerBytes);
        net.setExpectedBodyLength(std::nullopt);
        net.setTransferDeadline(XKNetXMLRequest::attemptDeadline(net.timeout()));
    }
    // Restoring in the destructor covers each way out of exchange, including the early return for
    // an incomplete answer.
    ~ExchangeLimits() {
        net_.setBodyLimit(limit_);
        net_.setExpectedBodyLength(expected_);
        net_.setTransferDeadline(deadline_);
    }
    // A copy would restore the settings a second time when it is destroyed.
    ExchangeLimits(const ExchangeLimits&) = delete;
    ExchangeLimits& operator=(const ExchangeLimits&) = delete;

private:
    XKNet& net_;
    std::uint64_t limit_;
    std::optional<std::uint64_t> expected_;
    std::optional<core::Duration> deadline_;
};

// The view borrows the bytes without copying them, so they must outlive it.
std::string_view asText(const core::Data& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::shared_ptr<XKNetXMLRequest> XKNetXMLRequest::create() { return core::make<XKNetXMLRequest>(); }

XKNetXMLRequest::DialogFactory XKNetXMLRequest::setProgressDialogFactory(DialogFactory factory) {
    return dialogFactory().set(std::move(factory));
}

// Twice the time-out, so 15 gives 30 seconds and a negative value gives 0. Widening to 64 bits
// before the multiplication keeps a large int from overflowing.
core::Duration XKNetXMLRequest::attemptDeadline(int timeoutSeconds) {
    return std::chrono::seconds(2 * std::int64_t(std::max(timeoutSeconds, 0)));
}

Value XKNetXMLRequest::exchange(const std::string& address, const Value& requestDictionary,
                                const Invocation* invocation, bool withWindow) {
    // Neither a null request nor one that is not a dictionary reaches the network; the second is
    // turned away by the encoder.
    if (requestDictionary.isNull()) return Value();
    std::optional<std::string> document = createXMLDataFromDictionary(requestDictionary);
    if (!document) return Value();
    Bytes body(document->begin(), document->end());
    core::Dictionary fields{{"Content-type", "text/xml"}};
    ExchangeLimits limits(*this);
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

// The copy is written before parsing, so an answer that is not valid XML still leaves one. It
// holds the text with the ampersand placeholders, not the bytes as received; text that is not
// valid UTF-8 leaves no copy.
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
    // The count goes with kAttemptTimeouts: attempts reads that many entries without knowing the
    // array's size.
    return attempts(addresses, requestDictionary, withProgress, invocation, kAttemptTimeouts, 4);
}

Value XKNetXMLRequest::SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
    const std::vector<std::string>& addresses, const Value& requestDictionary, bool withProgress,
    const int* timeoutArray, int timeoutArrayCount) {
    // Without an array the loop makes no attempts and the result is null.
    if (!timeoutArray) timeoutArrayCount = 0;
    return attempts(addresses, requestDictionary, withProgress, nullptr, timeoutArray, timeoutArrayCount);
}

// Tries the addresses in turn until one gives an answer that is not an error response. If none
// does, the caller gets the result of the last attempt made, which may be an error response or
// null.
Value XKNetXMLRequest::attempts(const std::vector<std::string>& addresses, const Value& requestDictionary,
                                bool withProgress, const Invocation& invocation, const int* timeouts,
                                int count) {
    // A flag left over from an earlier cancel would otherwise end the loop after its first
    // attempt.
    setCancelDownload(false);
    Value answer;
    std::unique_ptr<XKNetXMLRequestProgressDialog> dialog;
    if (withProgress)
        if (DialogFactory factory = dialogFactory().get()) dialog = factory();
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
        // The index wraps around, so two addresses and four attempts go first, second, first,
        // second.
        if (!addresses.empty()) address = addresses[next++ % addresses.size()];
        // The dialog is polled once before each attempt, so a press of its button during a
        // transfer is noticed when the next attempt is about to start.
        if (dialog && dialog->runModalSessionOnce() != kRunContinuesResponse) {
            setCancelDownload(true);
            break;
        }
        answer = address ? SendRequestSync_withoutProgressRequestDictionaryInvocation(*address, requestDictionary,
                                                                                     invocation)
                         : Value();
        // The caller cancelled through its invocation: the answer of an attempt cut short is none.
        if (isCancelDownload()) break;
        if (!answer.isNull() && !CXMLDictionaryConvertor::isErrorResponse(answer)) break;
        // Another server or a longer time-out cannot help a folder that takes no file.
        if (isLocalFailure()) break;
    }
    if (dialog) {
        // The modal session runs on the dialog's window, so it is ended before that window is
        // closed.
        dialog->endModalSession();
        dialog->CloseProgress();
    }
    return answer;
}

// The flag is set before the transfer is stopped, so that the loop in attempts finds it when the
// transfer returns and does not try the next address.
void XKNetXMLRequest::cancelExchange() {
    setCancelDownload(true);
    if (isBusy()) terminateDownload();
}

// Parses the stored body as received, without the placeholder step that the dictionary route uses.
// The result is null when there is no body.
std::shared_ptr<net::XmlDocument> XKNetXMLRequest::responseBodyCFXMLTreeRef() const {
    std::optional<Bytes> body = responseBody();
    if (!body) return nullptr;
    return net::XmlDocument::parse(asText(*body));
}
