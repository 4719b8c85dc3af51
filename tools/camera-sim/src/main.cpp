// zordc-camera-sim: one simulated camera on a Unix socket. The device layer finds it when its
// socket path is listed in ZORDC_CAMERA_SIM (paths separated by ':'). Every command block,
// operation, received image byte count and eject is written as a line to the log (stdout or
// --log FILE), flushed at once, so a test can follow it; "installed" follows the operation with
// which the camera accepted a checked image for installation.

#include "camsim/CameraSim.h"
#include "camsim/Options.h"
#include "dev/SimSocket.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <getopt.h>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

class LoggingDevice final : public dev::SimulatedDevice {
public:
    LoggingDevice(camsim::CameraSim& sim, std::ostream& out) : sim_(sim), out_(out) {}

    dev::ScsiOutcome execute(const dev::ScsiCommand& c) override {
        auto outcome = sim_.execute(c);
        std::lock_guard lock(mutex_);
        std::string hex;
        char byte[4];
        for (auto b : c.cdb) {
            std::snprintf(byte, sizeof byte, "%02x", b);
            hex += byte;
        }
        out_ << "cdb " << hex << " status " << int(outcome.status) << " transferred " << outcome.transferred << '\n';
        auto ops = sim_.operations();
        for (; seenOps_ < ops.size(); ++seenOps_) {
            const auto& op = ops[seenOps_];
            std::snprintf(line_, sizeof line_, "op 0x%04x tid %u response 0x%04x data %u", unsigned(op.code),
                          unsigned(op.transactionId), unsigned(op.response), unsigned(op.dataOutBytes));
            out_ << line_ << '\n';
        }
        if (!installed_ && sim_.installed()) {
            installed_ = true;
            out_ << "installed\n";
        }
        auto chunks = sim_.chunks();
        for (; seenChunks_ < chunks.size(); ++seenChunks_) {
            received_ += chunks[seenChunks_].length;
            out_ << "image " << chunks[seenChunks_].offset << ' ' << chunks[seenChunks_].length << " total " << received_ << '\n';
        }
        out_.flush();
        return outcome;
    }
    std::optional<dev::SimulatedIdentity> probeAttached() override {
        auto id = sim_.probeAttached();
        std::lock_guard lock(mutex_);
        out_ << "probe " << (id ? "attached" : "detached") << '\n';
        out_.flush();
        return id;
    }
    std::optional<dev::PtpResponse> ptpTransaction(const dev::PtpRequest& request) override {
        auto response = sim_.ptpTransaction(request);
        std::lock_guard lock(mutex_);
        std::snprintf(line_, sizeof line_, "ptp 0x%04x tid %u response 0x%04x", unsigned(request.code),
                      unsigned(request.transactionId), response ? unsigned(response->response) : 0u);
        out_ << line_ << '\n';
        out_.flush();
        seenOps_ = sim_.operations().size();
        return response;
    }
    bool ejectVolume() override {
        bool ok = sim_.ejectVolume();
        std::lock_guard lock(mutex_);
        out_ << "eject " << (ok ? "ok" : "failed") << '\n';
        out_.flush();
        return ok;
    }

private:
    camsim::CameraSim& sim_;
    std::ostream& out_;
    std::mutex mutex_;
    std::size_t seenOps_ = 0, seenChunks_ = 0;
    std::uint64_t received_ = 0;
    bool installed_ = false;
    char line_[96] = {};
};

void usage(std::ostream& out) {
    out << "usage: zordc-camera-sim --socket PATH [--log FILE] [--product-id N] [--model TEXT]\n"
           "       [--without-firm-data-info] [--fail-command K:check|noconnect|timeout]\n"
           "       [--unplug-after-chunk K] [--unplug-after-operation K] [--latency-us N]\n"
           "       [--searches-while-detached N] [--firmware-update-mode N]\n"
           "       [--versions ID,ID,...] [--languages TYPE:CODE,CODE,...] [--status-script S,S,...]\n"
           "\n"
           "  --versions ID,ID,...        product identifiers of body, lens and flash, in the order\n"
           "                              the versions dataset lists them (character 3: E, L or F;\n"
           "                              21-24 the firmware version); \"\" lists no devices\n"
           "  --languages TYPE:CODE,...   the menu-language list of TYPE (e.g. 1 installed, 0x8000\n"
           "                              optional, 0x8001 optional codes each followed by its\n"
           "                              version: fra,v12); codes of up to 4 ASCII characters;\n"
           "                              repeat for each type; TYPE: alone is an empty list; the\n"
           "                              types not given keep their built-in lists\n"
           "  --status-script S,S,...     answers of successive firmware-status polls, the last one\n"
           "                              repeating (e.g. 1,1,1,2); RESP:S also sets the response\n"
           "                              code (0x2019:1 is busy)\n";
}

unsigned long number(const char* s) { return std::strtoul(s, nullptr, 0); }

struct Settings {
    camsim::CameraConfig config;
    camsim::FaultPlan faults;
    std::string socketPath, logPath;
};

dev::ScsiStatus failureKind(const std::string& kind) {
    return kind == "noconnect" ? dev::ScsiStatus::NoConnect
           : kind == "timeout" ? dev::ScsiStatus::Timeout
                               : dev::ScsiStatus::CheckCondition;
}

// Fills the settings from the command line; answers the exit status when the program should end
// now (--help, a bad value).
std::optional<int> parseArguments(int argc, char** argv, Settings& settings) {
    camsim::CameraConfig& config = settings.config;
    camsim::FaultPlan& faults = settings.faults;
    auto refuse = [](const char* option, const char* value) {
        std::cerr << "zordc-camera-sim: bad value for --" << option << ": " << value << '\n';
        usage(std::cerr);
        return 2;
    };
    static const option options[] = {
        {"socket", required_argument, nullptr, 's'},        {"log", required_argument, nullptr, 'l'},
        {"product-id", required_argument, nullptr, 'p'},    {"model", required_argument, nullptr, 'm'},
        {"without-firm-data-info", no_argument, nullptr, 'w'}, {"fail-command", required_argument, nullptr, 'f'},
        {"unplug-after-chunk", required_argument, nullptr, 'c'}, {"unplug-after-operation", required_argument, nullptr, 'o'},
        {"latency-us", required_argument, nullptr, 't'},    {"searches-while-detached", required_argument, nullptr, 'd'},
        {"firmware-update-mode", required_argument, nullptr, 'u'}, {"help", no_argument, nullptr, 'h'},
        {"versions", required_argument, nullptr, 'v'},      {"languages", required_argument, nullptr, 'g'},
        {"status-script", required_argument, nullptr, 'r'},
        {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        switch (c) {
        case 's': settings.socketPath = optarg; break;
        case 'l': settings.logPath = optarg; break;
        case 'p': config.productId = std::uint16_t(number(optarg)); break;
        case 'm': config.model = optarg; break;
        case 'w': config.operations = camsim::CameraConfig::defaultOperations(false); break;
        case 'f': {
            std::string spec = optarg;
            auto colon = spec.find(':');
            faults.failCommand[number(spec.substr(0, colon).c_str())] =
                failureKind(colon == std::string::npos ? "check" : spec.substr(colon + 1));
            break;
        }
        case 'c': faults.unplugAfterChunk = number(optarg); break;
        case 'o': faults.unplugAfterOperation = number(optarg); break;
        case 't': config.commandLatency = std::chrono::microseconds(number(optarg)); break;
        case 'd': config.searchesWhileDetached = int(number(optarg)); break;
        case 'u': config.firmwareUpdateMode = std::uint32_t(number(optarg)); break;
        case 'v': {
            auto ids = camsim::parseProductIds(optarg);
            if (!ids) return refuse("versions", optarg);
            config.deviceProductIds = std::move(*ids);
            break;
        }
        case 'g': {
            auto list = camsim::parseLanguageList(optarg);
            if (!list) return refuse("languages", optarg);
            config.languageLists[list->first] = std::move(list->second);
            break;
        }
        case 'r': {
            auto script = camsim::parseStatusScript(optarg);
            if (!script) return refuse("status-script", optarg);
            config.firmwareStatus = std::move(*script);
            break;
        }
        case 'h': usage(std::cout); return 0;
        default: usage(std::cerr); return 2;
        }
    }
    if (optind < argc) {
        std::cerr << "zordc-camera-sim: unexpected argument: " << argv[optind] << '\n';
        usage(std::cerr);
        return 2;
    }
    if (settings.socketPath.empty()) {
        usage(std::cerr);
        return 2;
    }
    return std::nullopt;
}

// Serves the camera to every client that connects, each on a thread of its own, until the
// listening socket fails.
int serve(const Settings& settings, std::ostream& log) {
    std::signal(SIGPIPE, SIG_IGN);
    int listener = dev::listenOnUnixSocket(settings.socketPath);
    if (listener < 0) {
        std::cerr << "zordc-camera-sim: cannot listen on " << settings.socketPath << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    camsim::CameraSim sim(settings.config, settings.faults);
    LoggingDevice device(sim, log);
    log << "listening " << settings.socketPath << '\n';
    log.flush();
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;
        }
        std::thread([fd, &device] {
            dev::serveSimulatedDevice(fd, device);
            ::close(fd);
        }).detach();
    }
    ::close(listener);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (auto status = parseArguments(argc, argv, settings)) return *status;
    std::ofstream logFile;
    if (!settings.logPath.empty()) {
        logFile.open(settings.logPath, std::ios::app);
        if (!logFile) {
            std::cerr << "zordc-camera-sim: cannot open the log " << settings.logPath << '\n';
            return 1;
        }
    }
    return serve(settings, settings.logPath.empty() ? std::cout : logFile);
}
