#pragma once
// What the painters of every family of skin images share: colours, shapes, drawing into a
// picture, cutting pictures into parts, and reading a statement's numbers. Each family paints its
// statements in a source of its own (PaintButtons.cpp, PaintBars.cpp, ...).

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SkinPainter.h"
#include "core/Owned.h"
#include "gfx/CairoHandles.h"

namespace painting {

using Surface = gfx::SurfaceHandle;
using Context = gfx::CairoHandle;
using Pattern = core::Owned<cairo_pattern_t, cairo_pattern_destroy>;

struct RGB {
    double r, g, b, a = 1.0;
};

RGB hex(std::uint32_t v, double a = 1.0);
void setColor(cairo_t* cr, RGB c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with a vertical gradient from y0 to y1 and keeps the path.
void fillVertical(cairo_t* cr, double y0, double y1, RGB top, RGB bottom);

// Draws with `paint` into a new w x h surface and answers its pixels as premultiplied RGBA.
Picture render(int w, int h, const std::function<void(cairo_t*)>& paint);
// Columns [x0, x0 + w) of a picture.
Picture crop(const Picture& p, int x0, int w);
// Rows [y0, y0 + h) of a picture.
Picture cropRows(const Picture& p, int y0, int h);
Picture transpose(const Picture& p);

// The suffixes of the four mouse states, in the order the painters index their looks.
extern const char* const kMouse[4];

// Slices a picture drawn as left cap | centre | right cap into the three part images.
void addParts(std::vector<PaintedImage>& out, const std::string& stem, const Picture& whole, int cap, int centre);

// The statement's number `name` within [lo, hi], `fallback` when it has none; -1 with *error set
// when it is out of range or no number.
int intParam(const ManifestStatement& s, const char* name, int fallback, int lo, int hi, std::string* error);
// Sets *error to why, with the statement's line; answers false.
bool fail(const ManifestStatement& s, std::string* error, const std::string& why);

// The painters of the families. Each fills `out` with the images of one statement of its verbs
// and answers true, or sets *error and answers false.
using Painter = bool (*)(const ManifestStatement& s, const std::filesystem::path& folder,
                         std::vector<PaintedImage>& out, std::string* error);
bool paintButton(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                 std::string* error);
bool paintToolbarIcon(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error);
bool paintGlyphButton(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error);
bool paintToggle(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                 std::string* error);
bool paintProgressFrame(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                        std::string* error);
bool paintProgressBar(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error);
bool paintProgressSearch(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                         std::string* error);
bool paintTextBox(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                  std::string* error);
bool paintPullDown(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error);
bool paintSpin(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error);
bool paintScroller(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error);
bool paintSlider(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                 std::string* error);
bool paintEditRail(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error);
bool paintVolumeSlider(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                       std::string* error);
bool paintSeekBar(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                  std::string* error);
bool paintLevelMeter(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                     std::string* error);
bool paintIcon(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error);
bool paintLogo(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error);
bool paintTile(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error);
bool paintPNG(const ManifestStatement& s, const std::filesystem::path& folder, std::vector<PaintedImage>& out,
              std::string* error);
// The pieces of the skinned views (PaintViews.cpp).
bool paintPlate(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error);
bool paintFrame(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error);
bool paintSolid(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error);
bool paintMark(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error);

}  // namespace painting
