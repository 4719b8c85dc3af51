#include "core/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace core {

Object::~Object() = default;

const SelectorTable& Object::selectorTable() const {
    static const SelectorTable empty;
    return empty;
}

bool Object::respondsToSelector(Selector s) const {
    return !s.isNull() && selectorTable().contains(s);
}

Value Object::perform(Selector s, const Value& argument) {
    if (s.isNull())
        return Value();
    const SelectorHandler* handler = selectorTable().find(s);
    if (!handler)
        return Value();
    // The handler may drop the last outside owner of this object (an action that closes its own
    // window); keep the receiver alive until the handler returns when it is shared-owned.
    auto keepAlive = weak_from_this().lock();
    return (*handler)(*this, argument);
}

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    return "<" + name + " " + address + ">";
}

}  // namespace core
