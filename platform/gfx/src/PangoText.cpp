#include "PangoText.h"

#include <pango/pangocairo.h>

#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Owned.h"
#include "core/Utf8.h"
#include "gfx/FontCacheScope.h"
#include "gfx/Fonts.h"

namespace gfx {

namespace {

using LayoutPtr = core::Owned<PangoLayout, g_object_unref>;
using FontOptions = core::Owned<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescription = core::Owned<PangoFontDescription, pango_font_description_free>;

// Neither measuring nor drawing hints or rounds metrics, so that what is measured is what is drawn.
void configure(PangoContext* context) {
    FontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options.get());
    pango_cairo_context_set_resolution(context, 72.0);
}

// Pango wants valid UTF-8 without NULs; texts from servers and string tables may be neither.
// NULs are dropped and the rest mended as everywhere else (core::mendUtf8), so the rest still
// shows.
std::string validText(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) return core::mendUtf8(text);
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\0') clean.push_back(c);
    }
    return core::mendUtf8(clean);
}

// Fills in a layout: font, underline, alignment and line breaking. width < 0: no width.
void setUp(PangoLayout* layout, std::string_view text, const TextAttributes& a, double width) {
    std::string valid = validText(text);
    pango_layout_set_text(layout, valid.data(), int(valid.size()));
    FontDescription desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), pangoFamily(a.font).c_str());
    double size = a.font.size() > 0 ? a.font.size() : 12.0;
    pango_font_description_set_absolute_size(desc.get(), size * PANGO_SCALE);
    if (a.font.isBold()) pango_font_description_set_weight(desc.get(), PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, desc.get());

    core::Owned<PangoAttrList, pango_attr_list_unref> list(pango_attr_list_new());
    if (a.underline) pango_attr_list_insert(list.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, list.get());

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

// The bytes of a long paragraph laid out at a time. Pango's structures for a paragraph take
// about a hundred times its bytes (and its shaping buffer keeps the largest size it ever had),
// so a piece, not the paragraph, bounds them.
constexpr std::size_t kLinePiece = 8 << 10;

// Line starts of a paragraph laid out one piece at a time. Line breaking is greedy: a line's end
// depends only on the text from its start, so every line of a piece but the last (which the
// piece's end may have cut short) is a line of the whole paragraph, and the next piece starts
// where that last line started. Offsets count the text as pango gets it (see validText).
std::vector<std::size_t> pieceLineStarts(PangoContext* context, std::string_view paragraph,
                                         const TextAttributes& a, double width) {
    std::vector<std::size_t> starts{0};
    if (width < 0 || (a.lineBreak != LineBreakMode::WordWrap && a.lineBreak != LineBreakMode::CharWrap))
        return starts;
    std::string valid = validText(paragraph);
    std::string_view text(valid);
    std::size_t at = 0;
    while (at < text.size()) {
        const bool last = text.size() - at <= kLinePiece;
        std::size_t end = last ? text.size() : at + kLinePiece;
        if (!last) end = std::max(at + 1, core::codePointBoundaryAtOrBefore(text, end));
        LayoutPtr layout(pango_layout_new(context));
        setUp(layout.get(), text.substr(at, end - at), a, width);
        std::vector<std::size_t> lines;
        for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next)
            lines.push_back(std::size_t(static_cast<PangoLayoutLine*>(l->data)->start_index));
        for (std::size_t i = 1; i + (last ? 0 : 1) < lines.size(); ++i) starts.push_back(at + lines[i]);
        if (last) break;
        // A piece on one line (a width wider than the piece) breaks where the piece ends.
        at += lines.size() >= 2 && lines.back() > 0 ? lines.back() : end - at;
        starts.push_back(at);
    }
    return starts;
}

// Laid-out texts of this thread, most recently used first, so that a redraw does not shape the
// same labels again. A layout depends on its context (the font map, the font options and the
// transform, which pango tracks through the context's serial), the text and the attributes
// other than colour; the width only where the line-break mode uses it. Pango's objects belong to
// the thread that made them (its default font map is per thread), hence one cache per thread.
// Bounded by entries and by text bytes; longer texts are laid out afresh every time.
class LayoutCache {
public:
    struct Laid {
        PangoLayout* layout = nullptr;  // valid until the thread's next lookup
        Size size;                      // logical extents
        LayoutPtr owned;                // set when the text was too long to keep
    };

    static LayoutCache& forThisThread() {
        thread_local LayoutCache cache;
        return cache;
    }

    LayoutCache() = default;
    LayoutCache(const LayoutCache&) = delete;
    LayoutCache& operator=(const LayoutCache&) = delete;
    ~LayoutCache() {
        FontCacheScope fonts;
        clear();
        surfaces_.clear();
        probe_.reset();
    }

    // Metrics must not depend on the surface: no hinting, no metric rounding.
    PangoContext* measuringContext() {
        if (!measuring_) {
            measuring_.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
            configure(measuring_.get());
        }
        return measuring_.get();
    }

    // The context for drawing with cr: one per kind of target surface (its font options). Text
    // is always drawn with an identity transform, and the explicit font options leave nothing
    // else of cr to follow; updating the context again on every draw would make pango lay out
    // every kept text anew.
    PangoContext* drawingContext(cairo_t* cr) {
        if (!probe_) probe_.reset(cairo_font_options_create());
        cairo_surface_get_font_options(cairo_get_target(cr), probe_.get());
        auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [&](const Surface& s) {
            return cairo_font_options_equal(s.options.get(), probe_.get());
        });
        if (it == surfaces_.end()) {
            if (surfaces_.size() == kMaxSurfaceKinds) {
                // Layouts of the dropped context keep it alive until they go; none is found again.
                surfaces_.pop_back();
            }
            ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
            configure(context.get());
            pango_cairo_update_context(cr, context.get());
            surfaces_.insert(surfaces_.begin(), Surface{std::move(probe_), std::move(context)});
            it = surfaces_.begin();
        }
        return it->context.get();
    }

    // width < 0: no width.
    Laid find(PangoContext* context, std::string_view text, const TextAttributes& a, double width) {
        Key key{context,  text, a.font.family(), a.font.size() > 0 ? a.font.size() : 12.0,
                a.underline, a.alignment, a.lineBreak, layoutWidth(a, width), a.font.isBold()};
        if (auto hit = index_.find(key); hit != index_.end()) {
            entries_.splice(entries_.begin(), entries_, hit->second);
            return {hit->second->layout.get(), hit->second->size, nullptr};
        }
        LayoutPtr layout(pango_layout_new(context));
        setUp(layout.get(), text, a, width);
        Size size = layoutSize(layout.get());
        if (text.size() > kMaxTextBytes) {
            PangoLayout* raw = layout.get();
            return {raw, size, std::move(layout)};
        }
        Entry& e = entries_.emplace_front();
        e.text.assign(text);
        e.family = a.font.family();
        e.key = key;
        e.key.text = e.text;
        e.key.family = e.family;
        e.layout = std::move(layout);
        e.size = size;
        index_.emplace(e.key, entries_.begin());
        textBytes_ += e.text.size();
        while (entries_.size() > kMaxEntries || textBytes_ > kMaxCachedTextBytes) dropOldest();
        return {e.layout.get(), e.size, nullptr};
    }

    std::size_t size() const { return entries_.size(); }

    void clear() {
        index_.clear();
        entries_.clear();
        textBytes_ = 0;
    }

private:
    static constexpr std::size_t kMaxEntries = 512;
    static constexpr std::size_t kMaxCachedTextBytes = 256 << 10;
    static constexpr std::size_t kMaxTextBytes = 4 << 10;
    static constexpr std::size_t kMaxSurfaceKinds = 4;

    using ContextPtr = core::Owned<PangoContext, g_object_unref>;

    // The width as the layout gets it, in pango units; -1 where the layout has none.
    static int layoutWidth(const TextAttributes& a, double width) {
        if (width < 0 || a.lineBreak == LineBreakMode::Clip) return -1;
        return int(std::lround(width * PANGO_SCALE));
    }

    struct Key {
        PangoContext* context = nullptr;
        std::string_view text, family;  // into the entry's own strings once stored
        double size = 0;
        bool underline = false;
        TextAlignment alignment = TextAlignment::Left;
        LineBreakMode lineBreak = LineBreakMode::WordWrap;
        int width = -1;
        bool bold = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string_view>()(k.text);
            auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
            mix(std::hash<std::string_view>()(k.family));
            mix(std::hash<const void*>()(k.context));
            mix(std::hash<double>()(k.size));
            mix(std::size_t(k.underline) | std::size_t(k.alignment) << 1 |
                std::size_t(k.lineBreak) << 4 | std::size_t(k.bold) << 8);
            mix(std::hash<int>()(k.width));
            return h;
        }
    };
    struct Entry {
        Key key;
        std::string text, family;
        LayoutPtr layout;
        Size size;
    };
    struct Surface {
        FontOptions options;
        ContextPtr context;
    };

    void dropOldest() {
        Entry& last = entries_.back();
        index_.erase(last.key);
        textBytes_ -= last.text.size();
        entries_.pop_back();
    }

    std::list<Entry> entries_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::size_t textBytes_ = 0;
    ContextPtr measuring_;
    std::vector<Surface> surfaces_;
    FontOptions probe_;
};

class PangoTextMeasurer : public TextMeasurer {
public:
    Size measure(std::string_view text, const TextAttributes& attributes) const override {
        if (text.empty()) return {};
        FontCacheScope fonts;
        LayoutCache& cache = LayoutCache::forThisThread();
        return cache.find(cache.measuringContext(), text, attributes, -1).size;
    }
    Size measureInWidth(std::string_view text, const TextAttributes& attributes,
                        double width) const override {
        if (text.empty()) return {};
        FontCacheScope fonts;
        LayoutCache& cache = LayoutCache::forThisThread();
        return cache.find(cache.measuringContext(), text, attributes, std::max(width, 0.0)).size;
    }
    std::vector<std::size_t> lineStartsInWidth(std::string_view paragraph, const TextAttributes& attributes,
                                               double width) const override {
        FontCacheScope fonts;
        return pieceLineStarts(LayoutCache::forThisThread().measuringContext(), paragraph, attributes,
                               std::max(width, 0.0));
    }
};

std::shared_ptr<const TextMeasurer>& installed() {
    static std::shared_ptr<const TextMeasurer> m;
    return m;
}

// What the missing-glyph report knows: the noted origins of texts and the texts already reported.
// Both are bounded, so that texts made up at run time (numbers, times) cannot grow them forever;
// past the bound a text is reported by itself, and nothing more once that many were reported.
class GlyphReport {
public:
    static GlyphReport& shared() {
        static GlyphReport report;
        return report;
    }

    void note(std::string_view text, std::string_view origin) {
        if (text.empty()) return;
        std::lock_guard lock(mutex_);
        if (auto it = origins_.find(text); it != origins_.end()) {
            if (it->second != origin) it->second.assign(origin);
            return;
        }
        if (origins_.size() < kMaxOrigins) origins_.emplace(std::string(text), std::string(origin));
    }

    // Reports the text unless it was reported before; `font` names the font that lacks glyphs.
    void report(std::string_view text, std::size_t missing, const std::string& font) {
        std::lock_guard lock(mutex_);
        if (reported_.size() >= kMaxReported || !reported_.emplace(text).second) return;
        const std::string quoted = "\"" + shortened(text) + "\"";
        const auto origin = origins_.find(text);
        const std::string line = std::string(program_invocation_short_name) + ": " + font + " has no glyph for " +
                                 std::to_string(missing) + (missing == 1 ? " character" : " characters") + " of " +
                                 (origin != origins_.end() ? "the text of " + origin->second + " (" + quoted + ")" : quoted) +
                                 "; they show as empty boxes\n";
        std::fputs(line.c_str(), stderr);
    }

private:
    static constexpr std::size_t kMaxOrigins = 8192;
    static constexpr std::size_t kMaxReported = 256;
    static constexpr std::size_t kShownCharacters = 60;

    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };

    // A licence can be pages long: the report shows its beginning, on one line.
    static std::string shortened(std::string_view text) {
        std::string valid = validText(text);
        std::string tail;
        const std::size_t shownBytes = core::codePointOffset(valid, kShownCharacters);
        if (shownBytes < valid.size()) {
            valid.resize(shownBytes);
            tail = "...";
        }
        std::string shown;
        for (char c : valid) {
            if (c == '\n') shown += "\\n";
            else if (c == '\r') shown += "\\r";
            else shown.push_back(c);
        }
        return shown + tail;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> origins_;
    std::unordered_set<std::string, Hash, std::equal_to<>> reported_;
};

// The family of the font in which pango sets the first missing glyph: for a character that no
// font has, the first of the families asked for.
std::string fontOfMissingGlyph(PangoLayout* layout) {
    std::string family;
    core::Owned<PangoLayoutIter, pango_layout_iter_free> it(pango_layout_get_iter(layout));
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it.get());
        if (!run) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            if (!(run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
            if (!run->item->analysis.font) break;
            FontDescription d(pango_font_describe(run->item->analysis.font));
            if (const char* f = d ? pango_font_description_get_family(d.get()) : nullptr) family = f;
            break;
        }
    } while (family.empty() && pango_layout_iter_next_run(it.get()));
    return family.empty() ? "the font" : family;
}

}  // namespace

namespace detail {

void showText(cairo_t* cr, std::string_view text, const TextAttributes& attributes, double width,
              double x, double y) {
    gfx::FontCacheScope fonts;
    LayoutCache& cache = LayoutCache::forThisThread();
    const LayoutCache::Laid laid = cache.find(cache.drawingContext(cr), text, attributes, width);
    if (width >= 0 && attributes.lineBreak == LineBreakMode::Clip) {
        double w = laid.size.width;
        if (attributes.alignment == TextAlignment::Right) x += std::max(0.0, width - w);
        if (attributes.alignment == TextAlignment::Center) x += std::max(0.0, (width - w) / 2);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, laid.layout);
    // Pango counts once per layout and keeps the count, so a kept text costs nothing here.
    if (const int missing = pango_layout_get_unknown_glyphs_count(laid.layout); missing > 0)
        GlyphReport::shared().report(text, std::size_t(missing), fontOfMissingGlyph(laid.layout));
}

}  // namespace detail

TextLayoutFacts pangoLayoutFacts(std::string_view text, const TextAttributes& attributes, double width) {
    TextLayoutFacts facts;
    if (text.empty()) return facts;
    FontCacheScope fonts;
    LayoutCache& cache = LayoutCache::forThisThread();
    const LayoutCache::Laid laid = cache.find(cache.measuringContext(), text, attributes, width);
    PangoRectangle ink, logical;
    pango_layout_get_extents(laid.layout, &ink, &logical);
    facts.logical = {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    facts.ink = {double(ink.x - logical.x) / PANGO_SCALE, double(ink.y - logical.y) / PANGO_SCALE,
                 double(ink.width) / PANGO_SCALE, double(ink.height) / PANGO_SCALE};
    facts.lines = pango_layout_get_line_count(laid.layout);
    facts.ellipsized = pango_layout_is_ellipsized(laid.layout);
    facts.unknownGlyphs = pango_layout_get_unknown_glyphs_count(laid.layout);
    return facts;
}

std::size_t missingGlyphs(std::string_view text, const TextAttributes& attributes) {
    return std::size_t(pangoLayoutFacts(text, attributes, -1).unknownGlyphs);
}

void noteTextOrigin(std::string_view text, std::string_view origin) { GlyphReport::shared().note(text, origin); }

const TextMeasurer& pangoTextMeasurer() {
    static const PangoTextMeasurer measurer;
    return measurer;
}

std::size_t keptTextLayouts() { return LayoutCache::forThisThread().size(); }

void discardTextLayouts() {
    FontCacheScope fonts;
    LayoutCache::forThisThread().clear();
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
