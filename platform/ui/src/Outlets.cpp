/*
 * Maps outlet names to setters, a later entry replacing an earlier one of the same name, so a
 * table built on a base overrides the setters it copied; find answers nullptr for an unknown name.
 */
#include "ui/Outlets.h"

namespace ui {

OutletTable::OutletTable(std::initializer_list<Entry> entries) {
    for (const auto& [name, setter] : entries) setters_.insert_or_assign(std::string(name), setter);
}

OutletTable::OutletTable(const OutletTable& base, std::initializer_list<Entry> entries) : setters_(base.setters_) {
    for (const auto& [name, setter] : entries) setters_.insert_or_assign(std::string(name), setter);
}

OutletTable::Setter OutletTable::find(std::string_view name) const {
    auto it = setters_.find(name);
    return it == setters_.end() ? nullptr : it->second;
}

}  // namespace ui
