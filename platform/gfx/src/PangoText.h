#pragma once
// Text through pango, shared by the pango measurer and the cairo context so that what is
// measured is what is drawn.

#include <string_view>

#include "gfx/Text.h"

typedef struct _cairo cairo_t;

namespace gfx::detail {

// Shows the text with its layout's top-left corner at device point (x, y); cr's transform is
// the identity. A width below 0 sets one line per paragraph.
void showText(cairo_t* cr, std::string_view text, const TextAttributes& attributes, double width,
              double x, double y);

}  // namespace gfx::detail
