// A stand-in for a helper that hangs: it owns the bus names given as arguments and ignores the
// request to quit, so only SIGKILL ends it.

#include <signal.h>

#include "ipc/Connection.h"

int main(int argc, char** argv) {
    ::signal(SIGTERM, SIG_IGN);
    auto connection = ipc::Connection::session();
    if (!connection) return 1;
    for (int i = 1; i < argc; ++i)
        if (!(*connection)->requestName(argv[i])) return 2;
    for (;;) (*connection)->waitOnce(std::chrono::milliseconds(1000));
}
