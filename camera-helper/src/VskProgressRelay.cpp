#include "VskProgressRelay.h"

#include "Vsk/VskProtocol.h"
#include "ipc/Proxy.h"

VskProgressRelay::VskProgressRelay(Connector connect, std::string name, std::string interface,
                                   std::chrono::milliseconds timeout)
    : name_(std::move(name)), interface_(std::move(interface)), timeout_(timeout) {
    thread_ = std::thread([this, connect = std::move(connect)] { run(connect); });
}

VskProgressRelay::~VskProgressRelay() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::optional<std::int32_t> VskProgressRelay::doProgressWithCurrentValue(std::uint32_t current,
                                                                         std::uint32_t max) {
    std::lock_guard lock(mutex_);
    if (stopped_) return std::nullopt;
    waiting_ = Report{current, max};
    changed_.notify_all();
    return lastAnswer_;
}

bool VskProgressRelay::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || (!waiting_ && !calling_); });
    return !stopped_;
}

void VskProgressRelay::run(Connector connect) {
    // The connection lives and is used on this thread only.
    auto connection = connect();
    std::unique_ptr<ipc::Proxy> proxy;
    if (connection) proxy = std::make_unique<ipc::Proxy>(**connection, name_, vsk::kObjectPath, interface_);
    for (;;) {
        Report report{};
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return waiting_ || stopping_; });
            // What still waits at the end is dropped: the transfer flushes what it needs heard.
            if (stopping_ || stopped_) return;
            report = *waiting_;
            waiting_.reset();
            calling_ = true;
        }
        std::optional<std::int32_t> answer;
        bool gone = !proxy;
        if (proxy) {
            auto reply = proxy->callBlocking(vsk::kProgressMethod, "uu",
                                             {core::Value(report.current), core::Value(report.max)}, timeout_);
            if (reply && reply->size() == 1 && (*reply)[0].integer())
                answer = static_cast<std::int32_t>(*(*reply)[0].integer());
            else if (reply || !reply.error().isLinkFailure())
                gone = true;  // an answer that is no number: this is no progress object
            else  // no answer in time: late while the client is still there, gone once it is not
                gone = !(*connection)->nameOwner(name_);
        }
        {
            std::lock_guard lock(mutex_);
            calling_ = false;
            if (answer) lastAnswer_ = *answer;
            if (gone) {
                stopped_ = true;
                waiting_.reset();
            }
        }
        changed_.notify_all();
    }
}
