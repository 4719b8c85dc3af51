#include "controls/catalogue/XKColorMarkButtons.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<
    XKColorMarkButton,
    XKColorMarkFirstPushButton,
    XKColorMarkSecondPushButton,
    XKColorMarkThirdPushButton,
    XKColorMarkFirstToggleButton,
    XKColorMarkSecondToggleButton,
    XKColorMarkThirdToggleButton,
    XKColorMarkFirstToggleButtonNonOffIDType,
    XKColorMarkSecondToggleButtonNonOffIDType,
    XKColorMarkThirdToggleButtonNonOffIDType,
    XKColorMarkToggleButton2,
    XKColorMarkFirstToggleButton2,
    XKColorMarkSecondToggleButton2,
    XKColorMarkThirdToggleButton2,
    XKColorMarkAllToggleButton2,
    XKColorMarkNonToggleButton2>
    registered;
}  // namespace
