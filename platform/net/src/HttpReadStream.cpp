#include "net/HttpReadStream.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>

#include "CurlTransfer.h"
#include "core/AsciiCase.h"
#include "core/Timer.h"

namespace net {

namespace {

// Received bytes the stream holds before it pauses the network until the client reads.
constexpr std::size_t kHighWater = 1 << 20;
// Header bytes of one response beyond which the peer is plainly not answering: the transfer
// fails rather than keeping an endless list of fields.
constexpr std::size_t kMaxHeaderBytes = 256 << 10;

std::string_view trimLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> HttpResponseHeader::field(std::string_view name) const {
    for (const auto& [k, v] : fields)
        if (core::equalsIgnoringAsciiCase(k, name)) return v;
    return std::nullopt;
}

struct HttpReadStream::Impl : std::enable_shared_from_this<Impl> {
    MultiHandle multi;
    EasyHandle easy;
    HeaderList headerList;
    std::string body;  // kept alive for the library

    core::RunLoop* loop = nullptr;
    core::RunLoopModes modes;
    std::map<curl_socket_t, core::FdSourceId> sources;
    std::shared_ptr<core::Timer> timer;
    std::shared_ptr<core::Timer> retryTimer;  // offers unread bytes again

    std::string pending;  // received body bytes not yet read
    std::size_t pendingOffset = 0;
    bool paused = false;

    HttpResponseHeader header;
    bool headerSeen = false;
    std::size_t headerBytes = 0;  // of the current response

    // The lowest rate (none while rateBytes is 0): fewer than rateBytes body bytes in any
    // rateWindow end the transfer. Counted from rateFrom (the start, or the end of a pause) on the
    // loop's clock; arrivals holds (when, bytes since rateFrom by then) for the arrivals that can
    // still decide when the rate fails, the oldest first.
    std::uint64_t rateBytes = 0;
    core::Duration rateWindow{};
    core::TimePoint rateFrom{};
    std::uint64_t rateReceived = 0;
    std::deque<std::pair<core::TimePoint, std::uint64_t>> arrivals;
    std::shared_ptr<core::Timer> rateTimer;

    bool started = false;
    bool openPending = false;
    bool done = false;
    bool endDelivered = false;
    bool closed = false;
    bool dispatching = false;
    bool inTimer = false;
    CURLcode result = CURLE_OK;

    unsigned mask = 0;
    Client client;
    HttpReadStream* owner = nullptr;

    ~Impl() { shutdown(); }

    std::size_t available() const { return pending.size() - pendingOffset; }

    // Hands n waiting bytes to copy and answers n; with none, 0 once the body has ended well,
    // else -1.
    template <typename Copy>
    long take(std::size_t n, Copy copy) {
        if (n == 0) return done && result == CURLE_OK ? 0 : -1;
        copy(pending.data() + pendingOffset, n);
        pendingOffset += n;
        if (pendingOffset == pending.size()) {
            pending.clear();
            pendingOffset = 0;
        }
        return long(n);
    }

    void shutdown() {
        if (loop) {
            for (auto& [fd, id] : sources) loop->removeFdSource(id);
        }
        sources.clear();
        if (timer) {
            timer->invalidate();
            timer.reset();
        }
        if (retryTimer) {
            retryTimer->invalidate();
            retryTimer.reset();
        }
        stopRate();
        if (multi && easy) curl_multi_remove_handle(multi.get(), easy.get());
        easy.reset();
        multi.reset();
        headerList.reset();
    }

    static size_t onWrite(char* data, size_t size, size_t n, void* user) {
        auto* self = static_cast<Impl*>(user);
        std::size_t bytes = size * n;
        if (self->available() >= kHighWater) {
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (self->pendingOffset > 0 && self->pendingOffset >= self->pending.size() / 2) {
            self->pending.erase(0, self->pendingOffset);
            self->pendingOffset = 0;
        }
        self->pending.append(data, bytes);
        self->countArrival(bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t n, void* user) {
        auto* self = static_cast<Impl*>(user);
        std::string_view line(data, size * n);
        std::string_view text = trimLineEnd(line);
        bool statusLine = text.substr(0, 5) == "HTTP/";
        self->headerBytes = (statusLine ? 0 : self->headerBytes) + line.size();
        if (self->headerBytes > kMaxHeaderBytes) return 0;  // the library fails the transfer
        if (statusLine) {
            // Every response (redirects, interim 1xx) starts a header of its own; the last counts.
            self->header = HttpResponseHeader{};
            self->headerSeen = true;
            self->header.statusLine = std::string(text);
            std::size_t sp = text.find(' ');
            int code = 0;
            if (sp != std::string_view::npos)
                for (std::size_t i = sp + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
                    code = code * 10 + (text[i] - '0');
            self->header.statusCode = code;
        } else if (text.empty()) {
            if (self->headerSeen) self->header.complete = true;
        } else if (self->headerSeen) {
            std::size_t colon = text.find(':');
            if (colon != std::string_view::npos) {
                std::string_view value = text.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
                self->header.fields.emplace_back(std::string(text.substr(0, colon)), std::string(value));
            }
        }
        return size * n;
    }

    static int onSocket(CURL*, curl_socket_t s, int what, void* user, void*) {
        auto* self = static_cast<Impl*>(user);
        if (auto it = self->sources.find(s); it != self->sources.end()) {
            self->loop->removeFdSource(it->second);
            self->sources.erase(it);
        }
        if (what == CURL_POLL_REMOVE) return 0;
        short events = 0;
        if (what & CURL_POLL_IN) events |= POLLIN;
        if (what & CURL_POLL_OUT) events |= POLLOUT;
        std::weak_ptr<Impl> weak = self->weak_from_this();
        self->sources[s] = self->loop->addFdSource(s, events, self->modes, [weak](int fd, short revents) {
            auto strong = weak.lock();
            if (!strong || strong->closed) return;
            int flags = 0;
            if (revents & POLLIN) flags |= CURL_CSELECT_IN;
            if (revents & POLLOUT) flags |= CURL_CSELECT_OUT;
            if (revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CURL_CSELECT_ERR;
            strong->act(fd, flags);
        });
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (timeoutMs < 0) {
            if (self->timer) self->timer->invalidate();
            self->timer.reset();
            return 0;
        }
        auto delay = std::chrono::milliseconds(timeoutMs);
        // A one-shot timer that is firing right now goes once its callback returns, so a request
        // made from inside that callback needs a timer of its own.
        if (self->timer && self->timer->isValid() && !self->inTimer) {
            self->timer->setFireDate(self->loop->clock().now() + delay);
            return 0;
        }
        if (self->timer) self->timer->invalidate();
        std::weak_ptr<Impl> weak = self->weak_from_this();
        self->timer = core::Timer::withCallback(delay, false, [weak](core::Timer&) {
            auto strong = weak.lock();
            if (!strong || strong->closed) return;
            strong->inTimer = true;
            int running = 0;
            curl_multi_socket_action(strong->multi.get(), CURL_SOCKET_TIMEOUT, 0, &running);
            strong->collectDone();
            strong->dispatch();
            strong->inTimer = false;
        });
        self->loop->addTimer(self->timer, self->modes);
        return 0;
    }

    void act(curl_socket_t fd, int flags) {
        int running = 0;
        curl_multi_socket_action(multi.get(), fd, flags, &running);
        collectDone();
        dispatch();
    }

    // ---- the lowest rate

    void startRate() {
        if (rateBytes == 0 || !loop) return;
        rateFrom = loop->clock().now();
        rateReceived = 0;
        arrivals.clear();
        armRate();
    }

    void stopRate() {
        if (rateTimer) rateTimer->invalidate();
        rateTimer.reset();
    }

    void countArrival(std::size_t n) {
        if (rateBytes == 0 || !loop) return;
        rateReceived += n;
        arrivals.emplace_back(loop->clock().now(), rateReceived);
        // Once the bytes after an arrival make up the rate on their own, the window can no longer
        // fall short before it; nor can it for any arrival older than that.
        while (rateReceived >= rateBytes && arrivals.front().second <= rateReceived - rateBytes) arrivals.pop_front();
        armRate();
    }

    // When the window falls short if nothing more arrives: a window from the start (or the last
    // pause) that has not brought the rate yet, else the one that leaves the oldest arrival still
    // needed behind.
    core::TimePoint rateDeadline() const {
        if (rateReceived < rateBytes) return rateFrom + rateWindow;
        return arrivals.front().first + rateWindow;
    }

    void armRate() {
        if (rateBytes == 0 || done || closed || paused) return;
        armRateAt(rateDeadline());
    }

    void armRateAt(core::TimePoint at) {
        if (rateTimer && rateTimer->isValid()) {
            rateTimer->setFireDate(at);
            return;
        }
        std::weak_ptr<Impl> weak = weak_from_this();
        rateTimer = core::Timer::withCallback(std::max(at - loop->clock().now(), core::Duration::zero()), false,
                                              [weak](core::Timer&) {
                                                  if (auto strong = weak.lock()) strong->judgeRate();
                                              });
        loop->addTimer(rateTimer, modes);
    }

    // Bytes that already wait in a socket have arrived, though the library has not read them yet
    // (the thread was busy elsewhere): they count before the rate is judged.
    bool bytesWaitInASocket() const {
        std::vector<pollfd> fds;
        for (const auto& [fd, id] : sources) fds.push_back({fd, POLLIN, 0});
        return !fds.empty() && ::poll(fds.data(), nfds_t(fds.size()), 0) > 0;
    }

    void judgeRate() {
        rateTimer.reset();  // spent
        if (closed || done || paused) return;
        const core::TimePoint now = loop->clock().now();
        if (now < rateDeadline() || bytesWaitInASocket()) {
            // Looked at again at the deadline, or a moment from now when that has passed already.
            armRateAt(std::max(rateDeadline(), now + std::chrono::milliseconds(1)));
            return;
        }
        // Too slow: the transfer ends here, as the library ends one that runs out of time.
        curl_multi_remove_handle(multi.get(), easy.get());
        done = true;
        result = CURLE_OPERATION_TIMEDOUT;
        dispatch();
    }

    void collectDone() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
                stopRate();
            }
        }
    }

    void deliver(StreamEvent event) {
        if (closed || !client || !(mask & unsigned(event))) return;
        Client c = client;  // the client may replace or drop itself
        c(*owner, event);
    }

    void scheduleRetry() {
        if (retryTimer && retryTimer->isValid()) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        retryTimer = core::Timer::withCallback(std::chrono::milliseconds(1), false, [weak](core::Timer&) {
            auto strong = weak.lock();
            if (!strong || strong->closed) return;
            strong->retryTimer.reset();  // this one is spent; a new offer needs a new timer
            strong->dispatch();
        });
        loop->addTimer(retryTimer, modes);
    }

    // Hands out whatever is due. Runs outside the library's callbacks only.
    void dispatch() {
        if (dispatching) return;
        dispatching = true;
        auto keep = shared_from_this();  // the client may destroy the stream
        if (openPending) {
            openPending = false;
            deliver(StreamEvent::OpenCompleted);
        }
        for (;;) {
            if (closed) break;
            if (available() > 0 && client && (mask & unsigned(StreamEvent::BytesAvailable))) {
                std::size_t before = available();
                deliver(StreamEvent::BytesAvailable);
                if (closed) break;
                if (available() == before) {
                    // The client left the bytes where they are: offer them again shortly rather
                    // than only when the network brings more (it may bring none).
                    scheduleRetry();
                    break;
                }
                continue;
            }
            if (paused && available() < kHighWater) {
                paused = false;
                // Held back for a client that did not read, the transfer starts its window anew.
                startRate();
                curl_easy_pause(easy.get(), CURLPAUSE_CONT);  // may hand over bytes at once
                collectDone();
                if (available() > 0) continue;
            }
            if (done && available() == 0 && !endDelivered) {
                endDelivered = true;
                deliver(result == CURLE_OK ? StreamEvent::EndEncountered : StreamEvent::ErrorOccurred);
            }
            break;
        }
        dispatching = false;
    }
};

HttpReadStream::HttpReadStream(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->owner = this;
}

HttpReadStream::~HttpReadStream() {
    close();
    impl_->owner = nullptr;
}

std::unique_ptr<HttpReadStream> HttpReadStream::create(const HttpRequest& request) {
    initialiseCurl();
    CURLU* u = curl_url();
    bool ok = u && curl_url_set(u, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    if (ok) ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok) ok = std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0;
    curl_free(scheme);
    curl_url_cleanup(u);
    if (!ok || request.method.empty()) return nullptr;

    auto impl = std::make_shared<Impl>();
    impl->multi.reset(curl_multi_init());
    impl->easy.reset(curl_easy_init());
    if (!impl->multi || !impl->easy) return nullptr;
    CURL* e = impl->easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    useProxy(e, std::nullopt);  // no proxy unless setProxy() names one
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    leaveNameLookupBehind(e);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, impl.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, impl.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, impl.get());

    bool hasContentType = false;
    for (const auto& [name, value] : request.headerFields) {
        if (core::equalsIgnoringAsciiCase(name, "Content-Type")) hasContentType = true;
        if (!appendHeader(impl->headerList, (name + ": " + value).c_str())) return nullptr;
    }
    if (request.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        impl->body = request.body;
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, impl->body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(impl->body.size()));
        // The body goes as it is: no form type of the library's own, no wait for "100 Continue".
        if (!hasContentType && !appendHeader(impl->headerList, "Content-Type:")) return nullptr;
        if (!appendHeader(impl->headerList, "Expect:")) return nullptr;
    }
    if (impl->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl->headerList.get());

    CURLM* m = impl->multi.get();
    curl_multi_setopt(m, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    curl_multi_setopt(m, CURLMOPT_SOCKETDATA, impl.get());
    curl_multi_setopt(m, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
    curl_multi_setopt(m, CURLMOPT_TIMERDATA, impl.get());
    return std::make_unique<HttpReadStream>(std::move(impl));
}

void HttpReadStream::setAutoRedirect(bool follow) {
    if (impl_->easy) curl_easy_setopt(impl_->easy.get(), CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
}

void HttpReadStream::setLowestRate(std::uint64_t bytes, core::Duration window) {
    if (impl_->started) return;
    const bool none = bytes == 0 || window <= core::Duration::zero();
    impl_->rateBytes = none ? 0 : bytes;
    impl_->rateWindow = none ? core::Duration::zero() : window;
}

void HttpReadStream::setProxy(std::optional<HttpProxy> proxy) {
    if (impl_->easy) useProxy(impl_->easy.get(), proxy);
}

bool HttpReadStream::setClient(unsigned eventMask, Client client) {
    if (impl_->closed) return false;
    impl_->mask = client ? eventMask : 0;
    impl_->client = std::move(client);
    return true;
}

bool HttpReadStream::scheduleAndOpen(core::RunLoop& loop, core::RunLoopModes modes) {
    if (impl_->closed || impl_->started || modes.empty()) return false;
    impl_->loop = &loop;
    impl_->modes = modes;
    impl_->started = true;
    if (curl_multi_add_handle(impl_->multi.get(), impl_->easy.get()) != CURLM_OK) {
        impl_->started = false;
        return false;
    }
    // The library asked for its first timer while being added; the open event follows in the
    // next turn, like every other event.
    impl_->openPending = true;
    impl_->startRate();
    std::weak_ptr<Impl> weak = impl_;
    loop.performInLoop([weak] {
        if (auto strong = weak.lock(); strong && !strong->closed) strong->dispatch();
    });
    return true;
}

long HttpReadStream::read(std::uint8_t* buffer, std::size_t size) {
    return impl_->take(std::min(size, impl_->available()),
                       [buffer](const char* from, std::size_t n) { std::memcpy(buffer, from, n); });
}

long HttpReadStream::readAppending(std::vector<std::uint8_t>& out, std::size_t size) {
    return impl_->take(std::min(size, impl_->available()), [&out](const char* from, std::size_t n) {
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(from),
                   reinterpret_cast<const std::uint8_t*>(from) + n);
    });
}

bool HttpReadStream::hasBytesAvailable() const { return impl_->available() > 0; }

std::optional<HttpResponseHeader> HttpReadStream::responseHeader() const {
    if (!impl_->headerSeen) return std::nullopt;
    return impl_->header;
}

StreamError HttpReadStream::error() const {
    if (impl_->done && impl_->result != CURLE_OK)
        return StreamError{kStreamErrorDomainTransfer, std::int32_t(impl_->result)};
    return {};
}

void HttpReadStream::close() {
    if (impl_->closed) return;
    impl_->closed = true;
    impl_->client = nullptr;
    impl_->mask = 0;
    impl_->shutdown();
}

}  // namespace net
