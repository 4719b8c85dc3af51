/*
 * Turns a constant table of rows into button classes: each alias under the table passes a base
 * class, the table and a row number to XKCatalogueControl or, for the three cells,
 * XKCatalogueCell. A class therefore has no body here; what sets it apart is its row and its base.
 * XKWhiteTextCheckBox is built on the XKCheckBox alias, which has to come first, and the two movie
 * buttons sit on XKSkinMultipleSkinButton because they carry a pair of keys instead of one. Other
 * catalogue headers can use these aliases as bases in turn, as the gray-point button does with
 * XKToggleButton.
 */
#pragma once
// Check boxes, radio buttons, the two-state push button, the go buttons, the buttons beside a
// slider, the calendar and keyword buttons and the movie play buttons; the base cell names most
// of their images by its own rules for these keys. The three cell classes bind the same keys to a
// single cell for controls that hold such cells.

#include "controls/catalogue/XKCatalogue.h"
#include "controls/catalogue/XKSkinMultipleSkinButton.h"

namespace xkcatalogue {

// Position is the only link between a row and its class, so the numbers in the aliases must follow
// the order here: 15 gives XKSkinKeywordButton its frame key, its icon key, button type 4 and icon
// type 4. A row inserted in the middle shifts each later alias onto its neighbour's row; append at
// the end, or renumber, and raise the 18 as well. Too many rows fail to compile, while too few
// leave default rows at the end. The designators must keep the order of Row's fields, and a column
// left out keeps its default.
inline constexpr std::array<Row, 18> kCheckBoxRows{{
    {.name = "XKCheckBox", .base = "XKButton", .skinKey = "ZOR_IDC_CHECK_BOX"},
    {.name = "XKWhiteTextCheckBox", .base = "XKCheckBox", .skinKey = "ZOR_IDC_CHECK_BOX", .flags = WhiteText},
    {.name = "XKCheckBoxCell", .base = "XKButtonCell", .skinKey = "ZOR_IDC_CHECK_BOX", .flags = Unbordered},
    {.name = "XKFavoriteCheckBox", .base = "XKButton", .skinKey = "ZOR_IDC_FAVOR_CHECK_BOX"},
    {.name = "XKFavoriteCheckBoxCell", .base = "XKButtonCell", .skinKey = "ZOR_IDC_FAVOR_CHECK_BOX", .flags = Unbordered},
    {.name = "XKRadioButton", .base = "XKButton", .skinKey = "ZOR_IDC_RADIO_BTN"},
    {.name = "XKRadioButtonCell", .base = "XKButtonCell", .skinKey = "ZOR_IDC_RADIO_BTN", .flags = DescriptionOnly},
    {.name = "XKToggleButton", .base = "XKButton", .skinKey = "ZOR_IDC_PUSH_BTN_2"},
    {.name = "XKSkinGoBackButton", .base = "XKButton", .skinKey = "ZOR_IDC_BACK_BTN"},
    {.name = "XKSkinGoFowardButton", .base = "XKButton", .skinKey = "ZOR_IDC_FORWARD_BTN"},
    {.name = "XKSkinGoUpButton", .base = "XKButton", .skinKey = "ZOR_IDC_SLIDE_BTN_1_UP_FOR_MAC", .buttonType = 6},
    {.name = "XKSkinGoDownButton", .base = "XKButton", .skinKey = "ZOR_IDC_SLIDE_BTN_1_DOWN_FOR_MAC", .buttonType = 6},
    {.name = "XKSliderLeftButton", .base = "XKButton", .skinKey = "ZOR_IDC_SLDR_LEFT_BTN"},
    {.name = "XKSliderRightButton", .base = "XKButton", .skinKey = "ZOR_IDC_SLDR_RIGHT_BTN"},
    {.name = "XKSkinCalendarButton", .base = "XKButton", .skinKey = "ZOR_IDC_VIEW_CALEN_BTN", .iconKey = "ZOR_IDC_VIEW_THUM_BTN_ICON", .buttonType = 4},
    {.name = "XKSkinKeywordButton", .base = "XKButton", .skinKey = "ZOR_IDC_KEYWORD_SELECT_BTN", .iconKey = "ZOR_IDC_KEYWORD_SELECT_BTN_ICON", .buttonType = 4, .iconType = 4},
    {.name = "XKSkinMoviePlayButton", .base = "XKSkinMultipleSkinButton", .buttonType = 6, .skinKeys = {"ZOR_IDI_32_PLAY", "ZOR_IDI_32_HALT"}},
    {.name = "XKSkinMovieEditPlayButton", .base = "XKSkinMultipleSkinButton", .buttonType = 6, .skinKeys = {"ZOR_IDI_30_PLAY", "ZOR_IDI_30_HALT"}},
}};

}  // namespace xkcatalogue

using XKCheckBox = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 0>;
using XKWhiteTextCheckBox = XKCatalogueControl<XKCheckBox, xkcatalogue::kCheckBoxRows, 1>;
using XKCheckBoxCell = XKCatalogueCell<XKButtonCell, xkcatalogue::kCheckBoxRows, 2>;
using XKFavoriteCheckBox = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 3>;
using XKFavoriteCheckBoxCell = XKCatalogueCell<XKButtonCell, xkcatalogue::kCheckBoxRows, 4>;
using XKRadioButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 5>;
using XKRadioButtonCell = XKCatalogueCell<XKButtonCell, xkcatalogue::kCheckBoxRows, 6>;
using XKToggleButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 7>;
using XKSkinGoBackButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 8>;
using XKSkinGoFowardButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 9>;
using XKSkinGoUpButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 10>;
using XKSkinGoDownButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 11>;
using XKSliderLeftButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 12>;
using XKSliderRightButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 13>;
using XKSkinCalendarButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 14>;
using XKSkinKeywordButton = XKCatalogueControl<XKButton, xkcatalogue::kCheckBoxRows, 15>;
using XKSkinMoviePlayButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kCheckBoxRows, 16>;
using XKSkinMovieEditPlayButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kCheckBoxRows, 17>;
