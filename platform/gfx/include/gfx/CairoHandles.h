#pragma once
// Owners of cairo's surfaces and contexts, for the headers of this library, which do not include
// cairo.h. The two types and their release functions are declared here exactly as cairo declares
// them; a source that includes cairo.h as well sees one declaration, or does not build.

#include "core/Owned.h"

extern "C" {
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
void cairo_surface_destroy(cairo_surface_t* surface);
void cairo_destroy(cairo_t* cr);
}

namespace gfx {

using SurfaceHandle = core::Owned<cairo_surface_t, cairo_surface_destroy>;
using CairoHandle = core::Owned<cairo_t, cairo_destroy>;

}  // namespace gfx
