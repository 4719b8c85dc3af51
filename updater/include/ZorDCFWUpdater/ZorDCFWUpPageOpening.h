#pragma once
// ZorDCFWUpPageOpening: the first page of the wizard, read from "PageOpening". Opening it starts
// the wizard over (no devices, no answer, no choice) and pulses its Next button; Next goes on to
// the update list.

#include <memory>

#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"

class XKButton;

class ZorDCFWUpPageOpening : public ZorDCFWUpPage {
public:
    static constexpr const char* kNibFileName = "PageOpening";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::Opening;

    bool init() override;
    void pageDidOpen() override;
    void pageDidClose() override;

    void awakeFromNib();
    void doNext(const std::shared_ptr<core::Object>& sender);
    const std::shared_ptr<XKButton>& nextButton() const { return nextButton_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    std::shared_ptr<XKButton> nextButton_;
};
