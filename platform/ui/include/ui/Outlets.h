#pragma once
// ui::OutletTable: the outlets of a class that interface descriptions connect, each one entry that
// names the outlet and the field (or setter) it fills. The entry knows the field's type: a
// destination of another class fails the load with a message naming the outlet, rather than
// leaving the field empty for the class to trip over later.
//
//   class Page : public core::Object, public ui::OutletOwner {
//   public:
//       const ui::OutletTable& outletTable() const override {
//           static const ui::OutletTable table(Base::outletTable(), {
//               ui::outlet<&Page::closeButton_>("closeButton"),
//               ui::outlet<&Page::setWindow>("window"),  // a setter that does more than store
//           });
//           return table;
//       }
//   private:
//       std::shared_ptr<ui::Button> closeButton_;
//   };
//
// A class builds its table from its base class's table plus its own entries; an entry of the
// derived class replaces the base class's entry of that name. The loader (InterfaceLoader.h) sets
// the platform's own outlets (delegate, dataSource, ...) first, then looks the outlet up in the
// source's table, and only then sends the source "set<Name>:".

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/Object.h"

namespace ui {

class OutletTable {
public:
    // Stores the destination in the owner; false when the destination is not of the outlet's
    // class (none is always taken).
    using Setter = bool (*)(core::Object& owner, const std::shared_ptr<core::Object>& destination);
    using Entry = std::pair<std::string_view, Setter>;

    OutletTable(std::initializer_list<Entry> entries);
    OutletTable(const OutletTable& base, std::initializer_list<Entry> entries);

    Setter find(std::string_view name) const;
    std::size_t size() const { return setters_.size(); }

private:
    std::map<std::string, Setter, std::less<>> setters_;
};

// What a class with an outlet table derives from, beside its object base class.
class OutletOwner {
public:
    virtual const OutletTable& outletTable() const = 0;

protected:
    ~OutletOwner() = default;
};

namespace detail {
template <typename M>
struct OutletMember;
template <typename C, typename T>
struct OutletMember<std::shared_ptr<T> C::*> {
    using Class = C;
    using Type = T;
    static constexpr bool isField = true;
};
template <typename C, typename T>
struct OutletMember<void (C::*)(const std::shared_ptr<T>&)> {
    using Class = C;
    using Type = T;
    static constexpr bool isField = false;
};

template <auto Member, typename C>
bool setOutlet(core::Object& owner, const std::shared_ptr<core::Object>& destination) {
    using M = OutletMember<decltype(Member)>;
    auto typed = std::dynamic_pointer_cast<typename M::Type>(destination);
    if (destination && !typed) return false;
    auto& self = dynamic_cast<C&>(owner);
    if constexpr (M::isField) self.*Member = std::move(typed);
    else (self.*Member)(typed);
    return true;
}
}  // namespace detail

// The entry of the outlet `name` for a field `std::shared_ptr<T> C::*` or a setter
// `void (C::*)(const std::shared_ptr<T>&)`. The class is a template argument of its own so that
// the setter of a class in an unnamed namespace stays local to its file (see core::method).
template <auto Member, typename C = typename detail::OutletMember<decltype(Member)>::Class>
OutletTable::Entry outlet(std::string_view name) {
    return {name, &detail::setOutlet<Member, C>};
}

}  // namespace ui
