/*
 * Buttons that hold a list of skin keys and a list of icon keys and show one of each by number.
 * applyRow fills the lists and then selects; the setters put the chosen key in force, announce the
 * cell and ask for a redraw. The lookup happens only in the setter, so keys must be added before
 * their number is set.
 */
#include "controls/catalogue/XKSkinMultipleSkinButton.h"

namespace {
ui::RegisterClass<XKSkinMultipleSkinButton> registerBase("XKSkinMultipleSkinButton");
const xkcatalogue::RegisterRows<XKSkinMovieMakerPreviewButton, XKSkinScreenSaverPreviewButton, XKSkinSlideShowPreviewButton,
                                XKSkinSlideshowPlayButton, XKSkinSlideshowRepeatButton, XKSkinSoundPlayButton>
    registered;
}  // namespace

void XKSkinMultipleSkinButton::resetLists() {
    skinNo_ = iconNo_ = 0;
    skinKeyArray_.clear();
    iconKeyArray_.clear();
}

bool XKSkinMultipleSkinButton::initWithFrame(const gfx::Rect& frame) {
    if (!XKButton::initWithFrame(frame)) return false;
    resetLists();
    return true;
}

// Whatever the description held, the lists start empty: they are not archived.
bool XKSkinMultipleSkinButton::initWithCoder(ui::Coder& coder) {
    if (!XKButton::initWithCoder(coder)) return false;
    resetLists();
    return true;
}

void XKSkinMultipleSkinButton::setSkinNo(std::int32_t n) {
    skinNo_ = n;
    // The number is already stored, but the key stays when none has that number. The cast turns -1
    // into 4294967295, so negative numbers end here too.
    if (static_cast<std::uint32_t>(n) >= skinKeyArray_.size()) return;
    setSkinKey(skinKeyArray_[static_cast<std::uint32_t>(n)]);
    if (auto c = xkCell()) c->notifyControlIsCreated();
    setNeedsDisplay(true);
}

void XKSkinMultipleSkinButton::setIconNo(std::int32_t n) {
    iconNo_ = n;
    if (static_cast<std::uint32_t>(n) >= iconKeyArray_.size()) return;
    setIconKey(iconKeyArray_[static_cast<std::uint32_t>(n)]);
    if (auto c = xkCell()) c->notifyControlIsCreated();
    setNeedsDisplay(true);
}

void xkcatalogue::applyRow(XKSkinMultipleSkinButton& button, const Row& row, Creation how) {
    (void)how;
    auto cell = button.xkCell();
    if (!cell) return;
    if (row.buttonType != kUnset) cell->setButtonType(row.buttonType);
    if (row.iconType != kUnset) cell->setIconType(row.iconType);
    for (std::string_view k : row.skinKeys)
        if (!k.empty()) button.addSkinKey(text(k));
    button.setSkinNo(row.skinNo);
    // The first icon slot decides for the whole row: when it is empty, later ones are ignored. The
    // announcement here also covers a row whose skin number matched no key, since setSkinNo then
    // returns without one.
    if (row.iconKeys[0].empty()) {
        cell->notifyControlIsCreated();
        return;
    }
    for (std::string_view k : row.iconKeys)
        if (!k.empty()) button.addIconKey(text(k));
    button.setIconNo(0);
}
