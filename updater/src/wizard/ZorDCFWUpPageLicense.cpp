/*
 * Shows the licence text from the server's answer and passes the user's decision to the wizard.
 * Before the page opens, a yes/no question asks for confirmation of the update. Once it is open,
 * the text is put into a view that can be read but not edited. Agreeing leaves the step forwards,
 * disagreeing leaves it backwards.
 */
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"

#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/ClipView.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

bool ZorDCFWUpPageLicense::init() { return ZorDCFWUpPage::init() && loadPageDescription(kNibFileName); }

void ZorDCFWUpPageLicense::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
}

// A selected language offer decides which question is asked; without a wizard it is the one about
// firmware. The answer is the return value.
bool ZorDCFWUpPageLicense::pageWillOpen() {
    auto w = wizard();
    const bool language = w && w->selectedAdditionalInfo();
    return language ? ZorDCFWAlert::yesNo<kStep>(kConfirmLanguageAlert) : ZorDCFWAlert::yesNo<kStep>(kConfirmUpdateAlert);
}

// Turns each backslash followed by "n" into a real line break: the four characters a, \, n, b
// become a, line break, b. Other backslashes are kept, including one at the very end.
std::string ZorDCFWUpPageLicense::displayText(const std::string& licence) {
    std::string out;
    out.reserve(licence.size());
    for (std::size_t i = 0; i < licence.size(); ++i) {
        if (licence[i] == '\\' && i + 1 < licence.size() && licence[i + 1] == 'n') {
            out += '\n';
            // Steps over the "n", which would otherwise appear at the start of the next line.
            ++i;
        } else {
            out += licence[i];
        }
    }
    return out;
}

void ZorDCFWUpPageLicense::pageDidOpen() {
    auto w = wizard();
    if (ui::Window* window = pageView_->window()) window->setTitle(localized("IDFS_LICENCE_AGREEMENT"));
    // Stays empty if there is no wizard, no answer or no licence in it. The view is then cleared,
    // so no earlier text remains.
    std::string licence;
    if (w && w->serverResponseDictionary()) {
        const core::Value& result = (*w->serverResponseDictionary())[kZorDCFWResponseDictionaryFirmwareResultKey];
        if (const std::string* text = result[kZorDCFWResponseDictionaryLicenseAgreementKey].string()) licence = *text;
    }
    if (!licenseTextView_) return;
    // As if typed over the whole content, so the view keeps its own font; afterwards the user may
    // select and copy but not change it.
    licenseTextView_->setEditable(true);
    // Selecting everything first makes the insertion replace the old text; without it, opening the
    // page again could add a second copy.
    licenseTextView_->setSelectedRange(0, licenseTextView_->string().size());
    licenseTextView_->insertText(displayText(licence));
    licenseTextView_->setEditable(false);
    // Puts the cursor and the scroll position back to the start, so the licence is read from its
    // first line.
    licenseTextView_->setSelectedRange(0, 0);
    if (auto scroll = licenseTextView_->enclosingScrollView())
        if (auto clip = scroll->contentView()) clip->scrollToPoint({0, 0});
}

void ZorDCFWUpPageLicense::agreeToLicenseAgreement(const std::shared_ptr<core::Object>&) {
    if (auto w = wizard()) w->goToPageAfter({kStep, ZorDCFWStepExit::Next});
}

void ZorDCFWUpPageLicense::disagreeToLicenseAgreement(const std::shared_ptr<core::Object>&) {
    if (auto w = wizard()) w->goToPageAfter({kStep, ZorDCFWStepExit::Back});
}

const core::SelectorTable& ZorDCFWUpPageLicense::selectorTable() const {
    using P = ZorDCFWUpPageLicense;
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("agreeToLicenseAgreement:"), core::method<&P::agreeToLicenseAgreement>()},
        {core::sel("disagreeToLicenseAgreement:"), core::method<&P::disagreeToLicenseAgreement>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageLicense::outletTable() const {
    using P = ZorDCFWUpPageLicense;
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&P::licenseTextView_>("licenseTextView"),
        ui::outlet<&P::agreeButton_>("agreeButton"),
        ui::outlet<&P::disagreeButton_>("disagreeButton"),
    });
    return table;
}
