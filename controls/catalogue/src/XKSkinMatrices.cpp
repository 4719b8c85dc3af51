/*
 * Hands rows of settings to the cells of a matrix, and lets the calendar matrix change single
 * cells by index. applyCells pairs each row with a cell by tag or by position and leaves the rest
 * to applyRow.
 */
#include "controls/catalogue/XKSkinMatrices.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<XKCalendarModeMatrix, XKViewToolMatrix, XKSkinAlignmentButtonMatrix, XKSkinZOrderButtonMatrix,
                                XKSkinCommentTitleLinupAlignmentButtonMatrix, XKFavoriteButtonCell>
    registered;

// The first cell with the tag decides: if it is no XKButtonCell the result is null, even when a
// later cell has the same tag.
std::shared_ptr<XKButtonCell> cellWithTag(const XKMatrix& matrix, long tag) {
    for (const auto& c : matrix.cells())
        if (c && c->tag() == tag) return std::dynamic_pointer_cast<XKButtonCell>(c);
    return nullptr;
}
}  // namespace

// Row i goes to the cell with tag i or at position i. With three rows and two cells by position,
// the third row is skipped.
void xkcatalogue::applyCells(XKMatrix& matrix, std::span<const Row> cells, CellLookup lookup) {
    const auto& all = matrix.cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::shared_ptr<XKButtonCell> cell;
        if (lookup == CellLookup::ByTag) cell = cellWithTag(matrix, long(i));
        else if (i < all.size()) cell = std::dynamic_pointer_cast<XKButtonCell>(all[i]);
        if (!cell) continue;
        applyRow(*cell, cells[i], Creation::Code);
    }
}

std::shared_ptr<XKButtonCell> XKCalendarModeMatrix::cellAt(std::int32_t index) const {
    // A negative index wraps to a large number, -1 to 4294967295, so one comparison covers both
    // ends.
    const auto n = std::uint32_t(index);
    if (n >= cells().size()) return nullptr;
    return std::dynamic_pointer_cast<XKButtonCell>(cells()[n]);
}

void XKCalendarModeMatrix::setSkinKeyByIndex(const std::string& key, std::int32_t index) {
    if (auto c = cellAt(index)) c->setSkinKey(key);
}

void XKCalendarModeMatrix::setIconKeyByIndex(const std::string& key, std::int32_t index) {
    if (auto c = cellAt(index)) c->setIconKey(key);
}

bool XKFavoriteButtonCell::init() {
    if (!XKButtonCell::init()) return false;
    xkcatalogue::applyRow(*this, row(), xkcatalogue::Creation::Code);
    return true;
}
