#pragma once
// The catalogue's button matrices: fixed keys per cell for the switch between thumbnail and
// calendar view, the image viewer's tools (zoom in, zoom out, hand), the alignment and
// stacking-order buttons and the title alignment of the comment dialog. A matrix configures and
// announces each cell it holds, right after that cell's settings, and is not announced itself;
// a cell beyond the ones it holds is skipped, so a matrix made in code (two cells) keys only two.
// XKFavoriteButtonCell is a lone unbordered button cell with the check-box key.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "controls/XKMatrix.h"
#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

template <>
inline constexpr std::string_view baseName<XKMatrix> = "XKMatrix";

// One row per class; the cell settings are in the cell tables below.
inline constexpr std::array<Row, 6> kMatrixRows{{
    {.name = "XKCalendarModeMatrix", .base = "XKMatrix"},
    {.name = "XKViewToolMatrix", .base = "XKMatrix"},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix"},
    {.name = "XKSkinZOrderButtonMatrix", .base = "XKMatrix"},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix"},
    {.name = "XKFavoriteButtonCell", .base = "XKButtonCell", .skinKey = "ZOR_IDC_CHECK_BOX", .flags = Unbordered},
}};

// The settings of each cell by its place in the list of cells (row by row).
inline constexpr std::array<Row, 2> kCalendarModeCells{{
    {.name = "XKCalendarModeMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_VIEW_THUM_BTN", .iconKey = "ZOR_IDC_VIEW_THUM_BTN_ICON", .buttonType = 9, .iconType = 2},
    {.name = "XKCalendarModeMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_VIEW_CALEN_BTN", .iconKey = "ZOR_IDC_VIEW_CALEN_BTN_ICON", .buttonType = 9, .iconType = 2},
}};
inline constexpr std::array<Row, 3> kViewToolCells{{
    {.name = "XKViewToolMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_VIEW_ZOOMIN", .buttonType = 7},
    {.name = "XKViewToolMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_VIEW_ZOOMOUT", .buttonType = 7},
    {.name = "XKViewToolMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_VIEW_HAND", .buttonType = 7},
}};
// The icons go to the cells in this order, which is not the order of their numbers.
inline constexpr std::array<Row, 6> kAlignmentCells{{
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_1", .iconType = 1},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_6", .iconType = 1},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_2", .iconType = 1},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_3", .iconType = 1},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_5", .iconType = 1},
    {.name = "XKSkinAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_LINEUP_4", .iconType = 1},
}};
inline constexpr std::array<Row, 4> kZOrderCells{{
    {.name = "XKSkinZOrderButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_ORDER_1", .iconType = 1},
    {.name = "XKSkinZOrderButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_ORDER_3", .iconType = 1},
    {.name = "XKSkinZOrderButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_ORDER_2", .iconType = 1},
    {.name = "XKSkinZOrderButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_PUSH_BTN", .iconKey = "ZOR_IDC_ICON_ON_BTN_ORDER_4", .iconType = 1},
}};
// Found by tag t from 0 to 5 rather than by place; the key ends in t + 1.
inline constexpr std::array<Row, 6> kCommentTitleCells{{
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_1", .buttonType = 10},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_2", .buttonType = 10},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_3", .buttonType = 10},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_4", .buttonType = 10},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_5", .buttonType = 10},
    {.name = "XKSkinCommentTitleLinupAlignmentButtonMatrix", .base = "XKMatrix", .skinKey = "ZOR_IDC_DLG_COMMENT_TITLE_LINEUP_6", .buttonType = 10},
}};

// How a matrix finds the cell of a cell row: by its place in the list, or by its tag.
enum class CellLookup { ByPlace, ByTag };

// Each cell row to the cell it finds, each cell announced after its own settings.
void applyCells(XKMatrix& matrix, std::span<const Row> cells, CellLookup lookup);

}  // namespace xkcatalogue

// A matrix class: the base initializer, then the cells of its table.
template <const auto& Table, std::size_t Index, const auto& Cells, xkcatalogue::CellLookup Lookup = xkcatalogue::CellLookup::ByPlace>
class XKCatalogueMatrix : public XKMatrix {
public:
    static constexpr const xkcatalogue::Row& row() { return Table[Index]; }
    static constexpr std::string_view className = Table[Index].name;
    static_assert(Table[Index].base == xkcatalogue::baseName<XKMatrix>, "a row's base column names its superclass");
    using XKMatrix::XKMatrix;

    bool initWithFrame(const gfx::Rect& frame) override {
        if (!XKMatrix::initWithFrame(frame)) return false;
        xkcatalogue::applyCells(*this, Cells, Lookup);
        return true;
    }
    bool initWithCoder(ui::Coder& coder) override {
        if (!XKMatrix::initWithCoder(coder)) return false;
        xkcatalogue::applyCells(*this, Cells, Lookup);
        return true;
    }
};

using XKCalendarModeMatrixBase = XKCatalogueMatrix<xkcatalogue::kMatrixRows, 0, xkcatalogue::kCalendarModeCells>;

// Its cells' keys can be replaced by number; the cell is not announced, so its images change at
// the next skin change.
class XKCalendarModeMatrix : public XKCalendarModeMatrixBase {
public:
    using XKCalendarModeMatrixBase::XKCalendarModeMatrixBase;
    // A number at or beyond the number of cells (a negative one taken as unsigned) changes nothing.
    void setSkinKeyByIndex(const std::string& key, std::int32_t index);
    void setIconKeyByIndex(const std::string& key, std::int32_t index);

private:
    std::shared_ptr<XKButtonCell> cellAt(std::int32_t index) const;
};

using XKViewToolMatrix = XKCatalogueMatrix<xkcatalogue::kMatrixRows, 1, xkcatalogue::kViewToolCells>;
using XKSkinAlignmentButtonMatrix = XKCatalogueMatrix<xkcatalogue::kMatrixRows, 2, xkcatalogue::kAlignmentCells>;
using XKSkinZOrderButtonMatrix = XKCatalogueMatrix<xkcatalogue::kMatrixRows, 3, xkcatalogue::kZOrderCells>;
using XKSkinCommentTitleLinupAlignmentButtonMatrix =
    XKCatalogueMatrix<xkcatalogue::kMatrixRows, 4, xkcatalogue::kCommentTitleCells, xkcatalogue::CellLookup::ByTag>;

// Keyed, unbordered and announced by init (also after a title or image constructor). Read from
// an archive it keeps the archived key, and a copy is the base cell's.
class XKFavoriteButtonCell : public XKButtonCell {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kMatrixRows[5]; }
    static constexpr std::string_view className = "XKFavoriteButtonCell";
    using XKButtonCell::XKButtonCell;
    bool init() override;
};
