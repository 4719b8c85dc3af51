#pragma once
// ZorDCFWUpdaterAboutBoxController: the About box, read from "AboutBox": the application icon
// (skipped when the application has none), "Ver. " and the bundle version, and the maker logo at
// the top right. It runs modally; OK or closing the window ends it with code 1.

#include <memory>

#include "XKSkinFramework/XKSkinFollower.h"
#include "gfx/Image.h"
#include "ui/WindowController.h"

namespace ui {
class ImageView;
class TextField;
}  // namespace ui

class ZorDCFWUpdaterAboutBoxController : public XKSkinFollower<ui::WindowController> {
public:
    using Base = XKSkinFollower<ui::WindowController>;
    static constexpr const char* kNibFileName = "AboutBox";
    static constexpr double kLogoMargin = 8.0;

    ZorDCFWUpdaterAboutBoxController();
    ~ZorDCFWUpdaterAboutBoxController() override;
    bool init() override;

    // Shows the box, runs it modally and closes it; answers the loop's code.
    int runModal();
    void doOK(const std::shared_ptr<core::Object>& sender);
    void windowWillClose(const std::shared_ptr<core::Object>& notification);
    // Escape, as the window's delegate: the box shows no Cancel, and OK is its one way out.
    void cancelOperation(const std::shared_ptr<core::Object>& sender);
    void windowDidLoad() override;
    void handleSkinChanged(const core::Notification& n) override;
    void addLogo();

    bool modalSession() const { return modalSession_; }
    const gfx::ImagePtr& logoImage() const { return logoImage_; }
    const std::shared_ptr<ui::ImageView>& iconBox() const { return iconBox_; }
    const std::shared_ptr<ui::TextField>& appVersionField() const { return appVersionField_; }
    std::shared_ptr<ui::ImageView> logoView() const { return logoView_.lock(); }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    std::shared_ptr<ui::ImageView> iconBox_;
    std::shared_ptr<ui::TextField> appVersionField_;
    bool modalSession_ = false;
    gfx::ImagePtr logoImage_;
    std::weak_ptr<ui::ImageView> logoView_;
};
