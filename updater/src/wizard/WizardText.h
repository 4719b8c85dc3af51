#pragma once
// What the wizard's pages and steps share: the texts of the string table.

#include <string>

#include "localize/XKLocalize.h"

namespace zordcfw {

// The text of a string-table key; empty while no table is loaded.
inline std::string localized(const char* key) {
    auto l = XKLocalize::getLocalizeObject();
    return l ? l->getLocalizedString(key) : std::string();
}

}  // namespace zordcfw
