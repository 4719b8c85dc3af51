#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"

#include <filesystem>
#include <iostream>

#include "XKSkinFramework/XKSkin.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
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
    std::string error;
    if (skin && skin->loadSkinWithContentsOfFile(*file, hint ? std::optional<std::filesystem::path>(*hint) : std::nullopt, &error))
        setSkin(skin);
    else if (skin)
        std::cerr << "zordc-fwupdater: the skin is not loaded: " << error << "\n";
}

void ZorDCFWUpdaterAppController::initLocalize() {
    auto bundle = core::Bundle::mainBundle();
    auto table = bundle->pathForResource(kLocalizeStringFileName, "zlc");
    if (!table) {
        // No table, or something that is no file in its place: a damaged installation either way.
        unreadableStringTable_ =
            (std::filesystem::path(bundle->resourcePath()) / (std::string(kLocalizeStringFileName) + ".zlc")).string();
        XKLocalize::localizeObject(std::nullopt);
        return;
    }
    auto localizer = XKLocalize::localizeObject(*table);
    // The application's own name is the one text every table of it has: without it the table is
    // not one, whatever else it may hold.
    if (!localizer || localizer->tableSize() == 0 ||
        !XKLocalize::isCorrectLocalizedString(localizer->getLocalizedString("IDFS_APPLICATION_NAME_RIDI_TOOL"))) {
        unreadableStringTable_ = *table;
        // Half a table would show its misses as "_NG_" texts: better none at all.
        XKLocalize::localizeObject(std::nullopt);
    }
}

std::string ZorDCFWUpdaterAppController::unreadableStringTableMessage(const std::string& path) {
    return "The firmware updater cannot start: its string table cannot be read.\n" + path +
           "\nReinstall the firmware updater.";
}

void ZorDCFWUpdaterAppController::refuseToStart() {
    const std::string& path = *unreadableStringTable_;
    std::cerr << "zordc-fwupdater: cannot read the string table " << path
              << "; the installation is damaged, reinstall the firmware updater\n";
    exitStatus_ = 1;
    ZorDCFWAlert::show({ZorDCFWAlertRequest::Kind::Message, unreadableStringTableMessage(path),
                        "ZorDC Firmware Updater", "OK", {}});
    terminate(nullptr);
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
    if (unreadableStringTable_) return refuseToStart();
    auto controller = core::make<ZorDCFWMainWindowController>();
    if (!controller) {
        terminate(nullptr);
        return;
    }
    setMainWindowController(controller);
    controller->showWindow(shared_from_this());
    // A wizard without its window, or whose first page could not be made (a damaged installation),
    // would be an empty window: the application ends instead.
    if (!controller->window() || !controller->currentPage()) terminate(nullptr);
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

void ZorDCFWUpdaterAppController::displayWasLost() {
    // The wizard may be held by a termination already under way, so it is looked for wherever
    // it still lives.
    if (auto wizard = ZorDCFWMainWindowController::latestWindowController()) wizard->abandonCameraLink();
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
