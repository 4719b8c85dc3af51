#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/ClipView.h"
#include "ui/InterfaceLoader.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

bool ZorDCFWUpPageLicense::init() {
    if (!ZorDCFWUpPage::init()) return false;
    ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed(kNibFileName, shared_from_this());
    return r.ok && pageView_;
}

void ZorDCFWUpPageLicense::setLicenseTextView(const std::shared_ptr<ui::View>& v) {
    licenseTextView_ = std::dynamic_pointer_cast<ui::TextView>(v);
}
void ZorDCFWUpPageLicense::setAgreeButton(const std::shared_ptr<ui::View>& v) {
    agreeButton_ = std::dynamic_pointer_cast<ui::Button>(v);
}
void ZorDCFWUpPageLicense::setDisagreeButton(const std::shared_ptr<ui::View>& v) {
    disagreeButton_ = std::dynamic_pointer_cast<ui::Button>(v);
}

void ZorDCFWUpPageLicense::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
}

bool ZorDCFWUpPageLicense::pageWillOpen() {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    const bool language = w && w->selectedAdditionalInfo();
    return ZorDCFWAlert::yesNo(localized("IDFS_MSG_CONFIRM_UPDATE_CAMERA"),
                               localized(language ? "IDFS_ADD_LANGUAGE_TO_CAMERA" : "IDFS_UPDATE_CAMERA"));
}

std::string ZorDCFWUpPageLicense::displayText(const std::string& licence) {
    std::string out;
    out.reserve(licence.size());
    for (std::size_t i = 0; i < licence.size(); ++i) {
        if (licence[i] == '\\' && i + 1 < licence.size() && licence[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += licence[i];
        }
    }
    return out;
}

void ZorDCFWUpPageLicense::pageDidOpen() {
    auto w = ZorDCFWMainWindowController::latestWindowController();
    if (ui::Window* window = pageView_->window()) window->setTitle(localized("IDFS_LICENCE_AGREEMENT"));
    std::string licence;
    if (w && w->serverResponseDictionary()) {
        const core::Value& result = (*w->serverResponseDictionary())[kZorDCFWResponseDictionaryFirmwareResultKey];
        if (const std::string* text = result[kZorDCFWResponseDictionaryLicenseAgreementKey].string()) licence = *text;
    }
    if (!licenseTextView_) return;
    // As if typed over the whole content, so the view keeps its own font; afterwards the user may
    // select and copy but not change it.
    licenseTextView_->setEditable(true);
    licenseTextView_->setSelectedRange(0, licenseTextView_->string().size());
    licenseTextView_->insertText(displayText(licence));
    licenseTextView_->setEditable(false);
    licenseTextView_->setSelectedRange(0, 0);
    if (auto scroll = licenseTextView_->enclosingScrollView())
        if (auto clip = scroll->contentView()) clip->scrollToPoint({0, 0});
}

void ZorDCFWUpPageLicense::agreeToLicenseAgreement(const std::shared_ptr<core::Object>&) {
    if (auto w = ZorDCFWMainWindowController::latestWindowController())
        w->goToPage(core::make<ZorDCFWUpPageUpdating>());
}

void ZorDCFWUpPageLicense::disagreeToLicenseAgreement(const std::shared_ptr<core::Object>&) {
    if (auto w = ZorDCFWMainWindowController::latestWindowController())
        w->goToPage(core::make<ZorDCFWUpPageSelectProgram>());
}

const core::SelectorTable& ZorDCFWUpPageLicense::selectorTable() const {
    using P = ZorDCFWUpPageLicense;
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("setPageView:"), core::method<&P::setPageView>()},
        {core::sel("setLicenseTextView:"), core::method<&P::setLicenseTextView>()},
        {core::sel("setAgreeButton:"), core::method<&P::setAgreeButton>()},
        {core::sel("setDisagreeButton:"), core::method<&P::setDisagreeButton>()},
        {core::sel("agreeToLicenseAgreement:"), core::method<&P::agreeToLicenseAgreement>()},
        {core::sel("disagreeToLicenseAgreement:"), core::method<&P::disagreeToLicenseAgreement>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}
