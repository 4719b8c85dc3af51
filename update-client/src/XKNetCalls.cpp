// XKNet: the entry points through which callers run a transfer, and the waits that keep the
// caller's thread turning until it ends.
#include "XKNet/ProgressWindowController.h"
#include "XKNet/XKNet.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/TempFiles.h"

// ---- waits --------------------------------------------------------------------------------

void XKNet::pumpRunLoop() {
    // Objects put in the pool during the pass are released when it ends. One of them may be the
    // transfer's hold on itself, which terminateDownload gives up this way.
    core::ReleasePool pool;
    core::RunLoop& loop = core::RunLoop::current();
    // A loop that is already running, as when a callback makes a synchronous call, is turned in
    // its current mode; otherwise the default mode is used.
    core::RunLoopMode mode = loop.isRunning() ? loop.currentMode() : core::RunLoopMode::Default;
    // Short slices let the waiting code run its own step and look at the clock even when no
    // network event arrives.
    loop.runMode(mode, std::chrono::milliseconds(10), true);
}

bool XKNet::timedOutByClock() {
    core::TimePoint now = core::now();
    auto idle = std::chrono::duration_cast<std::chrono::seconds>(now - transfer_.sync_timeout_time);
    // Idle time is cut to whole seconds and must exceed the limit: with a limit of 30, 30.9 s
    // counts as 30 and goes on, while 31 s has timed out. The overall deadline already counts at
    // the exact moment; without one, end lies in the distant future.
    if (idle.count() <= timeOutDurationSeconds_ && now < transfer_.end) return false;
    timeoutOccur_ = true;
    // Must be set before terminateDownload, which derives the incomplete mark from it.
    transfer_.timedOut = true;
    return true;
}

// True means only that the clock ran out, and the caller must then terminate the transfer. False
// means that the transfer has ended or that turn stopped the wait, in which case it may still be
// running.
bool XKNet::waitTurns(const std::function<bool()>& turn) {
    auto keep = weak_from_this().lock();  // the wait may see the last hold go
    while (!isTerminateDownload()) {
        core::ReleasePool pool;
        // The turn can itself end the transfer, for instance by handling a cancel, so the state is
        // checked again before the loop is pumped.
        if (!turn() || isTerminateDownload()) return false;
        pumpRunLoop();
        // Checked ahead of the clock, so that a transfer which ended during this pass is not
        // marked as timed out.
        if (isTerminateDownload()) return false;
        if (timedOutByClock()) return true;
    }
    return false;
}

void XKNet::waitUntilTerminateWithProgressWindow() {
    // A cancel can make XKNet drop its controller during the wait; this reference keeps it alive
    // until the session is ended.
    std::shared_ptr<ProgressWindowController> window = progressWindowController_;
    if (!window) return;
    const bool timedOut = waitTurns(
        [&] { return window->runModalSessionOnce() == kRunContinuesResponse && !isCancelDownload(); });
    // The session ends before terminateDownload, which may close the window.
    window->endModalSession();
    if (timedOut) terminateDownload();
}

void XKNet::waitUntilTerminateWithoutProgressWindow() { waitUntilTerminateWithoutProgressWindow(nullptr); }

void XKNet::waitUntilTerminateWithoutProgressWindow(const Invocation& invocation) {
    // The invocation runs once per turn and cannot stop the wait by a result; the wait lasts until
    // the transfer ends or the clock runs out.
    const bool timedOut = waitTurns([&] {
        if (invocation) invocation();
        return true;
    });
    if (timedOut) terminateDownload();
}

void XKNet::waitUntilTerminateWithoutProgressWindowWithModalSession(const ModalSession& session) {
    // Without a session each turn simply goes on.
    if (waitTurns([&] { return !session || session() == kRunContinuesResponse; })) terminateDownload();
}

// ---- entry points -------------------------------------------------------------------------

void XKNet::removeDownloadFileIfFailed(bool alsoOnStreamError) {
    // A transfer still running keeps its file; it is judged when it ends.
    if (!isTerminateDownload()) return;
    // With an accepted status, a stream error alone removes the file only if the caller asks for
    // it; among the calls below, downloadSync does.
    if (!passesStatusRule(transfer_.responseCode) ||
        (alsoOnStreamError && transfer_.readStreamRefError.error != 0))
        unlinkDownloadFile();
}

bool XKNet::start(const std::string& address, const Call& call, bool keepingBody) {
    // One transfer at a time: the flag stays set until terminateDownload clears it, and a call
    // made meanwhile returns false without touching the running transfer.
    if (progressMessageSend_) return false;
    progressMessageSend_ = true;
    if (call.window) createProgressWindow();
    if (call.requestCopies && call.body) writeRequestCopies(*call.body);
    // A request that fails at once still makes start return true. Its error is recorded and the
    // termination notification posted, as for any other transfer.
    sendRequest(address, call.method, call.headerFields, call.body, keepingBody);
    return true;
}

std::optional<XKNet::Bytes> XKNet::runSync(const std::string& address, const Call& call,
                                           const std::function<void()>& wait) {
    // Asks for the body to be kept in memory, so that takeResponseBody can move it out instead of
    // reading the file again when the sizes agree.
    if (!start(address, call, true)) return std::nullopt;
    wait();
    if (call.closeWindow && progressWindowController_) progressWindowController_->close();
    // Files are judged only after the wait. A file may survive a stream error here, yet no body is
    // returned for it, because the body rule also requires error 0.
    removeDownloadFileIfFailed(call.removeOnStreamError);
    return takeResponseBody();
}

std::optional<XKNet::Bytes> XKNet::downloadSync(const std::string& address) {
    return runSync(address, {.method = "GET", .window = true, .removeOnStreamError = true},
                   [this] { waitUntilTerminateWithProgressWindow(); });
}

std::optional<XKNet::Bytes> XKNet::downloadSync_withoutProgress(const std::string& address) {
    return runSync(address, {.method = "GET"}, [this] { waitUntilTerminateWithoutProgressWindow(); });
}

std::optional<XKNet::Bytes> XKNet::downloadSync_withoutProgressSession(const std::string& address,
                                                                       const ModalSession& session) {
    return runSync(address, {.method = "GET"},
                   [&] { waitUntilTerminateWithoutProgressWindowWithModalSession(session); });
}

bool XKNet::downloadAsync(const core::Value&, const std::string& address) {
    // Returns as soon as the transfer is under way; its end is announced by the notification. The
    // body is not kept in memory just for this call.
    return start(address, {.method = "GET", .window = true}, false);
}

std::optional<XKNet::Bytes> XKNet::uploadSync(const std::string& address, const Bytes& body,
                                              const core::Dictionary& headerFields) {
    return runSync(address, {.method = "POST", .headerFields = &headerFields, .body = &body, .window = true,
                             .closeWindow = true},
                   [this] { waitUntilTerminateWithProgressWindow(); });
}

std::optional<XKNet::Bytes> XKNet::uploadSync_withoutProgressRequestBodyRequestHeaderField(
    const std::string& address, const Bytes& body, const core::Dictionary& headerFields) {
    return uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(address, body,
                                                                             headerFields, nullptr);
}

std::optional<XKNet::Bytes> XKNet::uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(
    const std::string& address, const Bytes& body, const core::Dictionary& headerFields,
    const Invocation& invocation) {
    return runSync(address, {.method = "POST", .headerFields = &headerFields, .body = &body,
                             .requestCopies = true, .closeWindow = true},
                   [&] { waitUntilTerminateWithoutProgressWindow(invocation); });
}

bool XKNet::uploadAsync(const std::string& address, const Bytes& body,
                        const core::Dictionary& headerFields) {
    // Body and header fields are copied into the request before start returns, so the caller's
    // objects need not outlive this call.
    return start(address, {.method = "POST", .headerFields = &headerFields, .body = &body, .window = true},
                 false);
}

int XKNet::downloadSyncMultiFileHideProgress(const core::Array& items, bool hideProgress) {
    return downloadSyncMultiFileHideProgressWindowTitleMessage(items, hideProgress, std::nullopt,
                                                               std::nullopt);
}

int XKNet::downloadSyncMultiFileHideProgressWindowTitleMessage(
    const core::Array& items, bool hideProgress, const std::optional<std::string>& title,
    const std::optional<std::string>& message) {
    // One object runs all downloads in turn, so they share a window and a single count.
    std::shared_ptr<XKNet> net = create();
    if (!net) return 0;
    if (title) net->setWindowTitle(title);
    if (message) net->setMessage(message);
    // Hidden progress needs a window too, because downloadSync waits through its modal session.
    net->createProgressWindow();
    if (hideProgress) net->invisibleProgressWindow();
    else net->visibleProgressWindow();
    // Progress counts files here, not bytes: three items give a range of 3, and each attempted
    // download adds one step, whether or not its file was written.
    net->setProgressByContentOfLenght(false);
    net->initProgressWindow(std::int64_t(items.size()));
    // Otherwise the window would close at the end of the first file.
    net->setCloseProgressWindowAtTerminateDownload(false);
    int written = 0;
    for (const core::Value& item : items) {
        const std::string* url = item["url"].string();
        const std::string* path = item["path"].string();
        // Entries without a usable address or path are skipped and not counted as written.
        if (!item.isDictionary() || !url || url->empty() || !path || path->empty()) continue;
        // A body that ended early (its idle time-out, say) may pass the status rule; it is no file.
        std::optional<Bytes> bytes = net->downloadSync(*url);
        if (bytes && !net->isResponseIncomplete() &&
            core::writeFileAtomically(*path, std::span<const std::uint8_t>(*bytes)))
            ++written;
        // Must be asked before the next download, which starts with a fresh transfer record and
        // would forget the cancel.
        if (net->isCancelDownload()) break;
        net->updateProgressWindow(1);
    }
    // Counts the files written, so a result below the number of items means that some were
    // skipped, failed or not reached after a cancel.
    return written;
}
