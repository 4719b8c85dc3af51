#pragma once
// The application's icon: the image the main bundle's information dictionary names under
// "CFBundleIconFile" (a PNG among its resources). The alerts show it, so do the About box and
// every window to the window manager. None when it names none, or no image with pixels.

#include "gfx/Image.h"

gfx::ImagePtr XKApplicationIcon();
