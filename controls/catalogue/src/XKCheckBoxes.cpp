#include "controls/catalogue/XKCheckBoxes.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKCheckBox,
    XKWhiteTextCheckBox,
    XKCheckBoxCell,
    XKFavoriteCheckBox,
    XKFavoriteCheckBoxCell,
    XKRadioButton,
    XKRadioButtonCell,
    XKToggleButton,
    XKSkinGoBackButton,
    XKSkinGoFowardButton,
    XKSkinGoUpButton,
    XKSkinGoDownButton,
    XKSliderLeftButton,
    XKSliderRightButton,
    XKSkinCalendarButton,
    XKSkinKeywordButton,
    XKSkinMoviePlayButton,
    XKSkinMovieEditPlayButton>
    registered;
}  // namespace
