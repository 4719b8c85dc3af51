#pragma once
// A simulated camera with an observer: every command block goes to the camera, and after it the
// observer looks at the camera's state (its logs, its session) and may act on the world outside,
// a process killed or a signal sent at the very moment a test chooses inside a step.
//
// The observer runs on the thread that serves the camera, never concurrently with itself.

#include <functional>
#include <memory>
#include <mutex>

#include "camsim/CameraSim.h"

namespace camtest {

class WatchedCamera final : public dev::SimulatedDevice {
public:
    using Observer = std::function<void(const camsim::CameraSim&)>;

    explicit WatchedCamera(std::shared_ptr<camsim::CameraSim> sim) : sim_(std::move(sim)) {}
    void watch(Observer observer);
    const std::shared_ptr<camsim::CameraSim>& camera() const { return sim_; }

    dev::ScsiOutcome execute(const dev::ScsiCommand& command) override;
    std::optional<dev::SimulatedIdentity> probeAttached() override { return sim_->probeAttached(); }
    bool ejectVolume() override { return sim_->ejectVolume(); }
    std::optional<dev::PtpResponse> ptpTransaction(const dev::PtpRequest& r) override { return sim_->ptpTransaction(r); }

private:
    std::shared_ptr<camsim::CameraSim> sim_;
    std::mutex mutex_;
    Observer observer_;
};

}  // namespace camtest
