#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

namespace {

// The settings a button and a lone button cell share.
void applyCellSettings(XKButtonCell& cell, const Row& row) {
    if (!row.skinKey.empty()) cell.setSkinKey(text(row.skinKey));
    if (!row.iconKey.empty()) cell.setIconKey(text(row.iconKey));
    if (row.buttonType != kUnset) cell.setButtonType(row.buttonType);
    if (row.iconType != kUnset) cell.setIconType(row.iconType);
    if (row.flags & WhiteText) cell.setIsWhiteText(true);
    if (row.flags & PlainText) cell.setIsWhiteText(false);
    if (row.flags & NoOff) cell.setSkinIDRuleType(xkbutton::kNoOffSuffixRule);
    if (row.flags & Unbordered) cell.setBordered(false);
    if (row.flags & Observe) cell.prepareObserverForNotice();
}

}  // namespace

void applyRow(XKButton& button, const Row& row, Creation how) {
    (void)how;
    auto cell = button.xkCell();
    if (!cell) return;
    applyCellSettings(*cell, row);
    if (row.flags & Default) button.setIsDefaultButton(true);
    if (!row.toolTip.empty()) button.setToolTip(text(row.toolTip));
    if (!(row.flags & NoAnnounce)) cell->notifyControlIsCreated();
}

void applyRow(XKButtonCell& cell, const Row& row, Creation how) {
    (void)how;
    applyCellSettings(cell, row);
    if (!(row.flags & NoAnnounce)) cell.notifyControlIsCreated();
}

void applyRow(XKPopUpButton& button, const Row& row, Creation how) {
    auto cell = button.xkCell();
    if (!cell) return;
    // The layout pop-up's size is fixed whatever the description gave, before its key.
    if (how == Creation::Description && row.frameWidth > 0) button.setFrameSize({row.frameWidth, row.frameHeight});
    if (row.skinType != kUnset) cell->setSkinType(row.skinType);
    if (row.flags & NoArrow) cell->setArrowPosition(ui::PopUpArrowPosition::NoArrow);
    if (row.flags & Observe) cell->prepareObserverForNotice();
    // The pop-up cell announces itself as soon as it has a key; a row without one announces nothing.
    if (!row.skinKey.empty()) button.setSkinKey(text(row.skinKey));
}

}  // namespace xkcatalogue
