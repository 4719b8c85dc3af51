#pragma once
// One updater at a time: the updater owns a bus name for as long as it runs, so a second one
// (which would quit the first one's helper, possibly in the middle of a transfer) can tell and
// step back, asking the first one to show its window instead.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"

class ZorDCFWUpdaterInstance {
public:
    // The bus name the running updater owns; its object is at "/" under the same interface name.
    static std::string instanceName();
    // The request a second launch sends, without arguments.
    static constexpr const char* kRaiseMethod = "Raise";

    // Owns the name on connection and serves the raise request with `raise`; null when another
    // updater owns the name already. The connection must be served (attached to the run loop)
    // for requests to be answered.
    static std::unique_ptr<ZorDCFWUpdaterInstance> acquire(ipc::Connection& connection,
                                                           std::function<void()> raise = nullptr,
                                                           const std::string& name = instanceName());
    // Asks the updater that owns the name to raise its window; an error when none answers in time.
    static ipc::Status raiseRunning(ipc::Connection& connection,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                    const std::string& name = instanceName());
    ~ZorDCFWUpdaterInstance();
    ZorDCFWUpdaterInstance(const ZorDCFWUpdaterInstance&) = delete;
    ZorDCFWUpdaterInstance& operator=(const ZorDCFWUpdaterInstance&) = delete;

    ZorDCFWUpdaterInstance(ipc::Connection& connection, std::string name)
        : connection_(connection), name_(std::move(name)) {}

private:
    ipc::Connection& connection_;
    std::string name_;
    std::unique_ptr<ipc::ExportedObject> object_;
};
