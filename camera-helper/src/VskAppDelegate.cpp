/*
 * Brings the helper up and takes it down in mirrored order. Launch builds the client object,
 * exports it through the service, then claims the two bus names, and stops with false at the first
 * step that fails. Termination gives the names up before dropping the objects behind them.
 */
#include "VskAppDelegate.h"

#include <cstdio>

#include "Vsk/VskProtocol.h"

bool VskAppDelegate::applicationWillFinishLaunching(ipc::Connection& connection) {
    clientImp_ = core::make<VskClientImp>(bundleIdentifier_, tokenSuffix_);
    if (!clientImp_) {
        std::fprintf(stderr, "Vsk: the camera library could not be initialised\n");
        return false;
    }
    connection_ = &connection;
    auto service = VskService::create(connection, clientImp_, bundleIdentifier_);
    if (!service) {
        std::fprintf(stderr, "Vsk: cannot export the client interface: %s\n",
                     service.error().message.c_str());
        return false;
    }
    service_ = std::move(*service);
    // The object is in place before the names are taken: a client that sees the name can call.
    for (const std::string& name : {bundleIdentifier_, vsk::clientInterfaceName(bundleIdentifier_)}) {
        if (auto status = connection.requestName(name); !status) {
            std::fprintf(stderr, "Vsk: cannot own %s: %s\n", name.c_str(), status.error().message.c_str());
            return false;
        }
    }
    return true;
}

void VskAppDelegate::applicationWillTerminate() {
    if (connection_) {
        connection_->releaseName(vsk::clientInterfaceName(bundleIdentifier_));
        connection_->releaseName(bundleIdentifier_);
    }
    // The service was created with clientImp_, so it goes first; dropping the client before it
    // would leave this delegate holding a service whose client it had already given up.
    service_.reset();
    clientImp_.reset();
    connection_ = nullptr;
}
