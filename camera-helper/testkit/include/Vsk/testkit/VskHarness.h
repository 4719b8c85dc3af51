#pragma once
// The helper service as its client meets it, for tests and benchmarks: a private bus, the camera
// simulator program on a socket, the staged helper process, and a proxy to its root object.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Vsk/VskClientResult.h"
#include "dev/Process.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/Proxy.h"
#include "ipc/TestBus.h"

namespace vsk {

// A program of the test started as a child of its own: `extraEnv` ("NAME=value") over this
// process's environment, its standard output and error going to outputLog when one is named.
// Ended and collected when the test lets go of it, however the test ends.
dev::Process launch(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv, const std::string& outputLog = {});

class Harness {
public:
    // cameraArgs go to the simulator program (e.g. "--latency-us", "250").
    explicit Harness(std::vector<std::string> cameraArgs = {});
    ~Harness();

    // Whether the bus and the camera are up.
    bool ready() const { return ready_; }
    // Starts the helper and waits until it owns its name; false when it never does.
    bool startHelper();
    dev::Process launchHelper(const std::string& outputLog = {}) const;
    // A helper started as startHelper() starts it, its output going to outputLog.
    bool startHelper(const std::string& outputLog);
    void stopHelper() { helper_ = dev::Process(); }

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
    dev::Process& helper() { return helper_; }

private:
    ipc::TestBus bus_;
    std::string folder_, socket_;
    dev::Process camera_, helper_;
    std::unique_ptr<ipc::Connection> client_;
    std::unique_ptr<ipc::Proxy> proxy_;
    bool ready_ = false;
};

}  // namespace vsk
