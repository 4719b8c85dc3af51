/*
 * Runs the wizard's closing page, where the user either closes the window or starts over with
 * another device. The buttons reach their handlers through the selector table, and the outlet
 * table fills the control members. Starting over is passed to the wizard as this step's exit, so
 * the page does not choose the next page itself.
 */
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "WizardText.h"

bool ZorDCFWUpPageComplete::init() { return ZorDCFWUpPage::init() && loadPageDescription(kNibFileName); }

void ZorDCFWUpPageComplete::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
}

bool ZorDCFWUpPageComplete::pageWillOpen() {
    // Shown again at each opening, without asking hasOtherDeviceCanUpdate().
    if (updateOtherDeviceButton_) updateOtherDeviceButton_->setHidden(false);
    return true;
}

void ZorDCFWUpPageComplete::pageDidOpen() {
    if (ui::Window* w = pageView_->window()) w->setTitle(zordcfw::localized("IDFS_APPLICATION_NAME_RIDI_TOOL"));
}

void ZorDCFWUpPageComplete::updateOtherDevice(const std::shared_ptr<core::Object>&) {
    if (auto w = wizard()) w->goToPageAfter({kStep, ZorDCFWStepExit::StartOver});
}

void ZorDCFWUpPageComplete::doClose(const std::shared_ptr<core::Object>&) {
    if (ui::Window* w = pageView_ ? pageView_->window() : nullptr) w->performClose();
}

// Tells whether a device other than the one just selected has newer firmware on the server.
// Without a wizard the answer is false.
bool ZorDCFWUpPageComplete::hasOtherDeviceCanUpdate() const {
    auto w = wizard();
    if (!w) return false;
    const auto& selected = w->selectedUpdateInfoEntry();
    const auto selectedDevice = selected ? selected->deviceInfo() : nullptr;
    const std::optional<std::string> updated = selectedDevice ? selectedDevice->productID() : std::nullopt;
    for (const auto& entry : w->firmwareUpdateInfoArray()) {
        if (!entry) continue;
        const auto& device = entry->deviceInfo();
        // Devices are told apart by product id, so a second unit with the same id is skipped too.
        // If the selected device or its id is unknown, nothing is skipped.
        if (updated && device && device->productID() == updated) continue;
        if (entry->newFirmwareOnServer()) return true;
    }
    return false;
}

const core::SelectorTable& ZorDCFWUpPageComplete::selectorTable() const {
    using P = ZorDCFWUpPageComplete;
    // The base class's table is passed in, so this one adds to it. The names must match those used
    // in the interface description.
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("updateOtherDevice:"), core::method<&P::updateOtherDevice>()},
        {core::sel("doClose:"), core::method<&P::doClose>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageComplete::outletTable() const {
    using P = ZorDCFWUpPageComplete;
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&P::messageTextField_>("messageTextField"),
        ui::outlet<&P::closeButton_>("closeButton"),
        ui::outlet<&P::updateOtherDeviceButton_>("updateOtherDeviceButton"),
    });
    return table;
}
