#include <fcntl.h>
#include <sys/mman.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <thread>

#include "CameraWait.h"
#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "ZorDCFWUpdater/ZorDCComQivLink.h"
#include "core/Bundle.h"
#include "core/ReleasePool.h"
#include "dev/Process.h"
#include "ipc/FileHandle.h"

const char* const kZorVskClientIdentifier = kVskBundleIdentifier;
const std::string kZorVskConnection = vsk::clientInterfaceName(kVskBundleIdentifier);
const std::string ZorDCComQivHandlerProgressConnectionName =
    std::string(kVskBundleIdentifier) + vsk::kTransferProgressSuffix;
const std::string kZorVskClientToken = vsk::requestToken(kVskBundleIdentifier, kVskTokenSuffix);
const char* const kVskApp = "Vsk";
const char* const kVsk64App = "Vsk64";

namespace {

using namespace std::chrono_literals;

constexpr int kQuitChecks = 40;
// After SIGKILL the bus hears of the helper's end when its socket closes, which the kernel does
// at once unless it keeps the process (a device's uninterruptible wait): this long for the killed
// helper's name to go before the new one is launched all the same.
constexpr auto kKilledHelperNameWait = 5s;
// Once the application is ending, a request has this long to be answered: the process is gone
// within two seconds, whatever the helper does.
constexpr auto kEndingGrace = 500ms;
// How long a helper that is ended on the spot (it stopped answering, or the process is ending)
// gets between SIGTERM and SIGKILL.
constexpr auto kEndingPatience = 300ms;
// The helper sends the image in chunks of this many bytes, reporting after each.
constexpr std::uint64_t kChunkBytes = 4096;

// The requests that unmount the camera's volumes before they reach the camera.
bool unmountsFirst(const std::string& selector) {
    return selector == "unmountDeviceWithCameraNo:token:" ||
           selector == "storageChangePIDWithCameraNo:connectionMode:token:";
}

bool nameOwned(ipc::Connection& connection, const std::string& name) {
    return bool(connection.nameOwner(name));
}

bool waitUntilGone(ipc::Connection& connection, const std::string& name, int checks, std::chrono::milliseconds interval) {
    for (int i = 0; i < checks; ++i) {
        if (!nameOwned(connection, name)) return true;
        std::this_thread::sleep_for(interval);
    }
    return !nameOwned(connection, name);
}

// The firmware travels as a sealed memory file: the helper can trust that the bytes it sends the
// camera are the bytes that were handed over.
ipc::Result<core::Value> sealedFile(const core::Data& bytes) {
    int fd = ::memfd_create("zordc-firmware", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return ipc::Error{ipc::kErrorFailed, "memfd_create failed"};
    auto handle = ipc::FileHandle::adopt(fd);
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ipc::Error{ipc::kErrorFailed, "cannot write the firmware file"};
        written += std::size_t(n);
    }
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        return ipc::Error{ipc::kErrorFailed, "cannot seal the firmware file"};
    return core::Value(handle);
}

std::string machineName(const ZorDCComQivLaunchOptions& options) {
    if (options.machine) return *options.machine;
    utsname u{};
    if (::uname(&u) != 0) return {};
    return u.machine;
}

}  // namespace

void XKUtilsTerminateWithBundleIdentifier(ipc::Connection& connection, const std::string& bundleIdentifier) {
    // Whoever owns the name may be any process (one left by an earlier run): it is reached by its
    // id alone. A child of ours among them is collected by its owner.
    auto pid = connection.pidOfName(bundleIdentifier);
    if (!pid || *pid <= 0) return;
    (void)dev::signalProcess(*pid, SIGTERM);
    const auto interval = std::chrono::milliseconds(int(kRetryTimeIntervalForWait * 1000));
    if (waitUntilGone(connection, bundleIdentifier, kQuitChecks, interval)) return;
    // A helper that ignores the request would still hold the camera when the new one starts.
    (void)dev::signalProcess(*pid, SIGKILL);
    waitUntilGone(connection, bundleIdentifier, int(kKilledHelperNameWait / interval), interval);
}

ZorDCComQivBusLink::ZorDCComQivBusLink(std::unique_ptr<ipc::Connection> connection,
                                       const ZorDCComQivLaunchOptions& options)
    : connection_(std::move(connection)), options_(options) {}

std::unique_ptr<ZorDCComQivBusLink> ZorDCComQivBusLink::open(
    std::unique_ptr<ipc::Connection> bus, const ZorDCComQivLaunchOptions& options,
    std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress) {
    if (!bus) return nullptr;
    auto link = std::make_unique<ZorDCComQivBusLink>(std::move(bus), options);
    if (!link->initDSCLib()) return nullptr;
    link->vendProgress(std::move(progress));
    return link;
}

ZorDCComQivBusLink::~ZorDCComQivBusLink() {
    progress_.reset();
    if (connection_) connection_->releaseName(ZorDCComQivHandlerProgressConnectionName);
}

bool ZorDCComQivBusLink::initDSCLib() {
    ipc::Connection& bus = *connection_;
    XKUtilsTerminateWithBundleIdentifier(bus, kZorVskClientIdentifier);

    const char* name = machineName(options_) == "x86_64" ? kVsk64App : kVskApp;
    const std::string folder =
        options_.helperFolder.empty() ? core::Bundle::mainBundle()->auxiliaryExecutablesPath() : options_.helperFolder;
    helperPath_ = folder + "/" + name;

    // Each way the helper fails to come up shows only as a missing camera; the line on standard
    // error is what names the cause.
    helper_ = dev::Process::launch(helperPath_);
    if (!helper_) {
        std::cerr << "zordc-fwupdater: the camera helper " << helperPath_
                  << " cannot be started: " << std::strerror(helper_.launchError()) << "\n";
        return false;
    }

    const std::string& requestName = kZorVskConnection;
    for (int attempt = 0; attempt < kOpenVskRetryCount; ++attempt) {
        core::ReleasePool pool;
        auto owner = bus.pidOfName(requestName);
        // An older helper (or anybody else) holding the name is not the one we launched.
        if (owner && *owner == helper_.pid()) {
            client_ = std::make_unique<ipc::Proxy>(bus, requestName, vsk::kObjectPath, vsk::clientInterface(kZorVskClientIdentifier));
            return true;
        }
        zordc::cameraSleep(0.2);
    }
    std::cerr << "zordc-fwupdater: the camera helper " << helperPath_;
    if (const auto status = helper_.waitFor(std::chrono::milliseconds(0))) {
        if (WIFEXITED(*status))
            std::cerr << " exited with status " << WEXITSTATUS(*status);
        else
            std::cerr << " was ended by signal " << WTERMSIG(*status) << " (" << ::strsignal(WTERMSIG(*status)) << ")";
        std::cerr << " before it could be reached\n";
    } else {
        std::cerr << " did not take " << requestName << " on the session bus in time; it is ended\n";
    }
    // Do not leave ours running behind the caller's back.
    endHelper(std::chrono::milliseconds(0));
    return false;
}

bool ZorDCComQivBusLink::vendProgress(std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress) {
    auto object = ipc::ExportedObject::create(
        *connection_, vsk::kObjectPath, vsk::progressInterface(kZorVskClientIdentifier),
        {{vsk::kProgressMethod, "uu", "i",
          [this, progress](const ipc::Arguments& in, const ipc::CallInfo&) -> ipc::Result<ipc::Arguments> {
              core::ReleasePool pool;
              auto value = [&](std::size_t i) {
                  return in.size() > i && in[i].integer() ? std::uint32_t(*in[i].integer()) : 0u;
              };
              std::int32_t answer = progress ? progress(value(0), value(1)) : 0;
              // Counted from the end of the report's pump: a pump that held this thread (a busy
              // machine) is no time in which the helper kept silent.
              lastReport_ = Clock::now();
              return ipc::Arguments{core::Value(answer)};
          }}});
    if (!object) return false;
    progress_ = std::move(*object);
    // Taken already (another updater): its helper's reports would not reach us, and the dialog is
    // then pumped only between the transfer's steps.
    reportsReachUs_ = bool(connection_->requestName(ZorDCComQivHandlerProgressConnectionName));
    return true;
}

ipc::Result<std::shared_ptr<VskClientResultImp>> ZorDCComQivBusLink::request(const char* selector,
                                                                             ipc::Arguments args) {
    return request(selector, std::move(args), std::nullopt);
}

ipc::Result<std::shared_ptr<VskClientResultImp>> ZorDCComQivBusLink::request(
    const char* selector, ipc::Arguments args, std::optional<std::chrono::milliseconds> timeout) {
    if (!client_) return ipc::Error{ipc::kErrorDisconnected, "no helper"};
    // Whatever a lost helper would still answer could not be trusted to follow the requests.
    if (lost_) return ipc::Error{ipc::kErrorDisconnected, "the helper was lost"};
    const vsk::Request* r = vsk::findRequest(selector);
    if (!r) return ipc::Error{ipc::kErrorInvalidArgs, std::string("unknown request ") + selector};
    // Data handed for a descriptor argument becomes a sealed file.
    const std::string signature = r->inSignature;
    std::uint64_t imageBytes = 0;
    for (std::size_t i = 0, k = 0; i < signature.size() && k < args.size(); ++i) {
        char c = signature[i];
        if (c == 'a') continue;  // array element types are one character in our signatures
        if (c == 'h' && args[k].data()) {
            imageBytes = args[k].data()->size();
            auto file = sealedFile(*args[k].data());
            if (!file) return file.error();
            args[k] = *file;
        }
        ++k;
    }
    args.push_back(core::Value(kZorVskClientToken));
    const bool transfer = signature.find('h') != std::string::npos;
    const ZorDCComQivRequestBounds& bounds = options_.bounds;
    std::chrono::milliseconds bound = bounds.reading;
    std::chrono::milliseconds busTimeout = bounds.reading;
    if (unmountsFirst(selector)) bound = busTimeout = bounds.volumes;
    if (transfer) {
        // The bus's own time-out is the whole image's worth of chunks, the info phase and the
        // answer; the reports keep the wait itself much shorter.
        const std::uint64_t chunks = (imageBytes + kChunkBytes - 1) / kChunkBytes + 2;
        bound = bounds.chunk;
        busTimeout = bounds.chunk * std::int64_t(chunks);
        if (!reportsReachUs_) bound = busTimeout;
    }
    if (timeout) bound = busTimeout = std::min(*timeout, bound);
    struct InFlight {
        int& n;
        explicit InFlight(int& count) : n(count) { ++n; }
        ~InFlight() { --n; }
    } inFlight(inFlight_);
    const Clock::time_point sent = Clock::now();
    lastReport_ = sent;
    auto reply = client_->call(r->method, r->inSignature, args, busTimeout,
                               [&] { return waitEnd(sent, bound, transfer && reportsReachUs_); });
    if (!reply) {
        // The helper answering with an error of its own is an answer without a result object.
        if (!reply.error().isLinkFailure()) return std::shared_ptr<VskClientResultImp>();
        // Gone, stuck past the request's bound, or cut off with the bus: whatever it still holds
        // (the camera's session above all) is out of reach, and only a fresh helper can go on. A
        // stuck one is ended here, before it could move on and send the camera anything more.
        lost_ = true;
        endHelper(kEndingPatience);
        return reply.error();
    }
    if (reply->empty() || !(*reply)[0].dictionary()) return std::shared_ptr<VskClientResultImp>();
    return VskClientResultImp::initWithCoder(*(*reply)[0].dictionary());
}

ZorDCComQivBusLink::Clock::time_point ZorDCComQivBusLink::waitEnd(Clock::time_point sent,
                                                                   std::chrono::milliseconds bound, bool transfer) {
    Clock::time_point end = (transfer ? std::max(sent, lastReport_) : sent) + bound;
    if (zordc::applicationIsEnding()) {
        if (!endingSeen_) endingSeen_ = Clock::now();
        end = std::min(end, std::max(sent, *endingSeen_) + kEndingGrace);
    }
    return end;
}

bool ZorDCComQivBusLink::isLost() const {
    if (lost_ || !client_ || !connection_ || !connection_->isConnected()) return true;
    // Ours is a child of this process: one that ended between requests is seen (and collected)
    // here before any request has to fail on it.
    return helper_.hasEnded();
}

void ZorDCComQivBusLink::quit() {
    client_.reset();
    // The process is ending: the helper is not given its usual time to go.
    if (zordc::applicationIsEnding()) {
        endHelper(kEndingPatience);
        return;
    }
    if (!connection_) return;
    // Without the bus the helper's name cannot be looked up; ours is then told directly below.
    if (connection_->isConnected()) XKUtilsTerminateWithBundleIdentifier(*connection_, kZorVskClientIdentifier);
    // The name goes when the helper closes its connection, a moment before the process ends;
    // collect our child so it does not stay behind as a zombie. One that lost its name without
    // ending (a hung helper cut off from the bus) is ended here.
    endHelper(std::chrono::seconds(2));
}

void ZorDCComQivBusLink::endHelper(std::chrono::milliseconds patience) {
    helper_.end(patience);
    // Collected by end(), or handed by it to a collection in the background when the kernel keeps
    // the helper: either way nothing of it is ended again here.
    helper_ = dev::Process();
}

void ZorDCComQivBusLink::abandon(bool closeSession) {
    // A helper in the middle of a request (the process is ending from inside its wait) answers
    // nothing before it is done; the session is then left to the camera, which accepts a new one
    // over it.
    if (closeSession && client_ && !lost_ && inFlight_ == 0)
        (void)request("closeSessionWithCameraNo:closeMode:token:", {core::Value(0), core::Value(0)},
                      std::chrono::milliseconds(300));
    client_.reset();
    endHelper(kEndingPatience);
}
