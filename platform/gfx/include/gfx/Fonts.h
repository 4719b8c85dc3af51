#pragma once
// Font families that skins and descriptions name, mapped to families installed here, through
// fontconfig.

#include <string>

#include "gfx/Text.h"

namespace gfx {

// The family we ask pango for: "Helvetica" prefers Liberation Sans (same metrics), the system
// and user fonts prefer DejaVu Sans; each falls back to the other and then to what fontconfig
// picks for "sans-serif". Any other family name is passed through.
std::string pangoFamily(const Font& font);

// The family fontconfig really matches for a font, for tests that pin the installed fonts.
std::string resolvedFamily(const Font& font);

}  // namespace gfx
