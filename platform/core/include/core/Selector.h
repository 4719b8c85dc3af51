#pragma once
// Selectors: the names under which objects are sent messages at run time (target/action, skin
// callbacks, optional delegate methods). A selector is an interned name, so two selectors compare
// equal exactly when they were made from the same text, and comparing them is a pointer compare.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/Value.h"

namespace core {

class Object;

class Selector {
public:
    // The null selector: answered by nobody, performs nothing.
    Selector() = default;
    // Interns name; every selector made from the same text is the same selector.
    explicit Selector(std::string_view name);

    std::string_view name() const { return name_ ? std::string_view(*name_) : std::string_view(); }
    bool isNull() const { return name_ == nullptr; }
    explicit operator bool() const { return name_ != nullptr; }

    friend bool operator==(Selector a, Selector b) { return a.name_ == b.name_; }

private:
    friend struct std::hash<Selector>;
    const std::string* name_ = nullptr;
};

// core::sel("skinChanged:")
inline Selector sel(std::string_view name) {
    return Selector(name);
}

}  // namespace core

template <>
struct std::hash<core::Selector> {
    std::size_t operator()(core::Selector s) const noexcept {
        return std::hash<const void*>()(s.name_);
    }
};

namespace core {

// What a selector does to the receiver; the answer is null for methods that answer nothing.
using SelectorHandler = std::function<Value(Object& self, const Value& argument)>;

// The selectors one class answers. A class builds its table once from its base class's table plus
// its own entries; an entry of the derived class replaces the base class's entry of that selector.
//
//   const core::SelectorTable& XKThing::selectorTable() const {
//       static const core::SelectorTable table(Base::selectorTable(), {
//           {core::sel("skinChanged:"), core::method<&XKThing::skinChanged>()},
//       });
//       return table;
//   }
class SelectorTable {
public:
    using Entry = std::pair<Selector, SelectorHandler>;

    SelectorTable() = default;
    SelectorTable(std::initializer_list<Entry> entries);
    SelectorTable(const SelectorTable& base, std::initializer_list<Entry> entries);

    const SelectorHandler* find(Selector s) const;
    bool contains(Selector s) const { return find(s) != nullptr; }
    std::size_t size() const { return handlers_.size(); }

private:
    std::unordered_map<Selector, SelectorHandler> handlers_;
};

namespace detail {
template <typename T>
struct MethodTraits;
template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
    using Element = U;
};

template <typename Arg>
Arg convertArgument(const Value& argument) {
    if constexpr (std::is_same_v<Arg, Value>) {
        return argument;
    } else if constexpr (std::is_same_v<Arg, bool>) {
        return argument.toBool().value_or(false);
    } else if constexpr (std::is_integral_v<Arg>) {
        return Arg(argument.toInteger().value_or(0));
    } else if constexpr (std::is_floating_point_v<Arg>) {
        return Arg(argument.toReal().value_or(0.0));
    } else if constexpr (std::is_same_v<Arg, std::string>) {
        return argument.string() ? *argument.string() : std::string();
    } else {
        static_assert(IsSharedPtr<Arg>::value,
                      "a selector method takes nothing, a Value, a number, a bool, a string or a "
                      "std::shared_ptr<T>");
        using U = typename IsSharedPtr<Arg>::Element;
        return std::dynamic_pointer_cast<U>(argument.object());
    }
}
}  // namespace detail

// Adapts a member function to a table entry. The method takes nothing, a `const Value&` (the
// argument as sent), a `std::shared_ptr<U>` for an Object type U (the argument's object cast to
// U, null when it is none or of another type: the usual `sender` of an action), or a bool, number
// or std::string (converted as Value converts, zero, false or empty when it cannot). It answers
// nothing or anything a Value can be made from.
//
// The method's class `C` is a template argument of its own for the linker's sake: GCC gives a
// specialization whose only argument points to a member of a class in an unnamed namespace weak
// linkage, so two such classes of one name in two files of one program would share one handler
// (and the second would throw std::bad_cast). With the class among the arguments the handler stays
// local to its file.
template <auto Method, typename C = typename detail::MethodTraits<decltype(Method)>::Class>
SelectorHandler method() {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using R = typename Traits::Result;
    using Args = typename Traits::Args;
    static_assert(std::tuple_size_v<Args> <= 1, "a selector method takes at most one argument");
    return [](Object& self, const Value& argument) -> Value {
        auto& receiver = dynamic_cast<C&>(self);
        auto call = [&]() -> decltype(auto) {
            if constexpr (std::tuple_size_v<Args> == 0) {
                (void)argument;
                return (receiver.*Method)();
            } else {
                using A = std::tuple_element_t<0, Args>;
                return (receiver.*Method)(detail::convertArgument<A>(argument));
            }
        };
        if constexpr (std::is_void_v<R>) {
            call();
            return Value();
        } else {
            return Value(call());
        }
    };
}

}  // namespace core
