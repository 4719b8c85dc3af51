#pragma once
// The helper application's delegate: at launch it creates the server object, which owns the
// camera-library instance, and registers it on the bus; at termination it releases both, which
// closes every device connection.

#include <memory>
#include <string>

#include "Vsk/VskClientImp.h"
#include "VskService.h"
#include "ipc/Connection.h"

class VskAppDelegate {
public:
    VskAppDelegate(std::string bundleIdentifier, std::string tokenSuffix)
        : bundleIdentifier_(std::move(bundleIdentifier)), tokenSuffix_(std::move(tokenSuffix)) {}

    // False when the helper cannot serve: no library instance, a bus name already taken, or the
    // root object not exported. The helper then ends, so its client finds no helper at all
    // instead of one that never answers.
    bool applicationWillFinishLaunching(ipc::Connection& connection);
    void applicationWillTerminate();

private:
    std::string bundleIdentifier_;
    std::string tokenSuffix_;
    ipc::Connection* connection_ = nullptr;
    std::shared_ptr<VskClientImp> clientImp_;
    std::unique_ptr<VskService> service_;
};
