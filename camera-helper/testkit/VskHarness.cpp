/*
 * Runs the helper against a simulated camera on a private bus. The constructor starts the
 * simulator and connects the client; startHelper() needs that to have worked, and makes the proxy
 * without which send() only returns an error. Requests are looked up in the same table the service
 * uses, and result() decodes their answers. vendProgress() plays the client's side of a transfer's
 * progress reports.
 */
#include "Vsk/testkit/VskHarness.h"

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>

#include "Vsk/VskProtocol.h"
#include "Vsk/VskSealedFile.h"
#include "Vsk/VskSettings.h"
#include "core/FileDescriptor.h"
#include "ipc/FileHandle.h"

namespace vsk {

using namespace std::chrono_literals;

dev::Process launch(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv, const std::string& outputLog) {
    dev::Process::Setup setup;
    setup.environment = extraEnv;
    core::FileDescriptor log;
    if (!outputLog.empty()) {
        log = core::FileDescriptor::open(outputLog, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both streams share one descriptor and so one file offset, which keeps either from
        // overwriting the other. log must stay open until the launch below has been made.
        setup.output = setup.error = log.get();
    }
    return dev::Process::launch(program, args, setup);
}

Harness::Harness(std::vector<std::string> cameraArgs) {
    // Each early return leaves ready_ false, which startHelper() checks.
    if (!bus_) return;
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/zordc-helper-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    socket_ = folder_ + "/camera.sock";
    std::vector<std::string> args{"--socket", socket_, "--log", folder_ + "/camera.log"};
    args.insert(args.end(), cameraArgs.begin(), cameraArgs.end());
    camera_ = launch(std::string(ZORDC_STAGE_BIN) + "/zordc-camera-sim", args, {});
    auto connection = ipc::Connection::withAddress(bus_.address());
    if (!camera_ || !connection) return;
    client_ = std::move(*connection);
    // The socket's appearance is taken as the sign that the simulator is up; it has 5 seconds.
    ready_ = client_->waitFor([&] { return std::filesystem::exists(socket_); },
                              ipc::Connection::Clock::now() + 5s);
}

Harness::~Harness() {
    // The proxy was built on *client_, so it goes before the connection. Both processes are let go
    // before the folder with their socket and log is removed.
    proxy_.reset();
    helper_ = dev::Process();
    camera_ = dev::Process();
    client_.reset();
    if (!folder_.empty()) {
        // With an error code remove_all reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

dev::Process Harness::launchHelper(const std::string& outputLog) const {
    // The two variables point the helper at the private bus and at the simulator's socket.
    return launch(std::string(ZORDC_STAGE_LIBEXEC) + "/Vsk64", {},
                  {"DBUS_SESSION_BUS_ADDRESS=" + bus_.address(), "ZORDC_CAMERA_SIM=" + socket_}, outputLog);
}

bool Harness::startHelper() { return startHelper(std::string()); }

bool Harness::startHelper(const std::string& outputLog) {
    if (!ready_) return false;
    helper_ = launchHelper(outputLog);
    if (!helper_) return false;
    if (!client_->waitFor([&] { return bool(client_->nameOwner(serviceName())); },
                          ipc::Connection::Clock::now() + 10s)) {
        // After a time-out the process stays in helper_ until stopHelper(), another start or the
        // destructor replaces it.
        return false;
    }
    proxy_ = std::make_unique<ipc::Proxy>(*client_, serviceName(), kObjectPath,
                                          clientInterface(kVskBundleIdentifier));
    return true;
}

ipc::Result<ipc::Arguments> Harness::send(const char* selector, ipc::Arguments args,
                                          std::chrono::milliseconds timeout) {
    const Request* r = findRequest(selector);
    if (!r || !proxy_) return ipc::Error{ipc::kErrorFailed, std::string("cannot send ") + selector};
    // Callers leave the token out: a camera number alone becomes the pair (camera, token).
    args.push_back(core::Value(token()));
    return proxy_->call(r->method, r->inSignature, args, timeout);
}

std::shared_ptr<VskClientResultImp> Harness::result(const ipc::Result<ipc::Arguments>& answer) {
    // A failed call gives null, and so does an empty reply such as the one to an unmount request.
    if (!answer || answer->size() != 1 || !(*answer)[0].dictionary()) return nullptr;
    return VskClientResultImp::initWithCoder(*(*answer)[0].dictionary());
}

core::Value Harness::sealedImage(const std::vector<std::uint8_t>& bytes) {
    core::FileDescriptor file = sealedFile(bytes);
    if (!file) return {};
    return core::Value(ipc::FileHandle::adopt(std::move(file)));
}

std::unique_ptr<ipc::ExportedObject> Harness::vendProgress(
    std::function<ipc::Result<ipc::Arguments>(const ipc::Arguments&)> handler) {
    auto object = ipc::ExportedObject::create(
        *client_, kObjectPath, progressInterface(kVskBundleIdentifier),
        {{kProgressMethod, "uu", "i", [handler](const ipc::Arguments& in, const ipc::CallInfo&) { return handler(in); }}});
    // The name is requested after the export, so whoever finds the name also finds the object. It
    // must belong to client_, which sends the transfers, because the service reports progress only
    // to a name its caller owns. If the request fails, the object is destroyed on return.
    if (!object || !client_->requestName(progressName())) return nullptr;
    return std::move(*object);
}

std::string Harness::serviceName() { return clientInterfaceName(kVskBundleIdentifier); }
std::string Harness::progressName() { return std::string(kVskBundleIdentifier) + kTransferProgressSuffix; }
std::string Harness::token() { return requestToken(kVskBundleIdentifier, kVskTokenSuffix); }

}  // namespace vsk
