#pragma once
// The shortening with "..." that the pop-up button and text-field cells share.

#include <optional>
#include <string>

#include "gfx/Text.h"

namespace xkcontrols {

// text when it fits width; otherwise as many of its leading characters as fit in front of
// "...", or an empty text when not even "..." alone fits; none for width 0.
std::optional<std::string> cutString(const std::string& text, double width, const gfx::TextAttributes& attrs);

}  // namespace xkcontrols
