// zordc-camera-sim: one simulated camera on a Unix socket. The device layer finds it when its
// socket path is listed in ZORDC_CAMERA_SIM (paths separated by ':'). Every command block,
// operation, received image byte count and eject is written as a line to the log (stdout or
// --log FILE), flushed at once, so a test can follow it; "installed" follows the operation with
// which the camera accepted a checked image for installation.

#include "camsim/CameraSim.h"
#include "camsim/Options.h"
#include "core/FileDescriptor.h"
#include "dev/SimSocket.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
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

// Passes each call on to the simulator and writes what it caused to the log. The simulator keeps
// complete logs, so this class remembers how far it has printed and writes only the new entries.
// That relies on those logs never shrinking while it is in use.
class LoggingDevice final : public dev::SimulatedDevice {
public:
    LoggingDevice(camsim::CameraSim& sim, std::ostream& out) : sim_(sim), out_(out) {}

    dev::ScsiOutcome execute(const dev::ScsiCommand& c) override {
        // Called before the lock is taken, so a simulated latency does not hold up the logging of
        // other connections. With several clients, log lines may therefore come in another order
        // than the commands ran.
        auto outcome = sim_.execute(c);
        std::lock_guard lock(mutex_);
        std::string hex;
        // Two hex digits and the terminating null fit; a byte never needs more.
        char byte[4];
        for (auto b : c.cdb) {
            std::snprintf(byte, sizeof byte, "%02x", b);
            hex += byte;
        }
        out_ << "cdb " << hex << " status " << int(outcome.status) << " transferred " << outcome.transferred << '\n';
        auto ops = sim_.operations();
        // An operation spans several command blocks and enters the simulator's log at its
        // response, so most commands print no "op" line.
        for (; seenOps_ < ops.size(); ++seenOps_) {
            const auto& op = ops[seenOps_];
            std::snprintf(line_, sizeof line_, "op 0x%04x tid %u response 0x%04x data %u", unsigned(op.code),
                          unsigned(op.transactionId), unsigned(op.response), unsigned(op.dataOutBytes));
            out_ << line_ << '\n';
        }
        // The simulator's flag stays set once an install was accepted, so the copy kept here
        // limits the line to one per run.
        if (!installed_ && sim_.installed()) {
            installed_ = true;
            out_ << "installed\n";
        }
        auto chunks = sim_.chunks();
        for (; seenChunks_ < chunks.size(); ++seenChunks_) {
            // The total adds up all accepted chunks since the program started; a second upload
            // continues it instead of starting from 0.
            received_ += chunks[seenChunks_].length;
            out_ << "image " << chunks[seenChunks_].offset << ' ' << chunks[seenChunks_].length << " total " << received_ << '\n';
        }
        out_.flush();
        return outcome;
    }
    std::optional<dev::SimulatedIdentity> probeAttached() override {
        // The call has an effect as well as an answer: each probe of a detached camera brings a
        // planned return closer.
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
        // The transaction was also added to the simulator's operation log. Marking the log as seen
        // keeps the next SCSI command from printing the same operation again as an "op" line.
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
    // Both references are borrowed: the simulator and the stream must outlive this object.
    camsim::CameraSim& sim_;
    std::ostream& out_;
    // Guards the stream, the counters and line_, since every connection's thread calls into the
    // same object.
    std::mutex mutex_;
    std::size_t seenOps_ = 0, seenChunks_ = 0;
    std::uint64_t received_ = 0;
    bool installed_ = false;
    // Shared scratch space, used only under mutex_. The longest "op" line takes 56 characters, and
    // snprintf cuts anything beyond the buffer.
    char line_[96] = {};
};

void usage(std::ostream& out) {
    out << "usage: zordc-camera-sim --socket PATH [OPTION]...\n"
           "  A camera body with lens and flash on the Unix socket PATH; the updater lists it like a real\n"
           "  camera when PATH is in ZORDC_CAMERA_SIM (paths separated by ':'). Left to its defaults it\n"
           "  accepts an update: it checks the data for one status poll, then takes it and installs.\n"
           "  --socket PATH               the socket to serve on (required)\n"
           "  --log FILE                  appends the log (commands, operations, image bytes received,\n"
           "                              \"installed\") to FILE instead of standard output\n"
           "\n"
           "The camera:\n"
           "  --product-id N              the USB product id it attaches with (default: the build's first\n"
           "                              supported camera); e.g. --product-id 0x1234, a camera the\n"
           "                              updater does not support\n"
           "  --model TEXT                the model name in its device information; e.g. --model ZD-200\n"
           "  --versions ID,ID,...        product identifiers of body, lens and flash, in the order\n"
           "                              the versions dataset lists them (character 3: E, L or F;\n"
           "                              21-24 the firmware version); \"\" lists no devices; e.g.\n"
           "                              --versions ZORE0100_SIMBODY_00000100_1234\n"
           "  --languages TYPE:CODE,...   the menu-language list of TYPE (1 installed, 0x8000 optional,\n"
           "                              0x8001 optional codes each followed by its version); codes of\n"
           "                              up to 4 ASCII characters; repeat for each type; TYPE: alone is\n"
           "                              an empty list; the types not given keep their built-in lists;\n"
           "                              e.g. --languages 0x8001:fra,v12\n"
           "  --firmware-update-mode N    the camera's firmware-update mode: with 1 the updater also reads\n"
           "                              its optional languages (list 0x8000), with 2 those of the list\n"
           "                              0x8001 (codes with versions), with 0 (default) neither; e.g.\n"
           "                              --firmware-update-mode 2\n"
           "  --status-script S,S,...     answers of successive firmware-status polls after the data was\n"
           "                              sent, the last one repeating: 1 checking, 2 accepted (the\n"
           "                              updater then orders the install), others rejected (the updater\n"
           "                              shows the value as the error code); RESP:S also sets the\n"
           "                              response code. Default 1,2. e.g. --status-script 0x2019:1\n"
           "                              keeps the camera busy: the update fails with code 0x00042019\n"
           "\n"
           "Faults:\n"
           "  --fail-command K[:KIND]     command block K (1-based, counting every one received) fails:\n"
           "                              KIND check (a check condition, the default), noconnect (the\n"
           "                              device is gone) or timeout; e.g. --fail-command 40:timeout\n"
           "  --unplug-after-chunk K      the camera is unplugged for good once firmware chunk K (1-based,\n"
           "                              4096 bytes each) arrived; e.g. --unplug-after-chunk 100\n"
           "  --unplug-after-operation K  the camera is unplugged for good after the response of its\n"
           "                              operation K (1-based); e.g. --unplug-after-operation 5\n"
           "  --searches-while-detached N after a switch of its USB mode, N device searches miss the\n"
           "                              camera before it attaches again (default 1); e.g. 20\n"
           "  --without-firm-data-info    the camera lacks the firmware-information operation (0x9125):\n"
           "                              the firmware is announced as a plain object instead\n"
           "  --latency-us N              every command takes N microseconds in the camera (default 0);\n"
           "                              e.g. --latency-us 250, the benchmarks' camera\n";
}

constexpr const char* kSeeHelp = "zordc-camera-sim --help lists the options\n";

// A whole number in decimal or 0x hexadecimal, at most `max`; nothing for any other text.
std::optional<unsigned long long> number(const std::string& text, unsigned long long max) {
    // strtoull would skip a leading space and accept a sign, turning "-1" into the largest value,
    // so these are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return std::nullopt;
    // strtoull reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // The end pointer must have reached the null, so "12abc" is refused and not read as 12.
    if (errno != 0 || *end != '\0' || value > max) return std::nullopt;
    return value;
}

// Starts out with the defaults of the configuration and the fault plan; the options overwrite
// single fields. An empty path means that the option was not given.
struct Settings {
    camsim::CameraConfig config;
    camsim::FaultPlan faults;
    std::string socketPath, logPath;
};

// An unknown word gives nullopt, which the caller reports as a bad value.
std::optional<dev::ScsiStatus> failureKind(const std::string& kind) {
    if (kind == "check") return dev::ScsiStatus::CheckCondition;
    if (kind == "noconnect") return dev::ScsiStatus::NoConnect;
    if (kind == "timeout") return dev::ScsiStatus::Timeout;
    return std::nullopt;
}

// Fills the settings from the command line; answers the exit status when the program should end
// now (--help, a bad value).
std::optional<int> parseArguments(int argc, char** argv, Settings& settings) {
    camsim::CameraConfig& config = settings.config;
    camsim::FaultPlan& faults = settings.faults;
    // Reports the option by its long name and yields exit status 2, which the callers below return
    // directly.
    auto refuse = [](const char* option, const char* value) {
        std::cerr << "zordc-camera-sim: bad value for --" << option << ": " << value << '\n' << kSeeHelp;
        return 2;
    };
    // Each long option maps to a letter used only in the switch below. The short option string
    // passed to getopt_long is empty, so -s on the command line is an error. The row of zeros ends
    // the table and must stay last.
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
        case 'p': {
            // The limit makes the narrowing cast below lossless: 0x10000 is refused instead of
            // becoming 0.
            auto n = number(optarg, 0xFFFF);
            if (!n) return refuse("product-id", optarg);
            config.productId = std::uint16_t(*n);
            break;
        }
        case 'm': config.model = optarg; break;
        // Replaces the whole operation list with one that lacks 0x9125, so the camera neither
        // advertises that operation nor answers it with success.
        case 'w': config.operations = camsim::CameraConfig::defaultOperations(false); break;
        case 'f': {
            const std::string spec = optarg;
            const auto colon = spec.find(':');
            // Without a colon substr takes the whole text and the kind falls back to "check".
            // "40:timeout" gives command 40 and a timeout, while "40:" has an empty kind and is
            // refused.
            auto k = number(spec.substr(0, colon), UINT64_MAX);
            auto kind = failureKind(colon == std::string::npos ? "check" : spec.substr(colon + 1));
            // Counting starts at 1, so a fault planned for command 0 could never fire and is
            // refused.
            if (!k || *k == 0 || !kind) return refuse("fail-command", optarg);
            // The option may be repeated: different numbers add up, and the same number again
            // replaces its kind.
            faults.failCommand[*k] = *kind;
            break;
        }
        case 'c':
        // Both unplug options take a 1-based count and differ only in the field they set; the
        // conditional below picks that field as the target of the assignment.
        case 'o': {
            auto k = number(optarg, UINT64_MAX);
            if (!k || *k == 0) return refuse(c == 'c' ? "unplug-after-chunk" : "unplug-after-operation", optarg);
            (c == 'c' ? faults.unplugAfterChunk : faults.unplugAfterOperation) = *k;
            break;
        }
        case 't': {
            // Up to a second per command: more is a typing error, not a slow camera.
            auto n = number(optarg, 1'000'000);
            if (!n) return refuse("latency-us", optarg);
            config.commandLatency = std::chrono::microseconds(*n);
            break;
        }
        case 'd': {
            // The field is an int, so the limit keeps the cast from changing the value.
            auto n = number(optarg, INT_MAX);
            if (!n) return refuse("searches-while-detached", optarg);
            config.searchesWhileDetached = int(*n);
            break;
        }
        case 'u': {
            auto n = number(optarg, UINT32_MAX);
            if (!n) return refuse("firmware-update-mode", optarg);
            config.firmwareUpdateMode = std::uint32_t(*n);
            break;
        }
        case 'v': {
            auto ids = camsim::parseProductIds(optarg);
            if (!ids) return refuse("versions", optarg);
            // The whole list is replaced, so the identifiers of all devices have to be given in
            // one option.
            config.deviceProductIds = std::move(*ids);
            break;
        }
        case 'g': {
            auto list = camsim::parseLanguageList(optarg);
            if (!list) return refuse("languages", optarg);
            // Replaces the list of this type only. Repeating the option for another type adds to
            // the earlier ones, and repeating it for the same type keeps the last.
            config.languageLists[list->first] = std::move(list->second);
            break;
        }
        case 'r': {
            auto script = camsim::parseStatusScript(optarg);
            if (!script) return refuse("status-script", optarg);
            // The parser refuses empty text, so a script given here has at least one step.
            config.firmwareStatus = std::move(*script);
            break;
        }
        // Ends at once with status 0, even without --socket. Options are handled in order, so a
        // bad value ahead of --help is reported instead.
        case 'h': usage(std::cout); return 0;
        // getopt_long has already printed what was wrong with an unknown option or a missing
        // argument, so only the hint is added.
        default: std::cerr << kSeeHelp; return 2;
        }
    }
    // The loop is over, so whatever getopt_long left from optind on is not an option; the program
    // takes no plain arguments.
    if (optind < argc) {
        std::cerr << "zordc-camera-sim: unexpected argument: " << argv[optind] << '\n' << kSeeHelp;
        return 2;
    }
    if (settings.socketPath.empty()) {
        std::cerr << "zordc-camera-sim: --socket PATH is required\n" << kSeeHelp;
        return 2;
    }
    // No exit status means that the settings are complete and the program should go on.
    return std::nullopt;
}

// Serves the camera to every client that connects, each on a thread of its own, until the
// listening socket fails.
int serve(const Settings& settings, std::ostream& log) {
    // A client that disconnects while it is being answered would otherwise end the whole process
    // with SIGPIPE; with the signal ignored the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    const core::FileDescriptor listener = dev::listenOnUnixSocket(settings.socketPath);
    if (!listener) {
        std::cerr << "zordc-camera-sim: cannot listen on " << settings.socketPath << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    // One camera serves all connections, so a client that reconnects finds the session, upload and
    // mode as they were left.
    camsim::CameraSim sim(settings.config, settings.faults);
    LoggingDevice device(sim, log);
    // Written once the socket is listening, so a test that waits for this line can connect right
    // after it.
    log << "listening " << settings.socketPath << '\n';
    log.flush();
    for (;;) {
        // The descriptor is owned from here on and closes itself. SOCK_CLOEXEC keeps it from
        // leaking into a program started with exec.
        core::FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) {
            // A signal that interrupts accept is no failure of the socket, so the loop tries
            // again; other errors end the serving.
            if (errno == EINTR) continue;
            break;
        }
        // The connection moves into the closure, so its descriptor stays open for as long as the
        // thread serves it. The device is captured by reference and shared by all threads, which
        // is why it and the simulator lock internally.
        std::thread([connection = std::move(connection), &device] {
            dev::serveSimulatedDevice(connection, device);
        }).detach();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (auto status = parseArguments(argc, argv, settings)) return *status;
    // Declared outside the block because serve writes to it for the rest of the run.
    std::ofstream logFile;
    if (!settings.logPath.empty()) {
        // Appending keeps the lines of earlier runs, so a reader of a reused file has to find the
        // latest "listening" line.
        logFile.open(settings.logPath, std::ios::app);
        if (!logFile) {
            std::cerr << "zordc-camera-sim: cannot open the log " << settings.logPath << '\n';
            return 1;
        }
    }
    // Both branches are lvalues that convert to std::ostream, so the chosen stream is passed by
    // reference and not copied.
    return serve(settings, settings.logPath.empty() ? std::cout : logFile);
}
