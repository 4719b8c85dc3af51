// The pieces of the skinned views: three-slice plates, frames, flat pieces and small marks.

#include "SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using painting::render;

using Ink = painting::RGB;
using painting::setColor;

// Maps bytes 0 to 255 onto cairo's 0 to 1. The colour stays unmultiplied here, as cairo applies
// the alpha itself when it draws.
Ink ink(const RGBA8& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }
Ink ink(std::uint32_t rgb, double a = 1.0) { return painting::hex(rgb, a); }
void use(cairo_t* cr, Ink c) { setColor(cr, c); }
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) { painting::roundedRect(cr, x, y, w, h, r); }
void gradient(cairo_t* cr, double y0, double y1, Ink top, Ink bottom) { painting::fillVertical(cr, y0, y1, top, bottom); }

// The rectangle (x, y, w, h) of a picture, rows from the top.
Picture cut(const Picture& p, int x, int y, int w, int h) {
    // The rectangle must lie inside p, because the offsets are used as given. Each row is copied
    // on its own, since a row of the piece is shorter than the source's row whenever w is less
    // than p.width.
    Picture out{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (int row = 0; row < h; ++row)
        std::memcpy(&out.rgba[std::size_t(row) * w * 4], &p.rgba[(std::size_t(y + row) * p.width + x) * 4],
                    std::size_t(w) * 4);
    return out;
}

// A greyed copy: luminance, lightened, at reduced opacity.
Picture greyed(const Picture& p) {
    Picture out = p;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const double a = out.rgba[i + 3] / 255.0;
        // A fully transparent pixel has no colour to recover, and the division by a below would be
        // by zero. It stays as copied.
        if (a <= 0) continue;
        // Pixels are premultiplied, so dividing by the alpha gives back the real brightness before
        // it is lightened. The result is multiplied by the new alpha again: opaque white gives
        // 264.75, capped to 255, then 255 x 0.55 = 140 in all four bytes.
        const double lum = (0.3 * out.rgba[i] + 0.59 * out.rgba[i + 1] + 0.11 * out.rgba[i + 2]) / a;
        const double light = std::min(255.0, lum * 0.45 + 150.0);
        const double na = a * 0.55;
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = std::uint8_t(std::lround(light * na));
        out.rgba[i + 3] = std::uint8_t(std::lround(na * 255.0));
    }
    return out;
}

// A darker copy, for the pressed look of a one-image button.
Picture pressed(const Picture& p) {
    Picture out = p;
    // Only the colour bytes shrink, 200 becoming 156 for instance. As the alpha stays and colours
    // only get smaller, no colour byte can rise above its alpha, which premultiplied pixels
    // require.
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4)
        for (std::size_t k = 0; k < 3; ++k) out.rgba[i + k] = std::uint8_t(std::lround(out.rgba[i + k] * 0.78));
    return out;
}

// The colours of a plate's vertical gradient and its outline, with the corner radius in pixels.
struct PlateLook {
    Ink top, bottom, edge;
    double radius;
};

// An unknown style gives an empty result, which paintPlate reports as an error. A new style's
// radius should stay at 5 or below, so that its corners fit in the caps that platePieces cuts.
std::optional<PlateLook> plateLook(const std::string& style) {
    if (style == "light") return PlateLook{ink(0xF7F9FB), ink(0xE4E9EF), ink(0xC9D1DB), 3};
    if (style == "dark") return PlateLook{ink(0x5E6978), ink(0x404955), ink(0x353D47), 3};
    if (style == "accent") return PlateLook{ink(0x5B9BFA), ink(0x2C6BE0), ink(0x245CC4), 4};
    if (style == "rail") return PlateLook{ink(0xDDE3EA), ink(0xEEF1F5), ink(0xB7C1CD), 3};
    if (style == "tab") return PlateLook{ink(0x6D8FC9), ink(0x3F68B5), ink(0x35599C), 5};
    if (style == "bar") return PlateLook{ink(0xEEF1F5), ink(0xDCE2E9), ink(0xDCE2E9), 0};
    return std::nullopt;
}

void platePieces(const ManifestStatement& s, const PlateLook& look, int height, int centre,
                std::vector<PaintedImage>& out) {
    // The cap is wider than the largest radius, 5, plus the half-pixel inset, so the curves end
    // inside the caps and the centre columns are all alike. With centre 4 the picture is 16 wide:
    // columns 0 to 5 are the left piece, 6 to 9 the centre and 10 to 15 the right.
    const int cap = 6, width = 2 * cap + centre;
    // The plate is drawn whole and cut afterwards, so the gradient and the outline meet exactly
    // where the pieces join.
    const Picture whole = render(width, height, [&](cairo_t* cr) {
        // Half-pixel coordinates centre the one-pixel outline on the outermost row and column; on
        // whole numbers it would be smeared over two.
        rounded(cr, 0.5, 0.5, width - 1.0, height - 1.0, look.radius);
        gradient(cr, 0.5, height - 0.5, look.top, look.bottom);
        use(cr, look.edge);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    });
    // The suffix follows the part name, as in key_LEFT plus suffix, and is empty when the
    // statement gives none.
    const std::string suffix = s.param("suffix").value_or("");
    out.push_back({s.key + "_LEFT" + suffix, cut(whole, 0, 0, cap, height)});
    out.push_back({s.key + "_CENTER" + suffix, cut(whole, cap, 0, centre, height)});
    out.push_back({s.key + "_RIGHT" + suffix, cut(whole, cap + centre, 0, cap, height)});
}

// The shade colours the soft line drawn just under the top edge, not the whole inside.
struct FrameLook {
    Ink fill, edge, shade;
    double radius;
};

std::optional<FrameLook> frameLook(const std::string& style) {
    // Fill and shade have zero alpha here, so only the outline shows and the inside of the frame
    // stays transparent.
    if (style == "line") return FrameLook{ink(0xFFFFFF, 0.0), ink(0xC9D1DB), ink(0, 0), 0};
    if (style == "panel") return FrameLook{ink(0xFFFFFF), ink(0xC9D1DB), ink(0x000000, 0.05), 3};
    if (style == "box") return FrameLook{ink(0xEEF2F7), ink(0xB7C1CD), ink(0xFFFFFF, 0.8), 4};
    if (style == "thumb") return FrameLook{ink(0xFFFFFF), ink(0x8FA1B8), ink(0x2F6FE0, 0.15), 2};
    return std::nullopt;
}

void framePieces(const ManifestStatement& s, const FrameLook& look, int size, std::vector<PaintedImage>& out) {
    // Corners are size x size and the stretch between them is 4 pixels. At size 4 the picture is
    // 12 x 12 and the far corners start at 8.
    const int mid = 4, whole = 2 * size + mid;
    const Picture pic = render(whole, whole, [&](cairo_t* cr) {
        rounded(cr, 0.5, 0.5, whole - 1.0, whole - 1.0, look.radius);
        use(cr, look.fill);
        // The path has to survive the fill, because the outline below strokes the same one.
        cairo_fill_preserve(cr);
        use(cr, look.edge);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // A soft line inside the top edge.
        cairo_move_to(cr, look.radius + 1, 1.5);
        cairo_line_to(cr, whole - look.radius - 1, 1.5);
        use(cr, look.shade);
        cairo_stroke(cr);
    });
    const std::string sx = s.param("suffix").value_or("");
    const int far = size + mid;
    out.push_back({s.key + "_LEFT_TOP" + sx, cut(pic, 0, 0, size, size)});
    out.push_back({s.key + "_RIGHT_TOP" + sx, cut(pic, far, 0, size, size)});
    out.push_back({s.key + "_LEFT_BOTTOM" + sx, cut(pic, 0, far, size, size)});
    out.push_back({s.key + "_RIGHT_BOTTOM" + sx, cut(pic, far, far, size, size)});
    // Side pieces are size wide and mid tall, while the top and bottom ones are mid wide and size
    // tall. Swapping the two would cut into the corners at most sizes.
    out.push_back({s.key + "_LEFT" + sx, cut(pic, 0, size, size, mid)});
    out.push_back({s.key + "_RIGHT" + sx, cut(pic, far, size, size, mid)});
    out.push_back({s.key + "_CENTER_TOP" + sx, cut(pic, size, 0, mid, size)});
    out.push_back({s.key + "_CENTER_BOTTOM" + sx, cut(pic, size, far, mid, size)});
    // The middle piece is made on request only. Its flag is spelled "center", whereas the plate's
    // width parameter is spelled "centre".
    if (s.flag("center")) out.push_back({s.key + "_CENTER" + sx, cut(pic, size, size, mid, mid)});
}

void label(cairo_t* cr, const std::string& text, double w, double h, Ink c) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, std::min(w, h) * 0.62);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box of the text, not its origin. With w 16, an ink width of 8 and a
    // bearing of 1, the origin goes to 3 and the ink spans 4 to 12. The y bearing is negative for
    // ink above the baseline, so subtracting it moves the baseline down.
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    use(cr, c);
    cairo_show_text(cr, text.c_str());
}

// Keeps the names in step with the branches of drawMark. That function draws a grid for any name
// it does not match, so a shape missing from its branches but listed here would silently come out
// as a lattice.
bool knownShape(const std::string& shape) {
    static const char* const shapes[] = {"disc", "ring", "sector", "up", "down", "left", "right", "rounded",
                                         "sheet", "bar", "lamp", "grid", "cross", "chevron", "feed"};
    return std::find(std::begin(shapes), std::end(shapes), shape) != std::end(shapes);
}

// The part counts only for "sector", and the text is drawn last, over whichever shape was chosen.
Picture drawMark(const std::string& shape, int w, int h, Ink c, int part, const std::string& text) {
    return render(w, h, [&](cairo_t* cr) {
        const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        use(cr, c);
        if (shape == "disc") {
            cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
            cairo_fill(cr);
        } else if (shape == "ring" || shape == "sector") {
            const double lw = std::max(1.0, r / 4.0);
            cairo_set_line_width(cr, lw);
            // The radius leaves room for half the stroke, so the ring's outer edge matches the
            // disc's: with r 8 the stroke is 2 wide, its centre line is at 6.5 and its edge at
            // 7.5.
            cairo_arc(cr, cx, cy, r - lw / 2 - 0.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            if (shape == "sector" && part > 0) {
                cairo_move_to(cr, cx, cy);
                // Starts at twelve o'clock and adds a quarter turn per part, clockwise because y
                // runs down: 1 fills the upper right quarter, 2 the right half, 4 the whole disc.
                // The arc draws the first radius from the centre point, and closing the path draws
                // the second.
                cairo_arc(cr, cx, cy, r - 0.5, -M_PI / 2, -M_PI / 2 + part * M_PI / 2);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        } else if (shape == "up" || shape == "down" || shape == "left" || shape == "right") {
            const double m = 1.0;
            if (shape == "up") {
                cairo_move_to(cr, cx, m);
                cairo_line_to(cr, w - m, h - m);
                cairo_line_to(cr, m, h - m);
            } else if (shape == "down") {
                cairo_move_to(cr, m, m);
                cairo_line_to(cr, w - m, m);
                cairo_line_to(cr, cx, h - m);
            } else if (shape == "left") {
                cairo_move_to(cr, m, cy);
                cairo_line_to(cr, w - m, m);
                cairo_line_to(cr, w - m, h - m);
            } else {
                cairo_move_to(cr, m, m);
                cairo_line_to(cr, w - m, cy);
                cairo_line_to(cr, m, h - m);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (shape == "rounded" || shape == "lamp") {
            // The lamp asks for the largest radius and roundedRect trims it to fit, so a 16 x 16
            // lamp becomes a circle of radius 7.5.
            rounded(cr, 0.5, 0.5, w - 1.0, h - 1.0, shape == "lamp" ? r : 3.0);
            // The top is the mark's colour lightened by a quarter, capped at 1 per channel; the
            // bottom is the colour itself. The border then uses 70% of it.
            gradient(cr, 0, h, {std::min(1.0, c.r + 0.25), std::min(1.0, c.g + 0.25), std::min(1.0, c.b + 0.25), c.a}, c);
            use(cr, {c.r * 0.7, c.g * 0.7, c.b * 0.7, c.a});
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        } else if (shape == "sheet") {
            cairo_rectangle(cr, 1.5, 1.5, w - 3.0, h - 3.0);
            use(cr, ink(0xFFFFFF));
            cairo_fill_preserve(cr);
            use(cr, c);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            // Text lines four pixels apart that stop short of the lower edge: a height of 16 gives
            // lines at 5.5 and 9.5, and a height of 9 or less gives none. They are gathered in one
            // path and stroked once at half opacity.
            for (double y = 5.5; y < h - 4; y += 4) {
                cairo_move_to(cr, 4, y);
                cairo_line_to(cr, w - 4, y);
            }
            use(cr, {c.r, c.g, c.b, c.a * 0.5});
            cairo_stroke(cr);
        } else if (shape == "bar") {
            cairo_rectangle(cr, 0, 0, w, h);
            gradient(cr, 0, h, {std::min(1.0, c.r + 0.2), std::min(1.0, c.g + 0.2), std::min(1.0, c.b + 0.2), c.a}, c);
            cairo_new_path(cr);
        } else if (shape == "cross") {  // a close mark: two strokes corner to corner
            const double m = std::min(w, h) * 0.28;
            cairo_set_line_width(cr, std::max(1.5, std::min(w, h) / 7.0));
            cairo_move_to(cr, m, m);
            cairo_line_to(cr, w - m, h - m);
            cairo_move_to(cr, w - m, m);
            cairo_line_to(cr, m, h - m);
            cairo_stroke(cr);
        } else if (shape == "chevron") {  // two angles side by side, pointing right
            const double a = (w - 1.5) / 2.0;
            cairo_set_line_width(cr, 1.25);
            // Overrides the round joins set at the top, so that the tips stay sharp.
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            // Each angle takes half the width. At w 16, a is 7.25, so the angles start at 0.75 and
            // 8 and their tips lie at 7.5 and 14.75.
            for (double x0 : {0.75, 0.75 + a}) {
                cairo_move_to(cr, x0, 1.0);
                cairo_line_to(cr, x0 + a - 0.5, cy);
                cairo_line_to(cr, x0, h - 1.0);
            }
            cairo_stroke(cr);
        } else if (shape == "feed") {
            // A feed badge in a square at the left; columns beyond the square stay clear, so that
            // text placed right after the picture keeps a little distance.
            const double q = std::min(w, h);
            rounded(cr, 0.5, 0.5, q - 1.0, q - 1.0, q / 5.0);
            cairo_fill(cr);
            use(cr, ink(0xFFFFFF));
            // The dot and both arcs share this centre near the lower left of the square; the arcs
            // sweep only the quarter above and to the right of it.
            const double ox = q * 0.27, oy = q * 0.73, u = q / 16.0;
            cairo_arc(cr, ox, oy, 1.5 * u, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_set_line_width(cr, 1.6 * u);
            for (double r : {5.0 * u, 8.5 * u}) {
                cairo_arc(cr, ox, oy, r, -M_PI / 2, 0);
                // Each arc is stroked before the next begins, otherwise cairo would join them with
                // a straight line.
                cairo_stroke(cr);
            }
        } else {  // grid: a small three-by-three lattice
            cairo_set_line_width(cr, 1.0);
            for (int i = 0; i <= 3; ++i) {
                // Four lines each way bound three cells. At w 16 they fall on 0.5, 5.5, 10.5 and
                // 15.5, so the outer ones stay inside the picture.
                const double x = 0.5 + i * (w - 1.0) / 3, y = 0.5 + i * (h - 1.0) / 3;
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x, h);
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, w, y);
            }
            cairo_stroke(cr);
        }
        // The sheet's face is white, so its label takes the mark's colour; the other shapes get a
        // white label.
        if (!text.empty()) label(cr, text, w, h, shape == "sheet" ? c : ink(0xFFFFFF));
    });
}

// A missing parameter gives the fallback, while a bad one gives an empty result with the message
// set. Callers must therefore test the result before using it.
std::optional<int> dimension(const ManifestStatement& s, const char* name, int fallback, std::string* error) {
    auto v = s.param(name);
    if (!v) return fallback;
    auto n = parseU32(*v);
    if (!n || *n < 1 || *n > 512) {
        if (error) *error = "line " + std::to_string(s.line) + ": " + name + " must be 1 to 512";
        return std::nullopt;
    }
    return int(*n);
}

}  // namespace

namespace painting {

bool paintPlate(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error) {
    auto look = plateLook(s.param("style").value_or("light"));
    if (!look) return fail(s, error, "unknown plate style");
    // Both values are read before either is tested, so when both are bad the message that remains
    // is the one about centre.
    auto h = dimension(s, "height", 20, error), centre = dimension(s, "centre", 4, error);
    if (!h || !centre) return false;
    platePieces(s, *look, *h, *centre, out);
    return true;
}

bool paintFrame(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error) {
    auto look = frameLook(s.param("style").value_or("line"));
    if (!look) return fail(s, error, "unknown frame style");
    auto size = dimension(s, "size", 4, error);
    if (!size) return false;
    framePieces(s, *look, *size, out);
    return true;
}

bool paintSolid(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                std::string* error) {
    auto w = dimension(s, "width", 1, error), h = dimension(s, "height", 1, error);
    if (!w || !h) return false;
    auto color = parseHexColor(s.param("color").value_or(""));
    if (!color) return fail(s, error, "solid needs color=#RRGGBB");
    // Empty means the statement did not ask for it. A value that is given but cannot be read is an
    // error, so it is never mistaken for an absent one.
    std::optional<RGBA8> edge, to;
    if (auto e = s.param("edge")) {
        edge = parseHexColor(*e);
        if (!edge) return fail(s, error, "bad edge colour");
    }
    if (auto t = s.param("to")) {
        to = parseHexColor(*t);
        if (!to) return fail(s, error, "bad to colour");
    }
    const bool across = s.flag("across");
    if (across && !to) return fail(s, error, "across needs to=#RRGGBB");
    // The lambda can capture locals by reference, because render runs it before returning.
    out.push_back({s.key, render(*w, *h, [&](cairo_t* cr) {
                       if (across) {
                           Pattern p(cairo_pattern_create_linear(0, 0, *w, 0));
                           const Ink from = ink(*color), end = ink(*to);
                           cairo_pattern_add_color_stop_rgba(p.get(), 0, from.r, from.g, from.b, from.a);
                           cairo_pattern_add_color_stop_rgba(p.get(), 1, end.r, end.g, end.b, end.a);
                           cairo_set_source(cr, p.get());
                           cairo_paint(cr);
                       } else if (to) {
                           cairo_rectangle(cr, 0, 0, *w, *h);
                           gradient(cr, 0, *h, ink(*color), ink(*to));
                           // The gradient keeps its rectangle in the path. Without dropping it,
                           // the edge stroke below would outline that rectangle as well as the
                           // inset one.
                           cairo_new_path(cr);
                       } else {
                           use(cr, ink(*color));
                           cairo_paint(cr);
                       }
                       // Leaves only the drawing lambda; render still copies the pixels out.
                       if (!edge) return;
                       cairo_rectangle(cr, 0.5, 0.5, *w - 1.0, *h - 1.0);
                       use(cr, ink(*edge));
                       cairo_set_line_width(cr, 1.0);
                       cairo_stroke(cr);
                   })});
    return true;
}

bool paintMark(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error) {
    const std::string shape = s.param("shape").value_or("");
    if (!knownShape(shape)) return fail(s, error, "unknown mark shape");
    auto w = dimension(s, "width", 16, error), h = dimension(s, "height", 16, error);
    if (!w || !h) return false;
    auto color = parseHexColor(s.param("color").value_or("#4B5563"));
    if (!color) return fail(s, error, "bad mark colour");
    // The limits of dimension apply here too, so a part of 0 is refused and a sector shows at
    // least one quarter.
    auto part = dimension(s, "part", 1, error);
    if (!part) return false;
    const Picture pic = drawMark(shape, *w, *h, ink(*color), *part, s.param("label").value_or(""));
    // When both flags are given, "mouse" wins and all four states are made.
    if (s.flag("mouse")) {
        // Every mouse state of a one-image button: the picture at rest and under the pointer,
        // darker while pressed, greyed while disabled.
        out.push_back({s.key + "_NORMAL", pic});
        out.push_back({s.key + "_HOVER", pic});
        out.push_back({s.key + "_PUSHED", pressed(pic)});
        out.push_back({s.key + "_DISABLE", greyed(pic)});
    } else if (s.flag("states")) {
        out.push_back({s.key + "_NORMAL", pic});
        out.push_back({s.key + "_DISABLE", greyed(pic)});
    } else {
        out.push_back({s.key, pic});
    }
    return true;
}

}  // namespace painting
