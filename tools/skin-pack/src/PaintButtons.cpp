// Push buttons in three styles, with the glow of a default button, and round glyph buttons.
#include "SkinDrawing.h"

#include <algorithm>
#include <cmath>

namespace painting {

namespace {

// Colours of one button face: a vertical gradient, its outline and the light line inside the top
// edge. The alpha of `highlight` also decides whether drawButton paints a shadow.
struct ButtonLook {
    RGB top, bottom, border, highlight;
};

// Per style, the looks of the four mouse states, and the glow of a default button.
struct ButtonStyle {
    // Indexed like kMouse: 0 at rest, 1 hovered, 2 pushed, 3 disabled.
    ButtonLook states[4];
    ButtonLook glow;
};

// Fills `s` for a known style name. An unknown name returns false with `s` untouched, and the
// caller reports the error.
bool buttonStyle(const std::string& name, ButtonStyle& s) {
    if (name == "regular") {
        s.states[0] = {hex(0xFFFFFF), hex(0xEFF2F6), hex(0xC3CBD6), hex(0xFFFFFF, 0.9)};
        s.states[1] = {hex(0xFFFFFF), hex(0xF5F8FC), hex(0x93A4BA), hex(0xFFFFFF, 0.9)};
        // Pushed looks run from darker at the top to lighter at the bottom, the reverse of the
        // resting gradient, and their highlight alpha of 0 removes the shadow as well, so the
        // button seems pressed in.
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
        // A look without a highlight gets a fully transparent shadow, which is the pushed state in
        // each style.
        setColor(cr, {0, 0, 0, look.highlight.a > 0.0 ? 0.06 : 0.0});
        cairo_fill(cr);
        // The face is a pixel shorter than the picture so that the shadow shows beneath it: at
        // height 24 its path ends at 22.5 and its border at 23, leaving the last row to the
        // shadow.
        roundedRect(cr, 0.5, 0.5, width - 1.0, height - 2.0, radius);
        // The path has to survive this fill, because the stroke below draws the border on it
        // without building it again.
        fillVertical(cr, 0.5, height - 1.5, look.top, look.bottom);
        setColor(cr, look.border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // Inner top highlight.
        cairo_move_to(cr, radius, 1.5);
        // With a line one pixel wide, y = 1.5 fills the second row, just under the border.
        // Stopping `radius` short of both sides keeps the line out of the rounded corners.
        cairo_line_to(cr, width - radius, 1.5);
        setColor(cr, look.highlight);
        cairo_stroke(cr);
    });
}

void addButtonImages(std::vector<PaintedImage>& out, const ManifestStatement& s, const ButtonStyle& style, int height) {
    // The cap must stay at least as wide as the largest radius, 6, so that the corners fall in the
    // end pieces and the centre has only straight edges.
    const int cap = 8, centre = 4, width = 2 * cap + centre;
    // Low buttons get smaller corners: height 8 gives 3, and from height 14 on the radius stays at
    // 6.
    const double radius = std::min(6.0, height / 2.0 - 1);
    for (int m = 0; m < 4; ++m) {
        addParts(out, "", drawButton(style.states[m], width, height, radius), cap, centre);
        // The empty key leaves just the part suffix in each identifier, so the key can go before
        // it and the state after it. This relies on addParts appending exactly three images per
        // call; a different count would rename the wrong entries.
        for (std::size_t i = out.size() - 3; i < out.size(); ++i)
            out[i].identifier = s.key + out[i].identifier + kMouse[m];
    }
    if (!s.flag("animation")) return;
    for (int m = 0; m < 4; ++m) {
        // The disabled glow is faint: a disabled default button barely pulses.
        ButtonLook glow = style.glow;
        // This is the look already used for the still image, so both pictures of the disabled
        // state are drawn alike.
        if (m == 3) glow = style.states[3];
        addParts(out, "", drawButton(glow, width, height, radius), cap, centre);
        for (std::size_t i = out.size() - 3; i < out.size(); ++i)
            out[i].identifier = s.key + out[i].identifier + "_ANIMATION" + kMouse[m];
    }
}

// A round single-image button with a glyph: the help mark, a back, forward, up or down chevron,
// play, halt, repeat (a circling arrow) or mute (a crossed-out speaker). A lit button (the on face
// of a toggle) has a blue-tinted face and a blue glyph.
Picture drawGlyphButton(const std::string& kind, int size, int mouse, bool lit) {
    return render(size, size, [&](cairo_t* cr) {
        // At size 22 the radius is 10 and the border reaches 10.5 from the centre, half a pixel
        // short of the picture's edge.
        const double c = size / 2.0, r = size / 2.0 - 1.0;
        RGB top[4] = {hex(0xFFFFFF), hex(0xFFFFFF), hex(0xDDE3EA), hex(0xF8F9FB)};
        RGB bottom[4] = {hex(0xEFF2F6), hex(0xF5F8FC), hex(0xE9EDF2), hex(0xF3F5F8)};
        RGB border[4] = {hex(0xC3CBD6), hex(0x93A4BA), hex(0x97A5B7), hex(0xE0E4EA)};
        RGB ink[4] = {hex(0x4B5563), hex(0x2F6FE0), hex(0x1F52B3), hex(0xC3C9D1)};
        // The lit colours overwrite the plain ones in place, so the drawing below reads the same
        // four arrays for either face.
        if (lit) {
            const RGB litTop[4] = {hex(0xF0F6FF), hex(0xF5F9FF), hex(0xCFDDF5), hex(0xF3F6FB)};
            const RGB litBottom[4] = {hex(0xD9E8FF), hex(0xE3EEFF), hex(0xDCE6F7), hex(0xE9EEF6)};
            const RGB litBorder[4] = {hex(0x5B8DEF), hex(0x3877E8), hex(0x245CC4), hex(0xC9D6EC)};
            const RGB litInk[4] = {hex(0x2F6FE0), hex(0x1F52B3), hex(0x1A4699), hex(0xA9BEE3)};
            std::copy(std::begin(litTop), std::end(litTop), top);
            std::copy(std::begin(litBottom), std::end(litBottom), bottom);
            std::copy(std::begin(litBorder), std::end(litBorder), border);
            std::copy(std::begin(litInk), std::end(litInk), ink);
        }
        cairo_arc(cr, c, c, r, 0, 2 * M_PI);
        fillVertical(cr, c - r, c + r, top[mouse], bottom[mouse]);
        setColor(cr, border[mouse]);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // Glyphs are laid out on a grid 22 units wide and scale with the button: one unit is 1
        // pixel at size 22 and 2 pixels at size 44. The border above keeps its one-pixel width.
        const double u = size / 22.0;
        setColor(cr, ink[mouse]);
        cairo_set_line_width(cr, 1.8 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (kind == "help") {
            // Angles grow clockwise on screen because y points down. The hook starts at the left,
            // passes over the top and ends at the lower right, from where the next line runs to
            // the stem's foot.
            cairo_arc(cr, c, c - 2.5 * u, 3.2 * u, M_PI * 1.05, M_PI * 2.35);
            cairo_line_to(cr, c, c + 2.0 * u);
            cairo_stroke(cr);
            cairo_arc(cr, c, c + 5.0 * u, 1.15 * u, 0, 2 * M_PI);
            cairo_fill(cr);
        } else if (kind == "play") {
            cairo_move_to(cr, c - 2.5 * u, c - 4.0 * u);
            cairo_line_to(cr, c + 4.0 * u, c);
            cairo_line_to(cr, c - 2.5 * u, c + 4.0 * u);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (kind == "halt") {
            cairo_rectangle(cr, c - 3.5 * u, c - 3.5 * u, 7.0 * u, 7.0 * u);
            cairo_fill(cr);
        } else if (kind == "repeat") {
            // Most of a circle, an arrowhead at its open end pointing on round.
            const double a = 4.2 * u, from = -M_PI * 0.25, to = M_PI * 1.2;
            cairo_arc(cr, c, c, a, from, to);
            cairo_stroke(cr);
            // The head: its tip ahead along the circle, its base across the line's end.
            const double ex = c + a * std::cos(to), ey = c + a * std::sin(to);
            // The unit tangent at the arc's end, in the drawing direction. (dy, -dx) is
            // perpendicular to it, so the tip lies 3 units ahead and the base is 4.8 units wide.
            const double dx = -std::sin(to), dy = std::cos(to);
            cairo_move_to(cr, ex + 3.0 * u * dx, ey + 3.0 * u * dy);
            cairo_line_to(cr, ex + 2.4 * u * dy, ey - 2.4 * u * dx);
            cairo_line_to(cr, ex - 2.4 * u * dy, ey + 2.4 * u * dx);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (kind == "mute") {
            // A speaker on the left, a cross where its sound would be.
            cairo_move_to(cr, c - 5.5 * u, c - 2.0 * u);
            cairo_line_to(cr, c - 3.5 * u, c - 2.0 * u);
            cairo_line_to(cr, c - 0.5 * u, c - 5.0 * u);
            cairo_line_to(cr, c - 0.5 * u, c + 5.0 * u);
            cairo_line_to(cr, c - 3.5 * u, c + 2.0 * u);
            cairo_line_to(cr, c - 5.5 * u, c + 2.0 * u);
            cairo_close_path(cr);
            cairo_fill(cr);
            // The cross has a thinner line than the other stroked glyphs. Its two strokes are
            // separate subpaths, drawn by a single call.
            cairo_set_line_width(cr, 1.5 * u);
            cairo_move_to(cr, c + 1.8 * u, c - 2.2 * u);
            cairo_line_to(cr, c + 6.0 * u, c + 2.2 * u);
            cairo_move_to(cr, c + 6.0 * u, c - 2.2 * u);
            cairo_line_to(cr, c + 1.8 * u, c + 2.2 * u);
            cairo_stroke(cr);
        } else if (kind == "up" || kind == "down") {
            // The sign mirrors the chevron about the centre line: for "up" the tip is 2.25 units
            // above the centre and the ends 1.75 below it.
            const double d = kind == "up" ? 1.0 : -1.0;
            cairo_move_to(cr, c - 4.0 * u, c + 1.75 * u * d);
            cairo_line_to(cr, c, c - 2.25 * u * d);
            cairo_line_to(cr, c + 4.0 * u, c + 1.75 * u * d);
            cairo_stroke(cr);
        } else {
            // Whatever reaches this branch and is not "back" is drawn as forward, so a new kind
            // needs its own branch above as well as an entry in paintGlyphButton's list.
            const double d = kind == "back" ? 1.0 : -1.0;
            cairo_move_to(cr, c + 1.75 * u * d, c - 4.0 * u);
            cairo_line_to(cr, c - 2.25 * u * d, c);
            cairo_line_to(cr, c + 1.75 * u * d, c + 4.0 * u);
            cairo_stroke(cr);
        }
    });
}

// A toolbar icon: a rounded tile with the command's short label, lit while hovered, darker while
// pushed and faded while disabled.
Picture drawToolbarIcon(const std::string& text, int size, int mouse) {
    return render(size, size, [&](cairo_t* cr) {
        const RGB top[4] = {hex(0x4F86E8), hex(0x6A9BF0), hex(0x2F5FC0), hex(0xC9D0D9)};
        const RGB bottom[4] = {hex(0x2F6FE0), hex(0x4A84EA), hex(0x1F4FA8), hex(0xB4BDC8)};
        // At size 48 the tile is inset by 4, which makes it 40 wide with corners of radius 8.
        const double inset = size / 12.0, r = size / 6.0;
        roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, r);
        fillVertical(cr, inset, size - inset, top[mouse], bottom[mouse]);
        cairo_new_path(cr);
        if (text.empty()) return;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        // Longer labels get smaller type to fit the tile: at size 48, two letters are set at about
        // 16.3 and three or four at about 12.5.
        cairo_set_font_size(cr, size * (text.size() > 2 ? 0.26 : 0.34));
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        // Centres the inked box rather than the text origin. The bearings are the offsets from the
        // origin to the box's top left corner, so subtracting them puts that corner where it
        // belongs.
        cairo_move_to(cr, (size - ext.width) / 2 - ext.x_bearing, (size - ext.height) / 2 - ext.y_bearing);
        setColor(cr, mouse == 3 ? hex(0xF3F5F8) : hex(0xFFFFFF));
        cairo_show_text(cr, text.c_str());
    });
}

}  // namespace

bool paintToolbarIcon(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error) {
    const int size = intParam(s, "size", 48, 16, 64, error);
    if (size < 0) return false;
    const std::string text = s.param("label").value_or("");
    if (text.size() > 4) return fail(s, error, "label must be at most 4 characters");
    for (int m = 0; m < 4; ++m) out.push_back({s.key + kMouse[m], drawToolbarIcon(text, size, m)});
    return true;
}

bool paintButton(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                 std::string* error) {
    ButtonStyle style;
    // Style and height are both checked before anything is drawn, so a failed statement adds no
    // images to `out`.
    if (!buttonStyle(s.param("style").value_or("regular"), style)) return fail(s, error, "unknown button style");
    const int h = intParam(s, "height", 24, 8, 64, error);
    if (h < 0) return false;
    addButtonImages(out, s, style, h);
    return true;
}

bool paintGlyphButton(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error) {
    const int size = intParam(s, "size", 22, 12, 64, error);
    if (size < 0) return false;
    const std::string kind = s.param("kind").value_or("");
    static const char* const kinds[] = {"help", "back", "forward", "up", "down", "play", "halt", "repeat", "mute"};
    // drawGlyphButton does not reject names itself, so this check keeps an unlisted kind from
    // coming out as a forward chevron.
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) return fail(s, error, "unknown glyph");
    if (s.flag("toggle")) {
        // A toggle: the off face also under the bare key (cells that name the off state without
        // a suffix), the on face lit.
        for (int m = 0; m < 4; ++m) {
            // Drawn once and stored under two names. A toggle yields twelve images in all, and its
            // "lit" flag is not consulted.
            const Picture off = drawGlyphButton(kind, size, m, false);
            out.push_back({s.key + "_OFF" + kMouse[m], off});
            out.push_back({s.key + kMouse[m], off});
            out.push_back({s.key + "_ON" + kMouse[m], drawGlyphButton(kind, size, m, true)});
        }
        return true;
    }
    for (int m = 0; m < 4; ++m) out.push_back({s.key + kMouse[m], drawGlyphButton(kind, size, m, s.flag("lit"))});
    return true;
}

}  // namespace painting
