// zordc-update-server [--scenario NAME] [--file-size BYTES] [--time-limit SECONDS]
// Serves on 127.0.0.1 with a port of the system's choice, prints "port N", and stops by itself
// after the time limit (default 600 s). The scenario can be switched with
// GET /control/scenario?name=NAME; GET /control/log shows the requests received.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "UpdateServer.h"

int main(int argc, char** argv) {
    update_server::Options options;
    options.timeLimit = std::chrono::seconds(600);
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--scenario") {
            auto s = update_server::scenarioFromName(value);
            if (!s) {
                std::fprintf(stderr, "unknown scenario: %s\n", value.c_str());
                return 2;
            }
            options.scenario = *s;
        } else if (key == "--file-size") {
            options.fileSize = std::strtoull(value.c_str(), nullptr, 10);
        } else if (key == "--time-limit") {
            options.timeLimit = std::chrono::seconds(std::strtoll(value.c_str(), nullptr, 10));
        } else {
            std::fprintf(stderr, "unknown option: %s\n", key.c_str());
            return 2;
        }
    }
    update_server::Server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    server.waitUntilStopped();
    server.stop();
    return 0;
}
