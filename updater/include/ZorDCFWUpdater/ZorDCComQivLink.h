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
#include "dev/Process.h"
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

// Every wait of the two processes, in one place: what waits, its bound, what starts it again,
// what the user sees at its end, and which waits of the other process it must stay above (or a
// peer that is merely slow is taken for one that is stuck). The README's "When something fails"
// says the same for the user.
//
// The updater:
// - Quitting a helper left running: 40 checks 0.05 s apart after SIGTERM, then SIGKILL and 5 s
//   more. Once per launch. Nothing shows; the new helper is launched after it.
// - Reaching the new helper: 10 attempts 0.2 s apart. Once per launch; above the helper's own
//   start-up. At the end the helper is ended and the detection counts no camera on its side:
//   "No camera was found", with Retry.
// - A request to the helper: the bounds below; a transfer's bound starts again with each progress
//   report. Above the helper's command time-outs, unmounts and report wait (below). A wait found
//   past its bound (the process was stopped or starved meanwhile) first reads what has arrived:
//   only a request with no answer there reaches the end. At the end the helper is ended (SIGTERM,
//   0.3 s, SIGKILL) and the link counts as lost: "Communication with the camera failed (code
//   0xFFFFFFFF)"; after a transfer the wizard starts over at the opening page, and the next Next
//   starts a fresh helper.
// - Asked to end: a request waits 0.5 s more at most, the helper gets 0.3 s between SIGTERM and
//   SIGKILL (2 s at a normal end). Nothing shows: the application ends.
// - The camera's own pauses, each step a request bounded as above: a count every 0.1 s for 10 s
//   after a switch of the USB mode, then 2 s to settle (a camera that does not come back fails
//   the session that follows, with the camera alert); 2 s after closing a session; the firmware
//   status every 0.5 s, for 300 s of "still checking" or 10 s of "busy" at most (then the camera
//   alert, and the wizard starts over). The still-image handler's USB transactions: 5 s each.
// - The network check: the check page's fetch, 60 s in all, the dialog pumped every 0.1 s; asked
//   to end, the fetch is stopped (within 0.05 s) and waited for 0.5 s at most.
// - The exchange with the update server: four attempts with idle time-outs of 5, 10, 15 and 30 s
//   (each byte starts one again), each attempt at most twice its idle time-out.
// - A download: 180 s without a byte (each byte starts it again), and fewer than 1 KiB in any
//   60 s (a sliding window, bursts or not; it starts again only after the transfer held the
//   network back for a reader that did not read). Cancel ends it within a turn of the loop.
//   The check's, the exchange's and the download's end: "The update server cannot be reached",
//   with Retry.
// The helper:
// - A progress report: 2 s for the updater's answer, for each call. At the end nothing shows: the
//   report is given up as late and the reports go on. While a call is out only the latest report
//   waits, so the chunks never wait on the updater and the transfer's answer, sent once the
//   reports have gone, waits for two calls at most. The updater's chunk bound stays above it.
// - A SCSI command: 10 s (the driver's time-out), at most four to a camera transaction. At the end
//   the request answers the camera's failure: "Communication with the camera failed (code
//   0x00042000)". The updater's request bounds stay above them.
// - An unmount or eject of the camera's volume: 25 s each (the desktop's disk service), then 1 s
//   to settle. At the end the request goes on, the volume left mounted. The volumes bound stays
//   above them.
//
// How long a request may go unanswered before the link counts as lost. Each bound lies beyond the
// longest the helper can take while its own time-outs hold; a helper past its bound is stuck
// (stopped, or blocked in a device that no longer answers), not slow. Tests make them short.
struct ZorDCComQivRequestBounds {
    // One camera transaction (a reading, the session, the firmware check and status) or a count
    // of the attached cameras, from the request: four commands and a margin.
    std::chrono::milliseconds reading{45000};
    // The requests that unmount the camera's volumes first (the session's unmount, the switch of
    // its USB mode), from the request: the desktop's disk service is given 25 s for each unmount
    // and the eject, then a second to settle, then one command.
    std::chrono::milliseconds volumes{90000};
    // The transfer, chunk by chunk: the helper reports after every chunk (three commands), and a
    // report may wait the 2 s the helper gives a late one before it. The bound runs from the
    // request to the first report (the info phase, three commands), from report to report (from
    // the end of the report's pump, and a wait held past it serves what has arrived before it
    // gives up), and from the last report to the answer. Where the helper's reports cannot reach
    // us, the whole image's chunks count.
    std::chrono::milliseconds chunk{35000};
};

// The helper's bundle identifier and the token's digits are the build's, shared with the helper:
// it forms its names and the token it expects from them, so nothing here can choose others.
struct ZorDCComQivLaunchOptions {
    std::string helperFolder;              // empty: the staged libexec/<app>/ folder
    std::optional<std::string> machine;    // the kernel's machine name; none: ask uname()
    ZorDCComQivRequestBounds bounds;
};

// Asks the process owning the bus name `bundleIdentifier` to quit (SIGTERM) and waits up to 40
// checks 0.05 s apart for the name to go; a process that is still there then is killed, and the
// wait goes on until its name has gone (bounded). Nobody owning the name: nothing is sent.
void XKUtilsTerminateWithBundleIdentifier(ipc::Connection& connection, const std::string& bundleIdentifier);

class ZorDCComQivBusLink final : public ZorDCComQivLink {
public:
    // Quits a running helper, launches a fresh one and connects over `bus`: up to 10 attempts
    // 0.2 s apart, an attempt counting only when the request name belongs to the process just
    // launched. Null when the helper cannot be reached; a helper launched in vain is ended again,
    // and one line on standard error names its path and what went wrong (it could not be
    // started, it ended, or it never took its name).
    // progress is called for every progress report of the helper during a transfer.
    static std::unique_ptr<ZorDCComQivBusLink> open(std::unique_ptr<ipc::Connection> bus,
                                                    const ZorDCComQivLaunchOptions& options,
                                                    std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress);
    ~ZorDCComQivBusLink() override;

    ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector, ipc::Arguments args) override;
    void quit() override;
    bool isLost() const override;
    void abandon(bool closeSession) override;

    pid_t helperPid() const { return helper_.pid(); }
    const std::string& helperPath() const { return helperPath_; }
    // The link's own connection, kept off the run loop (tests look at what has arrived on it).
    const ipc::Connection& connection() const { return *connection_; }

    ZorDCComQivBusLink(std::unique_ptr<ipc::Connection> connection, const ZorDCComQivLaunchOptions& options);

    // Quits a helper left running, launches a fresh one and connects to it (see open); true when
    // the link has its client.
    bool initDSCLib();

private:
    using Clock = std::chrono::steady_clock;

    bool vendProgress(std::function<std::int32_t(std::uint32_t, std::uint32_t)> progress);
    ipc::Result<std::shared_ptr<VskClientResultImp>> request(const char* selector, ipc::Arguments args,
                                                             std::optional<std::chrono::milliseconds> timeout);
    // Where the wait for the request sent at `sent` ends: its bound (for the transfer, counted
    // from the last progress report); once the application is ending, half a second after the
    // later of the sending and the first wait that saw the end coming, if that is sooner.
    Clock::time_point waitEnd(Clock::time_point sent, std::chrono::milliseconds bound, bool transfer);
    // Ends our helper process: asked with SIGTERM, killed when it has not gone within patience.
    // A process that does not go even then (held in the kernel) is collected in the background
    // once the kernel lets go of it, and not waited for again.
    void endHelper(std::chrono::milliseconds patience);

    std::unique_ptr<ipc::Connection> connection_;
    ZorDCComQivLaunchOptions options_;
    std::string helperPath_;
    dev::Process helper_;  // ours, once launched: ended and collected when the link goes
    bool lost_ = false;
    int inFlight_ = 0;  // requests waiting for their answer (a callback may run inside the wait)
    bool reportsReachUs_ = false;  // the progress name is ours: the helper's reports come here
    Clock::time_point lastReport_{};
    std::optional<Clock::time_point> endingSeen_;  // when a wait first found the application ending
    std::unique_ptr<ipc::Proxy> client_;
    std::unique_ptr<ipc::ExportedObject> progress_;
};
