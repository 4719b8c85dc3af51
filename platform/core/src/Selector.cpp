#include "core/Selector.h"

#include <mutex>
#include <unordered_set>

namespace core {

namespace {
// Interned names live for the whole process, so a Selector may hold a plain pointer to its text.
// The set's nodes never move, which keeps those pointers valid as the set grows.
struct Interned {
    std::mutex mutex;
    std::unordered_set<std::string> names;
};

Interned& interned() {
    static Interned* table = [] {
        static Interned instance;
        return &instance;
    }();
    return *table;
}
}  // namespace

Selector::Selector(std::string_view name) {
    auto& table = interned();
    std::lock_guard lock(table.mutex);
    name_ = &*table.names.emplace(name).first;
}

SelectorTable::SelectorTable(std::initializer_list<Entry> entries) {
    for (const auto& [s, handler] : entries)
        handlers_.insert_or_assign(s, handler);
}

SelectorTable::SelectorTable(const SelectorTable& base, std::initializer_list<Entry> entries)
    : handlers_(base.handlers_) {
    for (const auto& [s, handler] : entries)
        handlers_.insert_or_assign(s, handler);
}

const SelectorHandler* SelectorTable::find(Selector s) const {
    auto it = handlers_.find(s);
    return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace core
