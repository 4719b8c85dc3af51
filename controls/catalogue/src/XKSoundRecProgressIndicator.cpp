/*
 * Draws its pictures from a skin table that is rebuilt on each skin change, with the key taken
 * from the class's row at initialization.
 */
#include "controls/catalogue/XKSoundRecProgressIndicator.h"

#include "XKSkinFramework/XKSkinInfo.h"

namespace {
const xkcatalogue::RegisterRows<XKSoundRecProgressIndicator> registered;
}  // namespace

bool XKSoundRecProgressIndicator::initWithFrame(const gfx::Rect& frame) {
    if (!XKProgressIndicator::initWithFrame(frame)) return false;
    setSkinKey(xkcatalogue::text(row().skinKey));
    notifyControlIsCreated();
    return true;
}

bool XKSoundRecProgressIndicator::initWithCoder(ui::Coder& coder) {
    if (!XKProgressIndicator::initWithCoder(coder)) return false;
    setSkinKey(xkcatalogue::text(row().skinKey));
    notifyControlIsCreated();
    return true;
}

void XKSoundRecProgressIndicator::handleSkinChanged(const core::Notification& n) {
    auto info = xkskin::infoOf(n);
    // Cleared before the key is checked, so an indicator without a key does not keep pictures of
    // the former skin.
    skins_.reset();
    if (!skinKey_) return;
    const std::string& K = *skinKey_;
    XKSkinTable t;
    for (const std::string P : {"_LEFT", "_RIGHT", "_CENTER"}) {
        // The frame pieces use the plain key and the bar pieces the key with "_RED" added: the
        // first pass loads "frame_LEFT" and then "bar_LEFT".
        xkskin::load(t, info.get(), K, "frame" + P);
        xkskin::load(t, info.get(), K + "_RED", "bar" + P);
    }
    // Stored after all six loads, so skins_ never holds a half-filled table.
    skins_ = std::move(t);
    setNeedsDisplay(true);
}
