#pragma once
// The backing store of a window, shared by the window's source files: the window's destructor
// and its drawing both need the complete type.

#include <cairo.h>

#include "ui/Window.h"

namespace ui {

struct Window::Backing {
    cairo_surface_t* surface = nullptr;
    ~Backing() {
        if (surface) cairo_surface_destroy(surface);
    }
};

}  // namespace ui
