#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "controls/XKButton.h"
#include "controls/XKButtonCell.h"
#include "localize/XKLocalize.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "WizardText.h"

bool ZorDCFWUpPageOpening::init() { return ZorDCFWUpPage::init() && loadPageDescription(kNibFileName); }

void ZorDCFWUpPageOpening::awakeFromNib() {
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
    if (nextButton_) {
        nextButton_->setIsDefaultButton(true);
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(nextButton_->cell())) cell->notifyControlIsCreated();
    }
}

void ZorDCFWUpPageOpening::pageDidOpen() {
    if (auto w = wizard()) w->clear();
    // The wizard comes back here from other pages (after a failed transfer, say), whose titles
    // must not stay.
    if (ui::Window* w = pageView_->window()) w->setTitle(zordcfw::localized("IDFS_APPLICATION_NAME_RIDI_TOOL"));
    if (nextButton_) nextButton_->startAnimation(shared_from_this());
}

void ZorDCFWUpPageOpening::pageDidClose() {
    if (nextButton_) nextButton_->stopAnimation(shared_from_this());
}

void ZorDCFWUpPageOpening::doNext(const std::shared_ptr<core::Object>&) {
    // Only the wizard that shows this page may be sent on: a page left in another window (or one
    // whose wizard has gone) does nothing.
    auto controller = wizard();
    if (!controller || !controller->isWindowLoaded() || !pageView_ || !pageView_->window() ||
        pageView_->window() != controller->window().get())
        return;
    controller->goToPageAfter({kStep, ZorDCFWStepExit::Next});
}

const core::SelectorTable& ZorDCFWUpPageOpening::selectorTable() const {
    static const core::SelectorTable table(ZorDCFWUpPage::selectorTable(), {
        {core::sel("doNext:"), core::method<&ZorDCFWUpPageOpening::doNext>()},
        {core::sel("awakeFromNib"), core::method<&ZorDCFWUpPageOpening::awakeFromNib>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageOpening::outletTable() const {
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&ZorDCFWUpPageOpening::nextButton_>("nextButton"),
    });
    return table;
}
