// Progress frames and bars, and the striped phases of an indeterminate bar.
#include "SkinDrawing.h"

namespace painting {

namespace {

// A rounded bar drawn as cap | centre | cap, with `pad` transparent pixels outside each end.
Picture drawBar(int height, int cap, int centre, int pad, RGB top, RGB bottom, RGB border, double stripesPhase = -1) {
    // The padding counts as part of the caps, so a caller that pads must widen `cap` by the same
    // amount.
    const int width = 2 * cap + centre;
    return render(width, height, [&](cairo_t* cr) {
        const double w = width - 2.0 * pad;
        // Half a pixel in from the edges, so the one-pixel border stroked on this path covers
        // whole pixels.
        auto shape = [&] { roundedRect(cr, pad + 0.5, 0.5, w - 1.0, height - 1.0, height / 2.0); };
        shape();
        fillVertical(cr, 0.5, height - 0.5, top, bottom);
        cairo_new_path(cr);
        // Phase 0 is striped too; the negative default leaves the bar plain.
        if (stripesPhase >= 0) {
            // Diagonal stripes with a period of 8 pixels; the tile (centre) is a whole number of
            // periods wide, so tiles join seamlessly.
            cairo_save(cr);
            // Clipping uses up this outline. The restore below lifts the clip again, since the
            // border straddles the outline and would otherwise lose its outer half.
            shape();
            cairo_clip(cr);
            setColor(cr, hex(0xFFFFFF, 0.38));
            // Starts left of the picture even after the lean: at height 8 and phase 0 the first x
            // is -32 and that stripe's top right corner is at -20.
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

}  // namespace

bool paintProgressFrame(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                        std::string* error) {
    const int h = intParam(s, "height", 12, 4, 64, error);
    if (h < 0) return false;
    const int cap = (h + 1) / 2;
    addParts(out, s.key, drawBar(h, cap, 4, 0, hex(0xE3E8EE), hex(0xEDF0F4), hex(0xC9D1DB)), cap, 4);
    return true;
}

bool paintProgressBar(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                      std::string* error) {
    const int h = intParam(s, "height", 8, 2, 64, error);
    if (h < 0) return false;
    const std::string style = s.param("style").value_or("accent");
    RGB top = hex(0x5B9BFA), bottom = hex(0x2C6BE0), border = hex(0x2A63CF);
    if (style == "gray") top = hex(0xB9C2CD), bottom = hex(0x97A2B0), border = hex(0x8C97A5);
    else if (style != "accent") return fail(s, error, "unknown bar style");
    // At height 8 the cap is 2 + 4 = 6, so the picture is 16 wide and the visible bar 12.
    const int pad = 2, cap = pad + (h + 1) / 2;
    addParts(out, s.key, drawBar(h, cap, 4, pad, top, bottom, border), cap, 4);
    return true;
}

bool paintProgressSearch(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
                         std::string* error) {
    const int h = intParam(s, "height", 8, 2, 64, error);
    if (h < 0) return false;
    const int pad = 2, cap = pad + (h + 1) / 2, tile = 16;
    for (int phase = 0; phase < 3; ++phase) {
        // Phases 0, 2.67 and 5.33 are thirds of the 8-pixel period, so going from the third
        // picture back to the first is a step as long as the others.
        const Picture whole = drawBar(h, cap, tile, pad, hex(0x5B9BFA), hex(0x2C6BE0), hex(0x2A63CF), phase * 8.0 / 3.0);
        addParts(out, s.key + "_" + std::to_string(phase + 1), whole, cap, tile);
    }
    return true;
}

}  // namespace painting
