#pragma once
// core::Object: the base of every object of the system. Objects live in std::shared_ptr and are
// made in two steps by core::make: a plain constructor, then the virtual initializer init(), which
// may call overrides, register observers (shared_from_this works there) and fail.
//
// Links to objects that may die first are std::weak_ptr. What the design sends by name goes
// through the class's selector table: respondsToSelector() and perform().

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Selector.h"
#include "core/Value.h"

namespace core {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The second construction step, run by core::make once the object is owned by a shared_ptr.
    // Overrides call their base class's init() first and answer false when it does.
    virtual bool init() { return true; }

    // The selectors this object answers; see SelectorTable for how a class builds its own.
    virtual const SelectorTable& selectorTable() const;
    bool respondsToSelector(Selector s) const;
    // Sends s with argument; answers the method's answer, or null when s is not answered.
    Value perform(Selector s, const Value& argument = {});

    // A short text for diagnostics and the formatter's %@.
    virtual std::string description() const;

    // shared_from_this() as the caller's own type. T must be this object's type or a base of it.
    template <typename T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <typename T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }
};

// Constructs T(args...), then runs init(); answers null when init() answers false.
template <typename T, typename... Args>
requires std::is_base_of_v<Object, T> std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if (!object->init())
        return nullptr;
    return object;
}

// Messages to a missing object do nothing and answer null: a target or delegate that has gone or
// was never set is not an error.
inline bool respondsToSelector(const Object* receiver, Selector s) {
    return receiver && receiver->respondsToSelector(s);
}
inline Value perform(Object* receiver, Selector s, const Value& argument = {}) {
    return receiver ? receiver->perform(s, argument) : Value();
}
inline Value perform(const std::weak_ptr<Object>& receiver, Selector s,
                     const Value& argument = {}) {
    auto strong = receiver.lock();
    return perform(strong.get(), s, argument);
}

}  // namespace core
