// Single images: icons, the logo, background tiles, and pictures read from PNG files.
#include "SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "core/WholeFile.h"

namespace painting {

namespace {

// All shapes are given in a 48-unit square and scaled to the wanted size, so size 96 doubles every
// coordinate and line width. Kinds other than "info" and "caution" fall through to the arrow;
// paintIcon rejects unknown names beforehand.
Picture drawIcon(const std::string& kind, int size) {
    return render(size, size, [&](cairo_t* cr) {
        const double u = size / 48.0;
        cairo_scale(cr, u, u);
        if (kind == "info") {
            cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
            fillVertical(cr, 3, 45, hex(0x5B9BFA), hex(0x2C6BE0));
            // fillVertical leaves the path in place, as the caution branch relies on, so the disc
            // must be dropped here or the white fill would cover it too.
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
            // The stroke reuses the filled triangle's path. With round joins it softens the
            // corners and adds 2.5 units all round, taking the shape from 2.5 at the top to 43.5
            // at the bottom.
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
            // The shaft and the head are separate pieces of one path, drawn by a single stroke.
            // The tray follows as a second stroke, open at the top.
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
        // Discards the disc, or the stroke below would outline it as well.
        cairo_new_path(cr);
        setColor(cr, hex(0xFFFFFF, 0.92));
        cairo_set_line_width(cr, 1.6);
        for (int i = 0; i < 6; ++i) {
            // Each line starts on a circle of radius 6 at angle a and ends at radius 13.5, turned
            // on by 60 degrees plus 0.35 radians, which gives the blades their slant. For i = 0 it
            // runs from (22, 16) to about (18.3, 29.3). The outer end stays within the disc's
            // radius of 14.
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
        // Draws one byte at a time as its own string, which works for plain ASCII letters; a
        // multi-byte character would be split.
        for (const char c : std::string("ZORVANE")) {
            const char glyph[2] = {c, 0};
            cairo_text_extents_t ext;
            cairo_text_extents(cr, glyph, &ext);
            cairo_move_to(cr, x, 21.5);
            cairo_show_text(cr, glyph);
            // Moves by the letter's advance, not its inked width, so the font's own spacing is
            // kept and 2.2 is added to it.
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
        // Dots start 8 in and repeat every 16, so a tile of 64 has them at 8, 24, 40 and 56, and
        // the next tile's first dot is again 16 further on. That regular step across the join
        // needs a size that is a multiple of 16. Tiles of 8 or less get no dots.
        for (int y = 8; y < size; y += 16)
            for (int x = 8; x < size; x += 16) cairo_rectangle(cr, x, y, 1, 1);
        cairo_fill(cr);
    });
}

// A PNG the manifest names: read whole through core (its pixels are at most 65535 square, so no
// real one comes near the cap), then decoded from memory.
bool readPNG(const std::filesystem::path& path, Picture& out) {
    // 256 << 20 is 268435456 bytes, or 256 MiB.
    constexpr std::uint64_t kMaxPNGBytes = 256u << 20;
    const core::FileContents file = core::readWholeFile(path.string(), kMaxPNGBytes);
    if (!file) return false;
    // A view into file.bytes that shrinks as cairo reads, so file has to stay alive until decoding
    // is done.
    std::span<const std::uint8_t> rest = file.bytes;
    // Cairo takes a plain function pointer, so the lambda captures nothing and gets its state
    // through closure. A request for more than is left fails as a whole, with nothing copied, so a
    // truncated file ends in an error status.
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto& left = *static_cast<std::span<const std::uint8_t>*>(closure);
        if (length > left.size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(left.begin(), length, data);
        left = left.subspan(length);
        return CAIRO_STATUS_SUCCESS;
    };
    Surface s(cairo_image_surface_create_from_png_stream(read, &rest));
    // Cairo reports failure through the surface's status, not a null pointer, so this comes before
    // the size is used. On failure out is left untouched.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return false;
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    // Painting the decoded surface through render brings it into the same Picture form as the
    // drawn images, whatever pixel format the PNG had.
    out = render(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
    });
    return true;
}

}  // namespace

bool paintIcon(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error) {
    // Defaults to 48 and accepts 8 to 256. A negative answer can't be a valid size, so it serves
    // as the sign of failure.
    const int size = intParam(s, "size", 48, 8, 256, error);
    if (size < 0) return false;
    const std::string kind = s.param("kind").value_or("");
    // A missing kind becomes an empty string and is refused here too. This list has to match the
    // branches of drawIcon, whose last branch takes anything.
    if (kind != "info" && kind != "caution" && kind != "update") return fail(s, error, "unknown icon kind");
    out.push_back({s.key, drawIcon(kind, size)});
    return true;
}

// The logo has a fixed size and takes no parameters, so this can't fail and leaves out the error
// argument's name.
bool paintLogo(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out, std::string*) {
    out.push_back({s.key, drawLogo()});
    return true;
}

bool paintTile(const ManifestStatement& s, const std::filesystem::path&, std::vector<PaintedImage>& out,
               std::string* error) {
    // Sizes from 1 to 512 are allowed, 64 being the default.
    const int size = intParam(s, "size", 64, 1, 512, error);
    if (size < 0) return false;
    out.push_back({s.key, drawTile(size)});
    return true;
}

bool paintPNG(const ManifestStatement& s, const std::filesystem::path& folder, std::vector<PaintedImage>& out,
              std::string* error) {
    auto file = s.param("file");
    if (!file) return fail(s, error, "png needs file=PATH");
    const std::filesystem::path rel(*file);
    // Joining a folder with an absolute path drops the folder, so such a path would not be
    // resolved against the manifest's.
    if (rel.is_absolute()) return fail(s, error, "png file must be relative to the manifest");
    Picture pic;
    if (!readPNG(folder / rel, pic)) return fail(s, error, "cannot read PNG " + *file);
    // A side of exactly 65535 passes and 65536 is refused. The image is added to out after this,
    // so a failed statement adds nothing.
    if (pic.width > 65535 || pic.height > 65535) return fail(s, error, "PNG too large");
    out.push_back({s.key, std::move(pic)});
    return true;
}

}  // namespace painting
