// The up-and-down stepper: one picture of the whole control per part and mouse state, the
// common look and the looks with the upper or the lower half lit.
#include "SkinDrawing.h"

#include <cmath>

namespace painting {

namespace {

// Which half is lit: 0 none, 1 the upper, -1 the lower.
Picture drawSpin(int width, int height, int lit, int mouse) {
    return render(width, height, [&](cairo_t* cr) {
        const RGB border[4] = {hex(0xC3CBD6), hex(0x93A4BA), hex(0x97A5B7), hex(0xE0E4EA)};
        const RGB ink[4] = {hex(0x4B5563), hex(0x2F6FE0), hex(0x1F52B3), hex(0xC3C9D1)};
        const double r = std::min(4.0, width / 2.0 - 1);
        const double mid = height / 2.0;
        roundedRect(cr, 0.5, 0.5, width - 1.0, height - 1.0, r);
        fillVertical(cr, 0.5, height - 0.5, hex(mouse == 3 ? 0xF8F9FB : 0xFFFFFF), hex(mouse == 3 ? 0xF3F5F8 : 0xEFF2F6));
        if (lit != 0) {
            // The lit half, clipped to the face; cairo's y runs down, so the upper half is on top.
            cairo_save(cr);
            cairo_clip(cr);
            cairo_rectangle(cr, 0, lit > 0 ? 0 : mid, width, mid);
            setColor(cr, mouse == 2 ? hex(0xD3DDEA) : hex(0xE6EEFA));
            cairo_fill(cr);
            cairo_restore(cr);
            roundedRect(cr, 0.5, 0.5, width - 1.0, height - 1.0, r);
        }
        setColor(cr, border[mouse]);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_move_to(cr, 2, std::floor(mid) + 0.5);
        cairo_line_to(cr, width - 2, std::floor(mid) + 0.5);
        setColor(cr, hex(0xE1E5EA));
        cairo_stroke(cr);
        const double cx = width / 2.0, s = std::min(width / 4.0, mid / 3.0);
        for (int half : {1, -1}) {
            const double cy = half > 0 ? mid / 2.0 : mid + mid / 2.0;
            setColor(cr, lit == half ? ink[mouse] : ink[mouse == 3 ? 3 : 0]);
            cairo_move_to(cr, cx - s, cy + half * s / 2);
            cairo_line_to(cr, cx + s, cy + half * s / 2);
            cairo_line_to(cr, cx, cy - half * s / 2);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    });
}

}  // namespace

bool paintSpin(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error) {
    const int w = intParam(s, "width", 15, 8, 64, error);
    if (w < 0) return false;
    const int h = intParam(s, "height", 22, 8, 64, error);
    if (h < 0) return false;
    const struct {
        const char* part;
        int lit;
    } parts[] = {{"_COMMON", 0}, {"_UP", 1}, {"_DOWN", -1}};
    for (const auto& p : parts)
        for (int m = 0; m < 4; ++m) {
            // The common look shows no lit half in any state; the disabled one never lights.
            const int lit = m == 0 || m == 3 ? 0 : p.lit;
            out.push_back({s.key + p.part + "_BTN" + kMouse[m], drawSpin(w, h, lit, m)});
        }
    return true;
}

}  // namespace painting
