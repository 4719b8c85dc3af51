/*
 * Brings the application up to the point where its run loop can start. View classes are registered
 * first, then the display backend and the delegate are put in place, the menu is loaded, and both
 * launch callbacks are called directly. A null result means no display or no delegate; a menu that
 * fails to load is only reported, and the launch goes on.
 */
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterLaunch.h"

#include <iostream>

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKApplicationIcon.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "controls/XKButton.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/InterfaceLoader.h"
#include "views/XKView.h"

std::shared_ptr<ZorDCFWUpdaterAppController> ZorDCFWUpdaterLaunch() {
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKUtilitiesDialogRegisterClasses();
    XKProgress2DialogRegisterClasses();

    auto& app = ui::Application::shared();
    // Before the backend: SDL would otherwise take SIGINT and SIGTERM for itself.
    ui::Application::handleTerminationSignals();
    auto backend = ui::openDisplayBackend();
    if (!backend) return nullptr;
    app.setBackend(std::move(backend));
    app.setApplicationIconImage(XKApplicationIcon());
    auto delegate = core::make<ZorDCFWUpdaterAppController>();
    if (!delegate) return nullptr;
    app.setDelegate(delegate);
    // The handler is kept by the shared application, so it holds the delegate weakly and does
    // nothing once that is gone.
    std::weak_ptr<ZorDCFWUpdaterAppController> weak = delegate;
    app.setDisplayLostHandler([weak] {
        if (auto d = weak.lock()) d->displayWasLost();
    });
    ui::InterfaceLoadResult menu = ui::InterfaceLoader::loadNamed("MainMenu", delegate);
    if (!menu.ok) std::cerr << "zordc-fwupdater: " << menu.error << "\n";

    delegate->applicationWillFinishLaunching();
    if (delegate->mainMenu()) app.setMainMenu(delegate->mainMenu());
    delegate->applicationDidFinishLaunching();
    return delegate;
}
