/*
 * Runs a small HTTP server with one accepting thread and one thread per connection. Each
 * connection carries one request: serve() reads and logs it, handle() picks the route, and the
 * answer depends on the scenario in force when handling began. The mutex guards the scenario, the
 * exchange counter, the log, the worker list and the file cache, and goes with the condition
 * variable that wakes stalled or pausing answers. start() has to succeed before a client can
 * connect; stop() ends the waits and joins every thread.
 */
#include "update-server/UpdateServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

#include "Answers.h"
#include "core/AsciiCase.h"

namespace update_server {

namespace {

// Limit for a header whose end has not come yet; beyond it the connection is closed without an
// answer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Checked against the announced Content-Length, before the body has been collected.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

struct ScenarioName {
    Scenario scenario;
    const char* name;
    const char* description;
};
// The one place that ties scenarios to names: a scenario missing here cannot be chosen by name and
// gets an empty name and description. The sizes and pauses in the texts repeat the defaults of
// Options and have to be changed along with them.
constexpr ScenarioName kScenarioNames[] = {
    {Scenario::NewFirmware, "new-firmware", "newer firmware for the body and the lens, with a licence (the default)"},
    {Scenario::UpToDate, "up-to-date", "the versions the devices have: the updater says no update is needed"},
    {Scenario::LanguageOnOffer, "language", "no newer firmware; a menu language for the body"},
    {Scenario::LanguageAndFirmware, "language-and-firmware", "newer firmware and a menu language (the demo's)"},
    {Scenario::ErrorAnswer, "error", "every exchange answers the error code E100"},
    {Scenario::ErrorThenGood, "error-then-good", "the first exchange answers E100, later ones as new-firmware"},
    {Scenario::PostStalls, "post-stalls", "the exchange never answers: each attempt runs into its time-out"},
    {Scenario::AllStall, "all-stall", "nothing answers, the update-check page neither"},
    {Scenario::CheckPageDown, "check-page-down",
     "the update-check page closes the connection unanswered: no usable network"},
    {Scenario::SlowDownload, "slow-download", "files come in 4 KiB pieces 20 ms apart"},
    {Scenario::NotFound, "not-found", "firmware and language files answer 404"},
    {Scenario::Truncated, "truncated", "files announce their whole length and send half of it"},
    {Scenario::Redirect, "redirect", "files answer with a redirect to their real place"},
    {Scenario::ServerErrorFirstPost, "server-error-first-post",
     "the first exchange answers HTTP 500, later ones as new-firmware"},
    {Scenario::Oversized, "oversized", "files are 4 KiB longer than the answer's file_size says"},
    {Scenario::CaptivePortal, "captive-portal",
     "files answer 200 with an HTML sign-in page padded to the announced size"},
    {Scenario::LanguageNotFound, "language-not-found",
     "newer firmware and a menu language; the language file answers 404"},
    {Scenario::FirmwareNotFound, "firmware-not-found",
     "newer firmware and a menu language; the firmware file answers 404"},
    {Scenario::Drip, "drip", "files announce their whole length and come a byte every 2 s"},
    {Scenario::NoFileSize, "no-file-size", "newer firmware whose offers announce no file_size"},
    {Scenario::NoAddress, "no-address",
     "newer firmware; the body's first offer has an empty url, the lens's offer none"},
    {Scenario::LongLicence, "long-licence", "newer firmware; the licence is one line of 3 MiB"},
    {Scenario::LanguageWithoutAddress, "language-without-address",
     "newer firmware and a menu language whose offer names no url"},
    {Scenario::PlainTextFiles, "plain-text", "files come whole, labelled text/plain"},
};

// Repeats send() until all is out, since a socket may take only part of the bytes. False means the
// connection is of no more use.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a client that has hung up into an error return; otherwise SIGPIPE
        // would end the whole process.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 415: return "Unsupported Media Type";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// What an oversized file brings beyond its announced size.
constexpr std::uint64_t kOversize = 4096;

// The length is a parameter of its own, so an answer can announce more than it sends. Lines in
// extra must each bring their own CRLF, because the next field follows directly.
std::string header(int status, std::string_view contentType, std::uint64_t length,
                   std::string_view extra = {}) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    if (!contentType.empty()) h += "Content-Type: " + std::string(contentType) + "\r\n";
    h += "Content-Length: " + std::to_string(length) + "\r\n";
    h += extra;
    // Tells the client not to reuse the connection, as serve() reads a single request from it.
    h += "Connection: close\r\n\r\n";
    return h;
}

void respond(int fd, int status, std::string_view contentType, std::string_view body,
             std::string_view extra = {}) {
    sendAll(fd, header(status, contentType, body.size(), extra));
    sendAll(fd, body);
}

// The query value for a key of a path "…?a=1&b=2".
std::optional<std::string> query(const std::string& path, std::string_view key) {
    // Looks the key up pair by pair and returns the first match. Values come back as they stand,
    // without percent-decoding: for "/redirect?to=/echo&x=1" the key "to" gives "/echo".
    std::size_t q = path.find('?');
    if (q == std::string::npos) return std::nullopt;
    std::string_view rest(path);
    rest.remove_prefix(q + 1);
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        std::size_t eq = pair.find('=');
        // A key without "=" counts as present with an empty value. That is how a bare "?xml" works
        // as a switch on the stall route.
        if (pair.substr(0, eq) == key)
            return std::string(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// Without a "?" find() returns npos, and substr() then takes the whole path.
std::string withoutQuery(const std::string& path) { return path.substr(0, path.find('?')); }

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<Scenario> scenarioFromName(std::string_view name) {
    for (const auto& s : kScenarioNames)
        if (name == s.name) return s.scenario;
    return std::nullopt;
}

// The views point to string literals, so they stay valid for the whole run.
std::vector<std::string_view> scenarioNames() {
    std::vector<std::string_view> names;
    for (const auto& s : kScenarioNames) names.push_back(s.name);
    return names;
}

std::string_view scenarioDescription(Scenario scenario) {
    for (const auto& s : kScenarioNames)
        if (s.scenario == scenario) return s.description;
    return "";
}

std::string_view scenarioName(Scenario scenario) {
    for (const auto& s : kScenarioNames)
        if (s.scenario == scenario) return s.name;
    return "";
}

std::optional<std::string> LoggedRequest::header(std::string_view name) const {
    // When a field occurs more than once, the first one wins.
    for (const auto& [k, v] : headers)
        if (core::equalsIgnoringAsciiCase(k, name)) return v;
    return std::nullopt;
}

std::uint8_t fileByte(std::string_view fileName, std::uint64_t offset) {
    std::uint32_t seed = 2166136261u;
    // The cast to an unsigned byte keeps the seed the same whether char is signed or not, so a
    // client can compute the same bytes on another platform.
    for (char c : fileName) seed = (seed ^ std::uint8_t(c)) * 16777619u;
    // Mixing in the higher offset bytes keeps the pattern from repeating every 256 bytes. Offset 0
    // contributes 0, while offset 256 gives 256 ^ 1 = 257, and 257 * 31 is 31 in the low byte. A
    // block that lands in the wrong place therefore shows.
    return std::uint8_t((offset ^ (offset >> 8) ^ (offset >> 16)) * 31u + seed);
}

// The scenario is copied out of the options; later changes touch only the copy.
Server::Server(Options options) : options_(options), scenario_(options.scenario) {}

// A thread that is still joinable when destroyed ends the process, so stopping is not left to the
// caller.
Server::~Server() { stop(); }

bool Server::start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    // Set before the thread starts, because acceptLoop() and the workers read it without the lock.
    deadline_ = std::chrono::steady_clock::now() + options_.timeLimit;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

// The order matters: raise the flag, wake the waiting answers, join the accepting thread so that
// no new workers appear, then join the workers. A second call finds nothing left to do. It must
// not run on one of the server's own threads, which would then join itself.
void Server::stop() {
    {
        // Changing the flag under the mutex keeps a waiter from testing it, missing the
        // notification and sleeping on until its time is up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        // The list is taken out so that the joins happen without the lock; workers need the same
        // mutex to finish and would otherwise block for ever.
        workers.swap(workers_);
    }
    for (auto& w : workers) w.thread.join();
    // Closed only now, since the accepting thread polled this descriptor until it was joined.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void Server::waitUntilStopped() {
    std::unique_lock lock(mutex_);
    // The predicate covers a stop() that came before this call and wake-ups without cause.
    stopped_.wait_until(lock, deadline_, [this] { return stopping_.load(); });
}

std::string Server::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

void Server::setScenario(Scenario scenario) {
    std::lock_guard lock(mutex_);
    scenario_ = scenario;
    // Counting starts again, so scenarios that treat the first exchange differently work afresh,
    // even when the same scenario is set once more.
    posts_ = 0;
}

// sendFile() copies both values when a file begins, so a download already under way keeps its
// pace.
void Server::setDrip(std::size_t bytes, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    options_.dripBytes = bytes;
    options_.dripPause = pause;
}

Scenario Server::scenario() const {
    std::lock_guard lock(mutex_);
    return scenario_;
}

// Returns a copy, which the caller can read while further requests are being logged.
std::vector<LoggedRequest> Server::requestLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void Server::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void Server::acceptLoop() {
    while (!stopping_) {
        // At the time limit this thread does the signalling part of stop() itself. The joins are
        // still left to stop().
        if (std::chrono::steady_clock::now() >= deadline_) {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stopped_.notify_all();
            break;
        }
        pollfd p{listenFd_, POLLIN, 0};
        // Waiting at most 50 ms at a time lets the loop notice the flag and the deadline even when
        // nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Shared by the thread and its list entry, because the entry may be moved within the list
        // or out of it while the thread is running.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::vector<Worker> finished;
        {
            std::lock_guard lock(mutex_);
            // Connections that have ended give back their threads, so a long run stays small.
            auto ended = std::partition(workers_.begin(), workers_.end(), [](const Worker& w) { return !*w.done; });
            std::move(ended, workers_.end(), std::back_inserter(finished));
            workers_.erase(ended, workers_.end());
            // The thread uses this object, which is sound because stop() joins every worker before
            // the server goes away. The descriptor belongs to the thread, which closes it after
            // serve() on whatever path that returns.
            workers_.push_back({std::thread([this, fd, done] {
                                    serve(fd);
                                    ::close(fd);
                                    *done = true;
                                }),
                                done});
        }
        // Joined after the lock is released. These threads have set their flag as their last step,
        // so the wait is short.
        for (auto& w : finished) w.thread.join();
    }
}

// Sleeps without sending anything and returns at the stop or the deadline; the connection then
// closes with the answer unfinished.
void Server::stall() {
    std::unique_lock lock(mutex_);
    stopped_.wait_until(lock, deadline_, [this] { return stopping_.load(); });
}

void Server::serve(int fd) {
    // Read the header, then the body its Content-Length announces; give up at the deadline.
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t bodyLength = 0;
    char buf[16384];
    for (;;) {
        // The 4 stands for the blank line's CRLF CRLF between header and body. With the header
        // ending at 200 and a body of 50, reading goes on until 254 bytes are there.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) break;
        if (stopping_ || std::chrono::steady_clock::now() >= deadline_) return;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 50);
        // A timeout only leads back to the check of flag and deadline, so a silent client cannot
        // hold up stop() for long.
        if (r == 0) continue;
        if (r < 0) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // The client closed or failed before the request was complete; such a request is neither
        // logged nor answered.
        if (n <= 0) return;
        data.append(buf, std::size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                if (data.size() > kMaxHeaderBytes) return;
                continue;
            }
            // A first pass through the header, made once its end has arrived, looks for the body's
            // length alone. Without a Content-Length the length stays 0 and the request is
            // complete at once.
            std::istringstream lines(data.substr(0, headerEnd));
            std::string line;
            std::getline(lines, line);
            while (std::getline(lines, line)) {
                std::size_t colon = line.find(':');
                if (colon != std::string::npos &&
                    core::equalsIgnoringAsciiCase(line.substr(0, colon), "Content-Length")) {
                    bodyLength = std::strtoull(line.c_str() + colon + 1, nullptr, 10);
                    if (bodyLength > kMaxBodyBytes) return;
                }
            }
        }
    }
    LoggedRequest request;
    std::istringstream lines(data.substr(0, headerEnd));
    std::string line;
    std::getline(lines, line);
    // getline() splits at the line feed and leaves the carriage return, which would otherwise end
    // up in the values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.target;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // Drops the blanks after the colon. For a value of nothing but blanks the search gives
        // npos, and erase() empties it.
        value.erase(0, value.find_first_not_of(" \t"));
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    // Bytes that came in beyond the announced length are dropped.
    request.body = data.substr(headerEnd + 4, bodyLength);
    request.path = request.target;
    if (startsWith(request.target, "http://") || startsWith(request.target, "https://")) {
        request.absoluteTarget = true;
        // The search starts behind "://", at index 7 for an http target, so the scheme's own
        // slashes are not taken for the path. A target with no path after the host counts as "/".
        std::size_t slash = request.target.find('/', request.target.find("://") + 3);
        request.path = slash == std::string::npos ? "/" : request.target.substr(slash);
    }
    {
        std::lock_guard lock(mutex_);
        // Logged before it is handled, so that requests whose answer stalls or never comes show up
        // too.
        log_.push_back(request);
    }
    handle(fd, request);
}

// The control routes and the routes for tests of an HTTP client, which answer under every
// scenario; false when the path is none of them.
bool Server::answerTestRoute(int fd, const LoggedRequest& request, const std::string& path) {
    if (path == "/control/scenario") {
        // Queries are read from request.path, since the path argument has already lost its query.
        // An unknown name leaves the scenario as it is.
        auto s = scenarioFromName(query(request.path, "name").value_or(""));
        if (!s) {
            respond(fd, 400, "text/plain", "unknown scenario\n");
            return true;
        }
        setScenario(*s);
        respond(fd, 200, "text/plain", std::string(scenarioName(*s)) + "\n");
        return true;
    }
    if (path == "/control/log") {
        std::string text;
        // The request for the log is in it as well, as the last entry unless others arrive
        // meanwhile. Each entry is a line with method, target and body size, followed by the body
        // if there is one.
        for (const auto& r : requestLog()) {
            text += r.method + " " + r.target + " " + std::to_string(r.body.size()) + "\n";
            text += r.body;
            if (!r.body.empty()) text += "\n";
        }
        respond(fd, 200, "text/plain", text);
        return true;
    }
    if (startsWith(path, "/status/")) {
        // Skips the 8 characters of "/status/": "/status/404" answers 404 with the body "status
        // 404".
        int status = std::atoi(path.c_str() + 8);
        // HTTP allows no body with 304 or a status below 200; a client would take one for the
        // start of something else.
        std::string body = status == 304 || status < 200 ? "" : "status " + std::to_string(status);
        // "?type=" names the Content-Type of the answer (text/plain when not given).
        respond(fd, status, query(request.path, "type").value_or("text/plain"), body);
        return true;
    }
    if (path == "/no-answer") return true;  // the connection closes without a byte
    if (path == "/stall-after-header") {
        std::uint64_t length = std::strtoull(query(request.path, "length").value_or("100").c_str(), nullptr, 10);
        std::uint64_t sent = std::strtoull(query(request.path, "sent").value_or("10").c_str(), nullptr, 10);
        // With "xml", the bytes that do come are a complete little answer.
        std::string part = query(request.path, "xml")
                               ? std::string("<firmware_result><firmwares/></firmware_result>")
                               : std::string(std::min(sent, length), 'x');
        // At least one byte more is announced than will be sent, so the client is left waiting in
        // every case. By default 10 of 100 bytes come; with length=5 and sent=10, 5 come and 6 are
        // announced.
        sendAll(fd, header(200, query(request.path, "xml") ? "text/xml" : "application/octet-stream",
                           std::max<std::uint64_t>(length, part.size() + 1)));
        sendAll(fd, part);
        stall();
        return true;
    }
    if (path == "/redirect") {
        std::string to = query(request.path, "to").value_or("/");
        respond(fd, 302, "text/plain", "", "Location: " + to + "\r\n");
        return true;
    }
    if (path == "/echo") {
        std::string text = request.method + " " + request.target + "\n";
        for (const auto& [k, v] : request.headers) text += k + ": " + v + "\n";
        text += "\n" + request.body;
        respond(fd, 200, "text/plain", text);
        return true;
    }
    return false;
}

void Server::handle(int fd, const LoggedRequest& request) {
    const std::string path = withoutQuery(request.path);
    // Read once and passed on, so a scenario change in the middle of a request cannot mix two
    // behaviours in one answer.
    Scenario scenario = this->scenario();
    // Comes before any scenario is applied; otherwise AllStall would block the control route that
    // ends it.
    if (answerTestRoute(fd, request, path)) return;

    if (scenario == Scenario::AllStall) return stall();

    if (path == "/ww_inform/fcache.do") {
        if (request.method != "POST") return respond(fd, 400, "text/plain", "POST only\n");
        int postNumber;
        {
            std::lock_guard lock(mutex_);
            // Counted under the lock, so simultaneous exchanges get different numbers. It happens
            // before the checks below, so a POST they refuse also uses up the place of the first
            // one.
            postNumber = ++posts_;
        }
        // The value must match exactly: a missing field is refused, and so is one with a charset
        // added.
        if (request.header("Content-type") != "text/xml")
            return respond(fd, 415, "text/plain", "the exchange takes text/xml\n");
        if (!readDemand(request.body).valid)
            return respond(fd, 400, "text/plain", "the request is no firmware demand\n");
        // Placed after the checks, so a malformed exchange still gets its 400 or 415 at once.
        if (scenario == Scenario::PostStalls) return stall();
        if (scenario == Scenario::ServerErrorFirstPost && postNumber == 1)
            return respond(fd, 500, "text/plain", "try again\n");
        return respond(fd, 200, "text/xml", exchangeAnswer(request, scenario, postNumber));
    }
    if (path == "/soft/pv20/check/index.html") {
        // Returning without sending makes the worker close the connection, which the client sees
        // as an empty answer.
        if (scenario == Scenario::CheckPageDown) return;
        return respond(fd, 200, "text/html", "<html><body>ok</body></html>\n");
    }
    if (startsWith(path, "/detail/"))
        return respond(fd, 200, "text/html",
                       "<html><body><h1>" + path.substr(8) + "</h1>Release notes.</body></html>\n");
    if (startsWith(path, "/firmware/") || startsWith(path, "/language/")) {
        // "/firmware/a.bin" is sent on to "/moved/firmware/a.bin".
        if (scenario == Scenario::Redirect)
            return respond(fd, 302, "text/plain", "", "Location: /moved" + path + "\r\n");
        if ((scenario == Scenario::LanguageNotFound && startsWith(path, "/language/")) ||
            (scenario == Scenario::FirmwareNotFound && startsWith(path, "/firmware/")))
            return respond(fd, 404, "text/plain", "no such file\n");
        // Only the last part of the path names the file, so the content is the same under its
        // first address and after a redirect.
        return sendFile(fd, path.substr(path.rfind('/') + 1), scenario);
    }
    // Passes a plain scenario in place of the current one, so the file comes whole.
    if (startsWith(path, "/moved/")) return sendFile(fd, path.substr(path.rfind('/') + 1), Scenario::NewFirmware);
    respond(fd, 404, "text/plain", "no such page\n");
}

// Translates the scenario into the switches of AnswerContent. The scenarios that only change how
// files are delivered pass through here as ordinary newer firmware.
std::string Server::exchangeAnswer(const LoggedRequest& request, Scenario scenario, int postNumber) {
    if (scenario == Scenario::ErrorAnswer || (scenario == Scenario::ErrorThenGood && postNumber == 1))
        return errorAnswer("E100");
    AnswerContent content;
    content.baseURL = baseURL();
    // Left empty, the offers carry no file_size at all, though the files keep their configured
    // size.
    if (scenario != Scenario::NoFileSize) content.fileSize = options_.fileSize;
    content.newerFirmware = scenario != Scenario::UpToDate && scenario != Scenario::LanguageOnOffer;
    content.language = scenario == Scenario::LanguageOnOffer || scenario == Scenario::LanguageAndFirmware ||
                       scenario == Scenario::LanguageNotFound || scenario == Scenario::FirmwareNotFound ||
                       scenario == Scenario::LanguageWithoutAddress;
    content.offersWithoutAddress = scenario == Scenario::NoAddress;
    content.languageWithoutAddress = scenario == Scenario::LanguageWithoutAddress;
    if (scenario == Scenario::LongLicence) content.licence = longLicence(options_.longLicenceBytes);
    return firmwareAnswer(readDemand(request.body), content);
}

// Makes a file's bytes on first request and keeps them. The reference stays valid after the lock
// is released, because a std::map does not move its elements and nothing removes them from this
// one.
const std::string& Server::fileContent(const std::string& name) {
    // Held while the bytes are made, so two requests for a new file do not build it twice; other
    // users of the mutex wait meanwhile.
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) {
        std::string bytes(options_.fileSize, '\0');
        for (std::uint64_t i = 0; i < options_.fileSize; ++i) bytes[i] = char(fileByte(name, i));
        it = files_.emplace(name, std::move(bytes)).first;
    }
    return it->second;
}

void Server::sendFile(int fd, const std::string& name, Scenario scenario) {
    if (scenario == Scenario::NotFound) return respond(fd, 404, "text/plain", "no such file\n");
    const std::string& bytes = fileContent(name);
    std::string_view body(bytes);
    if (scenario == Scenario::Oversized) {
        std::string longer = bytes;
        // The extra bytes continue the same pattern. For a file of 1 MiB, 1052672 bytes are
        // announced in the header and sent, while the offer's file_size says 1048576.
        for (std::uint64_t i = bytes.size(); i < bytes.size() + kOversize; ++i) longer += char(fileByte(name, i));
        if (sendAll(fd, header(200, "application/octet-stream", longer.size()))) sendAll(fd, longer);
        return;
    }
    if (scenario == Scenario::CaptivePortal) {
        // A sign-in page where the file should be, as a captive portal answers, padded with
        // white space to the announced size.
        std::string page = "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
                           "<body><form action=\"/login\">Sign in to use this network.</form></body></html>\n";
        // The max keeps the page whole when the configured file size is smaller than the page
        // itself.
        page.resize(std::max(page.size(), body.size()), ' ');
        sendAll(fd, header(200, "text/html; charset=utf-8", page.size()));
        sendAll(fd, page);
        return;
    }
    if (!sendAll(fd, header(200, scenario == Scenario::PlainTextFiles ? "text/plain" : "application/octet-stream",
                            body.size())))
        return;
    if (scenario == Scenario::Truncated) {
        // Of 1 MiB, 524288 bytes go out before the connection closes, short of the Content-Length
        // already sent.
        sendAll(fd, body.substr(0, body.size() / 2));
        return;
    }
    if (scenario == Scenario::Drip) {
        std::size_t bytes;
        std::chrono::milliseconds pause;
        {
            std::lock_guard lock(mutex_);
            // At least 1, because a step of 0 would send nothing and never reach the end. Both
            // values are copied under the lock, as setDrip() may change them at any time.
            bytes = std::max<std::size_t>(1, options_.dripBytes);
            pause = options_.dripPause;
        }
        for (std::size_t at = 0; at < body.size() && !stopping_; at += bytes) {
            // Sent before the lock is taken, so a slow client does not hold up the rest of the
            // server. substr() shortens the last piece by itself.
            if (!sendAll(fd, body.substr(at, bytes))) return;
            std::unique_lock lock(mutex_);
            // Used as a pause that stop() can cut short; the mutex is free while waiting.
            stopped_.wait_for(lock, pause, [this] { return stopping_.load(); });
        }
        return;
    }
    if (scenario == Scenario::SlowDownload) {
        // With the default options, 1 MiB goes out in 256 pieces and takes a little over 5
        // seconds. These two options do not change after construction, so they are read without
        // the lock.
        for (std::size_t at = 0; at < body.size() && !stopping_; at += options_.slowPiece) {
            if (!sendAll(fd, body.substr(at, options_.slowPiece))) return;
            std::unique_lock lock(mutex_);
            stopped_.wait_for(lock, options_.slowPause, [this] { return stopping_.load(); });
        }
        return;
    }
    sendAll(fd, body);
}

}  // namespace update_server
