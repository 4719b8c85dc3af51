// zordc-update-server [--scenario NAME] [--file-size BYTES] [--time-limit SECONDS]
// Serves on 127.0.0.1 with a port of the system's choice, prints "port N", and stops by itself
// after the time limit (default 600 s). The scenario can be switched with
// GET /control/scenario?name=NAME; GET /control/log shows the requests received.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "update-server/UpdateServer.h"

namespace {

// The caller picks the stream: --help sends the text to stdout and ends with status 0, while a bad
// command line sends it to stderr and ends with status 2.
void usage(std::FILE* out) {
    std::fputs("usage: zordc-update-server [--scenario NAME] [--file-size BYTES] [--time-limit SECONDS]\n"
               "  A local update server: serves on 127.0.0.1, prints \"port N\" and stops after the time\n"
               "  limit (default 600 s). Files are 1 MiB unless --file-size says otherwise.\n"
               "  GET /control/scenario?name=NAME switches the scenario, GET /control/log lists requests.\n"
               "  e.g. zordc-update-server --scenario up-to-date --time-limit 3600, then\n"
               "       zordc-fwupdater --test-server http://127.0.0.1:N\n"
               "scenarios:\n",
               out);
    for (std::string_view name : update_server::scenarioNames()) {
        // The result is dereferenced without a check, so each name in scenarioNames() must be one
        // that scenarioFromName() knows. A name it did not know would break the help text itself.
        const std::string_view what = update_server::scenarioDescription(*update_server::scenarioFromName(name));
        // A string_view need not end in a null byte, so the precision passed through .* bounds
        // each read. Names are padded to 24 columns to line the descriptions up.
        std::fprintf(out, "  %-24.*s %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
    }
}

// Accepts text only if all of it is a number that fits T. "12x" stops the parse before the end,
// "-1" does not match an unsigned type, and 4294967296 overflows std::uint32_t; each gives
// nullopt.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Fills options from the command line; answers the exit status when the program should end now.
std::optional<int> parseArguments(int argc, char** argv, update_server::Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h") {
            usage(stdout);
            return 0;
        }
        if (key != "--scenario" && key != "--file-size" && key != "--time-limit") {
            std::fprintf(stderr, "zordc-update-server: unknown option: %s\n", key.c_str());
            usage(stderr);
            return 2;
        }
        // Checked before argv[++i] below, so an option at the end of the line is reported instead
        // of reading past the arguments.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "zordc-update-server: %s needs a value\n", key.c_str());
            usage(stderr);
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (key == "--scenario") {
            auto s = update_server::scenarioFromName(value);
            // The assignment inside the condition is deliberate: ok records whether the name was
            // known, and options changes only when it was. The numeric options follow the same
            // pattern.
            if ((ok = bool(s))) options.scenario = *s;
        } else if (key == "--file-size") {
            auto n = wholeNumber<std::uint64_t>(value);
            if ((ok = bool(n))) options.fileSize = *n;
        } else {
            auto n = wholeNumber<std::uint32_t>(value);
            if ((ok = bool(n))) options.timeLimit = std::chrono::seconds(*n);
        }
        if (!ok) {
            std::fprintf(stderr, "zordc-update-server: bad value for %s: %s\n%s", key.c_str(), value.c_str(),
                         key == "--scenario" ? "zordc-update-server --help lists the scenarios\n" : "");
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    update_server::Options options;
    // Set before parsing, so that --time-limit can replace it.
    options.timeLimit = std::chrono::seconds(600);
    if (auto status = parseArguments(argc, argv, options)) return *status;
    update_server::Server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The system chooses the port, so it can be printed only after start() has succeeded.
    std::printf("port %u\n", unsigned(server.port()));
    // Into a pipe stdout is normally block buffered. Without the flush a program waiting for the
    // port line could see nothing until the server ends.
    std::fflush(stdout);
    server.waitUntilStopped();
    server.stop();
    return 0;
}
