// zordc-app-icon: draws the application's icon, a camera body on a blue tile with a green
// download badge, into a hicolor icon tree: OUT/hicolor/NxN/apps/NAME.png for each size of the
// theme and OUT/hicolor/scalable/apps/NAME.svg, all from the one drawing below.

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/Owned.h"

namespace {

using Surface = core::Owned<cairo_surface_t, cairo_surface_destroy>;
using Context = core::Owned<cairo_t, cairo_destroy>;
using Pattern = core::Owned<cairo_pattern_t, cairo_pattern_destroy>;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The icon on a square of side 1 (y down).
void draw(cairo_t* cr) {
    // The tile.
    roundedRect(cr, 0.03, 0.03, 0.94, 0.94, 0.19);
    Pattern tile(cairo_pattern_create_linear(0, 0.03, 0, 0.97));
    cairo_pattern_add_color_stop_rgb(tile.get(), 0, 0.22, 0.50, 0.88);
    cairo_pattern_add_color_stop_rgb(tile.get(), 1, 0.09, 0.24, 0.55);
    cairo_set_source(cr, tile.get());
    cairo_fill(cr);

    // The camera body with its viewfinder hump and shutter button.
    cairo_set_source_rgb(cr, 0.96, 0.97, 0.99);
    roundedRect(cr, 0.14, 0.33, 0.72, 0.44, 0.07);
    cairo_fill(cr);
    roundedRect(cr, 0.36, 0.24, 0.28, 0.13, 0.04);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.30, 0.25);
    roundedRect(cr, 0.19, 0.28, 0.11, 0.06, 0.02);
    cairo_fill(cr);

    // The lens: a dark barrel, a blue glass and its highlight.
    cairo_set_source_rgb(cr, 0.12, 0.16, 0.26);
    cairo_arc(cr, 0.5, 0.55, 0.165, 0, 2 * M_PI);
    cairo_fill(cr);
    Pattern glass(cairo_pattern_create_radial(0.46, 0.51, 0.01, 0.5, 0.55, 0.11));
    cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.55, 0.78, 1.0);
    cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.13, 0.36, 0.75);
    cairo_set_source(cr, glass.get());
    cairo_arc(cr, 0.5, 0.55, 0.105, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_arc(cr, 0.455, 0.505, 0.03, 0, 2 * M_PI);
    cairo_fill(cr);

    // The badge: a green disc with a white downward arrow into a tray.
    const double bx = 0.755, by = 0.755, br = 0.185;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, bx, by, br + 0.025, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.16, 0.66, 0.32);
    cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, bx - 0.035, by - 0.115);
    cairo_line_to(cr, bx + 0.035, by - 0.115);
    cairo_line_to(cr, bx + 0.035, by - 0.01);
    cairo_line_to(cr, bx + 0.09, by - 0.01);
    cairo_line_to(cr, bx, by + 0.08);
    cairo_line_to(cr, bx - 0.09, by - 0.01);
    cairo_line_to(cr, bx - 0.035, by - 0.01);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, bx - 0.10, by + 0.10, 0.20, 0.035);
    cairo_fill(cr);
}

bool drawPng(const std::filesystem::path& path, int size) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    {
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), size, size);
        draw(cr.get());
    }
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool drawSvg(const std::filesystem::path& path) {
    constexpr double kSide = 256;
    Surface surface(cairo_svg_surface_create(path.c_str(), kSide, kSide));
    {
        Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), kSide, kSide);
        draw(cr.get());
    }
    // The file is complete only once the surface is finished; its status tells whether it was.
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: zordc-app-icon OUT NAME\n"
                     "  Draws the application's icon into OUT/hicolor/NxN/apps/NAME.png (16 to 256) and\n"
                     "  OUT/hicolor/scalable/apps/NAME.svg.\n";
        return 0;
    }
    if (argc != 3 || !*argv[2] || std::strchr(argv[2], '/')) {
        std::cerr << "usage: zordc-app-icon OUT NAME\n";
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "hicolor";
    const std::string name = argv[2];
    std::error_code ec;
    for (int size : kSizes) {
        const auto folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(folder, ec);
        if (ec || !drawPng(folder / (name + ".png"), size)) {
            std::cerr << "zordc-app-icon: cannot write " << (folder / (name + ".png")).string() << "\n";
            return 1;
        }
    }
    const auto scalable = out / "scalable" / "apps";
    std::filesystem::create_directories(scalable, ec);
    if (ec || !drawSvg(scalable / (name + ".svg"))) {
        std::cerr << "zordc-app-icon: cannot write " << (scalable / (name + ".svg")).string() << "\n";
        return 1;
    }
    return 0;
}
