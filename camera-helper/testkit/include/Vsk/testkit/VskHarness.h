#pragma once
// The helper service as its client meets it, for tests and benchmarks: a private bus, the camera
// simulator program on a socket, the staged helper process, and a proxy to its root object.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vsk/VskClientResult.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/Proxy.h"
#include "ipc/TestBus.h"

namespace vsk {

// A child process started with extra environment variables (they take precedence over this
// process's own), killed if still running at the end. Its standard output and error go to
// outputLog when one is named.
class Child {
public:
    Child(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& extraEnv,
          const std::string& outputLog = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    // The exit status, or -1 when it ended by a signal.
    int wait();
    // The same, or -2 (and the child killed) when it has not ended within limit.
    int wait(std::chrono::milliseconds limit);
    // The raw wait status once it has ended within limit (zero: has it ended yet?); the child is
    // left running otherwise.
    std::optional<int> endedWithin(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

class Harness {
public:
    // cameraArgs go to the simulator program (e.g. "--latency-us", "250").
    explicit Harness(std::vector<std::string> cameraArgs = {});
    ~Harness();

    // Whether the bus and the camera are up.
    bool ready() const { return ready_; }
    // Starts the helper and waits until it owns its name; false when it never does.
    bool startHelper();
    std::unique_ptr<Child> launchHelper(const std::string& outputLog = {}) const;
    // A helper started as startHelper() starts it, its output going to outputLog.
    bool startHelper(const std::string& outputLog);
    void stopHelper() { helper_.reset(); }

    // Sends a request by selector with the helper's token appended.
    ipc::Result<ipc::Arguments> send(const char* selector, ipc::Arguments args,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The result dictionary of an answer, or null when there is none.
    static std::shared_ptr<VskClientResultImp> result(const ipc::Result<ipc::Arguments>& answer);
    // A sealed memory file holding bytes, as the firmware argument of a transfer.
    static core::Value sealedImage(const std::vector<std::uint8_t>& bytes);
    // Exports a progress object on the client's connection under the updater's progress name.
    std::unique_ptr<ipc::ExportedObject> vendProgress(
        std::function<ipc::Result<ipc::Arguments>(const ipc::Arguments&)> handler);

    static std::string serviceName();
    static std::string progressName();
    static std::string token();

    // The simulated camera's socket, for a library in this process to reach the same camera.
    const std::string& cameraSocket() const { return socket_; }
    ipc::TestBus& bus() { return bus_; }
    ipc::Connection& client() { return *client_; }
    Child& helper() { return *helper_; }

private:
    ipc::TestBus bus_;
    std::string folder_, socket_;
    std::unique_ptr<Child> camera_, helper_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::Proxy> proxy_;
    bool ready_ = false;
};

}  // namespace vsk
