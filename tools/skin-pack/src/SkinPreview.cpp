/*
 * Draws a sample page from a finished skin and saves it as a PNG. renderSkinPreview loads the data
 * file and its key map into a Preview, paints the background and the white card, and then calls
 * the section functions from top to bottom. A section takes the y it starts at and returns the y
 * for the next one, so the order of calls is the order on the page. Images are looked up by
 * identifier and drawn through put and stretch. A missing image comes back as null and is skipped,
 * so an incomplete skin still gives a page with gaps.
 */
#include "skin-pack/SkinPreview.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKUIData.h"
#include "core/PropertyList.h"
#include "gfx/CairoHandles.h"

namespace {

using Surface = gfx::SurfaceHandle;

// Owns the surfaces it hands out: image returns a borrowed pointer that stays valid as long as the
// Preview lives, and callers must not destroy it. Entries are not dropped from the cache.
class Preview {
public:
    Preview(std::shared_ptr<XKUIData> data, std::map<std::string, std::uint32_t> keys)
        : data_(std::move(data)), keys_(std::move(keys)) {}

    // The image of an identifier as a cairo surface; null when the skin lacks it.
    cairo_surface_t* image(const std::string& id) {
        if (auto it = cache_.find(id); it != cache_.end()) return it->second.get();
        cairo_surface_t* result = nullptr;
        if (auto k = keys_.find(id); k != keys_.end()) {
            for (const XKUIITEM& item : data_->itemDatas()) {
                if (item.itemID != k->second) continue;
                auto px = data_->rgbaPixels(item);
                // Leaves result null, so an item without readable pixels is treated like a missing
                // image.
                if (!px) break;
                Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, item.width, item.height));
                unsigned char* d = cairo_image_surface_get_data(s.get());
                // Cairo chooses the row length itself, so rows are addressed by the stride and not
                // by width * 4.
                const int stride = cairo_image_surface_get_stride(s.get());
                for (int y = 0; y < item.height; ++y)
                    for (int x = 0; x < item.width; ++x) {
                        const std::uint8_t* p = &(*px)[(std::size_t(y) * item.width + x) * 4];
                        // ARGB32 is a 32-bit word in the machine's byte order with alpha on top,
                        // so the pixel is built as a number: the bytes 10 20 30 FF (hex) become
                        // 0xFF102030.
                        const std::uint32_t v = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                                (std::uint32_t(p[1]) << 8) | p[2];
                        std::memcpy(d + std::size_t(y) * stride + std::size_t(x) * 4, &v, 4);
                    }
                // Cairo has to be told that the pixels were changed directly, after the last write
                // and before the surface is used as a source.
                cairo_surface_mark_dirty(s.get());
                result = s.get();
                // Moving the handle does not move the cairo surface it holds, so result still
                // points at it.
                cache_[id] = std::move(s);
                break;
            }
        }
        // Remembers the miss too; the lookup at the top then answers null without searching the
        // items again.
        if (!result) cache_[id] = nullptr;
        return result;
    }

    // Returns the value as the data file stores it, ready for setRGB, so the fallback has to be in
    // that same form. A number constant with the same id is passed over.
    std::uint32_t color(std::uint32_t id, std::uint32_t fallback) const {
        for (const XKUICONST& c : data_->constDatas())
            if (c.constID == id && c.kind == 0) return c.value;
        return fallback;
    }

private:
    std::shared_ptr<XKUIData> data_;
    std::map<std::string, std::uint32_t> keys_;
    std::map<std::string, Surface> cache_;
};

// Expects a value in the data file's form, which fromValue splits into channels; cairo wants each
// from 0 to 1, so 51 becomes 0.2.
void setRGB(cairo_t* cr, std::uint32_t fileValue) {
    const XKUIColor c = XKUIColor::fromValue(fileValue);
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// Draws at the image's own size with its top left corner at x, y. The image stays set as the
// context's source afterwards, so whatever draws next must set its own colour, as label does.
void put(cairo_t* cr, cairo_surface_t* img, double x, double y, double alpha = 1.0) {
    if (!img) return;
    cairo_set_source_surface(cr, img, x, y);
    // Nearest sampling keeps a scaled-up page honest: each skin pixel stays a visible square.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, alpha);
}

// Scales the image to fill the given box: a middle piece 4 pixels wide drawn 90 wide is scaled by
// 22.5 across.
void stretch(cairo_t* cr, cairo_surface_t* img, double x, double y, double w, double h) {
    // Callers subtract the end pieces from a total width, which can leave nothing; a scale of zero
    // would put the context into an error state that stops all later drawing.
    if (!img || w <= 0) return;
    const int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    // The restore at the end undoes both the clip and the scaling, which would otherwise apply to
    // everything drawn later.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / iw, h / ih);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Repeats the edge pixels outward, so smoothing at the borders does not mix in transparency
    // and leave faded ends.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A missing image counts as zero wide and zero high, which lets the layout sums below run without
// null tests.
int widthOf(cairo_surface_t* s) { return s ? cairo_image_surface_get_width(s) : 0; }
int heightOf(cairo_surface_t* s) { return s ? cairo_image_surface_get_height(s) : 0; }

// y is the baseline of the text, not its top. With centreIn the text is centred between x and x +
// width: an advance of 50 in a width of 110 moves x by 30.
void label(cairo_t* cr, const std::string& text, double x, double y, std::uint32_t colour, double size = 12,
           bool centreIn = false, double width = 0) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (centreIn) x += (width - e.x_advance) / 2;
    setRGB(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// Draws the two ends at their own width and stretches the centre over the rest: with ends of 6, a
// button 110 wide has a centre of 98. The height is that of the centre image.
void button(cairo_t* cr, Preview& p, const std::string& key, const std::string& state, double glow, double x, double y,
            double w, const std::string& title, std::uint32_t titleColour, cairo_surface_t* icon = nullptr) {
    cairo_surface_t* l = p.image(key + "_LEFT" + state);
    cairo_surface_t* r = p.image(key + "_RIGHT" + state);
    cairo_surface_t* c = p.image(key + "_CENTER" + state);
    put(cr, l, x, y);
    put(cr, r, x + w - widthOf(r), y);
    stretch(cr, c, x + widthOf(l), y, w - widthOf(l) - widthOf(r), heightOf(c));
    // The glow pieces go over the finished face and before the title, so the text is not tinted.
    if (glow > 0) {
        cairo_surface_t* la = p.image(key + "_LEFT_ANIMATION" + state);
        cairo_surface_t* ra = p.image(key + "_RIGHT_ANIMATION" + state);
        cairo_surface_t* ca = p.image(key + "_CENTER_ANIMATION" + state);
        put(cr, la, x, y, glow);
        put(cr, ra, x + w - widthOf(ra), y, glow);
        // stretch has no alpha of its own, so the centre is drawn into a group first and the group
        // is painted with the glow's strength, matching the ends.
        cairo_push_group(cr);
        stretch(cr, ca, x + widthOf(la), y, w - widthOf(la) - widthOf(ra), heightOf(ca));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, glow);
    }
    const double h = heightOf(c);
    double tx = x;
    if (icon) {
        cairo_text_extents_t e;
        // Only the size is set here; the face is the one the last label call selected, so a label
        // must have been drawn before for the measured width to fit the title.
        cairo_set_font_size(cr, 12);
        cairo_text_extents(cr, title.c_str(), &e);
        // Centres icon, gap and title as one group: a 16-pixel icon and a 40-pixel title make 61,
        // which starts 24.5 into a button 110 wide.
        const double total = widthOf(icon) + 5 + e.x_advance;
        put(cr, icon, x + (w - total) / 2, y + (h - heightOf(icon)) / 2);
        tx = x + (w - total) / 2 + widthOf(icon) + 5;
        label(cr, title, tx, y + h / 2 + 4.5, titleColour);
    } else {
        label(cr, title, x, y + h / 2 + 4.5, titleColour, 12, true, w);
    }
}

// With phase 0 the bar is filled up to ratio. A phase above 0 picks the numbered image set, fills
// the frame's width with tiles and ignores ratio.
void progress(cairo_t* cr, Preview& p, const std::string& bar, double ratio, double x, double y, double w, int phase) {
    cairo_surface_t* fl = p.image("ZOR_IDC_PROGRESS_FRAME_LEFT");
    cairo_surface_t* fr = p.image("ZOR_IDC_PROGRESS_FRAME_RIGHT");
    cairo_surface_t* fc = p.image("ZOR_IDC_PROGRESS_FRAME_CENTER");
    const double H = heightOf(fc);
    put(cr, fl, x, y);
    put(cr, fr, x + w - widthOf(fr), y);
    stretch(cr, fc, x + widthOf(fl), y, w - widthOf(fl) - widthOf(fr), H);
    if (phase > 0) {
        const std::string k = bar + "_" + std::to_string(phase);
        cairo_surface_t* l = p.image(k + "_LEFT");
        cairo_surface_t* r = p.image(k + "_RIGHT");
        cairo_surface_t* t = p.image(k + "_CENTER");
        // Centres the bar in the frame and cuts to a whole pixel: a frame of 12 and a bar of 8
        // give (4 + 0.5) * 0.5 = 2.25, so 2.
        const double by = y + int(((H - heightOf(t)) + 0.5) * 0.5);
        put(cr, l, x, by);
        // Only whole tiles are drawn, and a missing tile gives 0 instead of a division by zero.
        // With a width of 500, ends of 4 and a tile of 16, 492 / 16 gives 30 tiles; the right end
        // follows them at once, so the bar is 488 long.
        const int count = widthOf(t) ? int((w - widthOf(l) - widthOf(r)) / widthOf(t)) : 0;
        for (int i = 0; i < count; ++i) put(cr, t, x + widthOf(l) + i * widthOf(t), by);
        put(cr, r, x + widthOf(l) + count * widthOf(t), by);
        return;
    }
    cairo_surface_t* l = p.image(bar + "_LEFT");
    cairo_surface_t* r = p.image(bar + "_RIGHT");
    cairo_surface_t* c = p.image(bar + "_CENTER");
    const double by = y + int(((H - heightOf(c)) + 0.5) * 0.5);
    // The ends are not part of the ratio: 500 wide with ends of 4 at 0.37 gives a centre of 182.
    // At 0 just the two ends remain.
    const int length = int((w - widthOf(l) - widthOf(r)) * ratio);
    put(cr, l, x, by);
    stretch(cr, c, x + widthOf(l), by, length, heightOf(c));
    put(cr, r, x + widthOf(l) + length, by);
}

// The order matters: the sections treat index 3 as disabled when they grey the text or leave out a
// knob, and the column titles in drawButtons follow it.
const char* const kStates[] = {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

// What every section of the page draws with: the context, the skin and its text colours.
struct Page {
    // Both the context and the preview are borrowed from renderSkinPreview and must outlive the
    // Page.
    cairo_t* cr;
    Preview& preview;
    // The sections unpack these by position and renderSkinPreview fills them by position, so
    // swapping two colours would compile and only show as wrong colours.
    std::uint32_t text, plain, plainOff, white, whiteOff;
};

// Each section draws its rows from y down and answers where the next section starts.
double drawButtons(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    const char* names[] = {"Normal", "Hover", "Pushed", "Disabled"};
    // The columns start at x 200 and are 130 apart with 110 used; the toggles, fields and
    // scrollers keep to them, so these titles head those rows too. Their baseline is fixed at 92,
    // just above the 104 where the first row begins.
    for (int s = 0; s < 4; ++s) label(cr, names[s], 200 + s * 130, 92, text, 11, true, 110);
    const struct {
        const char* key;
        bool whiteTitle;
        const char* title;
    } rows[] = {{"ZOR_IDC_PUSH_BTN", false, "Cancel"},
                {"ZOR_IDC_REGULAR_BTN_1", false, "Back"},
                {"ZOR_IDC_REGULAR_BTN_2", true, "Options"},
                {"ZOR_IDC_EXECUTION_BTN", true, "Update"}};
    for (const auto& row : rows) {
        // Skips the eight characters of "ZOR_IDC_", so the row is titled "PUSH_BTN" and so on. A
        // key with a shorter prefix would lose part of its name.
        label(cr, row.key + 8, 32, y + 16, text, 11);
        for (int s = 0; s < 4; ++s) {
            const std::uint32_t colour = row.whiteTitle ? (s == 3 ? whiteOff : white) : (s == 3 ? plainOff : plain);
            button(cr, p, row.key, kStates[s], 0, 200 + s * 130, y, 110, row.title, colour);
        }
        y += 36;
    }
    label(cr, "Default, pulsing", 32, y + 16, text, 11);
    // Shows the pulse as three still pictures of rising strength; the fourth column is used for
    // another button at full glow.
    for (int s = 0; s < 3; ++s) {
        const double glow[] = {0.35, 0.7, 1.0};
        button(cr, p, "ZOR_IDC_EXECUTION_BTN", "_NORMAL", glow[s], 200 + s * 130, y, 110, "Update", white,
               p.image("ZOR_IDC_EXECUTION_BTN_ICON_CAMERA_UPDATE"));
    }
    button(cr, p, "ZOR_IDC_REGULAR_BTN_1", "_NORMAL", 1.0, 200 + 3 * 130, y, 110, "Next", plain);
    return y + 52;
}

double drawToggles(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    label(cr, "Check box", 32, y + 12, text, 11);
    const char* boxStates[] = {"_OFF", "_ON", "_INDETERMINATE"};
    for (int st = 0; st < 3; ++st)
        for (int s = 0; s < 4; ++s)
            put(cr, p.image(std::string("ZOR_IDC_CHECK_BOX") + boxStates[st] + kStates[s]), 200 + s * 130 + st * 30, y);
    y += 30;
    label(cr, "Radio button", 32, y + 12, text, 11);
    // Radio buttons use just the first two entries of boxStates, as they have no indeterminate
    // state.
    for (int st = 0; st < 2; ++st)
        for (int s = 0; s < 4; ++s)
            put(cr, p.image(std::string("ZOR_IDC_RADIO_BTN") + boxStates[st] + kStates[s]), 200 + s * 130 + st * 30, y);
    put(cr, p.image("ZOR_IDC_CHECK_BOX_ON_NORMAL"), 200, y + 30);
    label(cr, "Disconnect the camera when the update is done", 220, y + 42.5, text, 12);
    return y + 64;
}

double drawProgress(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    label(cr, "Progress", 32, y + 10, text, 11);
    progress(cr, p, "ZOR_IDC_PROGRESS_BLUE_BAR", 0.37, 200, y, 500, 0);
    progress(cr, p, "ZOR_IDC_PROGRESS_GRAY_BAR", 0.8, 200, y + 22, 500, 0);
    // Phases 1 to 3 land at y + 44, 66 and 88, below the two filled bars; the ratio of 0 has no
    // effect on them.
    for (int ph = 1; ph <= 3; ++ph) progress(cr, p, "ZOR_IDC_PROGRESS_SEARCHIN_BAR", 0, 200, y + 22 + ph * 22, 500, ph);
    return y + 118;
}

double drawIcons(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    label(cr, "Icons", 32, y + 28, text, 11);
    put(cr, p.image("ZOR_IDC_DLG_INFO_ICON"), 200, y);
    put(cr, p.image("ZOR_IDC_DLG_CAUTION_ICON"), 270, y);
    for (int s = 0; s < 4; ++s) {
        put(cr, p.image(std::string("ZOR_IDC_HELP_BTN") + kStates[s]), 32 + s * 26, y + 36);
    }
    put(cr, p.image("ZOR_IDC_BACK_BTN_NORMAL"), 140, y);
    put(cr, p.image("ZOR_IDC_FORWARD_BTN_NORMAL"), 166, y);
    cairo_surface_t* tile = p.image("ZOR_IDC_QSG_BACKGROUND");
    // Drawn here and not through put because the tile must repeat, so the null test has to be made
    // by hand.
    if (tile) {
        cairo_save(cr);
        cairo_rectangle(cr, 340, y, 360, 48);
        cairo_clip(cr);
        // The pattern starts at the same corner as the clipped box, so the first tile is shown
        // whole from its top left and the clip cuts the last ones.
        cairo_set_source_surface(cr, tile, 340, y);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    label(cr, "New firmware is available for your camera.", 352, y + 28, text, 12);
    return y + 70;
}

double drawFields(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    label(cr, "Text field, pop-up", 32, y + 15, text, 11);
    for (int s = 0; s < 4; ++s) {
        const double x = 200 + s * 130, w = 110;
        cairo_surface_t* l = p.image(std::string("ZOR_IDC_TEXT_BOX_LEFT") + kStates[s]);
        cairo_surface_t* c = p.image(std::string("ZOR_IDC_TEXT_BOX_CENTER") + kStates[s]);
        cairo_surface_t* r = p.image(std::string("ZOR_IDC_TEXT_BOX_RIGHT") + kStates[s]);
        put(cr, l, x, y);
        stretch(cr, c, x + widthOf(l), y, w - widthOf(l) - widthOf(r), heightOf(c));
        put(cr, r, x + w - widthOf(r), y);
        label(cr, "1.0.2", x + 8, y + 15, s == 3 ? plainOff : text, 12);
        cairo_surface_t* arrow = p.image(std::string("ZOR_IDC_PULLDOWN_BTN") + kStates[s]);
        put(cr, l, x, y + 30);
        // The pop-up reuses the text box's left end and centre and puts the arrow image where the
        // right end would be, so its centre is shortened by the arrow's width.
        stretch(cr, c, x + widthOf(l), y + 30, w - widthOf(l) - widthOf(arrow), heightOf(c));
        put(cr, arrow, x + w - widthOf(arrow), y + 30);
        label(cr, "English", x + 8, y + 45, s == 3 ? plainOff : text, 12);
    }
    return y + 66;
}

// Scrollers with their arrows together at the far end, as the scroll views lay them out.
double drawScrollers(const Page& page, double y) {
    [[maybe_unused]] const auto& [cr, p, text, plain, plainOff, white, whiteOff] = page;
    label(cr, "Scrollers", 32, y + 12, text, 11);
    for (int s = 0; s < 4; ++s) {
        const std::string st = kStates[s];
        const double x = 200 + s * 130, len = 110;
        // Horizontal: slot, arrows at the right, knob.
        cairo_surface_t* cap = p.image("ZOR_IDC_HSCRL_PSAME_LEFT_RAIL_1_NORMAL");
        put(cr, cap, x, y);
        // The last 32 pixels belong to two arrows of 16 each, and the rail fills what is left: a
        // cap of 8 gives 110 - 32 - 8 = 70.
        stretch(cr, p.image("ZOR_IDC_HSCRL_MAC_RAIL" + st), x + widthOf(cap), y, len - 32 - widthOf(cap), 15);
        put(cr, p.image("ZOR_IDC_HSCRL_PSAME_LEFT_BTN_2" + st), x + len - 32, y);
        put(cr, p.image("ZOR_IDC_HSCRL_JSPRT_RIGHT_BTN_2" + st), x + len - 16, y);
        // A disabled scroller is shown without its knob, so no _DISABLE knob pieces are looked up.
        if (s != 3) {
            cairo_surface_t* kl = p.image("ZOR_IDC_HSCRL_MAC_LEFT_BAR" + st);
            cairo_surface_t* kr = p.image("ZOR_IDC_HSCRL_MAC_RIGHT_BAR" + st);
            cairo_surface_t* grip = p.image("ZOR_IDC_HSCRL_MAC_CENTER_BAR_NOTCH" + st);
            const double kx = x + 20, kw = 46;
            put(cr, kl, kx + 2, y + 1);
            put(cr, kr, kx + kw - widthOf(kr) - 2, y + 1);
            // The knob is 46 wide with an inset of 2 at both ends: with caps of 5 the middle is 46
            // - 10 - 4 = 32.
            stretch(cr, p.image("ZOR_IDC_HSCRL_MAC_CENTER_BAR" + st), kx + 2 + widthOf(kl), y + 1,
                    kw - widthOf(kl) - widthOf(kr) - 4, 13);
            // Drawn after the middle piece so that the grip lies on top. Dividing by 2.0 keeps the
            // half pixel of an odd width.
            put(cr, grip, kx + kw / 2 - widthOf(grip) / 2.0, y + 1);
        }
        // Vertical, beside it.
        const double vx = x + len - 15, vy = y + 24, vlen = 90;
        // The same layout turned upright, 90 long: with a cap 8 high the rail gets 90 - 32 - 8 =
        // 50.
        cairo_surface_t* vcap = p.image("ZOR_IDC_VSCRL_PSAME_UP_RAIL_1_NORMAL");
        put(cr, vcap, vx, vy);
        stretch(cr, p.image("ZOR_IDC_VSCRL_MAC_RAIL" + st), vx, vy + heightOf(vcap), 15, vlen - 32 - heightOf(vcap));
        put(cr, p.image("ZOR_IDC_VSCRL_PSAME_UP_BTN_2" + st), vx, vy + vlen - 32);
        put(cr, p.image("ZOR_IDC_VSCRL_JSPRT_DOWN_BTN_2" + st), vx, vy + vlen - 16);
        if (s != 3) {
            cairo_surface_t* kt = p.image("ZOR_IDC_VSCRL_MAC_TOP_BAR" + st);
            cairo_surface_t* kb = p.image("ZOR_IDC_VSCRL_MAC_BOTTOM_BAR" + st);
            cairo_surface_t* grip = p.image("ZOR_IDC_VSCRL_MAC_CENTER_BAR_NOTCH" + st);
            const double ky = vy + 14, kh = 40;
            put(cr, kt, vx + 1, ky + 2);
            put(cr, kb, vx + 1, ky + kh - heightOf(kb) - 2);
            // The knob is 40 high here, with the same inset of 2 at top and bottom, so end pieces
            // of 5 leave a middle of 26.
            stretch(cr, p.image("ZOR_IDC_VSCRL_MAC_CENTER_BAR" + st), vx + 1, ky + 2 + heightOf(kt), 13,
                    kh - heightOf(kt) - heightOf(kb) - 4);
            put(cr, grip, vx + 1, ky + kh / 2 - heightOf(grip) / 2.0);
        }
        // The half-pixel offset puts a line of width 1 exactly on one row of pixels; on whole
        // coordinates it would blur over two. The width is the one renderSkinPreview set for the
        // card.
        cairo_rectangle(cr, x + 0.5, vy + 0.5, len - 16, vlen - 1);
        setRGB(cr, p.color(xkcolor::kPaneBody, 0xDDD4CD));
        cairo_stroke(cr);
        label(cr, "Licence", x + 8, vy + 18, text, 11);
    }
    return y;
}

}  // namespace

// Fails when the data file cannot be read or the PNG cannot be written; missing images or colours
// are no error.
bool renderSkinPreview(const std::filesystem::path& mainFile, const std::filesystem::path& png, int scale,
                       std::string* error) {
    auto data = XKUIData::initWithContentsOfFile(mainFile);
    if (!data) {
        if (error) *error = "cannot read " + mainFile.string();
        return false;
    }
    std::map<std::string, std::uint32_t> keys;
    // Without a readable key map keys stays empty, and the page then shows its text and flat
    // colours but no skin images.
    if (auto dict = core::readPropertyListDictionary((mainFile.parent_path() / "XKSkinRegister.dict").string()))
        for (const auto& [k, v] : *dict)
            if (auto id = v.integer()) keys[k] = std::uint32_t(*id);
    Preview p(data, keys);

    const int W = 760, H = 800;
    // Out of range values are pulled in: 0 becomes 1 and 9 becomes 4, so the picture is between
    // 760x800 and 3040x3200 pixels.
    scale = std::clamp(scale, 1, 4);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W * scale, H * scale));
    gfx::CairoHandle context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // From here on the drawing is in units of the 760 by 800 page, whatever the scale.
    cairo_scale(cr, scale, scale);
    setRGB(cr, p.color(xkcolor::kWindowBackground, 0xF8F5F3));
    cairo_paint(cr);
    const std::uint32_t text = p.color(xkcolor::kBlackText, 0x111111);
    const std::uint32_t plain = p.color(xkcolor::kPlainText, 0x333333);
    const std::uint32_t plainOff = p.color(xkcolor::kPlainTextDisabled, 0xAAAAAA);
    const std::uint32_t white = p.color(xkcolor::kWhiteText, 0xFFFFFF);
    const std::uint32_t whiteOff = p.color(xkcolor::kWhiteTextDisabled, 0xEEEEEE);

    put(cr, p.image("ZOR_IDC_ZORVANE_LOGO"), 24, 18);
    // A white content card like the wizard's page area.
    cairo_rectangle(cr, 16.5, 64.5, W - 33, H - 81);
    setRGB(cr, p.color(xkcolor::kWhiteBackground, 0xFFFFFF));
    // Keeps the rectangle as the current path; a plain fill would clear it and the stroke below
    // would draw no border.
    cairo_fill_preserve(cr);
    setRGB(cr, p.color(xkcolor::kPaneBody, 0xDDD4CD));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const Page page{cr, p, text, plain, plainOff, white, whiteOff};
    double y = drawButtons(page, 104);
    y = drawToggles(page, y);
    y = drawProgress(page, y);
    y = drawIcons(page, y);
    y = drawFields(page, y);
    drawScrollers(page, y);

    // Releases the drawing context before the surface is written. cr and page.cr point at nothing
    // valid after this, so no drawing may follow.
    context.reset();
    // A surface that cairo could not create carries an error status, which also comes back here as
    // a failure.
    if (cairo_surface_write_to_png(surface.get(), png.c_str()) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + png.string();
        return false;
    }
    return true;
}
