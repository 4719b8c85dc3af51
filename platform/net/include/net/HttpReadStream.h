#pragma once
// net::HttpReadStream: one HTTP request whose response body is read as a stream, driven by a
// core::RunLoop (libcurl's multi interface; its sockets are fd sources and its timer is a
// one-shot run-loop timer). Events reach the client on the loop's thread:
//   OpenCompleted  once, in the turn after open();
//   BytesAvailable while received body bytes wait to be read (read() takes them in pieces);
//   EndEncountered once the whole body has been read, or ErrorOccurred when the transfer failed
//   (after the bytes received before the failure have been offered).
// The stream holds back the network when the client does not read, so memory stays bounded; a
// response header above 256 KiB fails the transfer.
// Only http and https are spoken, redirects included; https always verifies the peer. The proxy
// is whatever setProxy() says (none by default): nothing is taken from the environment.
//
// A client may close or destroy the stream from inside its own callback. Ending a transfer (the
// close, the destruction, the lowest rate) never waits for a name lookup still in progress: the
// lookup is left to end by itself.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/RunLoop.h"
#include "net/ProxyPreferences.h"

namespace net {

enum class StreamEvent : unsigned {
    OpenCompleted = 0x1,
    BytesAvailable = 0x2,
    ErrorOccurred = 0x8,
    EndEncountered = 0x10,
};

// Error domains of StreamError.
enum : std::int32_t {
    kStreamErrorDomainNone = 0,
    kStreamErrorDomainTransfer = 1,  // error: the transfer library's result code
    kStreamErrorDomainPOSIX = 2,     // error: errno
};

struct StreamError {
    std::int32_t domain = 0;
    std::int32_t error = 0;
    friend bool operator==(const StreamError&, const StreamError&) = default;
};

struct HttpRequest {
    std::string url;
    std::string method;  // "GET", "POST", or another verb sent as is
    std::vector<std::pair<std::string, std::string>> headerFields;
    std::string body;
};

struct HttpResponseHeader {
    int statusCode = 0;
    std::string statusLine;  // without the line end
    std::vector<std::pair<std::string, std::string>> fields;
    bool complete = false;   // the blank line after the fields has arrived
    // A field by name, matched regardless of case.
    std::optional<std::string> field(std::string_view name) const;
};

class HttpReadStream {
public:
    using Client = std::function<void(HttpReadStream& stream, StreamEvent event)>;
    static constexpr unsigned kAllEvents = 0x1B;

    // Null when the request cannot be made (no URL, a URL the library refuses).
    static std::unique_ptr<HttpReadStream> create(const HttpRequest& request);
    ~HttpReadStream();
    HttpReadStream(const HttpReadStream&) = delete;
    HttpReadStream& operator=(const HttpReadStream&) = delete;

    void setAutoRedirect(bool follow);  // at most 10 redirects
    // The lowest rate, set before the start: a transfer that brings fewer than `bytes` body bytes
    // in any `window` (a sliding one, judged on the loop's clock from the start) fails with the
    // library's time-out error, whether its bytes come steadily or in bursts. The window starts
    // again after the stream held the network back for a client that did not read; bytes already
    // waiting in a socket count as arrived. No bytes or no window (the default): no lowest rate.
    void setLowestRate(std::uint64_t bytes, core::Duration window);
    void setProxy(std::optional<HttpProxy> proxy);
    // Events of the mask go to client; an empty client detaches. Answers false once closed.
    bool setClient(unsigned eventMask, Client client);
    // Starts the transfer on loop in modes; false when it cannot start or was started already.
    bool scheduleAndOpen(core::RunLoop& loop, core::RunLoopModes modes);

    // Copies at most size waiting body bytes; answers their number, 0 once the body has ended
    // and everything was read, -1 after an error or when nothing waits yet.
    long read(std::uint8_t* buffer, std::size_t size);
    // The same, appending to out: no buffer of the caller's to fill with zeros first.
    long readAppending(std::vector<std::uint8_t>& out, std::size_t size);
    bool hasBytesAvailable() const;

    // The header of the last response (after redirects, of the final one); none before one came.
    std::optional<HttpResponseHeader> responseHeader() const;
    StreamError error() const;
    // Stops the transfer, leaves the loop and detaches the client. Idempotent.
    void close();

    struct Impl;
    explicit HttpReadStream(std::shared_ptr<Impl> impl);

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
