// Vsk64 / Vsk: the camera helper service. It hosts the camera library in a process of its own and
// serves it on the user's session bus until SIGTERM or SIGINT, or until that bus goes away.

#include <signal.h>

#include <cstdio>
#include <string_view>

#include "VskAppDelegate.h"
#include "Vsk/VskSettings.h"
#include "core/RunLoop.h"
#include "core/SignalSource.h"
#include "ipc/Connection.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::string_view(argv[1]) == "--help";
        std::string_view name = argv[0];
        name.remove_prefix(name.rfind('/') + 1);
        std::fprintf(help ? stdout : stderr,
                     "usage: %.*s\n  the camera helper: started by the updater, it serves the camera on the "
                     "session bus until SIGTERM or SIGINT, or until that bus ends; it takes no arguments\n",
                     int(name.size()), name.data());
        return help ? 0 : 2;
    }
    // The signals that end the helper are read by the loop, so the shutdown runs on the main
    // thread like everything else, and none of them cuts a camera command short. Before the bus
    // and the service start threads of their own.
    auto& loop = core::RunLoop::current();
    auto signals = core::SignalSource::watch(loop, {SIGTERM, SIGINT}, core::kCommonModes, [&loop](int) { loop.stop(); });
    if (!signals) return 1;

    auto connection = ipc::Connection::session();
    if (!connection) {
        std::fprintf(stderr, "Vsk: no session bus: %s\n", connection.error().message.c_str());
        return 1;
    }
    VskAppDelegate delegate(kVskBundleIdentifier, kVskTokenSuffix);
    if (!delegate.applicationWillFinishLaunching(**connection)) return 1;

    // The session ending takes the bus with it: nobody can reach the helper any more, so it ends
    // the way SIGTERM ends it.
    (*connection)->setDisconnectHandler([&loop] {
        std::fprintf(stderr, "Vsk: the session bus has gone; ending\n");
        loop.stop();
    });
    (*connection)->attach(loop);
    loop.run();

    (*connection)->detach();
    delegate.applicationWillTerminate();
    return 0;
}
