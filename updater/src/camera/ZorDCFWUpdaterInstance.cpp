/*
 * Makes sure a second launch can reach the copy already running: the process that obtains the name
 * serves a raise method at the root path, and raiseRunning calls that method under the same name.
 * acquire answers null if the export or the name request fails, and the destructor gives both up
 * again.
 */
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"

#include <cstdlib>

#include "ZorDCFWUpdater/ZorDCComQivLink.h"
#include "ipc/Proxy.h"

namespace {
constexpr const char* kObjectPath = "/";
}  // namespace

std::string ZorDCFWUpdaterInstance::instanceName() { return std::string(kZorVskClientIdentifier) + ".Updater"; }

std::unique_ptr<ZorDCFWUpdaterInstance> ZorDCFWUpdaterInstance::acquire(
    ipc::Connection& connection, std::function<void(const std::string& startupId)> raise, const std::string& name) {
    // The object stands before the name is taken: a second launch that finds the name finds the
    // request served.
    auto object = ipc::ExportedObject::create(
        connection, kObjectPath, name,
        {{kRaiseMethod, "s", "",
          [raise = std::move(raise)](const ipc::Arguments& in, const ipc::CallInfo&) -> ipc::Result<ipc::Arguments> {
              // A call without arguments still raises, with an empty startup id.
              const std::string* startupId = in.empty() ? nullptr : in[0].string();
              if (raise) raise(startupId ? *startupId : std::string());
              return ipc::Arguments{};
          }}});
    if (!object) return nullptr;
    if (!connection.requestName(name)) return nullptr;
    // Built only once the name is granted, because the destructor releases it.
    auto instance = std::make_unique<ZorDCFWUpdaterInstance>(connection, name);
    instance->object_ = std::move(*object);
    return instance;
}

ipc::Status ZorDCFWUpdaterInstance::raiseRunning(ipc::Connection& connection, const std::string& startupId,
                                                 std::chrono::milliseconds timeout, const std::string& name) {
    ipc::Proxy proxy(connection, name, kObjectPath, name);
    auto answer = proxy.call(kRaiseMethod, "s", {core::Value(startupId)}, timeout);
    if (!answer) return answer.error();
    return {};
}

std::string ZorDCFWUpdaterInstance::launchStartupId() {
    // The first variable that is set and not empty wins: an empty DESKTOP_STARTUP_ID falls through
    // to XDG_ACTIVATION_TOKEN.
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        if (const char* id = std::getenv(name); id && *id) return id;
    return {};
}

ZorDCFWUpdaterInstance::~ZorDCFWUpdaterInstance() {
    // The name goes first, so the object is still there for as long as the name is held.
    connection_.releaseName(name_);
    object_.reset();
}
