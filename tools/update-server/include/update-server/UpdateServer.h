#pragma once
// update_server::Server: a local stand-in for the update servers, listening on 127.0.0.1 with a
// port of the system's choice and stopping by itself after a time limit. It serves the XML
// exchange ("/ww_inform/fcache.do"), the update-check page, firmware and language files of a
// configured size whose bytes are recognisable (fileByte), detail pages, a few routes that
// tests of an HTTP client need (statuses, no answer, a stall after the header, redirects, echo)
// and control routes to switch the scenario and read the request log. A request whose target is
// an absolute address is answered as well, so the server can stand in for an HTTP proxy.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/FileDescriptor.h"

namespace update_server {

enum class Scenario {
    NewFirmware,           // newer firmware for body and lens, with a licence text
    UpToDate,              // offers of the versions the devices already have
    LanguageOnOffer,       // no newer firmware; a menu language for the body
    LanguageAndFirmware,   // both
    ErrorAnswer,           // an error answer, code E100
    ErrorThenGood,         // the first exchange answers an error, later ones new firmware
    PostStalls,            // the exchange never answers
    AllStall,              // no route answers
    CheckPageDown,         // the update-check page closes the connection without an answer
    SlowDownload,          // files come in small pieces with a pause between them
    NotFound,              // files answer 404
    Truncated,             // files announce their whole length and send half of it
    Redirect,              // files answer with a redirect to their real place
    ServerErrorFirstPost,  // the first exchange answers 500, later ones new firmware
    Oversized,             // files are 4 KiB longer than the answer's file_size says
    CaptivePortal,         // files answer 200 with an HTML page padded to the announced size
    LanguageNotFound,      // newer firmware and a menu language on offer; the language file 404s
    FirmwareNotFound,      // newer firmware and a menu language on offer; the firmware file 404s
    Drip,                  // files announce their whole length and come dripBytes per dripPause
    NoFileSize,            // newer firmware whose offers announce no file_size
    NoAddress,             // newer firmware; the body's offer has an empty url, the lens's none
    LongLicence,           // newer firmware; the licence is one line of longLicenceBytes
    LanguageWithoutAddress,  // newer firmware and a menu language whose offer has no url
    PlainTextFiles,        // files come whole, labelled text/plain
};

std::optional<Scenario> scenarioFromName(std::string_view name);
std::string_view scenarioName(Scenario scenario);
// What the scenario serves, in a line of its own for the program's usage.
std::string_view scenarioDescription(Scenario scenario);
std::vector<std::string_view> scenarioNames();  // the name of every scenario

struct LoggedRequest {
    std::string method;
    std::string target;   // as it stood on the request line
    std::string path;     // without scheme and host when the target was absolute
    bool absoluteTarget = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of a header field, names matched regardless of case.
    std::optional<std::string> header(std::string_view name) const;
};

struct Options {
    Scenario scenario = Scenario::NewFirmware;
    std::uint64_t fileSize = 1 << 20;
    std::chrono::milliseconds timeLimit{60'000};
    std::chrono::milliseconds slowPause{20};
    std::size_t slowPiece = 4096;
    std::chrono::milliseconds dripPause{2000};
    std::size_t dripBytes = 1;
    std::size_t longLicenceBytes = 3 << 20;
};

// Byte at an offset of the named file: a pattern that differs between files and offsets.
std::uint8_t fileByte(std::string_view fileName, std::uint64_t offset);

class Server {
public:
    explicit Server(Options options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool start();
    void stop();
    // Blocks until stop() or the time limit.
    void waitUntilStopped();

    std::uint16_t port() const { return port_; }
    std::string baseURL() const;  // "http://127.0.0.1:<port>"

    void setScenario(Scenario scenario);
    Scenario scenario() const;
    // How Drip serves its files from the next request on: `bytes` at a time, `pause` apart.
    void setDrip(std::size_t bytes, std::chrono::milliseconds pause);
    std::vector<LoggedRequest> requestLog() const;
    void clearLog();

private:
    void acceptLoop();
    void serve(const core::FileDescriptor& fd);
    void handle(const core::FileDescriptor& fd, const LoggedRequest& request);
    bool answerTestRoute(const core::FileDescriptor& fd, const LoggedRequest& request, const std::string& path);
    void sendFile(const core::FileDescriptor& fd, const std::string& name, Scenario scenario);
    // Waits until the server stops; what a stalled route does.
    void stall();
    std::string exchangeAnswer(const LoggedRequest& request, Scenario scenario, int postNumber);
    const std::string& fileContent(const std::string& name);

    Options options_;
    core::FileDescriptor listener_;
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    Scenario scenario_;
    int posts_ = 0;
    std::vector<LoggedRequest> log_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
    std::map<std::string, std::string> files_;
};

}  // namespace update_server
