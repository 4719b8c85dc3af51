#include "XKNet/XKNet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "XKNet/ProgressWindowController.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "net/ProxyPreferences.h"

const char* const XKNetDownloadTerminateNotification = "DOWNLOAD_TERMINATE";

namespace {

constexpr std::size_t kMaxHeaderText = 1023;

// Header texts are kept as ASCII of at most 1023 characters; a text that is not ASCII is empty.
std::string asciiText(std::string_view text) {
    text = text.substr(0, kMaxHeaderText);
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::string();
    return std::string(text);
}

// Leading white space, then digits up to the first other character; none gives 0. Lengths past
// any real body stop growing instead of overflowing.
std::int64_t leadingDecimal(std::string_view text) {
    constexpr std::int64_t kCeiling = INT64_MAX / 10 - 9;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > kCeiling) return kCeiling;
    }
    return v;
}

// Room for size bytes in bytes. A large buffer asks for huge pages first: on a fresh buffer of
// tens of MiB, the faults of small pages cost more than the copying itself.
void reserveWithHugePages(core::Data& bytes, std::size_t size) {
    constexpr std::size_t kHugePagesFrom = std::size_t(4) << 20;
    if (size <= bytes.capacity()) return;
    bytes.reserve(size);
    if (size < kHugePagesFrom) return;
    auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    std::uintptr_t start = (at + page - 1) & ~(page - 1), end = (at + size) & ~(page - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// The download file's bytes in memory, all `size` of them, or none: a read that fails, or a file
// that ends early, leaves part of the body, which is no body.
std::optional<core::Data> readWhole(int fd, std::size_t size) {
    core::Data bytes;
    reserveWithHugePages(bytes, size);
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += std::size_t(n);
    }
    return bytes;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

std::shared_ptr<XKNet> XKNet::create() { return core::make<XKNet>(); }

XKNet::~XKNet() {
    closeStream();
    stopTimers();
    closeDownloadFile();
    unlinkDownloadFile();
    if (progressWindowController_) {
        progressWindowController_->close();
        progressWindowController_.reset();
    }
    removeTemporaryFolders();
}

// ---- starting a transfer ------------------------------------------------------------------

void XKNet::sendRequestMessageHTTP(const std::optional<std::string>& address,
                                   const std::string& method,
                                   const core::Dictionary* headerFields, const Bytes* body) {
    sendRequest(address, method, headerFields, body, false);
}

void XKNet::sendRequest(const std::optional<std::string>& address, const std::string& method,
                        const core::Dictionary* headerFields, const Bytes* body, bool keepingBody) {
    hold_ = std::dynamic_pointer_cast<XKNet>(weak_from_this().lock());
    // Without a file that can take the body there is nothing to fetch it into.
    if (!initDownloadParam(keepingBody))
        return startFailed({net::kStreamErrorDomainPOSIX, transfer_.localError});

    if (address) {
        std::string url = *address;
        if (url.compare(0, 4, "http") != 0) url = "http://" + url;
        urlRef_ = std::move(url);
    }
    if (!urlRef_) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});

    setupRequestMessageRef(*urlRef_, method, headerFields, body);
    if (!requestMessageRef_) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});

    readStreamRef_ = net::HttpReadStream::create(*requestMessageRef_);
    if (!readStreamRef_) return startFailed({net::kStreamErrorDomainPOSIX, EINVAL});
    readStreamRef_->setAutoRedirect(true);
    // Read anew for every request, so a change of the preferences counts from the next one.
    readStreamRef_->setProxy(net::currentProxy());
    if (lowSpeedLimit_ && lowSpeedLimit_->bytes > 0)
        readStreamRef_->setLowestRate(std::uint64_t(lowSpeedLimit_->bytes), lowSpeedLimit_->period);

    std::weak_ptr<XKNet> weak = std::dynamic_pointer_cast<XKNet>(weak_from_this().lock());
    auto client = [weak](net::HttpReadStream&, net::StreamEvent event) {
        if (auto self = weak.lock()) self->readStreamClientCallBack(event);
    };
    core::RunLoop& loop = core::RunLoop::current();
    if (!readStreamRef_->setClient(net::HttpReadStream::kAllEvents, client) ||
        !readStreamRef_->scheduleAndOpen(loop, core::kCommonModes))
        return startFailed({net::kStreamErrorDomainPOSIX, EIO});

    startTimers(weak);
    requestMessageRef_.reset();
}

void XKNet::startTimers(const std::weak_ptr<XKNet>& weak) {
    core::RunLoop& loop = core::RunLoop::current();
    auto expire = [weak](core::Timer&) {
        if (auto self = weak.lock()) self->networkTimeoutTimerProc();
    };
    stopTimers();
    transfer_.sync_timeout_time = core::now();
    networkTimeoutTimerRef_ =
        core::Timer::withCallback(std::chrono::seconds(timeOutDurationSeconds_), false, expire);
    loop.addTimer(networkTimeoutTimerRef_, core::kCommonModes);
    transfer_.end = core::kDistantFuture;
    if (transferDeadline_) {
        transfer_.end = transfer_.sync_timeout_time + *transferDeadline_;
        deadlineTimer_ = core::Timer::withCallback(*transferDeadline_, false, expire);
        loop.addTimer(deadlineTimer_, core::kCommonModes);
    }
}

void XKNet::startFailed(net::StreamError error) {
    closeStream();
    requestMessageRef_.reset();
    // A start that fails ends like any transfer, once: terminated, no longer busy, the reason
    // recorded, the notification posted and the hold given up.
    transfer_.readStreamRefError = error;
    terminateDownload();
}

bool XKNet::initDownloadParam(bool keepingBody) {
    // What the last transfer has not yet written goes to its own file before its record goes.
    closeDownloadFile();
    transfer_ = Transfer{};
    transfer_.inMemory = bodyInMemory_;
    transfer_.keepBody = keepingBody || bodyInMemory_;
    // Counting files, the counter runs on across transfers.
    if (progress_by_content_of_lenght_) responseByteRead_ = 0;
    if (!transfer_.inMemory) return createDownloadFile().has_value();
    dropDownloadFile();
    return true;
}

void XKNet::setupRequestMessageRef(const std::string& url, const std::string& method,
                                   const core::Dictionary* headerFields, const Bytes* body) {
    requestMessageRef_.reset();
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
    requestMessageRef_ = std::move(request);
}

// ---- events -------------------------------------------------------------------------------

void XKNet::readStreamClientCallBack(net::StreamEvent event) {
    if (isCancelDownload() || event == net::StreamEvent::ErrorOccurred ||
        event == net::StreamEvent::EndEncountered) {
        terminateDownload();
        return;
    }
    if (event != net::StreamEvent::BytesAvailable || !readStreamRef_) return;
    if (refuseOversizedAnnouncement()) return;
    // Everything waiting in this one event, in the steps the progress window counts in.
    do {
        if (!readBodyStep()) return;
    } while (readStreamRef_ && readStreamRef_->hasBytesAvailable() && !isCancelDownload());
    setEventLoopTimerNextFireTime();
}

bool XKNet::readBodyStep() {
    long n = readStreamRef_->readAppending(transfer_.body, kReadSize);
    if (n <= 0) {
        terminateDownload();
        return false;
    }
    if (transfer_.bodyBytes + std::uint64_t(n) > effectiveBodyLimit()) {
        refuseBody();
        return false;
    }
    transfer_.bodyBytes += std::uint64_t(n);
    if (transfer_.body.size() - transfer_.bodyWritten >= kWriteSize) {
        writeBody();
        if (transfer_.localError != 0) {
            terminateDownload();
            return false;
        }
    }
    if (progress_by_content_of_lenght_) {
        checkContentLength();
        updateProgressWindow(n);
    }
    return true;
}

std::uint64_t XKNet::effectiveBodyLimit() const {
    return expectedBodyLength_ ? *expectedBodyLength_ : bodyLimit_;
}

bool XKNet::refuseOversizedAnnouncement() {
    if (transfer_.announcementChecked || !readStreamRef_) return false;
    std::optional<net::HttpResponseHeader> header = readStreamRef_->responseHeader();
    if (!header || !header->complete) return false;
    transfer_.announcementChecked = true;
    std::optional<std::string> length = header->field("Content-length");
    if (!length) return false;
    auto announced = std::uint64_t(leadingDecimal(*length));
    if (announced <= effectiveBodyLimit()) {
        reserveBody(announced);
        return false;
    }
    refuseBody();
    return true;
}

void XKNet::refuseBody() {
    transfer_.refused = true;
    transfer_.body = Bytes();  // nothing more of a refused body reaches the file
    transfer_.bodyWritten = 0;
    terminateDownload();
}

void XKNet::checkContentLength() {
    if (!readStreamRef_ || transfer_.responseHeaderComplete || !progress_by_content_of_lenght_)
        return;
    std::optional<net::HttpResponseHeader> header = readStreamRef_->responseHeader();
    if (!header) return;
    transfer_.responseHeaderComplete = header->complete;
    if (!header->complete) return;
    if (std::optional<std::string> length = header->field("Content-length")) {
        transfer_.responseContentLength = leadingDecimal(asciiText(*length));
        if (progressWindowController_)
            progressWindowController_->initProgress(transfer_.responseContentLength);
    }
}

void XKNet::setEventLoopTimerNextFireTime() {
    transfer_.sync_timeout_time = core::now();
    if (networkTimeoutTimerRef_)
        networkTimeoutTimerRef_->setFireDate(transfer_.sync_timeout_time +
                                             std::chrono::seconds(timeOutDurationSeconds_));
}

void XKNet::networkTimeoutTimerProc() {
    setTimeoutOccur(true);
    transfer_.timedOut = true;
    terminateDownload();
}

// ---- the end ------------------------------------------------------------------------------

void XKNet::terminateDownload() {
    if (transfer_.terminated) return;  // a transfer ends once
    stopTimers();
    std::optional<std::int64_t> announced;
    if (readStreamRef_) {
        if (std::optional<net::HttpResponseHeader> header = readStreamRef_->responseHeader()) {
            transfer_.responseCode = header->statusCode;
            responseStatusLine_ = asciiText(header->statusLine);
            if (auto length = header->field("Content-length")) announced = leadingDecimal(*length);
            transfer_.responseContentType =
                asciiText(header->field("Content-Type").value_or(std::string()));
        }
        transfer_.readStreamRefError = readStreamRef_->error();
        closeStream();
    }
    transfer_.incomplete = transfer_.timedOut || transfer_.refused ||
                           (announced && std::uint64_t(*announced) > transfer_.bodyBytes);
    closeDownloadFile();
    if (transfer_.refused || transfer_.localError != 0) {
        // A short file is no body: the local error counts over whatever the network said.
        const int error = transfer_.localError != 0 ? transfer_.localError : EFBIG;
        transfer_.readStreamRefError = {net::kStreamErrorDomainPOSIX, error};
        unlinkDownloadFile();
        if (transfer_.localError != 0) transfer_.body = Bytes();
    }
    transfer_.terminated = true;
    progressMessageSend_ = false;
    if (closeProgressWindowAtTerminateDownload_ && progressWindowController_)
        progressWindowController_->close();
    postTerminateNotification();
    // The hold goes through the deferred-release pool: this may be the last reference, and the
    // object is still inside its own member function.
    if (hold_) core::autorelease(std::shared_ptr<core::Object>(std::move(hold_)));
}

void XKNet::postTerminateNotification() {
    core::NotificationCenter::defaultCenter().post(XKNetDownloadTerminateNotification,
                                                   weak_from_this().lock());
}

void XKNet::closeStream() {
    if (!readStreamRef_) return;
    readStreamRef_->setClient(0, nullptr);
    readStreamRef_->close();
    readStreamRef_.reset();
}

void XKNet::stopTimers() {
    for (std::shared_ptr<core::Timer>* timer : {&networkTimeoutTimerRef_, &deadlineTimer_}) {
        if (!*timer) continue;
        (*timer)->setFireDate(core::kDistantFuture);
        (*timer)->invalidate();
        timer->reset();
    }
}

bool XKNet::passesBodyRule() const {
    return !transfer_.cancel && passesStatusRule(transfer_.responseCode) &&
           transfer_.readStreamRefError.error == 0;
}

std::optional<XKNet::Bytes> XKNet::responseBody() const {
    if (transfer_.inMemory) {
        if (!passesBodyRule() || transfer_.bodyHandedOver || !transfer_.terminated)
            return std::nullopt;
        return transfer_.body;
    }
    return fileBody(nullptr);
}

std::optional<XKNet::Bytes> XKNet::fileBody(Bytes* kept) const {
    if (!passesBodyRule() || responseDataFilePath_.empty()) return std::nullopt;
    auto file = core::FileDescriptor::open(responseDataFilePath_, O_RDONLY | O_NOFOLLOW);
    if (!file) return std::nullopt;
    const std::uint64_t size = file.size().value_or(0);
    if (kept && kept->size() == size) return std::move(*kept);
    return readWhole(file.get(), std::size_t(size));
}

void XKNet::reserveBody(std::uint64_t announced) {
    // The announcement has passed the limit already; a server that sends less wastes only
    // address space, as untouched pages cost nothing. Past the cap the buffer grows as it fills.
    constexpr std::uint64_t kMaxReserve = std::uint64_t(512) << 20;
    if (transfer_.keepBody && announced > 0)
        reserveWithHugePages(transfer_.body, std::size_t(std::min(announced, kMaxReserve)));
}

std::optional<XKNet::Bytes> XKNet::takeResponseBody() {
    // The file stays the body's authority: the kept copy answers only for a finished transfer
    // whose file was written whole and is still there, of the same length.
    if (!transfer_.keepBody || !transfer_.terminated) return responseBody();
    transfer_.keepBody = false;
    Bytes kept = std::move(transfer_.body);
    transfer_.body = Bytes();
    transfer_.bodyWritten = 0;
    if (!transfer_.inMemory) return fileBody(&kept);
    transfer_.bodyHandedOver = true;
    if (!passesBodyRule()) return std::nullopt;
    return kept;
}
