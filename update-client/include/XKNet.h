#pragma once
// XKNet: one HTTP transfer at a time (GET or POST) on the thread that starts it. The response
// body streams into a download file of the object's own in the user's private temporary folder;
// an idle timer ends a transfer that goes quiet. When a transfer ends the object records the status
// code and line and the stream's error, posts "DOWNLOAD_TERMINATE" and hands out the body under
// the status rule (200 to 399, no stream error, not cancelled).
//
// While a transfer runs the object holds itself, so a caller may drop it; it goes only after the
// transfer has ended (through the deferred-release pool, never inside its own callback).
//
// Waits run the thread's run loop, blocking at most 10 ms per turn, and judge the idle time-out
// on the steady clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Object.h"
#include "core/Timer.h"
#include "core/Value.h"
#include "net/HttpReadStream.h"

class ProgressWindowController;

extern const char* const XKNetDownloadTerminateNotification;  // "DOWNLOAD_TERMINATE"

class XKNet : public core::Object {
public:
    using Bytes = core::Data;
    // What an invoking wait calls once per turn (the updater pumps its progress dialog).
    using Invocation = std::function<void()>;
    // Runs a caller's modal session once; answers -1002 while it continues.
    using ModalSession = std::function<int()>;
    using ProgressWindowFactory = std::function<std::shared_ptr<ProgressWindowController>(XKNet&)>;

    static constexpr std::size_t kReadSize = 8192;
    static constexpr int kDefaultTimeoutSeconds = 180;
    static constexpr int kRunContinuesResponse = -1002;

    static std::shared_ptr<XKNet> create();
    XKNet() = default;
    ~XKNet() override;

    // ---- the transfer
    void sendRequestMessageHTTP(const std::optional<std::string>& address, const std::string& method,
                                const core::Dictionary* headerFields, const Bytes* body);
    void terminateDownload();
    void postTerminateNotification();
    void checkContentLength();
    void setEventLoopTimerNextFireTime();

    // The body under the status rule; none when cancelled, outside 200-399, after a stream error,
    // or without a download file.
    std::optional<Bytes> responseBody() const;
    int responseCode() const { return _responseCode; }
    int responseContentLength() const { return _responseContentLength; }
    const std::string& responseStatusLine() const { return _responseStatusLine; }
    net::StreamError readStreamRefError() const { return readStreamRefError_; }
    net::HttpReadStream* readStreamRef() const { return readStreamRef_.get(); }
    bool isTerminateDownload() const { return _terminated; }
    bool isCancelDownload() const { return _cancel; }
    bool isBusy() const { return _progressMessageSend; }
    // The last transfer ended early: by the idle time-out, or with fewer body bytes than its
    // header announced. Such a body may still pass the status rule; the XML exchange refuses it.
    bool isResponseIncomplete() const { return responseIncomplete_; }
    void setTimeout(int seconds) { _timeOutDurationSeconds = seconds; }
    int timeout() const { return _timeOutDurationSeconds; }
    bool timeoutOccur() const { return _timeoutOccur; }
    void setTimeoutOccur(bool occurred) { _timeoutOccur = occurred; }
    void setProgressByContentOfLenght(bool byLength) { _progress_by_content_of_lenght = byLength; }
    bool getProgressByContentOfLenght() const { return _progress_by_content_of_lenght; }
    const std::string& responseDataFilePath() const { return _responseDataFilePath; }
    int responseByteRead() const { return _responseByteRead; }

    // ---- entry points
    std::optional<Bytes> downloadSync(const std::string& address);
    std::optional<Bytes> downloadSync_withoutProgress(const std::string& address);
    std::optional<Bytes> downloadSync_withoutProgressSession(const std::string& address,
                                                             const ModalSession& session);
    bool downloadAsync(const core::Value& unused, const std::string& address);
    std::optional<Bytes> uploadSync(const std::string& address, const Bytes& body,
                                    const core::Dictionary& headerFields);
    std::optional<Bytes> uploadSync_withoutProgressRequestBodyRequestHeaderField(
        const std::string& address, const Bytes& body, const core::Dictionary& headerFields);
    std::optional<Bytes> uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(
        const std::string& address, const Bytes& body, const core::Dictionary& headerFields,
        const Invocation& invocation);
    bool uploadAsync(const std::string& address, const Bytes& body,
                     const core::Dictionary& headerFields);
    static int downloadSyncMultiFileHideProgress(const core::Array& items, bool hideProgress);
    static int downloadSyncMultiFileHideProgressWindowTitleMessage(
        const core::Array& items, bool hideProgress, const std::optional<std::string>& title,
        const std::optional<std::string>& message);

    // ---- waits
    void waitUntilTerminateWithProgressWindow();
    void waitUntilTerminateWithoutProgressWindow();
    void waitUntilTerminateWithoutProgressWindow(const Invocation& invocation);
    void waitUntilTerminateWithoutProgressWindowWithModalSession(const ModalSession& session);

    // ---- temporary folders and the test switch
    std::optional<std::string> getTemporalyFolderPath() const;
    std::optional<std::string> getApplicationPath() const;
    static bool useTestServer();
    static std::string testServerURL(const std::string& key);
    // The folder searched for "UseTestServer.plist"; by default the one holding the main bundle.
    static void setTestServerSwitchFolder(std::optional<std::string> folder);

    // ---- the download progress window
    // Where createProgressWindow gets its window. The default loads the description
    // "ProgressWindow" of the XKNet component bundle; none means no window at all.
    static void setProgressWindowFactory(ProgressWindowFactory factory);
    static ProgressWindowFactory defaultProgressWindowFactory();
    void createProgressWindow();
    void visibleProgressWindow() { _visibleProgressWindow = true; }
    void invisibleProgressWindow() { _visibleProgressWindow = false; }
    void setCloseProgressWindowAtTerminateDownload(bool close) { _closeProgressWindowAtTerminateDownload = close; }
    void setIsCancelButtonHidden(bool hidden) { _IsCancelButtonHidden = hidden; }
    void setWindowTitle(const std::optional<std::string>& title);
    void setMessage(const std::optional<std::string>& message);
    const std::optional<std::string>& windowTitle() const { return _WindowTitle; }
    const std::optional<std::string>& message() const { return _Message; }
    void initProgressWindow(int count);
    void updateProgressWindow(int increment);
    void cancelProgressWindow(const std::shared_ptr<core::Object>& sender);
    const std::shared_ptr<ProgressWindowController>& progressWindowController() const {
        return _progressWindowController;
    }

protected:
    bool initDownloadParam();
    std::optional<std::string> createDownloadFile();
    void setupRequestMessageRef(const std::string& url, const std::string& method,
                                const core::Dictionary* headerFields, const Bytes* body);
    void readStreamClientCallBack(net::StreamEvent event);
    void networkTimeoutTimerProc();
    // The clock check of the waits: true (and the transfer ended) once the idle time is over.
    bool timedOutByClock();
    // One turn of the thread's loop, blocking at most 10 ms.
    static void pumpRunLoop();
    void removeDownloadFileIfFailed(bool alsoOnStreamError);
    void writeRequestCopies(const Bytes& body);
    void writeExchangeCopy(const std::string& fileName, std::string_view bytes) const;
    static std::optional<std::string> privateSubfolder(const char* name, bool create);

    bool _cancel = false;

private:
    void startFailed(net::StreamError error);
    void closeDownloadFile();
    void flushStaging();

    std::unique_ptr<net::HttpReadStream> readStreamRef_;
    net::StreamError readStreamRefError_;
    std::optional<net::HttpRequest> _requestMessageRef;
    std::shared_ptr<ProgressWindowController> _progressWindowController;
    std::string _responseStatusLine;
    std::string _responseDataFilePath;
    int _responseDataFileHandle = -1;
    bool _terminated = false;
    bool _progressMessageSend = false;
    int _timeOutDurationSeconds = kDefaultTimeoutSeconds;
    int _responseCode = 0;
    int _responseContentLength = 0;
    bool _responseHeaderComplete = false;
    int _responseByteRead = 0;
    std::optional<std::string> _urlRef;
    std::shared_ptr<core::Timer> _networkTimeoutTimerRef;
    bool _visibleProgressWindow = true;
    bool _closeProgressWindowAtTerminateDownload = true;
    bool _progress_by_content_of_lenght = true;
    core::TimePoint _sync_timeout_time{};
    std::optional<std::string> _WindowTitle;
    std::optional<std::string> _Message;
    bool _IsCancelButtonHidden = false;
    bool _timeoutOccur = false;

    static constexpr std::size_t kStagingSize = 1 << 20;
    std::vector<std::uint8_t> staging_;
    std::size_t staged_ = 0;

    std::shared_ptr<XKNet> hold_;       // the transfer's hold on the object
    std::uint64_t bodyBytes_ = 0;       // body bytes of this transfer
    bool timedOutThisTransfer_ = false;
    bool responseIncomplete_ = false;
};
