#pragma once
// The client's progress object during a transfer, reached from a connection and a thread of the
// relay's own. One report is in flight at a time: while the client handles report n, the camera
// receives the next chunk, and report n + 1 leaves only once report n has been answered, so the
// client sees every report, in order. flush() waits for the report in flight, so the transfer's
// answer, sent after it, never overtakes a report. The helper's own connection dispatches nothing
// meanwhile: no other request is served in the middle of a transfer.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Vsk/VskClientImp.h"
#include "ipc/Connection.h"

class VskProgressRelay : public VskProgress {
public:
    using Connector = std::function<ipc::Result<std::unique_ptr<ipc::Connection>>()>;

    // connect opens the relay's connection (on the relay's thread); name and interface locate the
    // client's progress object; a report unanswered after timeout counts as a client gone.
    VskProgressRelay(Connector connect, std::string name, std::string interface,
                     std::chrono::milliseconds timeout);
    ~VskProgressRelay() override;
    VskProgressRelay(const VskProgressRelay&) = delete;
    VskProgressRelay& operator=(const VskProgressRelay&) = delete;

    // Waits for the previous report's answer and sends this one without waiting for its own. The
    // answer is the previous report's (0 before the first); empty once a report has failed, and
    // nothing more is sent then.
    std::optional<std::int32_t> doProgressWithCurrentValue(std::uint32_t current, std::uint32_t max) override;
    bool flush() override;

private:
    struct Report {
        std::uint32_t current;
        std::uint32_t max;
    };
    void run(Connector connect);

    const std::string name_;
    const std::string interface_;
    const std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Report> pending_;
    std::int32_t lastAnswer_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
