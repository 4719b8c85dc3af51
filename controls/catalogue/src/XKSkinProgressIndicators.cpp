/*
 * Picks the skin key of a progress bar from its progress type and from whether it is
 * indeterminate. Initialization and a change of the indeterminate state set the key first and then
 * call notifyControlIsCreated(), while a change of type just asks for a redraw. The blue class
 * runs the same setup and then puts its own key in place.
 */
#include "controls/catalogue/XKSkinProgressIndicators.h"

const char* const kXKSkinProgressBlue = "ZOR_IDC_PROGRESS_BLUE_BAR";
const char* const kXKSKinProgressBlue = "ZOR_IDC_PROGRESS_BLUE_BAR";
const char* const kXKSKinProgressGray = "ZOR_IDC_PROGRESS_GRAY_BAR";
const char* const kXKSkinProgressIndeterminate = "ZOR_IDC_PROGRESS_SEARCHIN_BAR";

namespace {
const xkcatalogue::RegisterRows<XKSkinProgressIndicator, XKBlueProgressIndicator> registered;
}  // namespace

bool XKSkinProgressIndicator::initWithFrame(const gfx::Rect& frame) {
    if (!XKProgressIndicator::initWithFrame(frame)) return false;
    progressType_ = 0;
    setSkinKey(determinateSkinKey());
    notifyControlIsCreated();
    return true;
}

bool XKSkinProgressIndicator::initWithCoder(ui::Coder& coder) {
    if (!XKProgressIndicator::initWithCoder(coder)) return false;
    progressType_ = 0;
    // A decoded bar may already be indeterminate, so the state is asked before a key is chosen.
    setSkinKey(isIndeterminate() ? std::string(kXKSkinProgressIndeterminate) : determinateSkinKey());
    notifyControlIsCreated();
    return true;
}

std::string XKSkinProgressIndicator::determinateSkinKey() const {
    // Type 1 gives the blue key; 0, the value set at initialization, and other numbers give the
    // gray one.
    return progressType_ == 1 ? kXKSkinProgressBlue : kXKSKinProgressGray;
}

void XKSkinProgressIndicator::setIndeterminate(bool b) {
    // Chosen from b, because the base class is not told the new state until the next line.
    setSkinKey(b ? std::string(kXKSkinProgressIndeterminate) : determinateSkinKey());
    XKProgressIndicator::setIndeterminate(b);
    notifyControlIsCreated();
}

void XKSkinProgressIndicator::setProgressType(std::int32_t type) {
    progressType_ = type;
    // An indeterminate bar just stores the type; setIndeterminate(false) applies it later through
    // determinateSkinKey().
    if (!isIndeterminate()) setSkinKey(determinateSkinKey());
    setNeedsDisplay(true);
}

bool XKBlueProgressIndicator::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinProgressIndicator::initWithFrame(frame)) return false;
    // Replaces the key that the base initializer has just set for type 0.
    setSkinKey(std::string(kXKSKinProgressBlue));
    notifyControlIsCreated();
    return true;
}

bool XKBlueProgressIndicator::initWithCoder(ui::Coder& coder) {
    if (!XKSkinProgressIndicator::initWithCoder(coder)) return false;
    setSkinKey(std::string(isIndeterminate() ? kXKSkinProgressIndeterminate : kXKSKinProgressBlue));
    notifyControlIsCreated();
    return true;
}
