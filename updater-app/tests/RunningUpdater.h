#pragma once
// What the tests that run the real wizard under the application's own delegate share: the
// running updater's single-instance service, the application launched as the program launches it,
// a second launch's request from outside, and a tick that runs inside every step's modal session.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ipc/Connection.h"
#include "ui/Application.h"

namespace apptest {

// Runs `tick` every few milliseconds in every mode, so also inside the steps' modal sessions, until
// it answers false. The timer runs a copy of its callback each time: what `tick` keeps lives
// elsewhere.
class Ticker {
public:
    explicit Ticker(std::function<bool()> tick) {
        using namespace std::chrono_literals;
        timer_ = core::Timer::withCallback(5ms, true, [tick = std::move(tick)](core::Timer& t) {
            if (!tick()) t.invalidate();
        });
        core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    }
    ~Ticker() { timer_->invalidate(); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::shared_ptr<core::Timer> timer_;
};

// A second launch: its request to the running updater, as the program sends it, with a connection
// of its own, from a thread of its own (start) or from the caller's (run); it notes how long the
// answer took.
class SecondLaunch {
public:
    using Clock = std::chrono::steady_clock;
    ~SecondLaunch() {
        if (thread_.joinable()) thread_.join();
    }
    void start(const std::string& address) {
        thread_ = std::thread([this, address] { run(address); });
    }
    void run(const std::string& address) {
        const auto begun = Clock::now();
        auto connection = ipc::Connection::withAddress(address);
        ipc::Status status = connection ? ZorDCFWUpdaterInstance::raiseRunning(**connection, {})
                                        : ipc::Status(connection.error());
        std::lock_guard lock(mutex_);
        took_ = Clock::now() - begun;
        status_ = std::move(status);
    }
    bool done() const {
        std::lock_guard lock(mutex_);
        return status_.has_value();
    }
    std::optional<ipc::Status> status() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        return status_;
    }
    Clock::duration took() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        return took_;
    }

private:
    std::thread thread_;
    mutable std::mutex mutex_;
    std::optional<ipc::Status> status_;
    Clock::duration took_{};
};

// The running updater's single-instance service on a connection of its own, served from the run
// loop as the program serves it; a request to raise activates the application and is counted.
class InstanceService {
public:
    void acquire(const std::string& busAddress) {
        auto bus = ipc::Connection::withAddress(busAddress);
        ASSERT_TRUE(bus);
        bus_ = std::move(*bus);
        instance_ = ZorDCFWUpdaterInstance::acquire(*bus_, [this](const std::string& startupId) {
            ++raised_;
            ui::Application::shared().activate(startupId);
        });
        ASSERT_TRUE(instance_);
        bus_->attach(core::RunLoop::current());
    }
    void release() {
        instance_.reset();
        bus_.reset();
    }
    int raised() const { return raised_; }

private:
    std::unique_ptr<ipc::Connection> bus_;
    std::unique_ptr<ZorDCFWUpdaterInstance> instance_;
    int raised_ = 0;
};

// The application as the program starts it: its delegate opens the wizard.
inline std::shared_ptr<ZorDCFWUpdaterAppController> launchUpdater() {
    auto app = core::make<ZorDCFWUpdaterAppController>();
    if (!app) return nullptr;
    ui::Application::shared().setDelegate(app);
    app->applicationDidFinishLaunching();
    return app;
}

}  // namespace apptest
