// Text field frames, and the arrow end of a pop-up drawn after a text box.
#include "SkinDrawing.h"

namespace painting {

namespace {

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

}  // namespace

bool paintTextBox(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                  std::string* error) {
    const int h = intParam(s, "height", 22, 8, 64, error);
    if (h < 0) return false;
    const int cap = 6, centre = 4;
    for (int m = 0; m < 4; ++m) {
        addParts(out, "", drawField(2 * cap + centre, h, kFieldLooks[m], 0, m), cap, centre);
        for (std::size_t i = out.size() - 3; i < out.size(); ++i)
            out[i].identifier = s.key + out[i].identifier + kMouse[m];
    }
    return true;
}

// The right end of a pop-up whose left and centre are the text box's: the field's right cap
// widened into a compartment with the arrow.
bool paintPullDown(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error) {
    const int h = intParam(s, "height", 22, 8, 64, error);
    if (h < 0) return false;
    const int arrow = 20, width = 12 + arrow;
    for (int m = 0; m < 4; ++m)
        out.push_back({s.key + kMouse[m], crop(drawField(width, h, kFieldLooks[m], arrow, m), width - arrow, arrow)});
    return true;
}

}  // namespace painting
