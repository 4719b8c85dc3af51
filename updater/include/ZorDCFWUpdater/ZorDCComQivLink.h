#pragma once
// The updater's end of the link to the helper service: requests by selector, each signed with the
// request token by the link, answered by the helper's result object.
//
// ZorDCComQivBusLink is the real one: it quits a helper left running, launches a fresh one,
// connects to its root object and vends the transfer-progress object on its own connection. Tests
// of the camera operations hand the handler a scripted link instead.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Vsk/VskClientResult.h"
#include "ipc/Connection.h"
#include "ipc/ExportedObject.h"
#include "ipc/Proxy.h"
#include "ipc/Result.h"

class ZorDCComQivLink {
public:
    virtual ~ZorDCComQivLink() = default;
    // Sends the request named by its selector with args (the token is appended here). A failure of
    // the link itself answers an error; an answer that carries no result object answers null.
    virtual ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector,
                                                                     ipc::Arguments args) = 0;
    // Asks the helper to quit; the link answers nothing afterwards.
    virtual void quit() {}
    // True once a request met a failure of the link itself, or the link knows its helper ended:
    // no later request can reach the camera.
    virtual bool isLost() const { return false; }
    // The process is about to end at once: closes the camera's session (camera 0) when asked,
    // giving the helper only a moment to answer, and ends the helper without the usual waits.
    virtual void abandon(bool closeSession) {
        if (closeSession) (void)request("closeSessionWithCameraNo:closeMode:token:", {core::Value(0), core::Value(0)});
        quit();
    }
};

// Exported constants of the link: the helper's bundle identifier, the name it registers its root
// object under, the name the progress object is vended under, and the request token.
extern const char* const kZorVskClientIdentifier;
extern const std::string kZorVskConnection;
extern const std::string ZorDCComQivHandlerProgressConnectionName;
extern const std::string kZorVskClientToken;
extern const char* const kVskApp;
extern const char* const kVsk64App;
inline constexpr int kOpenVskRetryCount = 10;
inline constexpr double kRetryTimeIntervalForWait = 0.05;

struct ZorDCComQivLaunchOptions {
    std::string bundleIdentifier;          // empty: kZorVskClientIdentifier
    std::string tokenSuffix;               // empty: the build's
    std::string helperFolder;              // empty: the staged libexec/<app>/ folder
    std::optional<std::string> machine;    // the kernel's machine name; none: ask uname()
    std::chrono::milliseconds requestTimeout{120000};
    std::chrono::milliseconds transferTimeout{30 * 60 * 1000};
};

// Asks the process owning the bus name `bundleIdentifier` to quit (SIGTERM) and waits up to 40
// checks 0.05 s apart for the name to go; a process that is still there then is killed, and the
// wait goes on until its name has gone (bounded). Nobody owning the name: nothing is sent.
void XKUtilsTerminateWithBundleIdentifier(ipc::Connection& connection, const std::string& bundleIdentifier);

class ZorDCComQivBusLink final : public ZorDCComQivLink {
public:
    // Quits a running helper, launches a fresh one and connects: up to 10 attempts 0.2 s apart,
    // an attempt counting only when the request name belongs to the process just launched. Null
    // when the helper cannot be reached; a helper launched in vain is ended again.
    // progress is called for every progress report of the helper during a transfer.
    static std::unique_ptr<ZorDCComQivBusLink> open(const ZorDCComQivLaunchOptions& options,
                                                    std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress);
    ~ZorDCComQivBusLink() override;

    ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector, ipc::Arguments args) override;
    void quit() override;
    bool isLost() const override;
    void abandon(bool closeSession) override;

    pid_t helperPid() const { return helperPid_; }
    const std::string& helperPath() const { return helperPath_; }
    ipc::Connection& connection() { return *connection_; }

    ZorDCComQivBusLink(std::unique_ptr<ipc::Connection> connection, const ZorDCComQivLaunchOptions& options);

    // Quits a helper left running, launches a fresh one and connects to it (see open); true when
    // the link has its client.
    bool initDSCLib();

private:
    bool vendProgress(std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress);
    ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector, ipc::Arguments args,
                                                             std::optional<std::chrono::milliseconds> timeout);
    // Ends our helper process: asked with SIGTERM, killed when it has not gone within patience.
    void endHelper(std::chrono::milliseconds patience);

    std::unique_ptr<ipc::Connection> connection_;
    ZorDCComQivLaunchOptions options_;
    std::string token_;
    std::string helperPath_;
    pid_t helperPid_ = -1;
    bool lost_ = false;
    int inFlight_ = 0;  // requests waiting for their answer (a callback may run inside the wait)
    std::unique_ptr<ipc::Proxy> client_;
    std::unique_ptr<ipc::ExportedObject> progress_;
};
