#pragma once
// The application's icon, as the information property list names it ("CFBundleIconFile" among the
// resources): the About box shows it, and every window carries it to the window manager.

#include "gfx/Image.h"

// None without one, or with a name that is no image.
gfx::ImagePtr ZorDCFWUpdaterApplicationIcon();
