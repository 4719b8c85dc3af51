#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"

#include "ZorDCFWUpdater/ZorDCComQivLink.h"
#include "ipc/Proxy.h"

namespace {
constexpr const char* kObjectPath = "/";
}  // namespace

std::string ZorDCFWUpdaterInstance::instanceName() { return std::string(kZorVskClientIdentifier) + ".Updater"; }

std::unique_ptr<ZorDCFWUpdaterInstance> ZorDCFWUpdaterInstance::acquire(ipc::Connection& connection,
                                                                       std::function<void()> raise,
                                                                       const std::string& name) {
    // The object stands before the name is taken: a second launch that finds the name finds the
    // request served.
    auto object = ipc::ExportedObject::create(
        connection, kObjectPath, name,
        {{kRaiseMethod, "", "",
          [raise = std::move(raise)](const ipc::Arguments&, const ipc::CallInfo&) -> ipc::Result<ipc::Arguments> {
              if (raise) raise();
              return ipc::Arguments{};
          }}});
    if (!object) return nullptr;
    if (!connection.requestName(name)) return nullptr;
    auto instance = std::make_unique<ZorDCFWUpdaterInstance>(connection, name);
    instance->object_ = std::move(*object);
    return instance;
}

ipc::Status ZorDCFWUpdaterInstance::raiseRunning(ipc::Connection& connection, std::chrono::milliseconds timeout,
                                                 const std::string& name) {
    ipc::Proxy proxy(connection, name, kObjectPath, name);
    auto answer = proxy.call(kRaiseMethod, "", {}, timeout);
    if (!answer) return answer.error();
    return {};
}

ZorDCFWUpdaterInstance::~ZorDCFWUpdaterInstance() {
    connection_.releaseName(name_);
    object_.reset();
}
