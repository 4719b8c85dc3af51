#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"

#include "ZorDCFWUpdater/ZorDCComQivLink.h"

std::string ZorDCFWUpdaterInstance::instanceName() { return std::string(kZorVskClientIdentifier) + ".Updater"; }

std::unique_ptr<ZorDCFWUpdaterInstance> ZorDCFWUpdaterInstance::acquire(ipc::Connection& connection,
                                                                       const std::string& name) {
    if (!connection.requestName(name)) return nullptr;
    return std::make_unique<ZorDCFWUpdaterInstance>(connection, name);
}

ZorDCFWUpdaterInstance::~ZorDCFWUpdaterInstance() { connection_.releaseName(name_); }
