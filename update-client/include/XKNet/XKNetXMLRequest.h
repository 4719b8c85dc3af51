#pragma once
// XKNetXMLRequest: the exchange with the update server. Writes the request dictionary as XML,
// posts it as "text/xml", reads the answer back into a dictionary, and in the multi-attempt form
// tries the server addresses in turn (first, second, first, second) with growing idle time-outs
// until a good answer comes. An answer whose transfer ended early (time-out, short body) is
// refused even when the part that arrived happens to parse.
//
// Each exchange (each attempt of the multi-attempt form) accepts an answer of at most
// kMaxAnswerBytes and lasts at most twice its idle time-out from its start, however the server
// paces its bytes; a transfer ended by either gives no answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XKNet/XKNet.h"
#include "XKNet/XKNetXMLCodec.h"

// The progress dialog that the multi-attempt exchange may show between attempts, made by a
// factory (by default the family's progress dialog). Without a dialog the exchange runs as if
// asked to show none.
class XKNetXMLRequestProgressDialog {
public:
    virtual ~XKNetXMLRequestProgressDialog() = default;
    virtual void setIndeterminate(bool indeterminate) = 0;
    virtual void setMessage1(const std::string& message) = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    // Shows the dialog with its cancel button and begins its modal session.
    virtual void showProgressWithCancel() = 0;
    // One turn of the session; -1002 while it continues.
    virtual int runModalSessionOnce() = 0;
    virtual void endModalSession() = 0;
    virtual void CloseProgress() = 0;
};

class XKNetXMLRequest : public XKNet, public XKNetXMLCodec {
public:
    using DialogFactory = std::function<std::unique_ptr<XKNetXMLRequestProgressDialog>()>;
    static constexpr int kAttemptTimeouts[4] = {5, 10, 15, 30};
    // The server's documents are a few kilobytes; this leaves room for any real one.
    static constexpr std::uint64_t kMaxAnswerBytes = std::uint64_t(4) << 20;
    // The overall limit of an exchange whose idle time-out is timeoutSeconds: twice that.
    static core::Duration attemptDeadline(int timeoutSeconds);

    static std::shared_ptr<XKNetXMLRequest> create();

    core::Value SendRequestSync(const std::string& address, const core::Value& requestDictionary);
    core::Value SendRequestSync_withoutProgressRequestDictionary(const std::string& address,
                                                                 const core::Value& requestDictionary);
    core::Value SendRequestSync_withoutProgressRequestDictionaryInvocation(
        const std::string& address, const core::Value& requestDictionary, const Invocation& invocation);
    core::Value SendRequestSyncURLArrayRequestDictionary(const std::vector<std::string>& addresses,
                                                         const core::Value& requestDictionary);
    core::Value SendRequestSyncURLArrayRequestDictionaryWithProgress(
        const std::vector<std::string>& addresses, const core::Value& requestDictionary, bool withProgress);
    core::Value SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        const std::vector<std::string>& addresses, const core::Value& requestDictionary,
        bool withProgress, const Invocation& invocation);
    core::Value SendRequestSyncURLArrayRequestDictionaryWithProgressTimeoutArrayTimeoutArrayCount(
        const std::vector<std::string>& addresses, const core::Value& requestDictionary,
        bool withProgress, const int* timeoutArray, int timeoutArrayCount);

    // The caller's cancel, from inside the invocation it handed the exchange: the attempt under
    // way ends at once and no further attempt is made; isCancelDownload() answers true after it.
    void cancelExchange();

    // The last answer's body parsed as a tree (no placeholder step); none without a body.
    std::shared_ptr<net::XmlDocument> responseBodyCFXMLTreeRef() const;

    // The reading with its copies ("response-XML.xml" in the template and debug folders).
    core::Value createDictionaryFromXMLData(const std::optional<Bytes>& bytes);

    // Answers the factory it replaced.
    static DialogFactory setProgressDialogFactory(DialogFactory factory);
    // The family's progress dialog (XKProgress2DlgController), the factory in place until a
    // test replaces it; it makes none while the dialog's description cannot be loaded.
    static DialogFactory defaultProgressDialogFactory();

private:
    core::Value exchange(const std::string& address, const core::Value& requestDictionary,
                         const Invocation* invocation, bool withWindow);
    core::Value attempts(const std::vector<std::string>& addresses, const core::Value& requestDictionary,
                         bool withProgress, const Invocation& invocation, const int* timeouts, int count);
};
