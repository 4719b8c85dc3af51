#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/InterfaceLoader.h"
#include "ui/TextField.h"
#include "ui/Window.h"

bool ZorDCFWUpPageComplete::init() {
    if (!ZorDCFWUpPage::init()) return false;
    ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed(kNibFileName, shared_from_this());
    return r.ok && pageView_;
}

void ZorDCFWUpPageComplete::setMessageTextField(const std::shared_ptr<ui::View>& v) {
    messageTextField_ = std::dynamic_pointer_cast<ui::TextField>(v);
}
void ZorDCFWUpPageComplete::setCloseButton(const std::shared_ptr<ui::View>& v) {
    closeButton_ = std::dynamic_pointer_cast<ui::Button>(v);
}
void ZorDCFWUpPageComplete::setUpdateOtherDeviceButton(const std::shared_ptr<ui::View>& v) {
    updateOtherDeviceButton_ = std::dynamic_pointer_cast<ui::Button>(v);
}

void ZorDCFWUpPageComplete::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
}

bool ZorDCFWUpPageComplete::pageWillOpen() {
    if (updateOtherDeviceButton_) updateOtherDeviceButton_->setHidden(false);
    return true;
}

void ZorDCFWUpPageComplete::pageDidOpen() {
    auto l = XKLocalize::getLocalizeObject();
    if (ui::Window* w = pageView_->window())
        w->setTitle(l ? l->getLocalizedString("IDFS_APPLICATION_NAME_RIDI_TOOL") : std::string());
}

void ZorDCFWUpPageComplete::updateOtherDevice(const std::shared_ptr<core::Object>&) {
    if (auto w = ZorDCFWMainWindowController::latestWindowController())
        w->goToPage(core::make<ZorDCFWUpPageOpening>());
}

void ZorDCFWUpPageComplete::doClose(const std::shared_ptr<core::Object>&) {
    if (ui::Window* w = pageView_ ? pageView_->window() : nullptr) w->performClose();
}

bool ZorDCFWUpPageComplete::hasOtherDeviceCanUpdate() const {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w) return false;
    const auto& selected = w->selectedUpdateInfoEntry();
    const auto selectedDevice = selected ? selected->deviceInfo() : nullptr;
    const std::optional<std::string> updated = selectedDevice ? selectedDevice->productID() : std::nullopt;
    for (const auto& entry : w->firmwareUpdateInfoArray()) {
        if (!entry) continue;
        const auto& device = entry->deviceInfo();
        if (updated && device && device->productID() == updated) continue;
        if (entry->newFirmwareOnServer()) return true;
    }
    return false;
}

const core::SelectorTable& ZorDCFWUpPageComplete::selectorTable() const {
    using P = ZorDCFWUpPageComplete;
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("setPageView:"), core::method<&P::setPageView>()},
        {core::sel("setMessageTextField:"), core::method<&P::setMessageTextField>()},
        {core::sel("setCloseButton:"), core::method<&P::setCloseButton>()},
        {core::sel("setUpdateOtherDeviceButton:"), core::method<&P::setUpdateOtherDeviceButton>()},
        {core::sel("updateOtherDevice:"), core::method<&P::updateOtherDevice>()},
        {core::sel("doClose:"), core::method<&P::doClose>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}
