#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"

#include "XKSkinFramework/XKSkin.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAboutBoxController.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Menu.h"
#include "ui/Window.h"

ZorDCFWUpdaterAppController::~ZorDCFWUpdaterAppController() {
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (terminationTimer_) terminationTimer_->invalidate();
}

bool ZorDCFWUpdaterAppController::init() {
    if (!core::Object::init()) return false;
    std::weak_ptr<core::Object> weak = shared_from_this();
    core::NotificationCenter::defaultCenter().addObserver(this, ui::kWindowWillCloseNotification,
                                                          [weak](const core::Notification& n) {
                                                              auto self = std::dynamic_pointer_cast<ZorDCFWUpdaterAppController>(weak.lock());
                                                              if (self) self->windowWillCloseNotification(n);
                                                          });
    return true;
}

void ZorDCFWUpdaterAppController::setMainMenu(const std::shared_ptr<ui::Menu>& menu) { mainMenu_ = menu; }

// --- launching -----------------------------------------------------------------------------------

void ZorDCFWUpdaterAppController::applicationWillFinishLaunching() {
    initSkin();
    initLocalize();
    insertAppNameIntoApplicationMenu();
}

void ZorDCFWUpdaterAppController::initSkin() {
    std::optional<std::string> file = skinPath_;
    if (!file) file = core::Bundle::mainBundle()->pathForResource(kXKSFileName, "xks");
    if (!file) return;
    std::optional<std::string> hint;
    if (auto framework = core::Bundle::bundleWithName("ZorDCFWUpdater"))
        hint = framework->pathForResource(kSkinColorSpaceHintImageFileName, kSkinColorSpaceHintImageFileType);
    auto skin = core::make<XKSkin>();
    if (skin && skin->loadSkinWithContentsOfFile(*file, hint ? std::optional<std::filesystem::path>(*hint) : std::nullopt))
        setSkin(skin);
}

void ZorDCFWUpdaterAppController::initLocalize() {
    if (auto table = core::Bundle::mainBundle()->pathForResource(kLocalizeStringFileName, "zlc"))
        XKLocalize::localizeObject(*table);
}

void ZorDCFWUpdaterAppController::insertAppNameIntoMenu(ui::Menu& applicationMenu, const std::string& name) {
    for (const auto& item : applicationMenu.itemArray())
        if (item) item->setTitle(core::format(item->title(), {core::Value(name)}));
}

void ZorDCFWUpdaterAppController::insertAppNameIntoApplicationMenu() {
    auto l = XKLocalize::getLocalizeObject();
    if (!mainMenu_) return;
    // The description names its titles by string-table key; they are formats once translated.
    if (l) l->localizeObjectsRelativeTo(mainMenu_);
    const std::string name = l ? l->getLocalizedString("IDFS_APPLICATION_NAME_RIDI_TOOL") : std::string();
    if (mainMenu_->itemArray().empty()) return;
    const auto& first = mainMenu_->itemArray().front();
    if (auto menu = first ? first->submenu() : nullptr) insertAppNameIntoMenu(*menu, name);
}

void ZorDCFWUpdaterAppController::applicationDidFinishLaunching() {
    auto controller = core::make<ZorDCFWMainWindowController>();
    if (!controller) {
        terminate(nullptr);
        return;
    }
    setMainWindowController(controller);
    controller->showWindow(shared_from_this());
    if (!controller->window()) terminate(nullptr);
}

// --- running -------------------------------------------------------------------------------------

void ZorDCFWUpdaterAppController::orderFrontAboutBox(const std::shared_ptr<core::Object>&) {
    if (auto box = core::make<ZorDCFWUpdaterAboutBoxController>()) box->runModal();
}

void ZorDCFWUpdaterAppController::windowWillCloseNotification(const core::Notification& n) {
    if (!mainWindowController_ || !mainWindowController_->isWindowLoaded()) return;
    if (!n.sender || n.sender.get() != static_cast<core::Object*>(mainWindowController_->window().get())) return;
    // The close is still running on the controller's window: the controller (with it the handlers
    // and the helper) goes once the close has returned, through the deferred-release pool.
    core::autorelease(std::move(mainWindowController_));
    mainWindowController_.reset();
    terminate(nullptr);
}

void ZorDCFWUpdaterAppController::terminate(const std::shared_ptr<core::Object>&) {
    if (terminating_) return;
    terminating_ = true;
    auto& app = ui::Application::shared();
    if (!app.modalWindow()) {
        finishTermination();
        return;
    }
    // A modal session is running (a camera or server step under its dialog, an alert): ending now
    // would pull the wizard out from under it. Timers of the default mode do not fire while a
    // session is pumped, so this one comes once the last session has returned.
    std::weak_ptr<core::Object> weak = shared_from_this();
    terminationTimer_ = core::Timer::withCallback(std::chrono::milliseconds(50), true, [weak](core::Timer& t) {
        auto self = std::dynamic_pointer_cast<ZorDCFWUpdaterAppController>(weak.lock());
        if (!self) {
            t.invalidate();
            return;
        }
        if (ui::Application::shared().modalWindow()) return;
        t.invalidate();
        self->finishTermination();
    });
    core::RunLoop::current().addTimer(terminationTimer_, core::RunLoopMode::Default);
}

void ZorDCFWUpdaterAppController::finishTermination() {
    if (terminated_) return;
    terminated_ = true;
    if (auto controller = mainWindowController_) {
        // Closing raises the will-close handler above, which drops the controller.
        if (controller->isWindowLoaded())
            if (auto w = controller->window()) w->close();
        if (mainWindowController_) core::autorelease(std::move(mainWindowController_));
        mainWindowController_.reset();
    }
    skin_.reset();
    ui::Application::shared().terminate();
}

const core::SelectorTable& ZorDCFWUpdaterAppController::selectorTable() const {
    using A = ZorDCFWUpdaterAppController;
    static const core::SelectorTable table(core::Object::selectorTable(), {
        {core::sel("setMainMenu:"), core::method<&A::setMainMenu>()},
        {core::sel("orderFrontAboutBox:"), core::method<&A::orderFrontAboutBox>()},
        {core::sel("terminate:"), core::method<&A::terminate>()},
    });
    return table;
}
