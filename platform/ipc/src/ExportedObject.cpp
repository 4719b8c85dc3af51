#include "ipc/ExportedObject.h"

#include <sdbus-c++/sdbus-c++.h>

#include "Marshal.h"
#include "ipc/Connection.h"

namespace ipc {

struct ExportedObject::State {
    std::vector<Method> methods;
};

ExportedObject::~ExportedObject() = default;

Result<std::unique_ptr<ExportedObject>> ExportedObject::create(Connection& connection,
                                                               const std::string& path,
                                                               const std::string& interface,
                                                               std::vector<Method> methods) {
    std::unique_ptr<ExportedObject> exported(new ExportedObject);
    exported->state_ = std::make_unique<State>();
    exported->state_->methods = std::move(methods);
    try {
        exported->object_ = sdbus::createObject(connection.bus(), path);
        for (const Method& method : exported->state_->methods) {
            bool ok = false;
            auto outTypes = detail::splitSignature(method.outSignature, &ok);
            if (!ok) return Error{kErrorInvalidArgs, "malformed out signature of " + method.name};
            detail::splitSignature(method.inSignature, &ok);
            if (!ok) return Error{kErrorInvalidArgs, "malformed in signature of " + method.name};
            const Method* m = &method;
            exported->object_->registerMethod(
                interface, method.name, method.inSignature, method.outSignature,
                [m, outTypes](sdbus::MethodCall call) {
                    Arguments in;
                    try {
                        in = detail::readAll(call);
                    } catch (const detail::MarshalError& e) {
                        throw sdbus::Error(kErrorInvalidArgs, e.message);
                    }
                    CallInfo info{call.getSender(), call.getMemberName()};
                    Result<Arguments> answer = m->handler(in, info);
                    if (!answer) throw sdbus::Error(answer.error().name, answer.error().message);
                    if (call.doesntExpectReply()) return;
                    if (answer->size() != outTypes.size()) {
                        throw sdbus::Error(kErrorFailed, "handler answered the wrong arity");
                    }
                    auto reply = call.createReply();
                    try {
                        for (size_t i = 0; i < outTypes.size(); ++i) {
                            detail::write(reply, outTypes[i], (*answer)[i]);
                        }
                    } catch (const detail::MarshalError& e) {
                        throw sdbus::Error(kErrorFailed, e.message);
                    }
                    reply.send();
                });
        }
        exported->object_->finishRegistration();
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
    return exported;
}

}  // namespace ipc
