#pragma once
// camsim::CameraSim: one simulated camera body (with lens and flash) that answers the vendor
// command blocks 0xC0 to 0xC4, the mode switch 0xDF and INQUIRY as a real one does: PTP-style
// containers, transaction ids, a session, the firmware transfer and installation, the USB mode
// switch, and the faults of its FaultPlan. It logs what it saw so tests can check it.
//
// Thread-safe: the socket program and the driver may call it from different threads.

#include "camsim/CameraConfig.h"
#include "camsim/FaultPlan.h"
#include "dev/SimulatedDevice.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace camsim {

struct OperationRecord {
    std::uint16_t code = 0;
    std::uint32_t transactionId = 0;
    std::vector<std::uint32_t> params;
    std::uint16_t response = 0;
    std::uint32_t dataOutBytes = 0;  // payload bytes received in the data phase
};

struct ChunkRecord {
    std::uint32_t offset;
    std::uint32_t length;
};

struct ObjectInfoRecord {
    std::uint16_t operation;  // 0x100C or 0x9125
    std::uint16_t format;
    std::uint32_t compressedSize;
    std::uint32_t storageId;
};

using PtpRequest = dev::PtpRequest;
using PtpResponse = dev::PtpResponse;

class CameraSim final : public dev::SimulatedDevice {
public:
    explicit CameraSim(CameraConfig config = {}, FaultPlan faults = {});

    dev::ScsiOutcome execute(const dev::ScsiCommand& command) override;
    std::optional<dev::SimulatedIdentity> probeAttached() override;
    bool ejectVolume() override;

    // The still-image side; answers 0x2002 unless the camera is attached in its PTP personality.
    // Besides the operations it shares with the disk side it knows 0x902F, the switch to updater
    // mode (session needed; the camera then re-attaches like after the SCSI mode switch).
    std::optional<PtpResponse> ptpTransaction(const PtpRequest& request) override;

    void setFaults(FaultPlan faults);
    void unplug();
    void replug();
    bool attached() const;
    bool sessionOpen() const;
    std::uint16_t currentProductId() const;
    dev::UsbPersonality personality() const;

    // CPU time spent in the command latency model (the camera's time, not the host's).
    std::chrono::nanoseconds latencyCpuTime() const;

    // Logs
    std::uint64_t commandCount() const;  // every command block since the camera was made
    std::vector<std::vector<std::uint8_t>> commandBlocks() const;
    std::vector<OperationRecord> operations() const;
    std::vector<ChunkRecord> chunks() const;
    std::vector<ObjectInfoRecord> objectInfos() const;
    std::vector<std::uint8_t> receivedImage() const;  // bytes of the firmware image by offset
    std::vector<std::uint32_t> modeSwitches() const;
    int ejects() const;
    // For each eject, how many command blocks the camera had received before it.
    std::vector<std::size_t> ejectsAfterCommands() const;
    bool installed() const;  // UpdateInitiate accepted a checked image
    void clearLogs();

private:
    struct Reply {
        std::uint16_t response = 0x2001;
        std::vector<std::uint32_t> params;
        std::vector<std::uint8_t> dataIn;
    };
    enum class Phase { Idle, Command, DataIn, DataOutDone };

    void waitCommandLatency();
    dev::ScsiOutcome executeLocked(const dev::ScsiCommand& command);
    dev::ScsiOutcome vendorPhase(const dev::ScsiCommand& command, std::uint8_t op, std::uint32_t length);
    Reply runOperation(std::uint16_t code, const std::vector<std::uint32_t>& params, const std::vector<std::uint8_t>* dataOut);
    bool expectsDataOut(std::uint16_t code) const;
    void detach(dev::UsbPersonality comeBackAs, std::uint16_t productId);
    void finishOperation(std::uint16_t response);

    mutable std::mutex mutex_;
    CameraConfig config_;
    FaultPlan faults_;

    bool attached_ = true;
    dev::UsbPersonality personality_ = dev::UsbPersonality::MassStorage;
    std::uint16_t productId_;
    int searchesMissed_ = 0;
    std::optional<std::pair<dev::UsbPersonality, std::uint16_t>> reattachAs_;
    bool volumeMounted_;
    bool sessionOpen_ = false;

    // The transaction in flight.
    Phase phase_ = Phase::Idle;
    std::uint16_t code_ = 0;
    std::uint32_t transactionId_ = 0;
    std::vector<std::uint32_t> params_;
    Reply reply_;
    std::uint32_t dataOutBytes_ = 0;

    // Firmware transfer state.
    std::uint32_t announcedImageSize_ = 0;
    std::uint32_t nextOffset_ = 0;
    bool imageChecked_ = false;
    std::size_t statusIndex_ = 0;

    std::atomic<std::uint64_t> latencyCpuNanos_{0};
    std::uint64_t commandCount_ = 0;
    std::uint64_t operationCount_ = 0;
    std::vector<std::vector<std::uint8_t>> commandBlocks_;
    std::vector<OperationRecord> operations_;
    std::vector<ChunkRecord> chunks_;
    std::vector<ObjectInfoRecord> objectInfos_;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint32_t> modeSwitches_;
    int ejects_ = 0;
    std::vector<std::size_t> ejectsAfterCommands_;
    bool installed_ = false;
};

}  // namespace camsim
