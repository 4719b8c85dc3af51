// The slot, arrows and knob pieces of scrollers, named as a scroller looks them up.
#include "SkinDrawing.h"

namespace painting {

namespace {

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

void addScrollerImages(std::vector<PaintedImage>& out, const std::string& key, bool vertical) {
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

}  // namespace

// Scroller pieces are drawn for the vertical orientation; horizontal pieces are their transposes.
bool paintScroller(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error) {
    const std::string orientation = s.param("orientation").value_or("vertical");
    if (orientation != "vertical" && orientation != "horizontal") return fail(s, error, "unknown orientation");
    addScrollerImages(out, s.key, orientation == "vertical");
    return true;
}

}  // namespace painting
