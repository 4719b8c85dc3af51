#include "VskAppDelegate.h"

#include <cstdio>

#include "VskProtocol.h"

bool VskAppDelegate::applicationWillFinishLaunching(ipc::Connection& connection) {
    _clientImp = core::make<VskClientImp>(bundleIdentifier_, tokenSuffix_);
    if (!_clientImp) {
        std::fprintf(stderr, "Vsk: the camera library could not be initialised\n");
        return false;
    }
    _connection = &connection;
    auto service = VskService::create(connection, _clientImp, bundleIdentifier_);
    if (!service) {
        std::fprintf(stderr, "Vsk: cannot export the client interface: %s\n",
                     service.error().message.c_str());
        return false;
    }
    _service = std::move(*service);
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
    if (_connection) {
        _connection->releaseName(vsk::clientInterfaceName(bundleIdentifier_));
        _connection->releaseName(bundleIdentifier_);
    }
    _service.reset();
    _clientImp.reset();
    _connection = nullptr;
}
