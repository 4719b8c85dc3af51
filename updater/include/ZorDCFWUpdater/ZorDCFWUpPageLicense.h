#pragma once
// ZorDCFWUpPageLicense: the licence of the chosen update, read from "PageLicense". Before it opens
// it asks the user to confirm the update (yes or no); once open it shows the licence text of the
// server's answer, read-only. Agree goes on to the updating page, which does the download and the
// transfer before it opens; disagree goes back to the update list, built from the state the
// wizard still holds.

#include <memory>
#include <string>

#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui

class ZorDCFWUpPageLicense : public ZorDCFWUpPage {
public:
    static constexpr const char* kNibFileName = "PageLicense";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::License;

    // The confirmation before the licence opens, titled for a firmware update or for a language.
    static constexpr const char* kConfirmationKey = "IDFS_MSG_CONFIRM_UPDATE_CAMERA";
    static constexpr ZorDCFWStepAlert kConfirmUpdateAlert{ZorDCFWAlertKind::YesNo, kConfirmationKey,
                                                          "IDFS_UPDATE_CAMERA"};
    static constexpr ZorDCFWStepAlert kConfirmLanguageAlert{ZorDCFWAlertKind::YesNo, kConfirmationKey,
                                                            "IDFS_ADD_LANGUAGE_TO_CAMERA"};

    bool init() override;
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void awakeFromNib();

    void agreeToLicenseAgreement(const std::shared_ptr<core::Object>& sender);
    void disagreeToLicenseAgreement(const std::shared_ptr<core::Object>& sender);

    // The licence as the server writes it, with each two-character "\n" turned into a line feed.
    static std::string displayText(const std::string& licence);

    const std::shared_ptr<ui::TextView>& licenseTextView() const { return licenseTextView_; }
    const std::shared_ptr<ui::Button>& agreeButton() const { return agreeButton_; }
    const std::shared_ptr<ui::Button>& disagreeButton() const { return disagreeButton_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    std::shared_ptr<ui::TextView> licenseTextView_;
    std::shared_ptr<ui::Button> agreeButton_;
    std::shared_ptr<ui::Button> disagreeButton_;
};
