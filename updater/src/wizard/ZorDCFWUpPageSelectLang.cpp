/*
 * Runs the wizard step in which the user picks one additional language for the camera. Opening the
 * page turns the offers of the selected update entry into pop-up items that carry their offer as
 * represented object, and the actions read the choice back from there. Picking an item switches
 * the add button on or off. Adding compares the choice with the languages the device already
 * reports, stores it in the wizard and moves on, while cancelling clears it and goes back. The
 * wizard carries the choice between steps, so it is set before the page switch.
 */
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "controls/XKButton.h"
#include "controls/XKButtonCell.h"
#include "localize/XKLocalize.h"
#include "ui/ImageView.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

bool ZorDCFWUpPageSelectLang::init() {
    if (!ZorDCFWUpPage::init() || !loadPageDescription(kNibFileName)) return false;
    follow();
    return true;
}

// The menu is localized separately from the page view, and only if the page has one. The default
// button's cell is told that its control exists after the button has been made the default.
void ZorDCFWUpPageSelectLang::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) {
        l->localizeObjectsRelativeTo(pageView_);
        if (languageMenu_) l->localizeObjectsRelativeTo(languageMenu_);
    }
    if (addButton_) {
        addButton_->setIsDefaultButton(true);
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(addButton_->cell())) cell->notifyControlIsCreated();
    }
}

void ZorDCFWUpPageSelectLang::handleSkinChanged(const core::Notification& n) {
    if (iconImageView_) iconImageView_->setImage(skinImage(n, "ZOR_IDC_DLG_INFO_ICON"));
}

bool ZorDCFWUpPageSelectLang::pageWillOpen() {
    auto w = wizard();
    const auto entry = w ? w->selectedUpdateInfoEntry() : nullptr;
    if (entry && entry->newFirmwareOnServer()) {
        if (iconImageView_) iconImageView_->setHidden(false);
        if (updateBodyMessageTextField_) updateBodyMessageTextField_->setHidden(false);
    }
    // With no entry, or an entry that has no additional offers, the list is empty and the pop-up
    // holds just its two fixed items.
    const ZorDCFWOfferList offers = selectFromAdditionalInfoArray(
        entry ? entry->additionalInfoArray().value_or(ZorDCFWOfferList{}) : ZorDCFWOfferList{}, std::nullopt);
    if (languagePopupButton_) {
        languagePopupButton_->removeAllItems();
        // The blank item takes index 0 and the prompt index 1, which is then selected; languages
        // follow from index 2. Neither fixed item gets a represented object, and that is how the
        // actions tell them from a language.
        languagePopupButton_->addItemWithTitle("");
        languagePopupButton_->addItemWithTitle(localized("IDFS_SELECT_LANGUAGE"));
        languagePopupButton_->selectItemAtIndex(1);
        addLanguageItemsIntoPopupButton(*languagePopupButton_, offers);
    }
    return true;
}

void ZorDCFWUpPageSelectLang::pageDidOpen() {
    if (ui::Window* w = pageView_->window()) w->setTitle(localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
}

void ZorDCFWUpPageSelectLang::pageDidClose() {
    if (addButton_) addButton_->stopAnimation(shared_from_this());
}

// Passes the offers through unfiltered; the second argument has no influence on the result.
ZorDCFWOfferList ZorDCFWUpPageSelectLang::selectFromAdditionalInfoArray(const ZorDCFWOfferList& offers,
                                                                        const std::optional<std::string>&) {
    return offers;
}

void ZorDCFWUpPageSelectLang::addLanguageItemsIntoPopupButton(ui::PopUpButton& popup, const ZorDCFWOfferList& offers) {
    for (const ZorDCFWOffer& offer : offers) {
        const auto comment = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryCommentKey);
        // An offer without a comment has no title to show and is left out.
        if (!comment) continue;
        // A title the pop-up already holds replaces that item: the later offer is listed, last.
        popup.addItemWithTitle(*comment);
        const auto items = popup.itemArray();
        // The item just added is taken as the last of the array. It receives its own copy of the
        // offer's dictionary, which selectLanguage and addLanguage look for later.
        if (!items.empty()) items.back()->setRepresentedObject(core::Value(*offer));
    }
}

// Keeps the offers whose language code is not among the given codes, in their original order. An
// offer that has no code matches nothing and is kept. With codes A and B, offers coded A, C and
// none come back as C and none.
ZorDCFWOfferList ZorDCFWUpPageSelectLang::additionalInfoArrayFromArray(const ZorDCFWOfferList& offers,
                                                                       const std::vector<std::string>& codes) {
    ZorDCFWOfferList kept;
    for (const ZorDCFWOffer& offer : offers) {
        const auto code = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryLanguageCodeKey);
        bool listed = false;
        for (const std::string& c : codes) listed = listed || (code && *code == c);
        if (!listed) kept.push_back(offer);
    }
    return kept;
}

void ZorDCFWUpPageSelectLang::selectLanguage(const std::shared_ptr<core::Object>&) {
    if (!languagePopupButton_ || !addButton_) return;
    const auto item = languagePopupButton_->selectedItem();
    // Only a real language carries a dictionary; the prompt, the blank item and an empty selection
    // all lead to the disabled button.
    if (item && item->representedObject().dictionary()) {
        addButton_->setEnabled(true);
        addButton_->startAnimation(shared_from_this());
    } else {
        addButton_->stopAnimation(shared_from_this());
        addButton_->setEnabled(false);
    }
}

void ZorDCFWUpPageSelectLang::addLanguage(const std::shared_ptr<core::Object>&) {
    auto w = wizard();
    if (!w || !languagePopupButton_) return;
    const auto item = languagePopupButton_->selectedItem();
    const core::Dictionary* offer = item ? item->representedObject().dictionary() : nullptr;
    if (!offer) return;
    // The wizard gets a copy of its own, because the pop-up's items are removed the next time the
    // page opens.
    auto chosen = std::make_shared<const core::Dictionary>(*offer);
    const auto code = ZorDCFWUpInfoEntry::offerText(chosen, kZorDCFWResponseDictionaryLanguageCodeKey);
    const auto& entry = w->selectedUpdateInfoEntry();
    const auto installed = entry && entry->deviceInfo() ? entry->deviceInfo()->languageCodeArray() : std::nullopt;
    // The duplicate check needs both the offer's code and the device's list. If either is absent
    // the choice goes through unchecked.
    if (code && installed) {
        for (const std::string& c : *installed) {
            if (c != *code) continue;
            ZorDCFWAlert::message<kStep>(kAlreadyAddedAlert);
            // The page stays open with its selection, so the user can pick another language.
            return;
        }
    }
    // Stored before the switch, since the updating page reads it to tell a language from a
    // firmware update.
    w->setSelectedAdditionalInfo(std::move(chosen));
    w->goToPageAfter({kStep, ZorDCFWStepExit::Next});
}

void ZorDCFWUpPageSelectLang::cancel(const std::shared_ptr<core::Object>&) {
    auto w = wizard();
    if (!w) return;
    // Without this, an earlier choice would stay in the wizard and a later step would still see a
    // language to add.
    w->setSelectedAdditionalInfo(nullptr);
    w->goToPageAfter({kStep, ZorDCFWStepExit::Back});
}

const core::SelectorTable& ZorDCFWUpPageSelectLang::selectorTable() const {
    using P = ZorDCFWUpPageSelectLang;
    // Built once and chained to the inherited table, so the selectors of the skin follower and the
    // base page remain reachable.
    static const core::SelectorTable table(XKSkinFollower<ZorDCFWUpPage>::selectorTable(), {
        {core::sel("selectLanguage:"), core::method<&P::selectLanguage>()},
        {core::sel("addLanguage:"), core::method<&P::addLanguage>()},
        {core::sel("cancel:"), core::method<&P::cancel>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageSelectLang::outletTable() const {
    using P = ZorDCFWUpPageSelectLang;
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&P::languageMenu_>("languageMenu"),
        ui::outlet<&P::languagePopupButton_>("languagePopupButton"),
        ui::outlet<&P::iconImageView_>("iconImageView"),
        ui::outlet<&P::updateBodyMessageTextField_>("updateBodyMessageTextField"),
        ui::outlet<&P::cancelButton_>("cancelButton"),
        ui::outlet<&P::addButton_>("addButton"),
    });
    return table;
}
