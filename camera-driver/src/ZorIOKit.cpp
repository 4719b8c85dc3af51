/*
 * Provides the in-process driver framework: a tree of registry entries, services that hand out
 * user clients, and numbered connections to those clients. A call looks up the connection's
 * client, asks it for the target and method of the selector, checks the argument sizes and runs
 * the method on the target. Later answers go through a notification port, which queues them and
 * wakes its owner through a pipe until dispatchPending runs the callbacks. The port and connection
 * tables are process-wide, each under its own mutex.
 */
#include "ZorCamSCSIDriver/ZorIOKit.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

ZorTask ZorCurrentTask() { return ZorTask(::getpid()); }

// ---- registry entries

ZorRegistryEntry::~ZorRegistryEntry() = default;

std::vector<std::shared_ptr<ZorRegistryEntry>> ZorRegistryEntry::getChildEntries() const {
    std::lock_guard lock(mutex_);
    return children_;
}

// A parent holds strong references to its children and a child only a weak one to its parent, so
// holding the top keeps the tree alive. The two mutexes are taken one after the other, never
// together, so entries need no lock order. The entry must already be owned by a shared_ptr, or
// shared_from_this throws.
void ZorRegistryEntry::attachToParent(const std::shared_ptr<ZorRegistryEntry>& parent) {
    detachFromParent();
    if (!parent) return;
    {
        std::lock_guard lock(parent->mutex_);
        parent->children_.push_back(shared_from_this());
    }
    std::lock_guard lock(mutex_);
    parent_ = parent;
}

void ZorRegistryEntry::detachFromParent() {
    std::shared_ptr<ZorRegistryEntry> parent;
    {
        std::lock_guard lock(mutex_);
        parent = parent_.lock();
        parent_.reset();
    }
    if (!parent) return;
    std::lock_guard lock(parent->mutex_);
    auto& c = parent->children_;
    c.erase(std::remove_if(c.begin(), c.end(), [this](const auto& e) { return e.get() == this; }), c.end());
}

// The pointer leads to the stored value, not to a copy, so it must not be kept beyond the entry's
// life; null means the name is not set.
const core::Value* ZorRegistryEntry::getProperty(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

void ZorRegistryEntry::setProperty(const std::string& name, core::Value value) {
    std::lock_guard lock(mutex_);
    properties_[name] = std::move(value);
}

// ---- services

bool ZorService::init(const core::Dictionary*) { return true; }

bool ZorService::start(const std::shared_ptr<ZorService>& provider) {
    setProvider(provider);
    return true;
}

void ZorService::stop(const std::shared_ptr<ZorService>&) {}

// Only sets the flags: ZorServiceOpen then refuses the service, but it stays in the tree until it
// is detached.
bool ZorService::terminate(std::uint32_t) {
    inactive_ = true;
    registered_ = false;
    return true;
}

ZorReturn ZorService::newUserClient(ZorTask, void*, std::uint32_t, std::shared_ptr<ZorUserClient>*) {
    return kZorReturnUnsupported;
}

// ---- user clients

bool ZorUserClient::initWithTask(ZorTask, void*, std::uint32_t) { return init(nullptr); }

ZorReturn ZorUserClient::clientClose() { return kZorReturnSuccess; }

ZorReturn ZorUserClient::clientDied() { return clientClose(); }

const ZorExternalMethod* ZorUserClient::getTargetAndMethodForIndex(ZorService**, std::uint32_t) { return nullptr; }

const ZorExternalMethod* ZorUserClient::getAsyncTargetAndMethodForIndex(ZorService**, std::uint32_t) { return nullptr; }

namespace {
// For a scalar method count0 is the number of scalars; otherwise count0 and count1 are the exact
// byte sizes of input and output. With count0 56 and count1 4, an output of 8 bytes is refused
// just like one of 0. With count1 0 the output pointer may be null.
bool argumentsFit(const ZorExternalMethod& m, const ZorMethodArgs& a) {
    if (m.kind == ZorMethodKind::ScalarIScalarO) return a.structInputSize == 0 && a.scalarInputCount == m.count0;
    return a.scalarInputCount == 0 && a.structInputSize == m.count0 && a.structInput != nullptr &&
           a.structOutputSize == m.count1 && (m.count1 == 0 || a.structOutput != nullptr);
}
}  // namespace

ZorReturn ZorUserClient::externalMethod(std::uint32_t selector, const ZorMethodArgs& args) {
    ZorService* target = nullptr;
    const ZorExternalMethod* m = getTargetAndMethodForIndex(&target, selector);
    if (!m || !m->method) return kZorReturnBadArgument;
    if (!target) return kZorReturnNotAttached;
    if (!argumentsFit(*m, args)) return kZorReturnBadArgument;
    return m->method(*target, args);
}

ZorReturn ZorUserClient::externalAsyncMethod(std::uint32_t selector, const ZorAsyncReference& reference,
                                             const ZorMethodArgs& args) {
    ZorService* target = nullptr;
    const ZorExternalMethod* m = getAsyncTargetAndMethodForIndex(&target, selector);
    if (!m || !m->method) return kZorReturnBadArgument;
    if (!target) return kZorReturnNotAttached;
    if (!argumentsFit(*m, args)) return kZorReturnBadArgument;
    // The arguments are const, so the reference goes into a copy. It points at the caller's object
    // and is good only during the call; a method that answers later must copy the reference
    // itself.
    ZorMethodArgs withReference = args;
    withReference.asyncReference = &reference;
    return m->method(*target, withReference);
}

// ---- notification ports

namespace {
std::mutex gPortsMutex;
std::map<std::uint64_t, ZorNotificationPort*> gPorts;
std::atomic<std::uint64_t> gNextPortId{1};
}  // namespace

ZorNotificationPort::ZorNotificationPort() : id_(gNextPortId++) {
    int ends[2];
    // Both ends are non-blocking: a full pipe must not stall a poster, and dispatchPending reads
    // until the pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_.reset(ends[0]);
        writeEnd_.reset(ends[1]);
    }
    std::lock_guard lock(gPortsMutex);
    gPorts[id_] = this;
}

// Taking the mutex makes the destructor wait for a sendAsyncResult that has already found this
// port.
ZorNotificationPort::~ZorNotificationPort() {
    std::lock_guard lock(gPortsMutex);
    gPorts.erase(id_);
}

void ZorNotificationPort::post(const Result& result) {
    std::lock_guard lock(mutex_);
    // The result is queued before the byte is written, so a woken reader finds it. A write refused
    // by a full pipe loses nothing, since the bytes already there keep it readable.
    queue_.push_back(result);
    char b = 1;
    if (writeEnd_) [[maybe_unused]] auto n = ::write(writeEnd_.get(), &b, 1);
}

// References carry a port number instead of a pointer, so a result for a port that is gone is
// dropped.
void ZorNotificationPort::sendAsyncResult(const ZorAsyncReference& reference, ZorReturn result) {
    std::lock_guard lock(gPortsMutex);
    auto it = gPorts.find(reference.port);
    if (it != gPorts.end()) it->second->post({reference, result});
}

std::size_t ZorNotificationPort::dispatchPending() {
    std::deque<Result> pending;
    {
        std::lock_guard lock(mutex_);
        // Queue and pipe are emptied under one lock, so they stay in step with post. After 100
        // posts the reads return 64 and 36 bytes, and the next one fails, which ends the loop.
        pending.swap(queue_);
        char buf[64];
        while (readEnd_ && ::read(readEnd_.get(), buf, sizeof buf) > 0) {
        }
    }
    // Callbacks run unlocked, so they may post again; such a result waits for the next dispatch.
    for (const auto& r : pending) {
        if (auto cb = reinterpret_cast<ZorAsyncCallback>(r.reference.callback))
            cb(reinterpret_cast<void*>(r.reference.refcon), r.result, nullptr, 0);
    }
    return pending.size();
}

// ---- connections

namespace {
struct Connection {
    std::shared_ptr<ZorUserClient> client;
    ZorTask task;
};
std::mutex gConnectionsMutex;
std::map<ZorConnect, Connection> gConnections;
ZorConnect gNextConnect = 1;

// Returns a shared reference, so the client outlives a call in progress even if another thread
// closes the connection.
std::shared_ptr<ZorUserClient> clientOf(ZorConnect c) {
    std::lock_guard lock(gConnectionsMutex);
    auto it = gConnections.find(c);
    return it == gConnections.end() ? nullptr : it->second.client;
}
}  // namespace

ZorReturn ZorServiceOpen(const std::shared_ptr<ZorService>& service, ZorTask owningTask, std::uint32_t type, ZorConnect* connect) {
    if (!connect) return kZorReturnBadArgument;
    *connect = 0;
    if (!service || service->isInactive()) return kZorReturnNoDevice;
    std::shared_ptr<ZorUserClient> client;
    ZorReturn r = service->newUserClient(owningTask, nullptr, type, &client);
    if (r != kZorReturnSuccess) return r;
    if (!client) return kZorReturnError;
    std::lock_guard lock(gConnectionsMutex);
    ZorConnect c = gNextConnect++;
    // 0 stands for no connection, so the counter skips it when it wraps.
    if (gNextConnect == 0) gNextConnect = 1;
    gConnections[c] = {std::move(client), owningTask};
    *connect = c;
    return kZorReturnSuccess;
}

// The entry leaves the table before the client is told, so a second close of the same number
// answers kZorReturnBadArgument and does not reach clientClose.
ZorReturn ZorServiceClose(ZorConnect connect) {
    std::shared_ptr<ZorUserClient> client;
    {
        std::lock_guard lock(gConnectionsMutex);
        auto it = gConnections.find(connect);
        if (it == gConnections.end()) return kZorReturnBadArgument;
        client = std::move(it->second.client);
        gConnections.erase(it);
    }
    return client->clientClose();
}

ZorReturn ZorConnectCallScalarMethod(ZorConnect connect, std::uint32_t selector, const std::uint64_t* input,
                                     std::uint32_t inputCount, std::uint64_t*, std::uint32_t* outputCount) {
    auto client = clientOf(connect);
    if (!client) return kZorReturnBadArgument;
    if (outputCount) *outputCount = 0;
    ZorMethodArgs args;
    args.scalarInput = input;
    args.scalarInputCount = inputCount;
    return client->externalMethod(selector, args);
}

ZorReturn ZorConnectCallStructMethod(ZorConnect connect, std::uint32_t selector, const void* input, std::size_t inputSize,
                                     void* output, std::size_t* outputSize) {
    auto client = clientOf(connect);
    if (!client) return kZorReturnBadArgument;
    ZorMethodArgs args;
    args.structInput = input;
    args.structInputSize = inputSize;
    args.structOutput = output;
    args.structOutputSize = outputSize ? *outputSize : 0;
    return client->externalMethod(selector, args);
}

ZorReturn ZorConnectCallAsyncScalarMethod(ZorConnect connect, std::uint32_t selector, const ZorNotificationPort& port,
                                          const std::uint64_t* input, std::uint32_t inputCount) {
    auto client = clientOf(connect);
    if (!client) return kZorReturnBadArgument;
    ZorAsyncReference reference;
    reference.port = port.portId();
    ZorMethodArgs args;
    args.scalarInput = input;
    args.scalarInputCount = inputCount;
    return client->externalAsyncMethod(selector, reference, args);
}

std::shared_ptr<ZorUserClient> ZorConnectGetUserClient(ZorConnect connect) { return clientOf(connect); }

// The task's clients are first taken out of the table and then told without the lock, so their
// closing code can use the connection functions without a deadlock.
void ZorTaskDied(ZorTask task) {
    std::vector<std::shared_ptr<ZorUserClient>> orphans;
    {
        std::lock_guard lock(gConnectionsMutex);
        for (auto it = gConnections.begin(); it != gConnections.end();) {
            if (it->second.task == task) {
                orphans.push_back(std::move(it->second.client));
                it = gConnections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : orphans) c->clientDied();
}
