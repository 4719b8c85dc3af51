#pragma once
// One updater at a time: the updater owns a bus name for as long as it runs, so a second one
// (which would quit the first one's helper, possibly in the middle of a transfer) can tell and
// step back.

#include <memory>
#include <string>

#include "ipc/Connection.h"

class ZorDCFWUpdaterInstance {
public:
    // The bus name the running updater owns.
    static std::string instanceName();
    // Owns the name on connection; null when another updater owns it already.
    static std::unique_ptr<ZorDCFWUpdaterInstance> acquire(ipc::Connection& connection,
                                                           const std::string& name = instanceName());
    ~ZorDCFWUpdaterInstance();
    ZorDCFWUpdaterInstance(const ZorDCFWUpdaterInstance&) = delete;
    ZorDCFWUpdaterInstance& operator=(const ZorDCFWUpdaterInstance&) = delete;

    ZorDCFWUpdaterInstance(ipc::Connection& connection, std::string name)
        : connection_(connection), name_(std::move(name)) {}

private:
    ipc::Connection& connection_;
    std::string name_;
};
