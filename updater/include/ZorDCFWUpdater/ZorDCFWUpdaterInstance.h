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
    // The request a second launch sends, with one text: the startup notification id its launcher
    // gave it, empty when it had none.
    static constexpr const char* kRaiseMethod = "Raise";

    // Owns the name on connection and serves the raise request with `raise`, which gets the second
    // launch's startup id; null when another updater owns the name already. The connection must be
    // served (attached to the run loop) for requests to be answered.
    static std::unique_ptr<ZorDCFWUpdaterInstance> acquire(
        ipc::Connection& connection, std::function<void(const std::string& startupId)> raise = nullptr,
        const std::string& name = instanceName());
    // Asks the updater that owns the name to raise its window, handing over this launch's startup
    // id (launchStartupId()); an error when none answers in time.
    static ipc::Status raiseRunning(ipc::Connection& connection, const std::string& startupId,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                    const std::string& name = instanceName());
    // The id a launcher gave this process to tell it that the launch is complete: the X11 startup
    // notification id (DESKTOP_STARTUP_ID), else the activation token of a Wayland desktop
    // (XDG_ACTIVATION_TOKEN); empty when it gave none.
    static std::string launchStartupId();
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
