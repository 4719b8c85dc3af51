#pragma once
// The application's icon: the image the main bundle's information dictionary names under
// "CFBundleIconFile" (a PNG among its resources). None when it names none or the file is missing.

#include "gfx/Image.h"

gfx::ImagePtr XKApplicationIcon();
