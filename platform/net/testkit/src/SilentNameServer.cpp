/*
 * Answers the process's name lookups from one shared State, so a test can hold them up and release
 * them at will. The getaddrinfo below checks each name under the State's mutex: a silent name is
 * counted and parked on the condition variable, and other lookups go on to the next getaddrinfo.
 * SilentNameServer has no data of its own; its methods change or read that State and wake the
 * waiters. LookupWatchdog is a timer thread that calls stopHolding() unless stop() comes first.
 */
#include "net/testkit/SilentNameServer.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool installed = false;
    bool holding = true;
    // Bumped when the held lookups are let go: each waits for the generation it began in to end.
    std::uint64_t generation = 0;
    std::set<std::string> silent;
    std::set<std::string> local;
    std::size_t begun = 0;
    // How many lookups wait, by the generation they began in. The last one out erases its entry,
    // so a missing key means that generation has left; two lookups held in generation 0 make {0:
    // 2}.
    std::map<std::uint64_t, std::size_t> heldByGeneration;

    std::size_t held() const {
        return std::accumulate(heldByGeneration.begin(), heldByGeneration.end(), std::size_t(0),
                               [](std::size_t sum, const auto& entry) { return sum + entry.second; });
    }
    // The lookups held so far fail; waits (boundedly) until they have left, so that what a test
    // counts next is its own.
    void letGo(std::unique_lock<std::mutex>& lock) {
        // Takes the old number and opens the next: with generation 3, ending is 3 and new lookups
        // register under 4, so they cannot prolong this wait.
        const std::uint64_t ending = generation++;
        changed.notify_all();
        // The wait releases the mutex, which the held lookups need in order to leave. After ten
        // seconds it returns even if some remain.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return !heldByGeneration.contains(ending); });
    }
};

// Shared with every lookup in progress: a lookup still held at the process's exit (a test that
// failed before its server went) must not find the state destroyed under it.
const std::shared_ptr<State>& state() {
    static const std::shared_ptr<State> s = std::make_shared<State>();
    return s;
}

// Makes "Example.COM." and "example.com" the same key. The unsigned char matters because tolower()
// is undefined for negative values.
std::string lowered(const char* name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo systemLookup() {
    // RTLD_NEXT finds the definition after this one; a plain call would recurse.
    static const auto real = reinterpret_cast<GetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

}  // namespace

// The program's own getaddrinfo, which the dynamic linker prefers to the C library's for every
// library of the process.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    const GetAddrInfo real = systemLookup();
    if (!real) return EAI_SYSTEM;
    if (!node) return real(node, service, hints, res);
    // A copy, not a reference, so that the mutex and condition variable outlive the wait.
    const std::shared_ptr<State> s = state();
    const std::string name = lowered(node);
    std::unique_lock lock(s->mutex);
    if (s->installed && s->silent.contains(name)) {
        // Counted before holding is checked, so lookups that fail at once count too.
        ++s->begun;
        s->changed.notify_all();
        if (!s->holding) return EAI_AGAIN;
        const std::uint64_t generation = s->generation;
        ++s->heldByGeneration[generation];
        s->changed.wait(lock, [&] { return s->generation != generation; });
        if (--s->heldByGeneration[generation] == 0) s->heldByGeneration.erase(generation);
        s->changed.notify_all();
        return EAI_AGAIN;
    }
    const bool local = s->installed && s->local.contains(name);
    // The real lookup may be slow, and must not block other lookups or the test.
    lock.unlock();
    return real(local ? "127.0.0.1" : node, service, hints, res);
}

namespace net::testkit {

SilentNameServer::SilentNameServer(std::vector<std::string> silentNames, std::vector<std::string> localNames) {
    const auto& s = state();
    std::lock_guard lock(s->mutex);
    s->installed = true;
    s->holding = true;
    s->silent.clear();
    s->local.clear();
    for (const auto& n : silentNames) s->silent.insert(lowered(n.c_str()));
    for (const auto& n : localNames) s->local.insert(lowered(n.c_str()));
    s->begun = 0;
}

SilentNameServer::~SilentNameServer() {
    const auto& s = state();
    std::unique_lock lock(s->mutex);
    // Cleared before letGo() gives up the mutex, so lookups arriving meanwhile go to the system.
    s->installed = false;
    s->silent.clear();
    s->local.clear();
    s->letGo(lock);
}

void SilentNameServer::silence(const std::string& name) {
    const auto& s = state();
    std::lock_guard lock(s->mutex);
    s->silent.insert(lowered(name.c_str()));
}

void SilentNameServer::letGo() {
    const auto& s = state();
    std::unique_lock lock(s->mutex);
    s->letGo(lock);
}

void SilentNameServer::stopHolding() {
    const auto& s = state();
    std::unique_lock lock(s->mutex);
    // Set before the wait in letGo(), or a lookup arriving during it would be held.
    s->holding = false;
    s->letGo(lock);
}

std::size_t SilentNameServer::lookupsBegun() const {
    const auto& s = state();
    std::lock_guard lock(s->mutex);
    return s->begun;
}

std::size_t SilentNameServer::lookupsHeld() const {
    const auto& s = state();
    std::lock_guard lock(s->mutex);
    return s->held();
}

bool SilentNameServer::waitForLookups(std::size_t count, std::chrono::milliseconds bound) const {
    const auto& s = state();
    std::unique_lock lock(s->mutex);
    return s->changed.wait_for(lock, bound, [&] { return s->begun >= count; });
}

LookupWatchdog::LookupWatchdog(SilentNameServer& names, std::chrono::milliseconds bound)
    : thread_([this, &names, bound] {
          std::unique_lock lock(mutex_);
          if (changed_.wait_for(lock, bound, [this] { return done_; })) return;
          fired_ = true;
          // stopHolding() may wait for seconds, and stop() needs this mutex meanwhile.
          lock.unlock();
          names.stopHolding();
      }) {}

LookupWatchdog::~LookupWatchdog() { stop(); }

bool LookupWatchdog::stop() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }
    // Joining first means stopHolding() has finished before the answer is given. A second call, as
    // from the destructor, skips the join and answers the same.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return fired_;
}

}  // namespace net::testkit
