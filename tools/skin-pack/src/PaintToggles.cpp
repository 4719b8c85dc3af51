// Check boxes and radio buttons: every mark in every mouse state.
#include "SkinDrawing.h"

#include <cmath>
#include <utility>

namespace painting {

namespace {

// The value picks the glyph and the face too: anything other than None gets the blue face, so a
// Dash box is as blue as a checked one.
enum class Mark { None, Check, Dash, Dot };

Picture drawToggle(int size, bool round, Mark mark, int mouse) {
    const bool on = mark != Mark::None;
    return render(size, size, [&](cairo_t* cr) {
        // The inset puts a one-pixel border on whole pixels: at size 16 the face runs from 1.5 to
        // 14.5, so its left stroke covers exactly x 1 to 2.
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
        // The fill keeps the path for the border. The stroke below then empties it, so the Dot arc
        // further down starts without a line joining it to the face.
        fillVertical(cr, inset, inset + side, top, bottom);
        setColor(cr, border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        const RGB ink = mouse == 3 ? hex(0xFFFFFF, 0.9) : hex(0xFFFFFF);
        setColor(cr, ink);
        // Mark coordinates are laid out on a 16-unit grid and scaled: at size 32, u is 2 and the
        // check's stroke is 4 pixels wide.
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

}  // namespace

bool paintToggle(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                 std::string* error) {
    // With a lower bound of 8, a negative result can only be the failure value.
    const int size = intParam(s, "size", 16, 8, 64, error);
    if (size < 0) return false;
    const bool round = s.verb == "radio";
    const std::pair<const char*, Mark> states[] = {
        {"_OFF", Mark::None}, {"_ON", round ? Mark::Dot : Mark::Check}, {"_INDETERMINATE", Mark::Dash}};
    // Radio buttons stop before the Dash entry, which gives 2 x 4 = 8 images; check boxes use all
    // three rows for 12.
    for (int st = 0; st < (round ? 2 : 3); ++st)
        for (int m = 0; m < 4; ++m)
            out.push_back({s.key + states[st].first + kMouse[m], drawToggle(size, round, states[st].second, m)});
    // Check boxes get four more images without a state in the name, drawn with the same arguments
    // as the _OFF ones, which makes 16 in all.
    if (!round)
        for (int m = 0; m < 4; ++m) out.push_back({s.key + kMouse[m], drawToggle(size, false, Mark::None, m)});
    return true;
}

}  // namespace painting
