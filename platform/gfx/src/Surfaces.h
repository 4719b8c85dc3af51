#pragma once
// Cairo image surfaces shared by the image and canvas code.

#include "gfx/CairoHandles.h"

namespace gfx::detail {

// A new ARGB32 image surface holding source's pixels, whatever source's format (opaque, grey and
// palette images come back from the PNG reader in other formats). The source is left alone; the
// answer may be an error surface, which Image::adoptSurface refuses.
SurfaceHandle copyToARGB32(cairo_surface_t* source);

}  // namespace gfx::detail
