#pragma once
// net::testkit::SilentNameServer: for its life, the name lookups of this process see a name server
// that never answers for the names it was given, as on a network that drops every DNS packet. A
// lookup of such a name blocks the thread that makes it (the transfer library's resolver thread,
// or the caller's own) until the object goes; it then fails as a lookup that timed out. Names
// given as local resolve to 127.0.0.1, so that a test can reach its own servers by a name it can
// later silence; every other name goes to the system's resolver as before.
//
// It works by standing in for getaddrinfo() in the test program itself, so it sees the lookups of
// every library the program loads. One at a time per process.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net::testkit {

class SilentNameServer {
public:
    explicit SilentNameServer(std::vector<std::string> silentNames, std::vector<std::string> localNames = {});
    // Lets every lookup it holds go, and waits (boundedly) until they have left.
    ~SilentNameServer();
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    // From now on, lookups of `name` never answer (a local name included).
    void silence(const std::string& name);
    // The lookups held now fail, as when the resolver's own time-out passes, and have left when it
    // returns; later ones are held again. Safe from any thread.
    void letGo();
    // As letGo(), and every later lookup of a silent name fails at once instead of being held.
    void stopHolding();

    // Lookups of the silent names that have begun, and those still held.
    std::size_t lookupsBegun() const;
    std::size_t lookupsHeld() const;
    // Waits until at least `count` lookups of the silent names have begun; false after `bound`.
    bool waitForLookups(std::size_t count, std::chrono::milliseconds bound) const;
};

// Guards a call that must not wait for a lookup: should the guard still live after `bound`, the
// server stops holding lookups (from a thread of the guard's own), so that a call stuck waiting
// for one comes back, late, and the test fails instead of hanging. Declared just before the call,
// checked after.
class LookupWatchdog {
public:
    LookupWatchdog(SilentNameServer& names, std::chrono::milliseconds bound);
    ~LookupWatchdog();
    LookupWatchdog(const LookupWatchdog&) = delete;
    LookupWatchdog& operator=(const LookupWatchdog&) = delete;

    // Stops the watch; answers whether the lookups had to be let go, that is whether the call
    // was still waiting for one after the bound.
    bool stop();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace net::testkit
