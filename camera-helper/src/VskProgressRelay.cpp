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
    waiting_.push_back(Report{current, max});
    changed_.notify_all();
    return lastAnswer_;
}

bool VskProgressRelay::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || (waiting_.empty() && !calling_); });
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
            changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
            if (waiting_.empty() || stopped_) return;
            report = waiting_.front();
            waiting_.pop_front();
            calling_ = true;
        }
        std::optional<std::int32_t> answer;
        bool gone = !proxy, late = false;
        if (proxy) {
            auto reply = proxy->callBlocking(vsk::kProgressMethod, "uu",
                                             {core::Value(report.current), core::Value(report.max)}, timeout_);
            if (reply && reply->size() == 1 && (*reply)[0].integer())
                answer = static_cast<std::int32_t>(*(*reply)[0].integer());
            else if (reply || !reply.error().isLinkFailure())
                gone = true;  // an answer that is no number: this is no progress object
            else if ((*connection)->nameOwner(name_))
                late = true;  // no answer in time, but the client is still there
            else
                gone = true;
        }
        {
            std::lock_guard lock(mutex_);
            calling_ = false;
            if (answer) lastAnswer_ = *answer;
            if (gone) {
                stopped_ = true;
                waiting_.clear();
            } else if (late && waiting_.size() > 1) {
                waiting_.erase(waiting_.begin(), waiting_.end() - 1);
            }
        }
        changed_.notify_all();
    }
}
