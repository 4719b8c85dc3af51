#pragma once
// The colours that several classes of this layer paint with when nothing else gives them one, so
// that their look stays one look. The skinned classes above take theirs from the skin.

#include "gfx/Color.h"

namespace ui::palette {

// What is chosen: the highlighted item of an open menu, the title of an open menu of the strip,
// a selected row or pressed button of the key window.
inline gfx::Color selection() { return gfx::Color::calibratedRGB(0.22, 0.46, 0.84); }

}  // namespace ui::palette
