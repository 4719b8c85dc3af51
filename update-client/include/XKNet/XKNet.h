#pragma once
// XKNet: one HTTP transfer at a time (GET or POST) on the thread that starts it. The response
// body streams into a download file of the object's own in the user's private temporary folder
// (or, when the caller asks, stays in memory alone); an idle timer ends a transfer that goes
// quiet, an optional overall limit ends one that drips, and an optional lowest rate ends one that
// crawls. A body larger than the caller expects (or, without an expectation, than the body limit)
// is refused as soon as its header or its bytes say so: the transfer stops and its file goes.
// When a transfer ends the object records the status code and line and the stream's error, posts
// "DOWNLOAD_TERMINATE" and hands out the body under the status rule (200 to 399, no stream error,
// not cancelled).
//
// A synchronous call also keeps the body in memory as it arrives and answers that copy when the
// finished transfer's file holds as many bytes; asynchronous transfers keep no more than one
// write's worth, and responseBody() reads the file (in memory alone, both keep the whole body).
//
// The download file must hold the whole body: when it cannot be made, or a write to it fails (a
// full or read-only folder), the transfer fails at once as a local failure, with the POSIX error
// and without a body, and the file goes.
//
// The download file of a transfer that is still running is kept even when a synchronous call
// returns without its body (no window to wait in, say): it is judged only once the transfer ends.
//
// While a transfer runs the object holds itself, so a caller may drop it; it goes only after the
// transfer has ended (through the deferred-release pool, never inside its own callback).
//
// Waits run the thread's run loop, blocking at most 10 ms per turn, and judge the idle time-out
// and the overall limit on the steady clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/FileDescriptor.h"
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
    // Larger bodies are refused unless the caller raises the limit or names what it expects.
    static constexpr std::uint64_t kDefaultBodyLimit = std::uint64_t(256) << 20;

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
    // or without a download file that reads back whole.
    std::optional<Bytes> responseBody() const;
    int responseCode() const { return transfer_.responseCode; }
    std::int64_t responseContentLength() const { return transfer_.responseContentLength; }
    const std::string& responseStatusLine() const { return responseStatusLine_; }
    // The "Content-Type" field of the last ended transfer's response, as sent; empty without one.
    const std::string& responseContentType() const { return transfer_.responseContentType; }
    net::StreamError readStreamRefError() const { return transfer_.readStreamRefError; }
    net::HttpReadStream* readStreamRef() const { return readStreamRef_.get(); }
    bool isTerminateDownload() const { return transfer_.terminated; }
    bool isCancelDownload() const { return transfer_.cancel; }
    bool isBusy() const { return progressMessageSend_; }
    // The last transfer ended early: by the idle time-out, or with fewer body bytes than its
    // header announced. Such a body may still pass the status rule; the XML exchange refuses it.
    bool isResponseIncomplete() const { return transfer_.incomplete; }
    void setTimeout(int seconds) { timeOutDurationSeconds_ = seconds; }
    int timeout() const { return timeOutDurationSeconds_; }
    bool timeoutOccur() const { return timeoutOccur_; }
    void setTimeoutOccur(bool occurred) { timeoutOccur_ = occurred; }
    void setProgressByContentOfLenght(bool byLength) { progress_by_content_of_lenght_ = byLength; }
    bool getProgressByContentOfLenght() const { return progress_by_content_of_lenght_; }
    const std::string& responseDataFilePath() const { return responseDataFilePath_; }
    std::int64_t responseByteRead() const { return responseByteRead_; }

    // ---- limits
    // The largest body a transfer accepts when the caller names no expected length.
    void setBodyLimit(std::uint64_t bytes) { bodyLimit_ = bytes; }
    std::uint64_t bodyLimit() const { return bodyLimit_; }
    // The body length the caller expects (kept for later transfers until changed): a body that
    // announces or brings more is refused.
    void setExpectedBodyLength(std::optional<std::uint64_t> bytes) { expectedBodyLength_ = bytes; }
    std::optional<std::uint64_t> expectedBodyLength() const { return expectedBodyLength_; }
    // The last transfer was stopped because its body passed the expectation or the limit. Its
    // error is EFBIG (POSIX domain) and its download file is gone.
    bool isResponseRefused() const { return transfer_.refused; }
    // An overall limit for each transfer, counted from its start; none (the default) leaves only
    // the idle time-out. Ending by it counts as a time-out.
    void setTransferDeadline(std::optional<core::Duration> limit) { transferDeadline_ = limit; }
    std::optional<core::Duration> transferDeadline() const { return transferDeadline_; }
    // The lowest rate a transfer may keep to: once it brings fewer than `bytes` in any `period`
    // (in bursts or not), it ends with the stream's time-out error. Kept for later transfers until
    // changed; none (the default) sets no lowest rate. Unlike the overall limit, a transfer that
    // keeps above it may take as long as it needs.
    struct LowSpeedLimit {
        std::int64_t bytes = 0;
        std::chrono::seconds period{0};
        friend bool operator==(const LowSpeedLimit&, const LowSpeedLimit&) = default;
    };
    void setLowSpeedLimit(std::optional<LowSpeedLimit> limit) { lowSpeedLimit_ = limit; }
    std::optional<LowSpeedLimit> lowSpeedLimit() const { return lowSpeedLimit_; }

    // ---- where the body goes
    // In memory, a transfer makes and writes no download file: its body stays in memory, under
    // the same limits, and a synchronous call hands it over (responseBody() answers none after
    // that; before, a copy). Kept for later transfers until changed.
    void setKeepsBodyInMemory(bool inMemory) { bodyInMemory_ = inMemory; }
    bool keepsBodyInMemory() const { return bodyInMemory_; }
    // The last transfer failed on this computer, not on the network: its download file could not
    // be made or written. readStreamRefError() holds the POSIX error (ENOSPC, EROFS, EACCES...).
    bool isLocalFailure() const { return transfer_.localError != 0; }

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
    // Answers the folder it replaced.
    static std::optional<std::string> setTestServerSwitchFolder(std::optional<std::string> folder);

    // ---- the download progress window
    // Where createProgressWindow gets its window. The default loads the description
    // "ProgressWindow" of the XKNet component bundle; none means no window at all. Answers the
    // factory it replaced.
    static ProgressWindowFactory setProgressWindowFactory(ProgressWindowFactory factory);
    static ProgressWindowFactory defaultProgressWindowFactory();
    void createProgressWindow();
    void visibleProgressWindow() { visibleProgressWindow_ = true; }
    void invisibleProgressWindow() { visibleProgressWindow_ = false; }
    void setCloseProgressWindowAtTerminateDownload(bool close) { closeProgressWindowAtTerminateDownload_ = close; }
    void setIsCancelButtonHidden(bool hidden) { IsCancelButtonHidden_ = hidden; }
    void setWindowTitle(const std::optional<std::string>& title);
    void setMessage(const std::optional<std::string>& message);
    const std::optional<std::string>& windowTitle() const { return WindowTitle_; }
    const std::optional<std::string>& message() const { return Message_; }
    void initProgressWindow(std::int64_t count);
    void updateProgressWindow(std::int64_t increment);
    void cancelProgressWindow(const std::shared_ptr<core::Object>& sender);
    const std::shared_ptr<ProgressWindowController>& progressWindowController() const {
        return progressWindowController_;
    }

protected:
    // Makes the fresh record of the transfer about to start (keeping its whole body in memory as it
    // arrives when asked) and its download file.
    bool initDownloadParam(bool keepingBody = false);
    std::optional<std::string> createDownloadFile();
    void setupRequestMessageRef(const std::string& url, const std::string& method,
                                const core::Dictionary* headerFields, const Bytes* body);
    void readStreamClientCallBack(net::StreamEvent event);
    void networkTimeoutTimerProc();
    // The clock check of the waits: true once the idle time or the overall limit is over.
    bool timedOutByClock();
    // One turn of the thread's loop, blocking at most 10 ms.
    static void pumpRunLoop();
    void removeDownloadFileIfFailed(bool alsoOnStreamError);
    void writeRequestCopies(const Bytes& body);
    void writeExchangeCopy(const std::string& fileName, std::string_view bytes) const;
    static std::optional<std::string> privateSubfolder(const char* name, bool create);
    // The user's cancel, or the exchange's: the running transfer ends at its next event.
    void setCancelDownload(bool cancel) { transfer_.cancel = cancel; }

private:
    // What an entry point asks of its transfer, besides the address.
    struct Call {
        const char* method;  // "GET" or "POST"
        const core::Dictionary* headerFields = nullptr;
        const Bytes* body = nullptr;
        bool window = false;               // the progress window is made first
        bool requestCopies = false;        // the request copies are written before the start
        bool closeWindow = false;          // a synchronous call closes the window after its wait
        bool removeOnStreamError = false;  // a stream error removes the download file as a failed status does
    };
    // The start of every entry point: the busy test, the window, the copies, the request; false
    // when busy. A synchronous caller keeps the whole body in memory as it arrives.
    bool start(const std::string& address, const Call& call, bool keepingBody);
    // sendRequestMessageHTTP, for an entry point that keeps the whole body.
    void sendRequest(const std::optional<std::string>& address, const std::string& method,
                     const core::Dictionary* headerFields, const Bytes* body, bool keepingBody);
    // A synchronous entry point: the start, `wait`, the tidying `call` names, the body.
    std::optional<Bytes> runSync(const std::string& address, const Call& call,
                                 const std::function<void()>& wait);
    // The one loop of the three waits. Each turn runs `turn` (false ends the wait with the
    // transfer still running), then one turn of the thread's loop, then the clock check. True when
    // the clock check timed the transfer out; the caller then ends it.
    bool waitTurns(const std::function<bool()>& turn);
    void startFailed(net::StreamError error);
    void closeStream();
    void stopTimers();
    void startTimers(const std::weak_ptr<XKNet>& weak);
    void closeDownloadFile();
    // Closes and removes the download file of an earlier transfer.
    void dropDownloadFile();
    // Removes the download file from the folder; its path stays known.
    void unlinkDownloadFile() const;
    // The download file's body under the body rule; *kept instead when the file holds as many bytes.
    std::optional<Bytes> fileBody(Bytes* kept) const;
    // Reads one step of the body (at most kReadSize bytes); false when that ended the transfer.
    bool readBodyStep();
    // Writes the body bytes not yet in the download file; a failure is kept in the record.
    void writeBody();
    // Reserves room for an announced body that is to be kept.
    void reserveBody(std::uint64_t announced);
    // The synchronous calls' answer: the kept body when the file holds the same (or there is no
    // file), else the file's.
    std::optional<Bytes> takeResponseBody();
    bool passesBodyRule() const;
    // The status rule: 200 to 399.
    static bool passesStatusRule(int code) { return code >= 200 && code <= 399; }
    // The body's limit for this transfer: the expected length, else the body limit.
    std::uint64_t effectiveBodyLimit() const;
    // Stops the transfer when its header announces more than the limit; true when it did.
    bool refuseOversizedAnnouncement();
    void refuseBody();
    static void removeTemporaryFolders();

    // What one transfer finds out, from its start until the next start makes a fresh record
    // (initDownloadParam): no transfer sees what an earlier one left behind. The settings below
    // it are the caller's and are kept for later transfers until changed.
    struct Transfer {
        bool terminated = false;
        bool cancel = false;
        int responseCode = 0;  // 0 until a response header arrives
        std::int64_t responseContentLength = 0;
        bool responseHeaderComplete = false;
        net::StreamError readStreamRefError;
        std::string responseContentType;
        // The last activity (the start, then each chunk), which the idle time-out counts from,
        // and the end the overall limit sets.
        core::TimePoint sync_timeout_time{};
        core::TimePoint end = core::kDistantFuture;
        bool timedOut = false;             // by the idle time-out or the overall limit
        bool incomplete = false;
        bool announcementChecked = false;  // the header's length was held against the limit
        bool refused = false;
        int localError = 0;                // errno of the download file's making or writing
        // The body as it arrives: all of it when it is to be kept (a synchronous call hands it
        // out, so it need not be read back from the file), else only what has not been written.
        Bytes body;
        std::size_t bodyWritten = 0;       // of body, already in the file
        std::uint64_t bodyBytes = 0;       // body bytes of this transfer
        bool keepBody = false;
        bool inMemory = false;             // this transfer makes no download file
        bool bodyHandedOver = false;       // a synchronous call took the in-memory body
    };
    Transfer transfer_;

    // The running transfer's stream, request, timers and hold on the object.
    std::unique_ptr<net::HttpReadStream> readStreamRef_;
    std::optional<net::HttpRequest> requestMessageRef_;
    std::shared_ptr<core::Timer> networkTimeoutTimerRef_;
    std::shared_ptr<core::Timer> deadlineTimer_;
    std::shared_ptr<XKNet> hold_;
    bool progressMessageSend_ = false;  // busy: set by the entry point before the start

    // What outlives a transfer: the address a request without one goes to again, the status
    // line until the next response header, the time-out flag until the caller clears it, the
    // progress counter while it counts files, the object's own download file and the window.
    std::optional<std::string> urlRef_;
    std::string responseStatusLine_;
    bool timeoutOccur_ = false;
    std::int64_t responseByteRead_ = 0;
    std::string responseDataFilePath_;
    core::FileDescriptor responseDataFileHandle_;
    std::shared_ptr<ProgressWindowController> progressWindowController_;

    // The caller's settings.
    int timeOutDurationSeconds_ = kDefaultTimeoutSeconds;
    std::optional<core::Duration> transferDeadline_;
    std::optional<LowSpeedLimit> lowSpeedLimit_;
    std::uint64_t bodyLimit_ = kDefaultBodyLimit;
    std::optional<std::uint64_t> expectedBodyLength_;
    bool bodyInMemory_ = false;  // transfers make no download file
    bool progress_by_content_of_lenght_ = true;
    bool visibleProgressWindow_ = true;
    bool closeProgressWindowAtTerminateDownload_ = true;
    std::optional<std::string> WindowTitle_;
    std::optional<std::string> Message_;
    bool IsCancelButtonHidden_ = false;

    // Body bytes reach the download file in writes of at least this much.
    static constexpr std::size_t kWriteSize = 1 << 20;
};
