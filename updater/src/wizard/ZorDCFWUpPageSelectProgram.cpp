// The update list page: construction, skin, page types, the list's cells and the actions.

#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "controls/XKButton.h"
#include "controls/XKButtonCell.h"
#include "core/Format.h"
#include "dev/Workspace.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/InterfaceLoader.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;
using zordcfw::viewAs;

bool ZorDCFWUpPageSelectProgram::init() {
    if (!ZorDCFWUpPage::init()) return false;
    ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed(kNibFileName, shared_from_this());
    if (!r.ok || !pageView_) return false;
    follow();
    return true;
}

void ZorDCFWUpPageSelectProgram::setIconImageView(const std::shared_ptr<ui::View>& v) { iconImageView_ = viewAs<ui::ImageView>(v); }
void ZorDCFWUpPageSelectProgram::setMessageField(const std::shared_ptr<ui::View>& v) { messageField_ = viewAs<ui::TextField>(v); }
void ZorDCFWUpPageSelectProgram::setCloseButton(const std::shared_ptr<ui::View>& v) { closeButton_ = viewAs<ui::Button>(v); }
void ZorDCFWUpPageSelectProgram::setAddLanguageButton(const std::shared_ptr<ui::View>& v) { addLanguageButton_ = viewAs<ui::Button>(v); }
void ZorDCFWUpPageSelectProgram::setUpdateButton(const std::shared_ptr<ui::View>& v) { updateButton_ = viewAs<XKButton>(v); }
void ZorDCFWUpPageSelectProgram::setTableView(const std::shared_ptr<ui::View>& v) { tableView_ = viewAs<ui::TableView>(v); }
void ZorDCFWUpPageSelectProgram::setDetailButton(const std::shared_ptr<ui::View>& v) { detailButton_ = viewAs<ui::Button>(v); }
void ZorDCFWUpPageSelectProgram::setListTitleField(const std::shared_ptr<ui::View>& v) { listTitleField_ = viewAs<ui::TextField>(v); }

void ZorDCFWUpPageSelectProgram::awakeFromNib() {
    buttonsArray_.clear();
    for (const std::shared_ptr<ui::Button>& b :
         {closeButton_, addLanguageButton_, std::static_pointer_cast<ui::Button>(updateButton_)})
        if (b) buttonsArray_.push_back(b);
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
    showPageType(0);
    if (updateButton_) {
        updateButton_->setIsDefaultButton(true);
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(updateButton_->cell())) cell->notifyControlIsCreated();
    }
    if (addLanguageButton_) addLanguageButton_->setToolTip(localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
}

void ZorDCFWUpPageSelectProgram::handleSkinChanged(const core::Notification& n) {
    cautionImage_ = skinImage(n, "ZOR_IDC_DLG_CAUTION_ICON");
    infoImage_ = skinImage(n, "ZOR_IDC_DLG_INFO_ICON");
    setTextColor(skinColor(n, kTextColorID));
    showPageType(pageType_);
}

bool ZorDCFWUpPageSelectProgram::pageWillOpen() {
    if (pageWillOpenCheckDevice() && pageWillOpenCheckVersion()) return true;
    if (auto w = ZorDCFWMainWindowController::latestWindowController()) w->clear();
    return false;
}

void ZorDCFWUpPageSelectProgram::pageDidOpen() {
    const char* key = pageType_ == 0 || pageType_ == 2   ? "IDFS_UPDATE_CAMERA_AND_ADD_LANGUAGE"
                      : pageType_ == 1 || pageType_ == 3 ? "IDFS_UPDATE_CAMERA"
                                                         : nullptr;
    if (ui::Window* w = pageView_->window()) w->setTitle(key ? localized(key) : std::string());
    pickFirstResponder();
}

void ZorDCFWUpPageSelectProgram::pageDidClose() {
    if (updateButton_) updateButton_->stopAnimation(shared_from_this());
}

void ZorDCFWUpPageSelectProgram::pickFirstResponder() {
    if (tableView_ && tableView_->window()) tableView_->window()->makeFirstResponder(tableView_);
}

// --- page types ----------------------------------------------------------------------------------

void ZorDCFWUpPageSelectProgram::showPageType(std::int32_t type) {
    if (type < 0 || type > 3) return;
    pageType_ = type;
    const bool firmware = type == 0 || type == 1;
    if (iconImageView_) iconImageView_->setImage(firmware ? cautionImage_ : infoImage_);
    if (messageField_)
        messageField_->setStringValue(firmware ? localized("IDFS_MSG_NEW_VERSION_FIRM_AVAILABLE") + "\n" +
                                                     localized("IDFS_MSG_SELECT_PROGRAM_AND_UPDATE")
                                               : localized("IDFS_MSG_NOT_NEED_TO_UPDATE"));
    const auto update = std::static_pointer_cast<ui::Button>(updateButton_);
    switch (type) {
        case 0: showButtonsFromArray({closeButton_, addLanguageButton_, update}); break;
        case 1: showButtonsFromArray({closeButton_, update}); break;
        case 2: showButtonsFromArray({closeButton_, addLanguageButton_}); break;
        default: showButtonsFromArray({closeButton_}); break;
    }
    if (updateButton_) {
        if (firmware) updateButton_->startAnimation(shared_from_this());
        else updateButton_->stopAnimation(shared_from_this());
    }
    if (listTitleField_) listTitleField_->setHidden(!firmware);
    if (detailButton_) detailButton_->setHidden(!firmware);
    pickFirstResponder();
}

void ZorDCFWUpPageSelectProgram::showButtonsFromArray(const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    for (const auto& b : buttonsArray_) b->removeFromSuperview();
    double x = kButtonRowRight;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const auto& b = *it;
        if (!b || !pageView_) continue;
        const double left = x - b->frame().width();
        b->setFrameOrigin({left, kButtonBottom});
        x = left - kButtonGap;
        pageView_->addSubview(b);
    }
}

// --- the list ------------------------------------------------------------------------------------

std::string ZorDCFWUpPageSelectProgram::versionDisplayForm(const std::string& version) {
    std::string v = version;
    if (!v.empty()) v.insert(1, ".");
    if (v.size() <= 2) v += "0";
    return v;
}

int ZorDCFWUpPageSelectProgram::numberOfRowsInTableView(ui::TableView&) {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    return w ? int(w->firmwareUpdateInfoArray().size()) : 0;
}

core::Value ZorDCFWUpPageSelectProgram::cellValue(const std::string& identifier, int row) const {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w) return {};
    const auto& entries = w->firmwareUpdateInfoArray();
    if (unsigned(row) >= entries.size()) return {};
    const auto& entry = entries[std::size_t(row)];
    const auto& device = entry->deviceInfo();
    const ZorDCFWOffer& offer = entry->firmwareInfoDictionary();
    if (!device) return {};
    if (identifier == "device") {
        switch (device->deviceType()) {
            case ZorDCComDeviceInfo::kDeviceBody: return localized("IDFS_BODY");
            case ZorDCComDeviceInfo::kDeviceLens: return localized("IDFS_LENS");
            case ZorDCComDeviceInfo::kDeviceFlash: return localized("IDFS_FLASH");
            default: return {};
        }
    }
    if (identifier == "modelName") {
        auto name = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryModelNameKey);
        if (name && !name->empty()) return *name;
        return device->modelName().value_or(std::string());
    }
    if (identifier == "currentVersion") {
        auto v = device->devicePublicVersion();
        return v ? core::Value(versionDisplayForm(*v)) : core::Value();
    }
    const bool newer = entry->newFirmwareOnServer();
    if (identifier == "newVersion") {
        if (!newer) return "---";
        auto v = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryVersionKey);
        if (!v) return {};
        return versionDisplayForm(v->substr(0, 2));
    }
    if (identifier == "fileSize") {
        if (!newer) return "---";
        const std::int32_t bytes =
            ZorDCFWUpInfoEntry::decimalValue(ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryFileSizeKey));
        return core::format("%dMB", {core::Value(bytes / 1000000)});
    }
    return {};
}

core::Value ZorDCFWUpPageSelectProgram::objectValueFor(ui::TableView&, ui::TableColumn* column, int row) {
    return column ? cellValue(column->identifier(), row) : core::Value();
}

void ZorDCFWUpPageSelectProgram::willDisplayCell(ui::TableView& table, ui::Cell& cell, ui::TableColumn*, int row) {
    // A selected row keeps the table's own highlight colour.
    if (!textColor_ || table.isRowSelected(row)) return;
    if (auto tf = dynamic_cast<ui::TextFieldCell*>(&cell)) tf->setTextColor(textColor_);
}

std::shared_ptr<ZorDCFWUpInfoEntry> ZorDCFWUpPageSelectProgram::selectedEntry() const {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w || !tableView_) return nullptr;
    const int row = tableView_->selectedRow();
    const auto& entries = w->firmwareUpdateInfoArray();
    if (row < 0 || std::size_t(row) >= entries.size()) return nullptr;
    return entries[std::size_t(row)];
}

void ZorDCFWUpPageSelectProgram::selectionDidChange(ui::TableView&) {
    auto entry = selectedEntry();
    if (!entry) return;
    const ZorDCFWOffer& offer = entry->firmwareInfoDictionary();
    const auto nonEmpty = [&](const char* key) {
        auto t = ZorDCFWUpInfoEntry::offerText(offer, key);
        return t && !t->empty();
    };
    if (detailButton_) detailButton_->setEnabled(nonEmpty(kZorDCFWResponseDictionaryDetailURLKey));
    if (updateButton_) updateButton_->setEnabled(nonEmpty(kZorDCFWResponseDictionaryURLKey));
}

// --- actions -------------------------------------------------------------------------------------

void ZorDCFWUpPageSelectProgram::saveUpdateInfo() {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w) return;
    w->setSelectedUpdateInfoEntry(selectedEntry());
    w->setSelectedAdditionalInfo(nullptr);
}

void ZorDCFWUpPageSelectProgram::updateFirmware(const std::shared_ptr<core::Object>&) {
    saveUpdateInfo();
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (w && w->selectedUpdateInfoEntry()) w->goToPage(core::make<ZorDCFWUpPageLicense>());
}

void ZorDCFWUpPageSelectProgram::addLanguage(const std::shared_ptr<core::Object>&) {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (!w) return;
    for (const auto& entry : w->firmwareUpdateInfoArray())
        if (entry->deviceInfo() && entry->deviceInfo()->deviceType() == ZorDCComDeviceInfo::kDeviceBody) {
            w->setSelectedUpdateInfoEntry(entry);
            w->setSelectedAdditionalInfo(nullptr);
            break;
        }
    w->goToPage(core::make<ZorDCFWUpPageSelectLang>());
}

void ZorDCFWUpPageSelectProgram::openDetailURL(const std::shared_ptr<core::Object>&) {
    auto entry = selectedEntry();
    if (!entry) return;
    // The address comes from the server's answer: dev::Workspace hands on http and https only.
    if (auto url = ZorDCFWUpInfoEntry::offerText(entry->firmwareInfoDictionary(), kZorDCFWResponseDictionaryDetailURLKey))
        (void)dev::Workspace::openURL(*url);
}

void ZorDCFWUpPageSelectProgram::doClose(const std::shared_ptr<core::Object>&) {
    if (ui::Window* w = pageView_ ? pageView_->window() : nullptr) w->performClose();
}

const core::SelectorTable& ZorDCFWUpPageSelectProgram::selectorTable() const {
    using P = ZorDCFWUpPageSelectProgram;
    static const core::SelectorTable table(XKSkinFollower<ZorDCFWUpPage>::selectorTable(), {
        {core::sel("setPageView:"), core::method<&P::setPageView>()},
        {core::sel("setIconImageView:"), core::method<&P::setIconImageView>()},
        {core::sel("setMessageField:"), core::method<&P::setMessageField>()},
        {core::sel("setCloseButton:"), core::method<&P::setCloseButton>()},
        {core::sel("setAddLanguageButton:"), core::method<&P::setAddLanguageButton>()},
        {core::sel("setUpdateButton:"), core::method<&P::setUpdateButton>()},
        {core::sel("setTableView:"), core::method<&P::setTableView>()},
        {core::sel("setDetailButton:"), core::method<&P::setDetailButton>()},
        {core::sel("setListTitleField:"), core::method<&P::setListTitleField>()},
        {core::sel("updateFirmware:"), core::method<&P::updateFirmware>()},
        {core::sel("addLanguage:"), core::method<&P::addLanguage>()},
        {core::sel("openDetailURL:"), core::method<&P::openDetailURL>()},
        {core::sel("doClose:"), core::method<&P::doClose>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}
