#pragma once
// An object that this process serves on a connection: a table from method names to handlers, so
// the engine behind it can be tested without any bus.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Value.h"
#include "ipc/Result.h"

namespace sdbus {
class IObject;
}

namespace ipc {

class Connection;

using Arguments = std::vector<core::Value>;

// What a handler learns about the call it serves.
struct CallInfo {
    std::string sender;  // the caller's unique bus name
    std::string member;  // the method name
};

// What a screen sees of a call before its arguments are converted.
struct CallPreview {
    // Every argument in order: those of a basic type converted, every container as null.
    Arguments basics;
    // Per argument: the element count of an array of fixed-size elements ("ay", "au", ...), found
    // without reading the elements; none for every other argument.
    std::vector<std::optional<std::size_t>> arrayLengths;
};

struct Method {
    std::string name;
    std::string inSignature;
    std::string outSignature;
    // Answers the out arguments (in outSignature's order), or an error sent back as a D-Bus error.
    std::function<Result<Arguments>(const Arguments& in, const CallInfo& call)> handler;
    // Optional. Runs before any container argument is converted; an answer it gives goes back in
    // place of the handler's. A service refuses here what it would refuse anyway, so a caller
    // cannot make it convert and hold large arguments first.
    std::function<std::optional<Result<Arguments>>(const CallPreview& preview, const CallInfo& call)> screen =
        nullptr;
};

class ExportedObject {
public:
    // Exports `methods` under one interface at `path`. Arguments that do not match a method's
    // signature never reach its handler: the caller gets an InvalidArgs error.
    static Result<std::unique_ptr<ExportedObject>> create(Connection& connection,
                                                          const std::string& path,
                                                          const std::string& interface,
                                                          std::vector<Method> methods);
    ~ExportedObject();

private:
    ExportedObject() = default;
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<sdbus::IObject> object_;
};

}  // namespace ipc
