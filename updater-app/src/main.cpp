// zordc-fwupdater: the firmware updater. One runs at a time: a second start says so and leaves,
// before anything (the helper above all) is touched.

#include <cstring>
#include <iostream>

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "controls/XKButton.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/InterfaceLoader.h"
#include "views/XKView.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: zordc-fwupdater\n"
                     "  Updates the firmware of a camera body, its lens and its flash. Takes no options;\n"
                     "  ZORDC_UI_BACKEND=headless keeps it off the display.\n";
        return 0;
    }

    std::unique_ptr<ipc::Connection> bus;
    std::unique_ptr<ZorDCFWUpdaterInstance> instance;
    if (auto connection = ipc::Connection::session()) {
        bus = std::move(*connection);
        instance = ZorDCFWUpdaterInstance::acquire(*bus);
        if (!instance) {
            std::cerr << "zordc-fwupdater: the firmware updater is already running\n";
            return 1;
        }
    }

    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKUtilitiesDialogRegisterClasses();
    XKProgress2DialogRegisterClasses();

    auto& app = ui::Application::shared();
    app.setBackend(ui::makeDefaultBackend());
    auto delegate = core::make<ZorDCFWUpdaterAppController>();
    if (!delegate) return 1;
    app.setDelegate(delegate);
    ui::InterfaceLoadResult menu = ui::InterfaceLoader::loadNamed("MainMenu", delegate);
    if (!menu.ok) std::cerr << "zordc-fwupdater: " << menu.error << "\n";

    delegate->applicationWillFinishLaunching();
    if (delegate->mainMenu()) {
        app.setMainMenu(delegate->mainMenu());
        app.setShowsMenuStrip(true);
    }
    delegate->applicationDidFinishLaunching();
    if (!delegate->isTerminating()) app.run();
    return 0;
}
