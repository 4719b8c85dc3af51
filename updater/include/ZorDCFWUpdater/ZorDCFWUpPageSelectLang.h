#pragma once
// ZorDCFWUpPageSelectLang: the choice of one menu language to add to the camera body, read from
// "PageSelectLang". The pop-up lists the server's language offers for the body (an empty item and
// the "choose a language" item first); Add confirms an offer the body does not have yet and goes
// on to the licence page, Cancel goes back to the update list. When the body's firmware is newer
// on the server the page says that the firmware is updated as well.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"

namespace ui {
class Button;
class ImageView;
class Menu;
class PopUpButton;
class TextField;
}  // namespace ui
class XKButton;

class ZorDCFWUpPageSelectLang : public XKSkinFollower<ZorDCFWUpPage> {
public:
    static constexpr const char* kNibFileName = "PageSelectLang";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::SelectLang;

    // The language picked is one the body has already.
    static constexpr ZorDCFWStepAlert kAlreadyAddedAlert{ZorDCFWAlertKind::Message,
                                                         "IDFS_MSG_ALREADY_ADDED_SELECT_LANGUAGE",
                                                         "IDFS_ADD_LANGUAGE_TO_CAMERA"};

    bool init() override;
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void pageDidClose() override;
    void awakeFromNib();
    void handleSkinChanged(const core::Notification& n) override;

    void selectLanguage(const std::shared_ptr<core::Object>& sender);
    void addLanguage(const std::shared_ptr<core::Object>& sender);
    void cancel(const std::shared_ptr<core::Object>& sender);

    // Every offer, in order; the version does not restrict the list.
    static ZorDCFWOfferList selectFromAdditionalInfoArray(const ZorDCFWOfferList& offers,
                                                          const std::optional<std::string>& publicVersion);
    // One item per offer with a comment, titled with it and carrying the offer.
    static void addLanguageItemsIntoPopupButton(ui::PopUpButton& popup, const ZorDCFWOfferList& offers);
    // The offers whose language code is none of the given codes.
    static ZorDCFWOfferList additionalInfoArrayFromArray(const ZorDCFWOfferList& offers,
                                                         const std::vector<std::string>& codes);

    const std::shared_ptr<ui::PopUpButton>& languagePopupButton() const { return languagePopupButton_; }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::TextField>& updateBodyMessageTextField() const { return updateBodyMessageTextField_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<XKButton>& addButton() const { return addButton_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    std::shared_ptr<ui::Menu> languageMenu_;
    std::shared_ptr<ui::PopUpButton> languagePopupButton_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::TextField> updateBodyMessageTextField_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<XKButton> addButton_;
};
