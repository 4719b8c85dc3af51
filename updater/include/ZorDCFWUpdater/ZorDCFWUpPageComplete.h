#pragma once
// ZorDCFWUpPageComplete: the last page, read from "PageComplete". The camera has the data and
// installs them on its own; the user closes the window (which ends the application) or updates
// another device, which starts the wizard over from the opening page.

#include <memory>

#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

class ZorDCFWUpPageComplete : public ZorDCFWUpPage {
public:
    static constexpr const char* kNibFileName = "PageComplete";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::Complete;

    bool init() override;
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void awakeFromNib();

    void updateOtherDevice(const std::shared_ptr<core::Object>& sender);
    void doClose(const std::shared_ptr<core::Object>& sender);
    // Whether a device of the last update list other than the one just updated has newer firmware
    // on the server.
    bool hasOtherDeviceCanUpdate() const;

    const std::shared_ptr<ui::TextField>& messageTextField() const { return messageTextField_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ui::Button>& updateOtherDeviceButton() const { return updateOtherDeviceButton_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    std::shared_ptr<ui::TextField> messageTextField_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> updateOtherDeviceButton_;
};
