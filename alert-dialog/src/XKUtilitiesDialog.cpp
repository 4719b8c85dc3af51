/*
 * Creates the alert dialog for its one known type, and hides buttons by changing their state while
 * they stay in their view.
 */
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"

#include "ui/Button.h"

void XKUtilitiesDialogRegisterClasses() {}

std::shared_ptr<XKAlertDialogController> XKUtilitiesDialog::loadDialogType(int type) {
    if (type != kAlertDialogType) return nullptr;
    return core::make<XKAlertDialogController>();
}

void XKUtilitiesDialog::hideButton(ui::Button* button) {
    if (!button) return;
    button->setTransparent(true);
    button->setEnabled(false);
}

void XKUtilitiesDialog::showButton(ui::Button* button) {
    if (!button) return;
    button->setTransparent(false);
    button->setEnabled(true);
}

// Looks at transparency alone, not at enabling; null counts as not hidden.
bool XKUtilitiesDialog::isHideButton(const ui::Button* button) { return button && button->isTransparent(); }
