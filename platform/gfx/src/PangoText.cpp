#include "PangoText.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>

#include "gfx/FontCacheScope.h"
#include "gfx/Fonts.h"

namespace gfx {

namespace {

struct GObjectUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// Metrics must not depend on the surface: no hinting, no metric rounding.
void configure(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72.0);
}

PangoContext* measuringContext() {
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        configure(c);
        return c;
    }();
    return context;
}

// Pango wants valid UTF-8 without NULs; texts from servers and string tables may be neither.
// Invalid sequences become U+FFFD and NULs are dropped, so the rest still shows.
std::string validText(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\0') clean.push_back(c);
    }
    if (g_utf8_validate(clean.data(), gssize(clean.size()), nullptr)) return clean;
    gchar* valid = g_utf8_make_valid(clean.data(), gssize(clean.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// Fills in a layout: font, underline, alignment and line breaking. width < 0: no width.
void setUp(PangoLayout* layout, std::string_view text, const TextAttributes& a, double width) {
    std::string valid = validText(text);
    pango_layout_set_text(layout, valid.data(), int(valid.size()));
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, pangoFamily(a.font).c_str());
    double size = a.font.size() > 0 ? a.font.size() : 12.0;
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* list = pango_attr_list_new();
    if (a.underline) pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    PangoAlignment align = PANGO_ALIGN_LEFT;
    if (a.alignment == TextAlignment::Right) align = PANGO_ALIGN_RIGHT;
    if (a.alignment == TextAlignment::Center) align = PANGO_ALIGN_CENTER;
    pango_layout_set_alignment(layout, align);
    pango_layout_set_justify(layout, a.alignment == TextAlignment::Justified);

    if (width < 0) return;
    switch (a.lineBreak) {
        case LineBreakMode::WordWrap:
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
            break;
        case LineBreakMode::CharWrap:
            pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
            pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
            break;
        case LineBreakMode::Clip:
            // One line per paragraph, cut off by the clip; alignment still uses the width, and
            // a line wider than it starts at the left edge.
            break;
        case LineBreakMode::TruncateHead:
        case LineBreakMode::TruncateTail:
        case LineBreakMode::TruncateMiddle:
            pango_layout_set_ellipsize(layout, a.lineBreak == LineBreakMode::TruncateHead
                                                   ? PANGO_ELLIPSIZE_START
                                               : a.lineBreak == LineBreakMode::TruncateMiddle
                                                   ? PANGO_ELLIPSIZE_MIDDLE
                                                   : PANGO_ELLIPSIZE_END);
            pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
            break;
    }
}

Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

class PangoTextMeasurer : public TextMeasurer {
public:
    Size measure(std::string_view text, const TextAttributes& attributes) const override {
        if (text.empty()) return {};
        FontCacheScope fonts;
        LayoutPtr layout(pango_layout_new(measuringContext()));
        setUp(layout.get(), text, attributes, -1);
        return layoutSize(layout.get());
    }
    Size measureInWidth(std::string_view text, const TextAttributes& attributes,
                        double width) const override {
        if (text.empty()) return {};
        FontCacheScope fonts;
        LayoutPtr layout(pango_layout_new(measuringContext()));
        setUp(layout.get(), text, attributes, std::max(width, 0.0));
        return layoutSize(layout.get());
    }
};

std::shared_ptr<const TextMeasurer>& installed() {
    static std::shared_ptr<const TextMeasurer> m;
    return m;
}

}  // namespace

namespace detail {

void showText(cairo_t* cr, std::string_view text, const TextAttributes& attributes, double width,
              double x, double y) {
    gfx::FontCacheScope fonts;
    LayoutPtr layout(pango_cairo_create_layout(cr));
    configure(pango_layout_get_context(layout.get()));
    pango_layout_context_changed(layout.get());
    setUp(layout.get(), text, attributes, width);
    if (width >= 0 && attributes.lineBreak == LineBreakMode::Clip) {
        double w = layoutSize(layout.get()).width;
        if (attributes.alignment == TextAlignment::Right) x += std::max(0.0, width - w);
        if (attributes.alignment == TextAlignment::Center) x += std::max(0.0, (width - w) / 2);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}

}  // namespace detail

const TextMeasurer& pangoTextMeasurer() {
    static const PangoTextMeasurer measurer;
    return measurer;
}

const TextMeasurer& textMeasurer() {
    const auto& m = installed();
    return m ? *m : pangoTextMeasurer();
}

std::shared_ptr<const TextMeasurer> setTextMeasurer(std::shared_ptr<const TextMeasurer> m) {
    auto previous = std::move(installed());
    installed() = std::move(m);
    return previous;
}

}  // namespace gfx
