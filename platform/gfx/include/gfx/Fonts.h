#pragma once
// Font families that skins and descriptions name, mapped to families installed here, through
// fontconfig.

#include <string>

#include "gfx/Text.h"

namespace gfx {

// The families we ask pango for, as a comma-separated list: "Helvetica" prefers Liberation Sans
// (same metrics), the system and user fonts prefer DejaVu Sans; each falls back to the other and
// then to what fontconfig picks for "sans-serif". Any other family name is passed through. An
// installed Japanese family (IPA P Gothic, IPA Gothic) follows, for the characters the first
// lacks.
std::string pangoFamily(const Font& font);

// The family fontconfig really matches for a font, for tests that pin the installed fonts.
std::string resolvedFamily(const Font& font);

}  // namespace gfx
