#pragma once
// What the wizard's pages and steps share: the texts of the string table, and the views of a
// description taken by their class.

#include <memory>
#include <string>

#include "localize/XKLocalize.h"
#include "ui/View.h"

namespace zordcfw {

// The text of a string-table key; empty while no table is loaded.
inline std::string localized(const char* key) {
    auto l = XKLocalize::getLocalizeObject();
    return l ? l->getLocalizedString(key) : std::string();
}

// An outlet's view as the class the page expects of it; none when it is another.
template <typename T>
std::shared_ptr<T> viewAs(const std::shared_ptr<ui::View>& v) {
    return std::dynamic_pointer_cast<T>(v);
}

}  // namespace zordcfw
