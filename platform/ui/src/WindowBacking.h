#pragma once
// The backing store of a window, shared by the window's source files: the window's destructor
// and its drawing both need the complete type. It owns its surface, so it moves and never copies.

#include <cairo.h>

#include "gfx/CairoHandles.h"
#include "ui/Window.h"

namespace ui {

struct Window::Backing {
    gfx::SurfaceHandle surface;
};

}  // namespace ui
