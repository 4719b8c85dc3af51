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
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_; });
    if (failed_) return std::nullopt;
    pending_ = Report{current, max};
    changed_.notify_all();
    return lastAnswer_;
}

bool VskProgressRelay::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_; });
    return !failed_;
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
            changed_.wait(lock, [&] { return pending_ || stopping_; });
            if (!pending_) return;
            report = *pending_;
        }
        std::optional<std::int32_t> answer;
        if (proxy) {
            auto reply = proxy->callBlocking(vsk::kProgressMethod, "uu",
                                             {core::Value(report.current), core::Value(report.max)}, timeout_);
            if (reply && reply->size() == 1 && (*reply)[0].integer())
                answer = static_cast<std::int32_t>(*(*reply)[0].integer());
        }
        {
            std::lock_guard lock(mutex_);
            if (answer) lastAnswer_ = *answer;
            else failed_ = true;
            pending_.reset();
        }
        changed_.notify_all();
    }
}
