// zordc-fwupdater: the firmware updater. One runs at a time: a second start asks the running one
// to show its window and leaves, before anything (the helper above all) is touched.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterLaunch.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterTestServers.h"
#include "core/RunLoop.h"
#include "ui/Application.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: zordc-fwupdater [--test-server URL]...\n"
           "  Updates the firmware of a camera body, its lens and its flash.\n"
           "  --test-server URL  asks the update server at URL instead of the built-in ones, in place\n"
           "                     of the Info.plist's \"TestServer\" entry; repeated, the servers are\n"
           "                     asked in turn. A URL without a path gets the exchange's path\n"
           "                     (/ww_inform/fcache.do), so the local update server is named by the\n"
           "                     port it prints: --test-server http://127.0.0.1:PORT\n"
           "  ZORDC_CAMERA_SIM=SOCKET[:SOCKET...] lists simulated cameras (zordc-camera-sim) with the\n"
           "  real ones; ZORDC_UI_BACKEND=headless keeps the window off the display.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> servers;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        if (arg == "--test-server") {
            if (i + 1 == argc) {
                std::cerr << "zordc-fwupdater: --test-server needs a URL\n";
                return 2;
            }
            auto address = ZorDCFWUpdaterTestServerAddress(argv[++i]);
            if (!address) {
                std::cerr << "zordc-fwupdater: --test-server needs an http:// or https:// address, not "
                          << argv[i] << "\n";
                return 2;
            }
            servers.push_back(std::move(*address));
            continue;
        }
        std::cerr << "zordc-fwupdater: unknown argument: " << arg << "\n";
        usage(std::cerr);
        return 2;
    }

    std::unique_ptr<ipc::Connection> bus;
    std::unique_ptr<ZorDCFWUpdaterInstance> instance;
    if (auto connection = ipc::Connection::session()) {
        bus = std::move(*connection);
        instance = ZorDCFWUpdaterInstance::acquire(
            *bus, [](const std::string& startupId) { ui::Application::shared().activate(startupId); });
        if (!instance) {
            // The launcher's startup id goes to the running updater, which raises its window with it
            // and tells the launcher that the launch is complete.
            const std::string startupId = ZorDCFWUpdaterInstance::launchStartupId();
            if (auto raised = ZorDCFWUpdaterInstance::raiseRunning(*bus, startupId); !raised) {
                std::cerr << "zordc-fwupdater: the firmware updater is already running, and does not answer: "
                          << raised.error().message << "\n";
                return 1;
            }
            return 0;
        }
        // A second launch is answered whatever the updater is doing, a step under its dialog too.
        bus->attach(core::RunLoop::current());
    }

    ZorDCFWUpdaterUseTestServers(servers);
    auto delegate = ZorDCFWUpdaterLaunch();
    if (!delegate) return 1;
    if (!delegate->isTerminating()) ui::Application::shared().run();
    return delegate->exitStatus();
}
