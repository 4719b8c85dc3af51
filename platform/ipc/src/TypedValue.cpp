/*
 * Pairs a value with a D-Bus signature inside one shared object.
 */
#include "ipc/TypedValue.h"

namespace ipc {

core::Value TypedValue::make(std::string signature, core::Value value) {
    return core::Value(std::make_shared<TypedValue>(std::move(signature), std::move(value)));
}

}  // namespace ipc
