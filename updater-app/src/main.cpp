// zordc-fwupdater: the firmware updater. One runs at a time: a second start says so and leaves,
// before anything (the helper above all) is touched.

#include <cstring>
#include <iostream>

#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterLaunch.h"
#include "ui/Application.h"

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

    auto delegate = ZorDCFWUpdaterLaunch();
    if (!delegate) return 1;
    if (!delegate->isTerminating()) ui::Application::shared().run();
    return 0;
}
