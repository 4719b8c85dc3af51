#pragma once
// A value that travels under a D-Bus type of the sender's choosing. A plain integer inside a
// variant travels as "x"; a peer whose contract says "i" gets TypedValue::make("i", Value(n)).
// Only the sending side sees the wrapper: a receiver reads the plain value.

#include <string>

#include "core/Object.h"
#include "core/Value.h"

namespace ipc {

class TypedValue : public core::Object {
public:
    // signature: one complete basic type ("i", "u", "q", ...).
    static core::Value make(std::string signature, core::Value value);

    TypedValue(std::string signature, core::Value value)
        : signature_(std::move(signature)), value_(std::move(value)) {}

    const std::string& signature() const { return signature_; }
    const core::Value& value() const { return value_; }

private:
    std::string signature_;
    core::Value value_;
};

}  // namespace ipc
