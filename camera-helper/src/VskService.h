#pragma once
// VskService: serves a VskClientImp on the bus, one method per request (see VskProtocol.h). It
// only converts arguments and answers; every decision about a request is the engine's.

#include <memory>
#include <string>

#include "Vsk/VskClientImp.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"

class VskService {
public:
    static ipc::Result<std::unique_ptr<VskService>> create(ipc::Connection& connection,
                                                           std::shared_ptr<VskClientImp> client,
                                                           const std::string& bundleIdentifier);

private:
    VskService() = default;
    std::shared_ptr<VskClientImp> client_;
    std::unique_ptr<ipc::ExportedObject> object_;
};
