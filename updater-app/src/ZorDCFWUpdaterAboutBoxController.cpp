/*
 * Runs a small modal box whose contents are filled in once its window has loaded. The skin image
 * and the view that shows it are handled apart: handleSkinChanged stores the image, and addLogo
 * later builds a view from whatever has been stored. runModal brackets the loop with
 * modalSession_, which windowWillClose reads to tell a close by the user from the close runModal
 * makes itself.
 */
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAboutBoxController.h"

#include "XKUtilitiesDialog/XKApplicationIcon.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

ZorDCFWUpdaterAboutBoxController::ZorDCFWUpdaterAboutBoxController() : Base(kNibFileName) {}

ZorDCFWUpdaterAboutBoxController::~ZorDCFWUpdaterAboutBoxController() {
    // The window may outlive the box (the application's window list, a pending event): it must
    // not call back into a controller that has gone.
    if (isWindowLoaded())
        if (auto w = window()) w->setDelegate(nullptr);
    // Observers are registered under this raw pointer, so the entry has to go before the object
    // does.
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

bool ZorDCFWUpdaterAboutBoxController::init() {
    if (!Base::init()) return false;
    modalSession_ = false;
    prepareObserverForNotice();
    return true;
}

void ZorDCFWUpdaterAboutBoxController::windowDidLoad() {
    auto w = window();
    if (!w) return;
    w->center();
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(w);
    if (iconBox_) {
        if (auto icon = XKApplicationIcon()) {
            // The icon fills the box whatever its own size.
            iconBox_->setImageScaling(ui::ImageScaling::AxesIndependently);
            iconBox_->setImage(icon);
        }
    }
    const core::Value& version = core::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    // A version that is missing or no string leaves the bare "Ver. " prefix.
    if (appVersionField_)
        appVersionField_->setStringValue(
            core::format("Ver. %@", {core::Value(version.string() ? *version.string() : std::string())}));
    // This has to come before addLogo, which adds nothing unless logoImage_ is set by then.
    notifyControlIsCreated();
    addLogo();
}

void ZorDCFWUpdaterAboutBoxController::handleSkinChanged(const core::Notification& n) {
    logoImage_ = skinImage(n, "ZOR_IDC_ZORVANE_LOGO");
}

void ZorDCFWUpdaterAboutBoxController::addLogo() {
    if (!logoImage_) return;
    auto w = window();
    auto content = w ? w->contentView() : nullptr;
    if (!content) return;
    const gfx::Size size = logoImage_->size();
    auto logo = core::make<ui::ImageView>(gfx::Rect{0, 0, size.width, size.height});
    if (!logo) return;
    logo->setImage(logoImage_);
    // The origin is the logo's lower left corner, measured from the bottom left of the content: a
    // 100 by 40 logo in a 400 by 300 content goes to x = 400 - 100 - 8 = 292 and y = 300 - 40 - 8
    // = 252.
    logo->setFrameOrigin({content->frame().width() - size.width - kLogoMargin,
                          content->frame().height() - size.height - kLogoMargin});
    content->addSubview(logo);
    logoView_ = logo;
}

int ZorDCFWUpdaterAboutBoxController::runModal() {
    auto self = shared_from_this();
    showWindow(self);
    auto w = window();
    // Without a window no loop runs, and 0 sets this case apart from the 1 of a normal dismissal.
    if (!w) return 0;
    modalSession_ = true;
    const int code = ui::Application::shared().runModalForWindow(w);
    // Cleared before close(), so that a windowWillClose raised by it does not stop a modal session
    // that is not this box's.
    modalSession_ = false;
    w->close();
    return code;
}

void ZorDCFWUpdaterAboutBoxController::doOK(const std::shared_ptr<core::Object>&) {
    ui::Application::shared().stopModalWithCode(1);
}

void ZorDCFWUpdaterAboutBoxController::windowWillClose(const std::shared_ptr<core::Object>&) {
    if (modalSession_) ui::Application::shared().stopModalWithCode(1);
}

void ZorDCFWUpdaterAboutBoxController::cancelOperation(const std::shared_ptr<core::Object>& sender) { doOK(sender); }

const core::SelectorTable& ZorDCFWUpdaterAboutBoxController::selectorTable() const {
    using A = ZorDCFWUpdaterAboutBoxController;
    static const core::SelectorTable table(Base::selectorTable(), {
        {core::sel("doOK:"), core::method<&A::doOK>()},
        {core::sel("windowWillClose:"), core::method<&A::windowWillClose>()},
        {core::sel("cancelOperation:"), core::method<&A::cancelOperation>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpdaterAboutBoxController::outletTable() const {
    using A = ZorDCFWUpdaterAboutBoxController;
    // The strings are the names the window description connects by; an outlet left unconnected
    // stays null, which windowDidLoad allows for.
    static const ui::OutletTable table(Base::outletTable(), {
        ui::outlet<&A::iconBox_>("iconBox"),
        ui::outlet<&A::appVersionField_>("appVersionField"),
    });
    return table;
}
