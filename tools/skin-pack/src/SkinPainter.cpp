#include "SkinPainter.h"

#include "SkinViewRecipes.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct RGB {
    double r, g, b, a = 1.0;
};

RGB hex(std::uint32_t v, double a = 1.0) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, a};
}

void setColor(cairo_t* cr, RGB c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, RGB top, RGB bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Draws with `paint` into a new w x h surface and answers its pixels as premultiplied RGBA.
Picture render(int w, int h, const std::function<void(cairo_t*)>& paint) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        Context cr(cairo_create(s.get()));
        paint(cr.get());
    }
    cairo_surface_flush(s.get());
    Picture pic{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
            std::uint8_t* d = &pic.rgba[(std::size_t(y) * w + x) * 4];
            d[0] = std::uint8_t(px >> 16);
            d[1] = std::uint8_t(px >> 8);
            d[2] = std::uint8_t(px);
            d[3] = std::uint8_t(px >> 24);
        }
    }
    return pic;
}

Picture crop(const Picture& p, int x0, int w) {
    Picture out{w, p.height, std::vector<std::uint8_t>(std::size_t(w) * p.height * 4)};
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&out.rgba[std::size_t(y) * w * 4], &p.rgba[(std::size_t(y) * p.width + x0) * 4], std::size_t(w) * 4);
    return out;
}

const char* const kMouse[] = {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

// Slices a picture drawn as left cap | centre | right cap into the three part images.
void addParts(std::vector<PaintedImage>& out, const std::string& stem, const Picture& whole, int cap, int centre) {
    out.push_back({stem + "_LEFT", crop(whole, 0, cap)});
    out.push_back({stem + "_RIGHT", crop(whole, cap + centre, cap)});
    out.push_back({stem + "_CENTER", crop(whole, cap, centre)});
}

struct ButtonLook {
    RGB top, bottom, border, highlight;
};

// Per style, the looks of the four mouse states, and the glow of a default button.
struct ButtonStyle {
    ButtonLook states[4];
    ButtonLook glow;
};

bool buttonStyle(const std::string& name, ButtonStyle& s) {
    if (name == "regular") {
        s.states[0] = {hex(0xFFFFFF), hex(0xEFF2F6), hex(0xC3CBD6), hex(0xFFFFFF, 0.9)};
        s.states[1] = {hex(0xFFFFFF), hex(0xF5F8FC), hex(0x93A4BA), hex(0xFFFFFF, 0.9)};
        s.states[2] = {hex(0xDDE3EA), hex(0xE9EDF2), hex(0x97A5B7), hex(0xFFFFFF, 0.0)};
        s.states[3] = {hex(0xF8F9FB), hex(0xF3F5F8), hex(0xE0E4EA), hex(0xFFFFFF, 0.6)};
        s.glow = {hex(0xF0F6FF), hex(0xD9E8FF), hex(0x5B8DEF), hex(0xFFFFFF, 0.9)};
    } else if (name == "accent") {
        s.states[0] = {hex(0x4A8CF7), hex(0x2C6BE0), hex(0x245CC4), hex(0xFFFFFF, 0.28)};
        s.states[1] = {hex(0x5B99FA), hex(0x3877E8), hex(0x245CC4), hex(0xFFFFFF, 0.32)};
        s.states[2] = {hex(0x255FCC), hex(0x2F6CDB), hex(0x1F52B3), hex(0xFFFFFF, 0.0)};
        s.states[3] = {hex(0xB3CBF3), hex(0xA6C1EF), hex(0x9CB6E4), hex(0xFFFFFF, 0.2)};
        s.glow = {hex(0x8DBBFF), hex(0x5A98F7), hex(0x3C7BE6), hex(0xFFFFFF, 0.4)};
    } else if (name == "slate") {
        s.states[0] = {hex(0x5E6978), hex(0x444E5B), hex(0x38414C), hex(0xFFFFFF, 0.18)};
        s.states[1] = {hex(0x6B7685), hex(0x4E5866), hex(0x38414C), hex(0xFFFFFF, 0.22)};
        s.states[2] = {hex(0x3B4450), hex(0x46505C), hex(0x2F3640), hex(0xFFFFFF, 0.0)};
        s.states[3] = {hex(0xBCC3CC), hex(0xB0B8C2), hex(0xA7AFBA), hex(0xFFFFFF, 0.2)};
        s.glow = {hex(0x7F8A99), hex(0x5F6A79), hex(0x4A5462), hex(0xFFFFFF, 0.25)};
    } else {
        return false;
    }
    return true;
}

Picture drawButton(const ButtonLook& look, int width, int height, double radius) {
    return render(width, height, [&](cairo_t* cr) {
        // A one-pixel soft shadow under the face keeps flat buttons readable on white.
        roundedRect(cr, 0.5, 1.0, width - 1.0, height - 1.0, radius);
        setColor(cr, {0, 0, 0, look.highlight.a > 0.0 ? 0.06 : 0.0});
        cairo_fill(cr);
        roundedRect(cr, 0.5, 0.5, width - 1.0, height - 2.0, radius);
        fillVertical(cr, 0.5, height - 1.5, look.top, look.bottom);
        setColor(cr, look.border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // Inner top highlight.
        cairo_move_to(cr, radius, 1.5);
        cairo_line_to(cr, width - radius, 1.5);
        setColor(cr, look.highlight);
        cairo_stroke(cr);
    });
}

void paintButton(std::vector<PaintedImage>& out, const ManifestStatement& s, const ButtonStyle& style, int height) {
    const int cap = 8, centre = 4, width = 2 * cap + centre;
    const double radius = std::min(6.0, height / 2.0 - 1);
    for (int m = 0; m < 4; ++m) {
        addParts(out, "", drawButton(style.states[m], width, height, radius), cap, centre);
        for (std::size_t i = out.size() - 3; i < out.size(); ++i)
            out[i].identifier = s.key + out[i].identifier + kMouse[m];
    }
    if (!s.flag("animation")) return;
    for (int m = 0; m < 4; ++m) {
        // The disabled glow is faint: a disabled default button barely pulses.
        ButtonLook glow = style.glow;
        if (m == 3) glow = style.states[3];
        addParts(out, "", drawButton(glow, width, height, radius), cap, centre);
        for (std::size_t i = out.size() - 3; i < out.size(); ++i)
            out[i].identifier = s.key + out[i].identifier + "_ANIMATION" + kMouse[m];
    }
}


// Rows [y0, y0 + h) of a picture.
Picture cropRows(const Picture& p, int y0, int h) {
    Picture out{p.width, h, std::vector<std::uint8_t>(std::size_t(p.width) * h * 4)};
    std::memcpy(out.rgba.data(), &p.rgba[std::size_t(y0) * p.width * 4], out.rgba.size());
    return out;
}

struct FieldLook {
    RGB fill, border;
};

// Looks of a text field frame per mouse state.
const FieldLook kFieldLooks[4] = {
    {hex(0xFFFFFF), hex(0xC3CBD6)},
    {hex(0xFFFFFF), hex(0x93A4BA)},
    {hex(0xF1F4F8), hex(0x3C7BE6)},
    {hex(0xF7F8FA), hex(0xE0E4EA)},
};

// A field frame drawn wider than needed; the caller slices it. `arrowWidth` > 0 adds a drop-down
// arrow in a compartment at the right end.
Picture drawField(int width, int height, const FieldLook& look, int arrowWidth, int mouse) {
    return render(width, height, [&](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, width - 1.0, height - 1.0, 4.0);
        setColor(cr, look.fill);
        cairo_fill_preserve(cr);
        setColor(cr, look.border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // An inner shadow along the top edge gives the field its depth.
        cairo_move_to(cr, 4, 1.5);
        cairo_line_to(cr, width - 4, 1.5);
        setColor(cr, hex(0x000000, mouse == 3 ? 0.0 : 0.05));
        cairo_stroke(cr);
        if (arrowWidth <= 0) return;
        const double ax = width - arrowWidth;
        cairo_move_to(cr, ax + 0.5, 4);
        cairo_line_to(cr, ax + 0.5, height - 4);
        setColor(cr, hex(0xE1E5EA));
        cairo_stroke(cr);
        const RGB ink[4] = {hex(0x5B6675), hex(0x3B4652), hex(0x2F6FE0), hex(0xC3C9D1)};
        setColor(cr, ink[mouse]);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const double cx = ax + arrowWidth / 2.0, cy = height / 2.0;
        cairo_move_to(cr, cx - 3.5, cy - 1.75);
        cairo_line_to(cr, cx, cy + 1.75);
        cairo_line_to(cr, cx + 3.5, cy - 1.75);
        cairo_stroke(cr);
    });
}

// Scroller pieces, drawn for the vertical orientation; horizontal pieces are their transposes.
Picture transpose(const Picture& p) {
    Picture out{p.height, p.width, std::vector<std::uint8_t>(p.rgba.size())};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            std::memcpy(&out.rgba[(std::size_t(x) * out.width + y) * 4], &p.rgba[(std::size_t(y) * p.width + x) * 4], 4);
    return out;
}

const RGB kRailFill[4] = {hex(0xF3F5F8), hex(0xECEFF3), hex(0xE5E9EE), hex(0xF7F8FA)};

Picture drawRail(int thickness, int length, int mouse) {
    return render(thickness, length, [&](cairo_t* cr) {
        setColor(cr, kRailFill[mouse]);
        cairo_paint(cr);
        cairo_rectangle(cr, 0, 0, 1, length);
        setColor(cr, hex(0xE1E5EA));
        cairo_fill(cr);
    });
}

// An arrow button: the rail with a chevron pointing up (`up`) or down.
Picture drawScrollArrow(int thickness, int length, bool up, int mouse) {
    return render(thickness, length, [&](cairo_t* cr) {
        setColor(cr, kRailFill[mouse == 3 ? 3 : 0]);
        cairo_paint(cr);
        cairo_rectangle(cr, 0, 0, 1, length);
        setColor(cr, hex(0xE1E5EA));
        cairo_fill(cr);
        const RGB ink[4] = {hex(0x7A8594), hex(0x3B4652), hex(0x2F6FE0), hex(0xCDD2D9)};
        setColor(cr, ink[mouse]);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const double cx = thickness / 2.0 + 0.5, cy = length / 2.0, d = up ? -1.0 : 1.0;
        cairo_move_to(cr, cx - 3.5, cy - 1.75 * d);
        cairo_line_to(cr, cx, cy + 1.75 * d);
        cairo_line_to(cr, cx + 3.5, cy - 1.75 * d);
        cairo_stroke(cr);
    });
}

// The knob: a slim pill across the middle of a piece `width` wide (the scroller less its margins),
// as end | body | end rows; `grip` adds two faint lines to a body piece.
Picture drawKnob(int width, int end, int body, int mouse, bool grip) {
    const int length = 2 * end + body;
    Picture whole = render(width, length, [&](cairo_t* cr) {
        const RGB fill[4] = {hex(0xB9C1CB), hex(0x9BA5B2), hex(0x7E8997), hex(0xDCE0E5)};
        const double pill = 7.0, x = (width - pill) / 2.0;
        roundedRect(cr, x, 0.5, pill, length - 1.0, pill / 2.0);
        setColor(cr, fill[mouse]);
        cairo_fill(cr);
        if (grip) {
            setColor(cr, hex(0xFFFFFF, 0.45));
            for (int i = 0; i < 2; ++i) cairo_rectangle(cr, x + 1.5, end + 2 + 3 * i, pill - 3.0, 1);
            cairo_fill(cr);
        }
    });
    return whole;
}

void paintScroller(std::vector<PaintedImage>& out, const std::string& key, bool vertical) {
    const int thickness = 15, knobWidth = thickness - 2, end = 6, body = 4, gripLength = 8;
    auto orient = [&](Picture p) { return vertical ? p : transpose(p); };
    // Vertical names; the horizontal scroller says LEFT for UP and TOP, RIGHT for DOWN and BOTTOM.
    const std::string up = vertical ? "_UP" : "_LEFT", down = vertical ? "_DOWN" : "_RIGHT";
    const std::string top = vertical ? "_TOP" : "_LEFT", bottom = vertical ? "_BOTTOM" : "_RIGHT";
    out.push_back({key + "_PSAME" + up + "_RAIL_1_NORMAL", orient(drawRail(thickness, 11, 0))});
    for (int m = 0; m < 4; ++m) {
        const std::string st = kMouse[m];
        // Arrows are drawn upright for the vertical scroller: "up" decrements. Transposed, up
        // becomes left, which is the horizontal decrement.
        out.push_back({key + "_PSAME" + up + "_BTN_2" + st, orient(drawScrollArrow(thickness, 16, true, m))});
        out.push_back({key + "_JSPRT" + down + "_BTN_2" + st, orient(drawScrollArrow(thickness, 16, false, m))});
        out.push_back({key + "_MAC_RAIL" + st, orient(drawRail(thickness, 8, m))});
        out.push_back({key + "_MAC_CENTER_RAIL_NOTCH" + st, orient(drawRail(thickness, 8, m))});
        const Picture knob = drawKnob(knobWidth, end, body, m, false);
        // The knob is assembled bottom end first with y up, so the picture's top rows are its top end.
        out.push_back({key + "_MAC" + top + "_BAR" + st, orient(cropRows(knob, 0, end))});
        out.push_back({key + "_MAC" + bottom + "_BAR" + st, orient(cropRows(knob, end + body, end))});
        out.push_back({key + "_MAC_CENTER_BAR" + st, orient(cropRows(knob, end, body))});
        const Picture gripKnob = drawKnob(knobWidth, end, gripLength, m, true);
        out.push_back({key + "_MAC_CENTER_BAR_NOTCH" + st, orient(cropRows(gripKnob, end, gripLength))});
    }
}

// A round single-image button with a glyph: the help mark or a back or forward chevron.
Picture drawGlyphButton(const std::string& kind, int size, int mouse) {
    return render(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0, r = size / 2.0 - 1.0;
        const RGB top[4] = {hex(0xFFFFFF), hex(0xFFFFFF), hex(0xDDE3EA), hex(0xF8F9FB)};
        const RGB bottom[4] = {hex(0xEFF2F6), hex(0xF5F8FC), hex(0xE9EDF2), hex(0xF3F5F8)};
        const RGB border[4] = {hex(0xC3CBD6), hex(0x93A4BA), hex(0x97A5B7), hex(0xE0E4EA)};
        const RGB ink[4] = {hex(0x4B5563), hex(0x2F6FE0), hex(0x1F52B3), hex(0xC3C9D1)};
        cairo_arc(cr, c, c, r, 0, 2 * M_PI);
        fillVertical(cr, c - r, c + r, top[mouse], bottom[mouse]);
        setColor(cr, border[mouse]);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        const double u = size / 22.0;
        setColor(cr, ink[mouse]);
        cairo_set_line_width(cr, 1.8 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (kind == "help") {
            cairo_arc(cr, c, c - 2.5 * u, 3.2 * u, M_PI * 1.05, M_PI * 2.35);
            cairo_line_to(cr, c, c + 2.0 * u);
            cairo_stroke(cr);
            cairo_arc(cr, c, c + 5.0 * u, 1.15 * u, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {
            const double d = kind == "back" ? 1.0 : -1.0;
            cairo_move_to(cr, c + 1.75 * u * d, c - 4.0 * u);
            cairo_line_to(cr, c - 2.25 * u * d, c);
            cairo_line_to(cr, c + 1.75 * u * d, c + 4.0 * u);
            cairo_stroke(cr);
        }
    });
}

enum class Mark { None, Check, Dash, Dot };

Picture drawToggle(int size, bool round, Mark mark, int mouse) {
    const bool on = mark != Mark::None;
    return render(size, size, [&](cairo_t* cr) {
        const double inset = 1.5, side = size - 3.0;
        auto shape = [&] {
            if (round) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, size / 2.0, size / 2.0, side / 2.0, 0, 2 * M_PI);
            } else {
                roundedRect(cr, inset, inset, side, side, 3.5);
            }
        };
        shape();
        RGB top, bottom, border;
        if (on) {
            const RGB tops[4] = {hex(0x4A8CF7), hex(0x5B99FA), hex(0x255FCC), hex(0xB3CBF3)};
            const RGB bottoms[4] = {hex(0x2C6BE0), hex(0x3877E8), hex(0x2F6CDB), hex(0xA6C1EF)};
            const RGB borders[4] = {hex(0x245CC4), hex(0x245CC4), hex(0x1F52B3), hex(0x9CB6E4)};
            top = tops[mouse], bottom = bottoms[mouse], border = borders[mouse];
        } else {
            const RGB tops[4] = {hex(0xFFFFFF), hex(0xFFFFFF), hex(0xE4E9F0), hex(0xF5F6F8)};
            const RGB bottoms[4] = {hex(0xF4F6F9), hex(0xF7FAFE), hex(0xEDF1F5), hex(0xF2F3F5)};
            const RGB borders[4] = {hex(0xA9B3C0), hex(0x3C7BE6), hex(0x2F6CDB), hex(0xD9DDE3)};
            top = tops[mouse], bottom = bottoms[mouse], border = borders[mouse];
        }
        fillVertical(cr, inset, inset + side, top, bottom);
        setColor(cr, border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        const RGB ink = mouse == 3 ? hex(0xFFFFFF, 0.9) : hex(0xFFFFFF);
        setColor(cr, ink);
        const double u = size / 16.0;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        switch (mark) {
            case Mark::Check:
                cairo_set_line_width(cr, 2.0 * u);
                cairo_move_to(cr, 4.5 * u, 8.5 * u);
                cairo_line_to(cr, 7.0 * u, 11.0 * u);
                cairo_line_to(cr, 11.75 * u, 5.25 * u);
                cairo_stroke(cr);
                break;
            case Mark::Dash:
                cairo_set_line_width(cr, 2.0 * u);
                cairo_move_to(cr, 5.0 * u, 8.0 * u);
                cairo_line_to(cr, 11.0 * u, 8.0 * u);
                cairo_stroke(cr);
                break;
            case Mark::Dot:
                cairo_arc(cr, size / 2.0, size / 2.0, 2.75 * u, 0, 2 * M_PI);
                cairo_fill(cr);
                break;
            case Mark::None:
                break;
        }
    });
}

// A rounded bar drawn as cap | centre | cap, with `pad` transparent pixels outside each end.
Picture drawBar(int height, int cap, int centre, int pad, RGB top, RGB bottom, RGB border, double stripesPhase = -1) {
    const int width = 2 * cap + centre;
    return render(width, height, [&](cairo_t* cr) {
        const double w = width - 2.0 * pad;
        auto shape = [&] { roundedRect(cr, pad + 0.5, 0.5, w - 1.0, height - 1.0, height / 2.0); };
        shape();
        fillVertical(cr, 0.5, height - 0.5, top, bottom);
        cairo_new_path(cr);
        if (stripesPhase >= 0) {
            // Diagonal stripes with a period of 8 pixels; the tile (centre) is a whole number of
            // periods wide, so tiles join seamlessly.
            cairo_save(cr);
            shape();
            cairo_clip(cr);
            setColor(cr, hex(0xFFFFFF, 0.38));
            for (double x = -2.0 * height + stripesPhase - 16; x < width + height; x += 8) {
                cairo_move_to(cr, x, height);
                cairo_line_to(cr, x + height, 0);
                cairo_line_to(cr, x + height + 4, 0);
                cairo_line_to(cr, x + 4, height);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            cairo_restore(cr);
        }
        shape();
        setColor(cr, border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    });
}

Picture drawIcon(const std::string& kind, int size) {
    return render(size, size, [&](cairo_t* cr) {
        const double u = size / 48.0;
        cairo_scale(cr, u, u);
        if (kind == "info") {
            cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
            fillVertical(cr, 3, 45, hex(0x5B9BFA), hex(0x2C6BE0));
            cairo_new_path(cr);
            setColor(cr, hex(0xFFFFFF));
            cairo_arc(cr, 24, 14.5, 3, 0, 2 * M_PI);
            cairo_fill(cr);
            roundedRect(cr, 21.25, 20.5, 5.5, 16, 2.5);
            cairo_fill(cr);
        } else if (kind == "caution") {
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, 24, 5);
            cairo_line_to(cr, 44, 41);
            cairo_line_to(cr, 4, 41);
            cairo_close_path(cr);
            cairo_set_line_width(cr, 5);
            fillVertical(cr, 5, 41, hex(0xFBBF3C), hex(0xE9950C));
            cairo_stroke(cr);
            setColor(cr, hex(0xFFFFFF));
            roundedRect(cr, 21.5, 15, 5, 15, 2.5);
            cairo_fill(cr);
            cairo_arc(cr, 24, 35, 2.75, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {  // update: an arrow into a tray, white, for accent buttons
            setColor(cr, hex(0xFFFFFF));
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, 24, 6);
            cairo_line_to(cr, 24, 30);
            cairo_move_to(cr, 14, 21);
            cairo_line_to(cr, 24, 31);
            cairo_line_to(cr, 34, 21);
            cairo_stroke(cr);
            cairo_move_to(cr, 8, 32);
            cairo_line_to(cr, 8, 41);
            cairo_line_to(cr, 40, 41);
            cairo_line_to(cr, 40, 32);
            cairo_stroke(cr);
        }
    });
}

Picture drawLogo() {
    const int w = 148, h = 32;
    return render(w, h, [&](cairo_t* cr) {
        // An aperture mark: a disc cut by six blades around a hexagonal opening.
        cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
        fillVertical(cr, 2, 30, hex(0x4A8CF7), hex(0x1F4FB0));
        cairo_new_path(cr);
        setColor(cr, hex(0xFFFFFF, 0.92));
        cairo_set_line_width(cr, 1.6);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3.0, b = a + M_PI / 3.0;
            const double x1 = 16 + 6 * std::cos(a), y1 = 16 + 6 * std::sin(a);
            const double x2 = 16 + 13.5 * std::cos(b + 0.35), y2 = 16 + 13.5 * std::sin(b + 0.35);
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
        }
        cairo_stroke(cr);
        // The word mark, spaced out by hand (cairo's toy text has no tracking).
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 15);
        setColor(cr, hex(0x1F2933));
        double x = 38;
        for (const char c : std::string("ZORVANE")) {
            const char glyph[2] = {c, 0};
            cairo_text_extents_t ext;
            cairo_text_extents(cr, glyph, &ext);
            cairo_move_to(cr, x, 21.5);
            cairo_show_text(cr, glyph);
            x += ext.x_advance + 2.2;
        }
    });
}

Picture drawTile(int size) {
    return render(size, size, [&](cairo_t* cr) {
        setColor(cr, hex(0xF3F5F8));
        cairo_paint(cr);
        // A faint dot grid; dots sit on whole pixels so tiles join without seams.
        setColor(cr, hex(0xE3E8EE));
        for (int y = 8; y < size; y += 16)
            for (int x = 8; x < size; x += 16) cairo_rectangle(cr, x, y, 1, 1);
        cairo_fill(cr);
    });
}

bool readPNG(const std::filesystem::path& path, Picture& out) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return false;
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    out = render(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
    });
    return true;
}

int intParam(const ManifestStatement& s, const char* name, int fallback, int lo, int hi, std::string* error) {
    auto v = s.param(name);
    if (!v) return fallback;
    auto n = parseU32(*v);
    if (!n || int(*n) < lo || int(*n) > hi) {
        if (error) *error = "line " + std::to_string(s.line) + ": " + name + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
        return -1;
    }
    return int(*n);
}

}  // namespace

std::vector<PaintedImage> paintStatement(const ManifestStatement& s, const std::filesystem::path& folder,
                                         std::string* error) {
    std::vector<PaintedImage> out;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(s.line) + ": " + why;
        return std::vector<PaintedImage>{};
    };
    if (s.verb == "button") {
        ButtonStyle style;
        if (!buttonStyle(s.param("style").value_or("regular"), style)) return fail("unknown button style");
        const int h = intParam(s, "height", 24, 8, 64, error);
        if (h < 0) return {};
        paintButton(out, s, style, h);
    } else if (s.verb == "checkbox" || s.verb == "radio") {
        const int size = intParam(s, "size", 16, 8, 64, error);
        if (size < 0) return {};
        const bool round = s.verb == "radio";
        const std::pair<const char*, Mark> states[] = {
            {"_OFF", Mark::None}, {"_ON", round ? Mark::Dot : Mark::Check}, {"_INDETERMINATE", Mark::Dash}};
        for (int st = 0; st < (round ? 2 : 3); ++st)
            for (int m = 0; m < 4; ++m)
                out.push_back({s.key + states[st].first + kMouse[m], drawToggle(size, round, states[st].second, m)});
        if (!round)
            for (int m = 0; m < 4; ++m) out.push_back({s.key + kMouse[m], drawToggle(size, false, Mark::None, m)});
    } else if (s.verb == "progress-frame") {
        const int h = intParam(s, "height", 12, 4, 64, error);
        if (h < 0) return {};
        const int cap = (h + 1) / 2;
        addParts(out, s.key, drawBar(h, cap, 4, 0, hex(0xE3E8EE), hex(0xEDF0F4), hex(0xC9D1DB)), cap, 4);
    } else if (s.verb == "progress-bar") {
        const int h = intParam(s, "height", 8, 2, 64, error);
        if (h < 0) return {};
        const std::string style = s.param("style").value_or("accent");
        RGB top = hex(0x5B9BFA), bottom = hex(0x2C6BE0), border = hex(0x2A63CF);
        if (style == "gray") top = hex(0xB9C2CD), bottom = hex(0x97A2B0), border = hex(0x8C97A5);
        else if (style != "accent") return fail("unknown bar style");
        const int pad = 2, cap = pad + (h + 1) / 2;
        addParts(out, s.key, drawBar(h, cap, 4, pad, top, bottom, border), cap, 4);
    } else if (s.verb == "progress-search") {
        const int h = intParam(s, "height", 8, 2, 64, error);
        if (h < 0) return {};
        const int pad = 2, cap = pad + (h + 1) / 2, tile = 16;
        for (int phase = 0; phase < 3; ++phase) {
            const Picture whole = drawBar(h, cap, tile, pad, hex(0x5B9BFA), hex(0x2C6BE0), hex(0x2A63CF), phase * 8.0 / 3.0);
            addParts(out, s.key + "_" + std::to_string(phase + 1), whole, cap, tile);
        }
    } else if (s.verb == "textbox") {
        const int h = intParam(s, "height", 22, 8, 64, error);
        if (h < 0) return {};
        const int cap = 6, centre = 4;
        for (int m = 0; m < 4; ++m) {
            addParts(out, "", drawField(2 * cap + centre, h, kFieldLooks[m], 0, m), cap, centre);
            for (std::size_t i = out.size() - 3; i < out.size(); ++i)
                out[i].identifier = s.key + out[i].identifier + kMouse[m];
        }
    } else if (s.verb == "pulldown") {
        // The right end of a pop-up whose left and centre are the text box's: the field's right
        // cap widened into a compartment with the arrow.
        const int h = intParam(s, "height", 22, 8, 64, error);
        if (h < 0) return {};
        const int arrow = 20, width = 12 + arrow;
        for (int m = 0; m < 4; ++m)
            out.push_back({s.key + kMouse[m], crop(drawField(width, h, kFieldLooks[m], arrow, m), width - arrow, arrow)});
    } else if (s.verb == "scroller") {
        const std::string orientation = s.param("orientation").value_or("vertical");
        if (orientation != "vertical" && orientation != "horizontal") return fail("unknown orientation");
        paintScroller(out, s.key, orientation == "vertical");
    } else if (s.verb == "glyph-button") {
        const int size = intParam(s, "size", 22, 12, 64, error);
        if (size < 0) return {};
        const std::string kind = s.param("kind").value_or("");
        if (kind != "help" && kind != "back" && kind != "forward") return fail("unknown glyph");
        for (int m = 0; m < 4; ++m) out.push_back({s.key + kMouse[m], drawGlyphButton(kind, size, m)});
    } else if (s.verb == "icon") {
        const int size = intParam(s, "size", 48, 8, 256, error);
        if (size < 0) return {};
        const std::string kind = s.param("kind").value_or("");
        if (kind != "info" && kind != "caution" && kind != "update") return fail("unknown icon kind");
        out.push_back({s.key, drawIcon(kind, size)});
    } else if (s.verb == "logo") {
        out.push_back({s.key, drawLogo()});
    } else if (s.verb == "tile") {
        const int size = intParam(s, "size", 64, 1, 512, error);
        if (size < 0) return {};
        out.push_back({s.key, drawTile(size)});
    } else if (s.verb == "png") {
        auto file = s.param("file");
        if (!file) return fail("png needs file=PATH");
        const std::filesystem::path rel(*file);
        if (rel.is_absolute()) return fail("png file must be relative to the manifest");
        Picture pic;
        if (!readPNG(folder / rel, pic)) return fail("cannot read PNG " + *file);
        if (pic.width > 65535 || pic.height > 65535) return fail("PNG too large");
        out.push_back({s.key, std::move(pic)});
    } else if (!paintViewRecipe(s, out, error)) {
        return fail("unknown statement " + s.verb);
    }
    return out;
}

Picture renderPicture(int width, int height, const std::function<void(cairo_t*)>& paint) {
    return render(width, height, paint);
}
