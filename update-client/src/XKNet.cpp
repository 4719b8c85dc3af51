#include "XKNet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>

#include "ProgressWindowController.h"
#include "core/Bundle.h"
#include "core/NotificationCenter.h"
#include "core/PropertyList.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "core/TempFiles.h"
#include "net/ProxyPreferences.h"

const char* const XKNetDownloadTerminateNotification = "DOWNLOAD_TERMINATE";

namespace {

constexpr const char* kApplicationFolder = "PVUpdate";
constexpr const char* kTemplateFolder = "ZORVANEPivotCameraPreTemplate";
constexpr const char* kSwitchFile = "UseTestServer.plist";
constexpr std::size_t kMaxHeaderText = 1023;

std::mutex hooksMutex;
std::optional<std::string>& switchFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}
XKNet::ProgressWindowFactory& windowFactory() {
    static XKNet::ProgressWindowFactory factory = XKNet::defaultProgressWindowFactory();
    return factory;
}

// Header texts are kept as ASCII of at most 1023 characters; a text that is not ASCII is empty.
std::string asciiText(std::string_view text) {
    text = text.substr(0, kMaxHeaderText);
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::string();
    return std::string(text);
}

// Leading white space, then digits up to the first other character; none gives 0.
std::int64_t leadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT32_MAX) return INT32_MAX;
    }
    return v;
}

bool passesStatusRule(int code) { return code / 200 * 200 == 200; }

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

std::shared_ptr<XKNet> XKNet::create() { return core::make<XKNet>(); }

XKNet::~XKNet() {
    if (readStreamRef_) readStreamRef_->close();
    if (_networkTimeoutTimerRef) _networkTimeoutTimerRef->invalidate();
    closeDownloadFile();
    if (!_responseDataFilePath.empty()) ::unlink(_responseDataFilePath.c_str());
    if (_progressWindowController) {
        _progressWindowController->close();
        _progressWindowController.reset();
    }
    // Every object takes the framework's temporary folders with it, as the exchange's copies are
    // only meant to outlive the exchange that made them.
    for (const char* name : {kApplicationFolder, kTemplateFolder})
        if (auto folder = privateSubfolder(name, false)) core::removeTree(*folder);
}

// ---- starting a transfer ------------------------------------------------------------------

void XKNet::sendRequestMessageHTTP(const std::optional<std::string>& address,
                                   const std::string& method,
                                   const core::Dictionary* headerFields, const Bytes* body) {
    hold_ = std::dynamic_pointer_cast<XKNet>(weak_from_this().lock());
    initDownloadParam();

    if (address) {
        std::string url = *address;
        if (url.compare(0, 4, "http") != 0) url = "http://" + url;
        _urlRef = std::move(url);
    }
    if (!_urlRef) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});

    setupRequestMessageRef(*_urlRef, method, headerFields, body);
    if (!_requestMessageRef) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});

    readStreamRef_ = net::HttpReadStream::create(*_requestMessageRef);
    if (!readStreamRef_) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});
    readStreamRef_->setAutoRedirect(true);
    // Read anew for every request, so a change of the preferences counts from the next one.
    readStreamRef_->setProxy(net::currentProxy());

    std::weak_ptr<XKNet> weak = std::dynamic_pointer_cast<XKNet>(weak_from_this().lock());
    auto client = [weak](net::HttpReadStream&, net::StreamEvent event) {
        if (auto self = weak.lock()) self->readStreamClientCallBack(event);
    };
    core::RunLoop& loop = core::RunLoop::current();
    if (!readStreamRef_->setClient(net::HttpReadStream::kAllEvents, client) ||
        !readStreamRef_->scheduleAndOpen(loop, core::kCommonModes))
        return startFailed({net::kStreamErrorDomainPOSIX, EIO});

    if (_networkTimeoutTimerRef) _networkTimeoutTimerRef->invalidate();
    _sync_timeout_time = core::now();
    _networkTimeoutTimerRef = core::Timer::withCallback(
        std::chrono::seconds(_timeOutDurationSeconds), false, [weak](core::Timer&) {
            if (auto self = weak.lock()) self->networkTimeoutTimerProc();
        });
    loop.addTimer(_networkTimeoutTimerRef, core::kCommonModes);
    _requestMessageRef.reset();
}

void XKNet::startFailed(net::StreamError error) {
    if (readStreamRef_) {
        readStreamRef_->setClient(0, nullptr);
        readStreamRef_->close();
        readStreamRef_.reset();
    }
    _requestMessageRef.reset();
    // A start that fails ends like any transfer, once: terminated, no longer busy, the reason
    // recorded, the notification posted and the hold given up.
    readStreamRefError_ = error;
    terminateDownload();
}

bool XKNet::initDownloadParam() {
    bool made = createDownloadFile().has_value();
    _terminated = false;
    _cancel = false;
    _responseHeaderComplete = false;
    _responseContentLength = 0;
    if (_progress_by_content_of_lenght) _responseByteRead = 0;
    readStreamRefError_ = {};
    _responseCode = 0;
    bodyBytes_ = 0;
    timedOutThisTransfer_ = false;
    responseIncomplete_ = false;
    return made;
}

std::optional<std::string> XKNet::createDownloadFile() {
    closeDownloadFile();
    _responseDataFilePath.clear();
    std::optional<std::string> folder = core::privateTempFolder();
    if (!folder) return std::nullopt;
    char hex[2 * sizeof(std::uintptr_t) + 1] = {};
    auto [end, ec] = std::to_chars(hex, hex + sizeof hex - 1, reinterpret_cast<std::uintptr_t>(this), 16);
    (void)ec;
    std::string path = *folder + "/XKNet." + std::string(hex, end) + ".download.html";
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    _responseDataFileHandle = fd;
    _responseDataFilePath = path;
    return path;
}

void XKNet::flushStaging() {
    if (_responseDataFileHandle >= 0 && staged_ > 0) writeAll(_responseDataFileHandle, staging_.data(), staged_);
    staged_ = 0;
}

void XKNet::closeDownloadFile() {
    flushStaging();
    if (_responseDataFileHandle >= 0) ::close(_responseDataFileHandle);
    _responseDataFileHandle = -1;
}

void XKNet::setupRequestMessageRef(const std::string& url, const std::string& method,
                                   const core::Dictionary* headerFields, const Bytes* body) {
    _requestMessageRef.reset();
    net::HttpRequest request;
    request.url = url;
    request.method = method;
    if (method == "POST") {
        if (body) request.body.assign(body->begin(), body->end());
        if (headerFields)
            for (const auto& [name, value] : *headerFields)
                if (const std::string* text = value.string()) request.headerFields.emplace_back(name, *text);
    } else if (method != "GET") {
        return;  // only the two methods of the protocol
    }
    _requestMessageRef = std::move(request);
}

// ---- events -------------------------------------------------------------------------------

void XKNet::readStreamClientCallBack(net::StreamEvent event) {
    if (isCancelDownload() || event == net::StreamEvent::ErrorOccurred ||
        event == net::StreamEvent::EndEncountered) {
        terminateDownload();
        return;
    }
    if (event != net::StreamEvent::BytesAvailable || !readStreamRef_) return;
    // Reads go into a staging buffer that reaches the download file in large writes.
    if (staging_.empty()) staging_.resize(kStagingSize);
    if (staged_ + kReadSize > staging_.size()) flushStaging();
    long n = readStreamRef_->read(staging_.data() + staged_, kReadSize);
    if (n <= 0) {
        terminateDownload();
        return;
    }
    staged_ += std::size_t(n);
    bodyBytes_ += std::uint64_t(n);
    if (_progress_by_content_of_lenght) {
        checkContentLength();
        updateProgressWindow(int(n));
    }
    setEventLoopTimerNextFireTime();
}

void XKNet::checkContentLength() {
    if (!readStreamRef_ || _responseHeaderComplete || !_progress_by_content_of_lenght) return;
    std::optional<net::HttpResponseHeader> header = readStreamRef_->responseHeader();
    if (!header) return;
    _responseHeaderComplete = header->complete;
    if (!header->complete) return;
    if (std::optional<std::string> length = header->field("Content-length")) {
        _responseContentLength = int(leadingDecimal(asciiText(*length)));
        if (_progressWindowController) _progressWindowController->initProgress(_responseContentLength);
    }
}

void XKNet::setEventLoopTimerNextFireTime() {
    _sync_timeout_time = core::now();
    if (_networkTimeoutTimerRef)
        _networkTimeoutTimerRef->setFireDate(_sync_timeout_time +
                                             std::chrono::seconds(_timeOutDurationSeconds));
}

void XKNet::networkTimeoutTimerProc() {
    setTimeoutOccur(true);
    timedOutThisTransfer_ = true;
    terminateDownload();
}

// ---- the end ------------------------------------------------------------------------------

void XKNet::terminateDownload() {
    if (_terminated) return;  // a transfer ends once
    if (_networkTimeoutTimerRef) {
        _networkTimeoutTimerRef->setFireDate(core::kDistantFuture);
        _networkTimeoutTimerRef->invalidate();
        _networkTimeoutTimerRef.reset();
    }
    std::optional<std::int64_t> announced;
    if (readStreamRef_) {
        if (std::optional<net::HttpResponseHeader> header = readStreamRef_->responseHeader()) {
            _responseCode = header->statusCode;
            _responseStatusLine = asciiText(header->statusLine);
            if (auto length = header->field("Content-length")) announced = leadingDecimal(*length);
        }
        readStreamRefError_ = readStreamRef_->error();
        readStreamRef_->setClient(0, nullptr);
        readStreamRef_->close();
        readStreamRef_.reset();
    }
    responseIncomplete_ = timedOutThisTransfer_ || (announced && std::uint64_t(*announced) > bodyBytes_);
    closeDownloadFile();
    _terminated = true;
    _progressMessageSend = false;
    if (_closeProgressWindowAtTerminateDownload && _progressWindowController)
        _progressWindowController->close();
    postTerminateNotification();
    // The hold goes through the deferred-release pool: this may be the last reference, and the
    // object is still inside its own member function.
    if (hold_) core::autorelease(std::shared_ptr<core::Object>(std::move(hold_)));
}

void XKNet::postTerminateNotification() {
    core::NotificationCenter::defaultCenter().post(XKNetDownloadTerminateNotification,
                                                   weak_from_this().lock());
}

std::optional<XKNet::Bytes> XKNet::responseBody() const {
    if (_cancel || !passesStatusRule(_responseCode) || readStreamRefError_.error != 0 ||
        _responseDataFilePath.empty())
        return std::nullopt;
    int fd = ::open(_responseDataFilePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    Bytes bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // Mapped and copied once, without first clearing the copy.
        void* map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            const auto* p = static_cast<const std::uint8_t*>(map);
            bytes.assign(p, p + st.st_size);
            ::munmap(map, std::size_t(st.st_size));
        }
    }
    ::close(fd);
    return bytes;
}

// ---- waits --------------------------------------------------------------------------------

void XKNet::pumpRunLoop() {
    core::ReleasePool pool;
    core::RunLoop& loop = core::RunLoop::current();
    core::RunLoopMode mode = loop.isRunning() ? loop.currentMode() : core::RunLoopMode::Default;
    loop.runMode(mode, std::chrono::milliseconds(10), true);
}

bool XKNet::timedOutByClock() {
    auto idle = std::chrono::duration_cast<std::chrono::seconds>(core::now() - _sync_timeout_time);
    if (idle.count() <= _timeOutDurationSeconds) return false;
    _timeoutOccur = true;
    timedOutThisTransfer_ = true;
    return true;
}

void XKNet::waitUntilTerminateWithProgressWindow() {
    std::shared_ptr<ProgressWindowController> window = _progressWindowController;
    if (!window) return;
    bool timedOut = false;
    while (true) {
        int answer = window->runModalSessionOnce();
        if (answer != kRunContinuesResponse || isTerminateDownload() || isCancelDownload()) break;
        pumpRunLoop();
        if (isTerminateDownload()) break;
        if (timedOutByClock()) {
            timedOut = true;
            break;
        }
    }
    window->endModalSession();
    if (timedOut) terminateDownload();
}

void XKNet::waitUntilTerminateWithoutProgressWindow() { waitUntilTerminateWithoutProgressWindow(nullptr); }

void XKNet::waitUntilTerminateWithoutProgressWindow(const Invocation& invocation) {
    auto keep = weak_from_this().lock();  // the wait may see the last hold go
    while (!isTerminateDownload()) {
        core::ReleasePool pool;
        if (invocation) invocation();
        pumpRunLoop();
        if (isTerminateDownload()) break;
        if (timedOutByClock()) {
            terminateDownload();
            break;
        }
    }
}

void XKNet::waitUntilTerminateWithoutProgressWindowWithModalSession(const ModalSession& session) {
    auto keep = weak_from_this().lock();
    while (!isTerminateDownload()) {
        if (session && session() != kRunContinuesResponse) break;
        pumpRunLoop();
        if (isTerminateDownload()) break;
        if (timedOutByClock()) {
            terminateDownload();
            break;
        }
    }
}

// ---- entry points -------------------------------------------------------------------------

void XKNet::removeDownloadFileIfFailed(bool alsoOnStreamError) {
    // A transfer still running keeps its file; it is judged when it ends.
    if (!isTerminateDownload() || _responseDataFilePath.empty()) return;
    if (!passesStatusRule(_responseCode) || (alsoOnStreamError && readStreamRefError_.error != 0))
        ::unlink(_responseDataFilePath.c_str());
}

std::optional<XKNet::Bytes> XKNet::downloadSync(const std::string& address) {
    if (_progressMessageSend) return std::nullopt;
    _progressMessageSend = true;
    createProgressWindow();
    sendRequestMessageHTTP(address, "GET", nullptr, nullptr);
    waitUntilTerminateWithProgressWindow();
    removeDownloadFileIfFailed(true);
    return responseBody();
}

std::optional<XKNet::Bytes> XKNet::downloadSync_withoutProgress(const std::string& address) {
    if (_progressMessageSend) return std::nullopt;
    _progressMessageSend = true;
    sendRequestMessageHTTP(address, "GET", nullptr, nullptr);
    waitUntilTerminateWithoutProgressWindow();
    removeDownloadFileIfFailed(false);
    return responseBody();
}

std::optional<XKNet::Bytes> XKNet::downloadSync_withoutProgressSession(const std::string& address,
                                                                       const ModalSession& session) {
    if (_progressMessageSend) return std::nullopt;
    _progressMessageSend = true;
    sendRequestMessageHTTP(address, "GET", nullptr, nullptr);
    waitUntilTerminateWithoutProgressWindowWithModalSession(session);
    removeDownloadFileIfFailed(false);
    return responseBody();
}

bool XKNet::downloadAsync(const core::Value&, const std::string& address) {
    if (_progressMessageSend) return false;
    _progressMessageSend = true;
    createProgressWindow();
    sendRequestMessageHTTP(address, "GET", nullptr, nullptr);
    return true;
}

std::optional<XKNet::Bytes> XKNet::uploadSync(const std::string& address, const Bytes& body,
                                              const core::Dictionary& headerFields) {
    if (_progressMessageSend) return std::nullopt;
    _progressMessageSend = true;
    createProgressWindow();
    sendRequestMessageHTTP(address, "POST", &headerFields, &body);
    waitUntilTerminateWithProgressWindow();
    if (_progressWindowController) _progressWindowController->close();
    removeDownloadFileIfFailed(false);
    return responseBody();
}

std::optional<XKNet::Bytes> XKNet::uploadSync_withoutProgressRequestBodyRequestHeaderField(
    const std::string& address, const Bytes& body, const core::Dictionary& headerFields) {
    return uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(address, body,
                                                                             headerFields, nullptr);
}

std::optional<XKNet::Bytes> XKNet::uploadSync_withoutProgressRequestBodyRequestHeaderFieldInvocation(
    const std::string& address, const Bytes& body, const core::Dictionary& headerFields,
    const Invocation& invocation) {
    if (_progressMessageSend) return std::nullopt;
    _progressMessageSend = true;
    writeRequestCopies(body);
    sendRequestMessageHTTP(address, "POST", &headerFields, &body);
    waitUntilTerminateWithoutProgressWindow(invocation);
    if (_progressWindowController) _progressWindowController->close();
    removeDownloadFileIfFailed(false);
    return responseBody();
}

bool XKNet::uploadAsync(const std::string& address, const Bytes& body,
                        const core::Dictionary& headerFields) {
    if (_progressMessageSend) return false;
    _progressMessageSend = true;
    createProgressWindow();
    sendRequestMessageHTTP(address, "POST", &headerFields, &body);
    return true;
}

int XKNet::downloadSyncMultiFileHideProgress(const core::Array& items, bool hideProgress) {
    return downloadSyncMultiFileHideProgressWindowTitleMessage(items, hideProgress, std::nullopt,
                                                               std::nullopt);
}

int XKNet::downloadSyncMultiFileHideProgressWindowTitleMessage(
    const core::Array& items, bool hideProgress, const std::optional<std::string>& title,
    const std::optional<std::string>& message) {
    std::shared_ptr<XKNet> net = create();
    if (!net) return 0;
    if (title) net->setWindowTitle(title);
    if (message) net->setMessage(message);
    net->createProgressWindow();
    if (hideProgress) net->invisibleProgressWindow();
    else net->visibleProgressWindow();
    net->setProgressByContentOfLenght(false);
    net->initProgressWindow(int(items.size()));
    net->setCloseProgressWindowAtTerminateDownload(false);
    int written = 0;
    for (const core::Value& item : items) {
        const std::string* url = item["url"].string();
        const std::string* path = item["path"].string();
        if (!item.isDictionary() || !url || url->empty() || !path || path->empty()) continue;
        if (std::optional<Bytes> bytes = net->downloadSync(*url))
            if (core::writeFileAtomically(*path, std::span<const std::uint8_t>(*bytes))) ++written;
        if (net->isCancelDownload()) break;
        net->updateProgressWindow(1);
    }
    return written;
}

// ---- temporary folders and copies ---------------------------------------------------------

std::optional<std::string> XKNet::privateSubfolder(const char* name, bool create) {
    std::optional<std::string> base = core::privateTempFolder();
    if (!base) return std::nullopt;
    if (!create) return *base + "/" + name;
    return core::privateFolderIn(*base, name);
}

std::optional<std::string> XKNet::getTemporalyFolderPath() const {
    return privateSubfolder(kTemplateFolder, true);
}

std::optional<std::string> XKNet::getApplicationPath() const {
    return privateSubfolder(kApplicationFolder, true);
}

static std::optional<std::string> switchFilePath() {
    std::optional<std::string> folder;
    {
        std::lock_guard lock(hooksMutex);
        folder = switchFolderOverride();
    }
    if (!folder) {
        const std::string& bundle = core::Bundle::mainBundle()->bundlePath();
        if (bundle.empty()) return std::nullopt;
        folder = std::filesystem::path(bundle).parent_path().string();
    }
    return *folder + "/" + kSwitchFile;
}

bool XKNet::useTestServer() {
    std::optional<std::string> path = switchFilePath();
    std::error_code ec;
    return path && std::filesystem::exists(*path, ec);
}

std::string XKNet::testServerURL(const std::string& key) {
    std::optional<std::string> path = switchFilePath();
    if (!path) return std::string();
    std::optional<core::Dictionary> d = core::readPropertyListDictionary(*path);
    if (!d) return std::string();
    const std::string* value = (*d)[key].string();
    return value ? *value : std::string();
}

void XKNet::setTestServerSwitchFolder(std::optional<std::string> folder) {
    std::lock_guard lock(hooksMutex);
    switchFolderOverride() = std::move(folder);
}

void XKNet::writeExchangeCopy(const std::string& fileName, std::string_view bytes) const {
    if (std::optional<std::string> folder = getTemporalyFolderPath(); folder && !folder->empty())
        core::writeFileAtomically(*folder + "/" + fileName, bytes);
    if (!useTestServer()) return;
    std::string debug = testServerURL("sw_update_DebugFolderPath");
    std::error_code ec;
    if (!debug.empty() && std::filesystem::exists(debug, ec))
        core::writeFileAtomically(debug + "/" + fileName, bytes);
}

void XKNet::writeRequestCopies(const Bytes& body) {
    writeExchangeCopy("request-XML.xml",
                      std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

// ---- the download progress window ---------------------------------------------------------

XKNet::ProgressWindowFactory XKNet::defaultProgressWindowFactory() {
    return [](XKNet& net) -> std::shared_ptr<ProgressWindowController> {
        std::optional<std::string> path = ProgressWindowController::defaultNibPath();
        if (!path) return nullptr;
        return ProgressWindowController::createProgressWindow(
            std::dynamic_pointer_cast<XKNet>(net.weak_from_this().lock()), *path);
    };
}

void XKNet::setProgressWindowFactory(ProgressWindowFactory factory) {
    std::lock_guard lock(hooksMutex);
    windowFactory() = std::move(factory);
}

void XKNet::createProgressWindow() {
    if (_progressWindowController) {
        if (_progress_by_content_of_lenght) {
            _progressWindowController->initProgress(0.0);
            _progressWindowController->startProgress();
        }
        return;
    }
    ProgressWindowFactory factory;
    {
        std::lock_guard lock(hooksMutex);
        factory = windowFactory();
    }
    if (!factory) return;
    std::shared_ptr<ProgressWindowController> window = factory(*this);
    if (!window) return;
    _progressWindowController = window;
    window->setParentXKNet(std::dynamic_pointer_cast<XKNet>(weak_from_this().lock()));
    window->setWindowTitle(_WindowTitle);
    window->setMessage(_Message);
    if (_visibleProgressWindow) {
        window->setIsCancelButtonHidden(_IsCancelButtonHidden);
        window->showWindow(true);
        window->startProgress();
    } else {
        window->showWindow(false);
    }
}

void XKNet::setWindowTitle(const std::optional<std::string>& title) {
    _WindowTitle = title;
    if (_progressWindowController) _progressWindowController->setWindowTitle(title);
}

void XKNet::setMessage(const std::optional<std::string>& message) {
    _Message = message;
    if (_progressWindowController) _progressWindowController->setMessage(message);
}

void XKNet::initProgressWindow(int count) {
    if (_visibleProgressWindow && _progressWindowController) _progressWindowController->initProgress(count);
}

void XKNet::updateProgressWindow(int increment) {
    _responseByteRead += increment;
    if (_visibleProgressWindow && _progressWindowController)
        _progressWindowController->updateProgress(_responseByteRead);
}

void XKNet::cancelProgressWindow(const std::shared_ptr<core::Object>& sender) {
    if (sender && sender == _progressWindowController) {
        _progressWindowController->close();
        // The controller is inside its own cancel action: it goes at the end of the turn.
        core::autorelease(std::shared_ptr<core::Object>(std::move(_progressWindowController)));
        _progressWindowController.reset();
    }
    _cancel = true;
}
