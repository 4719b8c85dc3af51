// Slider rails and knobs, the volume rail with its fill, the seek bar's looks and pointer, and
// the segments of a level meter, named as the slider cells look them up.
#include "SkinDrawing.h"

#include <cmath>
#include <optional>
#include <utility>

namespace painting {

namespace {

const RGB kKnobFill[4] = {hex(0xFFFFFF), hex(0xF4F7FB), hex(0xDCE6F7), hex(0xF4F5F7)};
const RGB kKnobRing[4] = {hex(0x9AA5B3), hex(0x6F7C8C), hex(0x2F6FE0), hex(0xCDD3DA)};

// A round knob of diameter d centred in a w x h picture.
Picture drawRoundKnob(int w, int h, int d, int mouse) {
    return render(w, h, [&](cairo_t* cr) {
        cairo_arc(cr, w / 2.0, h / 2.0, d / 2.0 - 0.5, 0, 2 * M_PI);
        setColor(cr, kKnobFill[mouse]);
        cairo_fill_preserve(cr);
        setColor(cr, kKnobRing[mouse]);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    });
}

// A rounded groove `groove` high across a w x h picture, centred, in the given colours.
Picture drawGroove(int w, int h, int groove, RGB fill, RGB border) {
    return render(w, h, [&](cairo_t* cr) {
        const double y = (h - groove) / 2.0;
        roundedRect(cr, 0.5, y + 0.5, w - 1.0, groove - 1.0, groove / 2.0);
        setColor(cr, fill);
        cairo_fill_preserve(cr);
        setColor(cr, border);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    });
}

// Left, right and centre pieces of a picture drawn as cap | centre | cap, named stem + part + tail.
void addSlices(std::vector<PaintedImage>& out, const std::string& stem, const std::string& tail, const Picture& whole, int cap,
               int centre) {
    out.push_back({stem + "_LEFT" + tail, crop(whole, 0, cap)});
    out.push_back({stem + "_RIGHT" + tail, crop(whole, cap + centre, cap)});
    out.push_back({stem + "_CENTER" + tail, crop(whole, cap, centre)});
}

}  // namespace

// slider KEY [height=21]: KEY_RAIL + part + state and the knob KEY_BTN + state.
bool paintSlider(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out, std::string* error) {
    const int h = intParam(s, "height", 21, 8, 64, error);
    if (h < 0) return false;
    const int cap = 5, centre = 4, knob = std::min(h, 15);
    for (int m = 0; m < 4; ++m) {
        const RGB fill = m == 3 ? hex(0xEEF0F3) : hex(0xDDE2E8);
        addSlices(out, s.key + "_RAIL", kMouse[m], drawGroove(2 * cap + centre, h, 5, fill, hex(0xC3CAD3)), cap, centre);
        out.push_back({s.key + "_BTN" + kMouse[m], drawRoundKnob(knob, knob, knob - 2, m)});
    }
    return true;
}

// volume-slider KEY [width=14]: the vertical rail KEY + part + _RAIL + state, its grey and blue
// fill KEY + part + _BAR|_BLUEBAR + state (parts _TOP _BOTTOM _CENTER), and the knob KEY_BTN + state.
bool paintVolumeSlider(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                       std::string* error) {
    const int w = intParam(s, "width", 14, 8, 64, error);
    if (w < 0) return false;
    const int cap = 6, centre = 4, bar = 4, barCap = 3;
    for (int m = 0; m < 4; ++m) {
        const std::string st = kMouse[m];
        // Drawn lying down and turned upright: the left cap becomes the bottom one.
        const Picture rail = transpose(drawGroove(2 * cap + centre, w, 8, hex(0xEEF1F5), hex(0xC9D0D9)));
        out.push_back({s.key + "_BOTTOM_RAIL" + st, cropRows(rail, cap + centre, cap)});
        out.push_back({s.key + "_TOP_RAIL" + st, cropRows(rail, 0, cap)});
        out.push_back({s.key + "_CENTER_RAIL" + st, cropRows(rail, cap, centre)});
        const RGB grey = m == 3 ? hex(0xE2E5E9) : hex(0xC5CCD5);
        const RGB blue = m == 3 ? hex(0xB8CDEF) : hex(0x2F6FE0);
        for (const auto& [name, colour] : {std::pair{std::string("_BAR"), grey}, std::pair{std::string("_BLUEBAR"), blue}}) {
            const Picture fill = transpose(drawGroove(2 * barCap + centre, bar, bar, colour, colour));
            out.push_back({s.key + "_BOTTOM" + name + st, cropRows(fill, barCap + centre, barCap)});
            out.push_back({s.key + "_TOP" + name + st, cropRows(fill, 0, barCap)});
            out.push_back({s.key + "_CENTER" + name + st, cropRows(fill, barCap, centre)});
        }
        out.push_back({s.key + "_BTN" + st, drawRoundKnob(w, 10, 10, m)});
    }
    return true;
}

// seek-bar KEY [height=9]: the rail KEY + look + part in the looks _NORMAL (height high) and
// _DISABLE, _RED (a narrower inlay), the pointer KEY_BTN and the knob KEY_BTN_2 + state.
bool paintSeekBar(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out, std::string* error) {
    const int h = intParam(s, "height", 9, 5, 32, error);
    if (h < 0) return false;
    const int cap = 5, centre = 4, inlay = h - 4;
    addSlices(out, s.key + "_NORMAL", "", drawGroove(2 * cap + centre, h, h, hex(0xE6EAEF), hex(0xBFC7D1)), cap, centre);
    addSlices(out, s.key + "_DISABLE", "", drawGroove(2 * cap + centre, inlay, inlay, hex(0xA9B3BF), hex(0xA9B3BF)), cap, centre);
    addSlices(out, s.key + "_RED", "", drawGroove(2 * cap + centre, inlay, inlay, hex(0xE0453A), hex(0xC8362C)), cap, centre);
    // The pointer: a slim marker with a triangular head, stretched to the control's height.
    out.push_back({s.key + "_BTN", render(9, 20, [](cairo_t* cr) {
                       cairo_move_to(cr, 0.5, 0.5);
                       cairo_line_to(cr, 8.5, 0.5);
                       cairo_line_to(cr, 4.5, 6.0);
                       cairo_close_path(cr);
                       cairo_rectangle(cr, 4.0, 5.0, 1.0, 15.0);
                       setColor(cr, hex(0x394452));
                       cairo_fill(cr);
                   })});
    for (int m = 0; m < 4; ++m) out.push_back({s.key + "_BTN_2" + kMouse[m], drawRoundKnob(13, 13, 11, m)});
    return true;
}

// level-meter KEY: the dim meter KEY_BASE with nine segment places 7 apart, and the lit
// segments KEY_1 to KEY_9, green to amber to red.
bool paintLevelMeter(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out, std::string*) {
    const int h = 10, segment = 6, step = 7;
    out.push_back({s.key + "_BASE", render(9 * step, h, [&](cairo_t* cr) {
                       for (int i = 0; i < 9; ++i) cairo_rectangle(cr, i * step, 0, segment, h);
                       setColor(cr, hex(0xD5DAE1));
                       cairo_fill(cr);
                   })});
    for (int i = 1; i <= 9; ++i) {
        const RGB lit = i <= 6 ? hex(0x3FAE5A) : i <= 8 ? hex(0xE3A21A) : hex(0xD9362B);
        out.push_back({s.key + "_" + std::to_string(i), render(segment, h, [&](cairo_t* cr) {
                           setColor(cr, lit);
                           cairo_paint(cr);
                       })});
    }
    return true;
}

}  // namespace painting

namespace painting {

// edit-rail KEY from=RRGGBB to=RRGGBB [width=120] [height=6]: the rail of an image-editing slider
// as two whole pictures, KEY_ACTIVE (a left-to-right gradient between the two colours) and
// KEY_INACTIVE (the same, faded).
bool paintEditRail(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                   std::string* error) {
    const int w = intParam(s, "width", 120, 16, 512, error);
    const int h = intParam(s, "height", 6, 2, 32, error);
    if (w < 0 || h < 0) return false;
    auto colour = [&](const char* name) -> std::optional<RGB> {
        const std::string v = s.param(name).value_or("");
        if (v.size() != 6 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        return hex(std::uint32_t(std::stoul(v, nullptr, 16)));
    };
    const auto from = colour("from"), to = colour("to");
    if (!from || !to) return fail(s, error, "edit-rail needs from=RRGGBB and to=RRGGBB");
    for (const auto& [suffix, alpha] : {std::pair{"_ACTIVE", 1.0}, std::pair{"_INACTIVE", 0.4}}) {
        out.push_back({s.key + suffix, render(w, h, [&, a = alpha](cairo_t* cr) {
                           Pattern p(cairo_pattern_create_linear(0, 0, w, 0));
                           cairo_pattern_add_color_stop_rgba(p.get(), 0, from->r, from->g, from->b, a);
                           cairo_pattern_add_color_stop_rgba(p.get(), 1, to->r, to->g, to->b, a);
                           roundedRect(cr, 0.5, 0.5, w - 1.0, h - 1.0, (h - 1.0) / 2);
                           cairo_set_source(cr, p.get());
                           cairo_fill(cr);
                       })});
    }
    return true;
}

}  // namespace painting
