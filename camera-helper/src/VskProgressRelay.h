#pragma once
// The client's progress object during a transfer, reached from a connection and a thread of the
// relay's own. A report never holds the transfer back: it is handed over at once, and the reports
// go to the client one call at a time, in order, each as soon as the call before it is over.
//
// Progress is a state, not a queue: whenever a report is made while another still waits to be
// sent, only the latest waits. So a client that keeps up hears every report, and one that is
// behind (its main thread busy, or slow to answer each call) hears the latest when it is ready,
// never a backlog. A call the client answers late (after the time-out) is no client gone: the
// reports go on. Reporting stops for good only once the client is gone (nobody owns its name any
// more) or answers a report with anything but a number.
//
// flush() waits until the reports made have gone, so the transfer's answer, sent after it, does
// not overtake them: at most the call that is out and the latest report, so a client that does not
// answer costs it at most two time-outs. The relay's end sends nothing more: what still waits then
// is dropped. The helper's own connection dispatches nothing meanwhile: no other request is served
// in the middle of a transfer.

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
    // client's progress object; a call unanswered after timeout is given up as late.
    VskProgressRelay(Connector connect, std::string name, std::string interface,
                     std::chrono::milliseconds timeout);
    ~VskProgressRelay() override;
    VskProgressRelay(const VskProgressRelay&) = delete;
    VskProgressRelay& operator=(const VskProgressRelay&) = delete;

    // Hands the report over without waiting, in place of one that still waits. Answers the
    // client's latest answer (0 before the first); empty once reporting has stopped, and nothing
    // more is sent then.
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
    std::optional<Report> waiting_;  // the latest made and not yet sent
    bool calling_ = false;           // a call is out
    std::int32_t lastAnswer_ = 0;
    bool stopped_ = false;           // the client is gone or refused a report
    bool stopping_ = false;
    std::thread thread_;
};
