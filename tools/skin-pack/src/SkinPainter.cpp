/*
 * Finds the painter for a statement's verb in a table and returns the images it makes, or an empty
 * list when the verb is unknown or the painter fails.
 */
#include "SkinPainter.h"

#include <string_view>
#include <utility>

#include "SkinDrawing.h"

std::vector<PaintedImage> paintStatement(const ManifestStatement& s, const std::filesystem::path& folder,
                                         std::string* error) {
    // A new verb needs a row here. Both checkbox and radio lead to paintToggle, which receives the
    // whole statement and so can still see which verb was used.
    static const std::pair<std::string_view, painting::Painter> kPainters[] = {
        {"button", painting::paintButton},
        {"checkbox", painting::paintToggle},
        {"radio", painting::paintToggle},
        {"progress-frame", painting::paintProgressFrame},
        {"progress-bar", painting::paintProgressBar},
        {"progress-search", painting::paintProgressSearch},
        {"textbox", painting::paintTextBox},
        {"pulldown", painting::paintPullDown},
        {"spin", painting::paintSpin},
        {"scroller", painting::paintScroller},
        {"glyph-button", painting::paintGlyphButton},
        {"toolbar-icon", painting::paintToolbarIcon},
        {"icon", painting::paintIcon},
        {"logo", painting::paintLogo},
        {"tile", painting::paintTile},
        {"png", painting::paintPNG},
        {"plate", painting::paintPlate},
        {"frame", painting::paintFrame},
        {"solid", painting::paintSolid},
        {"mark", painting::paintMark},
        {"slider", painting::paintSlider},
        {"edit-rail", painting::paintEditRail},
        {"volume-slider", painting::paintVolumeSlider},
        {"seek-bar", painting::paintSeekBar},
        {"level-meter", painting::paintLevelMeter},
    };
    for (const auto& [verb, paint] : kPainters) {
        if (s.verb != verb) continue;
        std::vector<PaintedImage> out;
        // The painter may have added some images before it failed; returning an empty list drops
        // them, so a caller does not get half a statement.
        if (!paint(s, folder, out, error)) return {};
        return out;
    }
    // Reached only when no row matched; the manifest parser lets unknown verbs through to this
    // point.
    painting::fail(s, error, "unknown statement " + s.verb);
    return {};
}
