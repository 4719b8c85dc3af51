/*
 * Publishes a table of methods on a bus path and routes each incoming call to its handler.
 * create() registers one callback per method; that callback runs serve(), which gets the answer
 * from answerCall() and marshals it by the method's out signature. Failures are thrown as
 * sdbus::Error, which sdbus-c++ sends back as the error reply.
 */
#include "ipc/ExportedObject.h"

#include <sdbus-c++/sdbus-c++.h>

#include "Marshal.h"
#include "ipc/Connection.h"

namespace ipc {

struct ExportedObject::State {
    std::vector<Method> methods;
};

ExportedObject::~ExportedObject() = default;

namespace {

// A screen sees only the preview and may answer before the arguments are unpacked. Otherwise
// readAll() starts again at the first argument, because preview() rewinds the message.
Result<Arguments> answerCall(const Method& method, sdbus::MethodCall& call, const CallInfo& info) {
    try {
        if (method.screen) {
            CallPreview preview;
            detail::preview(call, preview.basics, preview.arrayLengths);
            if (auto early = method.screen(preview, info)) return std::move(*early);
        }
        Arguments in = detail::readAll(call);
        return method.handler(in, info);
    } catch (const detail::MarshalError& e) {
        throw sdbus::Error(kErrorInvalidArgs, e.message);
    }
}

void serve(const Method& method, const std::vector<std::string>& outTypes, sdbus::MethodCall& call) {
    CallInfo info{call.getSender(), call.getMemberName()};
    Result<Arguments> answer = answerCall(method, call, info);
    if (!answer) throw sdbus::Error(answer.error().name, answer.error().message);
    if (call.doesntExpectReply()) return;
    // Checked only for calls that want a reply. An empty out signature splits into no types, so
    // its handler must answer zero values.
    if (answer->size() != outTypes.size()) {
        throw sdbus::Error(kErrorFailed, "handler answered the wrong arity");
    }
    // Sent only after every value is written, so a MarshalError midway drops the partial reply.
    auto reply = call.createReply();
    try {
        for (size_t i = 0; i < outTypes.size(); ++i) detail::write(reply, outTypes[i], (*answer)[i]);
    } catch (const detail::MarshalError& e) {
        throw sdbus::Error(kErrorFailed, e.message);
    }
    reply.send();
}

}  // namespace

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
            // The callback keeps this pointer: state_->methods must not be resized after
            // registration and must outlive the callbacks.
            const Method* m = &method;
            exported->object_->registerMethod(
                interface, method.name, method.inSignature, method.outSignature,
                [m, outTypes](sdbus::MethodCall call) { serve(*m, outTypes, call); });
        }
        exported->object_->finishRegistration();
    } catch (const sdbus::Error& e) {
        return Error{e.getName(), e.getMessage()};
    }
    return exported;
}

}  // namespace ipc
