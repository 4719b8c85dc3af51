#pragma once
// The small object model under the user-space camera driver: registry entries with a parent
// chain and properties, services with a driver life cycle, user clients with constant method
// tables that the connection calls check before dispatching, and notification ports that carry
// asynchronous results back to the process.

#include "core/FileDescriptor.h"
#include "core/Value.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using ZorReturn = std::uint32_t;
inline constexpr ZorReturn kZorReturnSuccess = 0;
inline constexpr ZorReturn kZorReturnError = 0xE00002BC;
inline constexpr ZorReturn kZorReturnNoMemory = 0xE00002BD;
inline constexpr ZorReturn kZorReturnNoDevice = 0xE00002C0;
inline constexpr ZorReturn kZorReturnBadArgument = 0xE00002C2;
inline constexpr ZorReturn kZorReturnUnsupported = 0xE00002C7;
inline constexpr ZorReturn kZorReturnIOError = 0xE00002CA;
inline constexpr ZorReturn kZorReturnNotAttached = 0xE00002D9;

// The process a connection belongs to. Buffers of requests are addresses in that process.
using ZorTask = std::int64_t;
ZorTask ZorCurrentTask();

class ZorRegistryEntry : public std::enable_shared_from_this<ZorRegistryEntry> {
public:
    virtual ~ZorRegistryEntry();
    virtual const char* getClassName() const { return "ZorRegistryEntry"; }

    std::shared_ptr<ZorRegistryEntry> getParentEntry() const { return parent_.lock(); }
    std::vector<std::shared_ptr<ZorRegistryEntry>> getChildEntries() const;
    void attachToParent(const std::shared_ptr<ZorRegistryEntry>& parent);
    void detachFromParent();

    const core::Value* getProperty(const std::string& name) const;
    void setProperty(const std::string& name, core::Value value);

private:
    mutable std::mutex mutex_;
    std::weak_ptr<ZorRegistryEntry> parent_;
    std::vector<std::shared_ptr<ZorRegistryEntry>> children_;
    std::map<std::string, core::Value> properties_;
};

class ZorUserClient;

// A node that drivers attach to and processes open connections on.
class ZorService : public ZorRegistryEntry {
public:
    const char* getClassName() const override { return "ZorService"; }

    virtual bool init(const core::Dictionary* properties);
    virtual bool start(const std::shared_ptr<ZorService>& provider);
    virtual void stop(const std::shared_ptr<ZorService>& provider);
    virtual bool terminate(std::uint32_t options);
    // Answers the new user client of a connection, or an error.
    virtual ZorReturn newUserClient(ZorTask task, void* security, std::uint32_t type, std::shared_ptr<ZorUserClient>* handler);

    std::shared_ptr<ZorService> getProvider() const { return provider_.lock(); }
    void registerService() { registered_ = true; }
    bool isRegistered() const { return registered_; }
    bool isInactive() const { return inactive_; }

protected:
    void setProvider(const std::shared_ptr<ZorService>& provider) { provider_ = provider; }

private:
    std::weak_ptr<ZorService> provider_;
    bool registered_ = false;
    bool inactive_ = false;
};

// One entry of a user client's method table: what the call must carry and where it goes.
enum class ZorMethodKind : std::uint8_t { ScalarIScalarO, StructIStructO };
enum class ZorMethodTarget : std::uint8_t { UserClient, Provider };

struct ZorMethodArgs {
    const std::uint64_t* scalarInput = nullptr;
    std::uint32_t scalarInputCount = 0;
    const void* structInput = nullptr;
    std::size_t structInputSize = 0;
    void* structOutput = nullptr;
    std::size_t structOutputSize = 0;
    const struct ZorAsyncReference* asyncReference = nullptr;  // asynchronous calls only
};

struct ZorExternalMethod {
    ZorMethodTarget target;
    ZorReturn (*method)(ZorService& target, const ZorMethodArgs& args);
    ZorMethodKind kind;
    std::uint32_t count0;  // scalars in, or structure input size
    std::uint32_t count1;  // scalars out, or structure output size
};

// An asynchronous reference: the port to answer on, the process's callback and its reference value.
struct ZorAsyncReference {
    std::uint64_t port = 0;  // 0: none
    std::uint64_t callback = 0;
    std::uint64_t refcon = 0;
};

class ZorUserClient : public ZorService {
public:
    const char* getClassName() const override { return "ZorUserClient"; }

    virtual bool initWithTask(ZorTask task, void* security, std::uint32_t type);
    virtual ZorReturn clientClose();
    virtual ZorReturn clientDied();
    // Null target or method: no such selector.
    virtual const ZorExternalMethod* getTargetAndMethodForIndex(ZorService** target, std::uint32_t index);
    virtual const ZorExternalMethod* getAsyncTargetAndMethodForIndex(ZorService** target, std::uint32_t index);

    // The checked dispatch of one call: table entry, call kind, counts and sizes.
    ZorReturn externalMethod(std::uint32_t selector, const ZorMethodArgs& args);
    ZorReturn externalAsyncMethod(std::uint32_t selector, const ZorAsyncReference& reference, const ZorMethodArgs& args);
};

// Where asynchronous results reach the process. Results queue up; the process takes them with
// dispatchPending() when fd() turns readable (or whenever it likes).
class ZorNotificationPort {
public:
    ZorNotificationPort();
    ~ZorNotificationPort();
    ZorNotificationPort(const ZorNotificationPort&) = delete;
    ZorNotificationPort& operator=(const ZorNotificationPort&) = delete;

    std::uint64_t portId() const { return id_; }
    int fd() const { return readEnd_.get(); }
    // Runs every queued result's callback: void callback(void* refcon, ZorReturn result, void** args, uint32 n).
    std::size_t dispatchPending();

    // Sends a result to the port named by reference (a no-op when that port is gone).
    static void sendAsyncResult(const ZorAsyncReference& reference, ZorReturn result);

private:
    struct Result {
        ZorAsyncReference reference;
        ZorReturn result;
    };
    void post(const Result& result);
    std::uint64_t id_;
    // The pipe that wakes the process: a byte per result posted.
    core::FileDescriptor readEnd_, writeEnd_;
    std::mutex mutex_;
    std::deque<Result> queue_;
};

using ZorAsyncCallback = void (*)(void* refcon, ZorReturn result, void** args, std::uint32_t numArgs);

// Connections: the process side of user clients.
using ZorConnect = std::uint32_t;  // 0 is no connection
ZorReturn ZorServiceOpen(const std::shared_ptr<ZorService>& service, ZorTask owningTask, std::uint32_t type, ZorConnect* connect);
ZorReturn ZorServiceClose(ZorConnect connect);
ZorReturn ZorConnectCallScalarMethod(ZorConnect connect, std::uint32_t selector, const std::uint64_t* input,
                                     std::uint32_t inputCount, std::uint64_t* output, std::uint32_t* outputCount);
ZorReturn ZorConnectCallStructMethod(ZorConnect connect, std::uint32_t selector, const void* input, std::size_t inputSize,
                                     void* output, std::size_t* outputSize);
ZorReturn ZorConnectCallAsyncScalarMethod(ZorConnect connect, std::uint32_t selector, const ZorNotificationPort& port,
                                          const std::uint64_t* input, std::uint32_t inputCount);
// The user client behind a connection (tests and the owning process's death use it).
std::shared_ptr<ZorUserClient> ZorConnectGetUserClient(ZorConnect connect);
// The owning process died: every connection it held is handed to clientDied() and dropped.
void ZorTaskDied(ZorTask task);
