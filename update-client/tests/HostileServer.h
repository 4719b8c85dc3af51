#pragma once
// A server that plays a hostile update server: on 127.0.0.1 with a port of the system's choice,
// it reads one request per connection and answers it the way the test set, then closes. It never
// sends more than its byte bound, and it stops by itself after its time limit, so a client that
// fails to end a transfer fails its test instead of hanging it.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class HostileServer {
public:
    struct Answer {
        std::string head;               // status line and fields, each ending in "\r\n"
        std::string body;               // sent after the blank line
        bool endless = false;           // after the body, the body again and again
        bool endlessHeader = false;     // header fields without end, no blank line
        std::chrono::milliseconds drip{0};  // a pause before every byte of the body
    };

    static constexpr std::uint64_t kByteBound = std::uint64_t(64) << 20;

    explicit HostileServer(Answer answer, std::chrono::seconds limit = std::chrono::seconds(30))
        : answer_(std::move(answer)), deadline_(std::chrono::steady_clock::now() + limit) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { acceptLoop(); });
    }
    ~HostileServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& t : workers_) t.join();
        if (listen_ >= 0) ::close(listen_);
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string url(const std::string& path = "/ww_inform/fcache.do") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool listening() const { return port_ != 0; }
    // Body (or endless header) bytes that went out; the client's reading stops them.
    std::uint64_t sent() const { return sent_; }
    // A connection's answer came to its planned end (the whole body of a finite answer).
    bool finishedAnAnswer() const { return finished_; }

private:
    bool over() const { return stopping_ || std::chrono::steady_clock::now() > deadline_; }

    void acceptLoop() {
        while (!over()) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    // Reads the request's header and as much of its body as it announces.
    bool readRequest(int fd) {
        std::string in;
        char buffer[4096];
        std::size_t end = std::string::npos;
        while ((end = in.find("\r\n\r\n")) == std::string::npos) {
            if (!waitFor(fd, POLLIN)) return false;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            in.append(buffer, std::size_t(n));
        }
        std::size_t want = 0;
        for (const char* name : {"Content-Length:", "content-length:", "Content-length:"})
            if (std::size_t at = in.find(name); at != std::string::npos && at < end)
                want = std::stoul(in.substr(at + std::string(name).size()));
        while (in.size() < end + 4 + want) {
            if (!waitFor(fd, POLLIN)) return false;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            in.append(buffer, std::size_t(n));
        }
        return true;
    }

    bool waitFor(int fd, short events) {
        while (!over()) {
            pollfd p{fd, events, 0};
            int r = ::poll(&p, 1, 20);
            if (r > 0) return !(p.revents & (POLLERR | POLLHUP | POLLNVAL)) || (p.revents & events);
        }
        return false;
    }

    // Sends all of bytes unless the peer goes, the bound is reached or the time is up.
    bool send(int fd, std::string_view bytes, bool counted) {
        while (!bytes.empty()) {
            if (sent_ >= kByteBound || !waitFor(fd, POLLOUT)) return false;
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            if (counted) sent_ += std::uint64_t(n);
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }

    void serve(int fd) {
        if (!readRequest(fd)) return;
        const Answer& a = answer_;
        if (!send(fd, a.head, false)) return;
        if (a.endlessHeader) {
            std::string field = "X-Filler: " + std::string(1000, 'f') + "\r\n";
            while (send(fd, field, true)) {}
            return;
        }
        if (!send(fd, "\r\n", false)) return;
        if (a.drip.count() > 0) {
            for (char c : a.body) {
                // The server's own pace; the client under test never waits on it.
                auto next = std::chrono::steady_clock::now() + a.drip;
                while (std::chrono::steady_clock::now() < next)
                    if (over()) return;
                    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!send(fd, std::string_view(&c, 1), true)) return;
            }
            finished_ = true;
            return;
        }
        do {
            if (!send(fd, a.body, true)) return;
        } while (a.endless);
        finished_ = true;
    }

    Answer answer_;
    std::chrono::steady_clock::time_point deadline_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};
