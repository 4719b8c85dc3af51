#include "gfx/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <initializer_list>

#include "gfx/FontCacheScope.h"

namespace gfx {

namespace {

// The family fontconfig picks for a name, after its aliases and substitutions.
std::string matchedFamily(const std::string& family) {
    FontCacheScope fonts;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string out;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
        out = reinterpret_cast<const char*>(name);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return out;
}

// The first family that is really installed, not merely substituted by another; empty when
// none is.
std::string installedOf(std::initializer_list<const char*> families) {
    for (const char* f : families) {
        if (::strcasecmp(matchedFamily(f).c_str(), f) == 0) return f;
    }
    return {};
}

std::string firstInstalled(std::initializer_list<const char*> families) {
    std::string f = installedOf(families);
    return f.empty() ? "sans-serif" : f;
}

// Our families have no Japanese glyphs. Left to itself, fontconfig falls back to whichever
// font with Han characters it sorts first, often one with Chinese glyph forms; the Japanese
// families are named after the family asked for, so pango takes the characters that family
// lacks from them. The proportional IPA Gothic suits running text best.
std::string withJapanese(const std::string& family) {
    static const std::string japanese = installedOf({"IPAPGothic", "IPAGothic"});
    return japanese.empty() ? family : family + "," + japanese;
}

}  // namespace

std::string pangoFamily(const Font& font) {
    static const std::string helvetica = withJapanese(firstInstalled({"Liberation Sans", "DejaVu Sans"}));
    static const std::string system = withJapanese(firstInstalled({"DejaVu Sans", "Liberation Sans"}));
    const std::string& f = font.family();
    if (f == "Helvetica") return helvetica;
    if (f == Font::kSystemFamily || f == Font::kUserFamily) return system;
    return withJapanese(f);
}

// Fontconfig matches the first installed member of the family list.
std::string resolvedFamily(const Font& font) { return matchedFamily(pangoFamily(font)); }

}  // namespace gfx
