/*
 * Acts as a camera on the far side of a SCSI or PTP link, keeping session, upload and connection
 * state between calls. SCSI commands pass through executeLocked to vendorPhase, which splits one
 * operation into command, data and response steps; PTP requests arrive whole, and both end in
 * runOperation. An update runs in a fixed order: open a session, announce the image, send its
 * chunks in sequence, check it, install it. A mode switch or an install detaches the camera, and
 * later probeAttached calls bring it back. One mutex guards this state, and the fault plan bends
 * answers along the way.
 */
#include "camsim/CameraSim.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <time.h>

namespace camsim {

namespace {

constexpr std::uint16_t kOK = 0x2001, kGeneralError = 0x2002, kSessionNotOpen = 0x2003,
                        kNotSupported = 0x2005, kInvalidParameter = 0x201D, kSessionAlreadyOpen = 0x201E;
// Vendor operation of the still-image personality that switches the USB connection to updater mode.
constexpr std::uint16_t kChangeConnection = 0x902F;
constexpr std::uint32_t kMaxImage = 256u << 20;
constexpr std::uint32_t kChunkMax = 4096;

// The simulator reads and writes the camera's bytes and codes with helpers of its own, not with
// the device layer's codec that the camera library and the updater use: a test peer that shared
// the codec would share its faults, and every test against it would pass them.
std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Big-endian, for the transfer length in a vendor command block; the containers and the mode value
// are little-endian and use get32.
std::uint32_t getBE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
void set16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void set32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
std::vector<std::uint8_t> array32(const std::vector<std::uint32_t>& a) {
    std::vector<std::uint8_t> b;
    put32(b, std::uint32_t(a.size()));
    for (auto v : a) put32(b, v);
    return b;
}

dev::ScsiOutcome done(std::uint32_t transferred = 0) { return {dev::ScsiStatus::Good, transferred, 0}; }
dev::ScsiOutcome refused() { return {dev::ScsiStatus::CheckCondition, 0, 0}; }

// Fills the field with spaces before copying, so short text is padded and long text is cut at n,
// with no terminating null.
void padded(std::uint8_t* dst, const std::string& s, std::size_t n) {
    std::memset(dst, ' ', n);
    std::memcpy(dst, s.data(), std::min(n, s.size()));
}

}  // namespace

// The initializers read config_ and not the parameter, which has been moved from by then. They
// rely on config_ being declared ahead of productId_ and volumeMounted_, since members are
// initialized in declaration order.
CameraSim::CameraSim(CameraConfig config, FaultPlan faults)
    : config_(std::move(config)), faults_(std::move(faults)), productId_(config_.productId),
      volumeMounted_(config_.volumeMounted) {}

dev::ScsiOutcome CameraSim::execute(const dev::ScsiCommand& command) {
    // The wait happens before the lock is taken, so other threads can still query the camera
    // during a slow command.
    if (config_.commandLatency.count() > 0) waitCommandLatency();
    std::lock_guard lock(mutex_);
    return executeLocked(command);
}

// The camera's own time per command. A sleep alone wakes up tens of microseconds late on a busy
// machine, which would swamp a 250 us model; so sleep only to the last millisecond and spin the
// rest. The CPU spent waiting is the camera's, not the host's, and is counted apart.
void CameraSim::waitCommandLatency() {
    using clock = std::chrono::steady_clock;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto deadline = clock::now() + config_.commandLatency;
    constexpr auto kSpin = std::chrono::microseconds(1000);
    // With a latency of 250 us the sleep is skipped and the whole wait is spun; with 5 ms about 4
    // ms are slept and the last one is spun.
    if (deadline - clock::now() > kSpin) std::this_thread::sleep_until(deadline - kSpin);
    while (clock::now() < deadline) {
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    // The thread's CPU clock leaves out the time asleep, so mainly the spinning is added. The sum
    // is updated without mutex_, which is not held here.
    latencyCpuNanos_ += std::uint64_t((c1.tv_sec - c0.tv_sec) * 1000000000LL + (c1.tv_nsec - c0.tv_nsec));
}

std::chrono::nanoseconds CameraSim::latencyCpuTime() const { return std::chrono::nanoseconds(latencyCpuNanos_.load()); }

// The caller must hold mutex_. The command is logged and counted before any check, so commands
// sent to a detached camera also use up numbers.
dev::ScsiOutcome CameraSim::executeLocked(const dev::ScsiCommand& c) {
    commandBlocks_.emplace_back(c.cdb.begin(), c.cdb.end());
    ++commandCount_;
    if (!attached_ || personality_ != dev::UsbPersonality::MassStorage) return {dev::ScsiStatus::NoConnect, 0, 0};
    // Keyed by the running command number, starting at 1. The command returns before it is
    // interpreted, so a planned failure leaves the phase and the upload as they were; on a
    // detached camera NoConnect has already won.
    if (auto f = faults_.failCommand.find(commandCount_); f != faults_.failCommand.end()) return {f->second, 0, 0};
    if (c.cdb.empty()) return refused();
    std::uint32_t length = c.length;
    if (length && !c.data) return refused();
    const std::uint8_t op = c.cdb[0];
    if (op >= 0xC0 && op <= 0xC4) {
        if (c.cdb.size() != 12) return refused();
        return vendorPhase(c, op, length);
    }
    if (op == 0xDF) {
        if (c.cdb.size() != 12) return refused();
        // The mode sits in bytes 6 to 9 in little-endian order, unlike the big-endian length that
        // the vendor phases keep at the same place.
        std::uint32_t mode = get32(c.cdb.data() + 6);
        modeSwitches_.push_back(mode);
        // The updater mode is tested first and any unknown mode returns as a plain disk with the
        // configured product id. The switch command itself still succeeds; commands after it get
        // NoConnect until a probe has reattached the camera.
        if (mode == config_.updaterMode) detach(dev::UsbPersonality::MassStorage, config_.updaterProductId);
        else if (mode == config_.ptpMode) detach(dev::UsbPersonality::Ptp, config_.productId);
        else detach(dev::UsbPersonality::MassStorage, config_.productId);
        return done();
    }
    if (op == 0x12) {  // INQUIRY
        if (c.cdb.size() != 6 || c.direction != dev::ScsiDirection::FromDevice) return refused();
        std::uint8_t data[36] = {};
        data[1] = 0x80;  // removable medium
        data[2] = 0x02;
        data[3] = 0x02;
        data[4] = 31;
        padded(data + 8, config_.inquiryVendor, 8);
        padded(data + 16, config_.inquiryProduct, 16);
        padded(data + 32, config_.inquiryRevision, 4);
        // The answer is limited by the allocation length in the command block, the host's buffer
        // and the 36 bytes available, so an allocation length of 5 returns 5 bytes.
        std::uint32_t n = std::min<std::uint32_t>({c.cdb[4], length, 36});
        std::memcpy(c.data, data, n);
        return done(n);
    }
    if (op == 0x00) return done();  // TEST UNIT READY
    return refused();
}

// Decides when an operation runs: codes listed here wait for their data phase, while others run as
// soon as their command block arrives.
bool CameraSim::expectsDataOut(std::uint16_t code) const { return code == 0x100C || code == 0x9125 || code == 0x9119; }

// Steps one operation through its phases. 0xC0 takes the command and starts afresh from any phase;
// then come 0xC4 and 0xC2 to announce and read data, or 0xC1 to send it; 0xC3 fetches the response
// and returns to idle. A step out of turn is refused without changing the state.
dev::ScsiOutcome CameraSim::vendorPhase(const dev::ScsiCommand& c, std::uint8_t op, std::uint32_t length) {
    const std::uint32_t cdbLength = getBE32(c.cdb.data() + 6);
    // The two lengths must agree, so the fixed 64-byte checks below also hold for the host's
    // buffer.
    if (cdbLength != length) return refused();
    const bool in = c.direction == dev::ScsiDirection::FromDevice;
    switch (op) {
    case 0xC0: {
        if (in || length != 64) return refused();
        std::uint32_t len = get32(c.data);
        // A command container is a 12-byte header plus whole 32-bit parameters: a length of 20
        // carries two, and 64 carries the maximum of 13.
        if (len < 12 || len > 64 || (len - 12) % 4 || get16(c.data + 4) != 1) return refused();
        code_ = get16(c.data + 6);
        transactionId_ = get32(c.data + 8);
        params_.clear();
        for (std::uint32_t o = 12; o < len; o += 4) params_.push_back(get32(c.data + o));
        dataOutBytes_ = 0;
        reply_ = {};
        phase_ = Phase::Command;
        // Running it now gives 0xC4 a reply whose size it can announce. An error is kept in the
        // reply as well and shows only at 0xC3.
        if (!expectsDataOut(code_)) reply_ = runOperation(code_, params_, nullptr);
        return done();
    }
    case 0xC4: {
        if (!in || length != 64 || phase_ != Phase::Command) return refused();
        std::memset(c.data, 0, 64);
        set32(c.data, 16);
        set16(c.data + 4, 2);
        set16(c.data + 6, code_);
        set32(c.data + 8, transactionId_);
        // The announced size includes the 12-byte header, so 8 bytes of data are announced as 20;
        // an empty reply is announced as 0.
        std::uint32_t size = reply_.dataIn.empty() ? 0 : std::uint32_t(reply_.dataIn.size() + 12);
        // Only the announcement changes; 0xC2 still builds its container from the real data.
        if (auto a = faults_.announcedSize.find(code_); a != faults_.announcedSize.end()) size = a->second;
        set32(c.data + 12, size);
        return done(64);
    }
    case 0xC2: {
        if (!in || phase_ != Phase::Command || reply_.dataIn.empty()) return refused();
        std::vector<std::uint8_t> container(12 + reply_.dataIn.size());
        set32(container.data(), std::uint32_t(container.size()));
        set16(container.data() + 4, 2);
        set16(container.data() + 6, code_);
        set32(container.data() + 8, transactionId_);
        std::copy(reply_.dataIn.begin(), reply_.dataIn.end(), container.begin() + 12);
        // A smaller host buffer cuts the transfer, but the length field in the container still
        // gives the full size.
        std::uint32_t n = std::min<std::uint32_t>(length, std::uint32_t(container.size()));
        // Holds back the planned number of bytes: 100 with a shortfall of 30 sends 70. The
        // comparison keeps the unsigned subtraction from wrapping when the shortfall is larger.
        if (auto s = faults_.shortData.find(code_); s != faults_.shortData.end()) n = n > s->second ? n - s->second : 0;
        std::memcpy(c.data, container.data(), n);
        phase_ = Phase::DataIn;
        return done(n);
    }
    case 0xC1: {
        if (in || phase_ != Phase::Command || !expectsDataOut(code_) || length < 12) return refused();
        std::uint32_t len = get32(c.data);
        // A container that does not match the command is still received with Good status; the
        // rejection reaches the host in the response at 0xC3.
        if (get16(c.data + 4) != 2 || get16(c.data + 6) != code_ || len < 12 || len > length) {
            reply_ = {kInvalidParameter, {}, {}};
        } else {
            std::vector<std::uint8_t> payload(c.data + 12, c.data + len);
            dataOutBytes_ = len - 12;
            reply_ = runOperation(code_, params_, &payload);
        }
        phase_ = Phase::DataOutDone;
        // Tested after the operation has logged its chunk, so chunk K is stored and its transfer
        // succeeds, but fetching the response then finds no device. Clearing reattachAs_ keeps
        // later probes from bringing the camera back.
        if (code_ == 0x9119 && faults_.unplugAfterChunk && chunks_.size() == *faults_.unplugAfterChunk) {
            attached_ = false;
            reattachAs_.reset();
        }
        return done(length);
    }
    case 0xC3: {
        if (!in || length != 64 || phase_ == Phase::Idle) return refused();
        // The host skipped the data phase, so the operation runs without data and ends in an error
        // response.
        if (phase_ == Phase::Command && expectsDataOut(code_)) reply_ = runOperation(code_, params_, nullptr);
        std::uint16_t response = reply_.response;
        // The override changes the reported code only; whatever the operation did to the camera's
        // state stays done.
        if (auto o = faults_.responseOverride.find(code_); o != faults_.responseOverride.end()) response = o->second;
        std::memset(c.data, 0, 64);
        // At most five parameters are returned, giving a container of up to 32 bytes in the
        // 64-byte block.
        std::size_t nParams = std::min<std::size_t>(reply_.params.size(), 5);
        set32(c.data, std::uint32_t(12 + 4 * nParams));
        set16(c.data + 4, 3);
        set16(c.data + 6, response);
        set32(c.data + 8, transactionId_);
        for (std::size_t i = 0; i < nParams; ++i) set32(c.data + 12 + 4 * i, reply_.params[i]);
        finishOperation(response);
        return done(64);
    }
    }
    return refused();
}

// Closes an operation once its response block has been written, which lets the host receive the
// answer even when the camera leaves the bus here.
void CameraSim::finishOperation(std::uint16_t response) {
    operations_.push_back({code_, transactionId_, params_, response, dataOutBytes_});
    ++operationCount_;
    phase_ = Phase::Idle;
    // Judged by the reported response: an override to a failure keeps the camera attached although
    // installed_ is already set.
    if (code_ == 0x9123 && response == kOK) detach(dev::UsbPersonality::MassStorage, productId_);
    // Comes after the install's detach and clears its planned return, so an unplug that falls on
    // the same operation is final.
    if (faults_.unplugAfterOperation && operationCount_ == *faults_.unplugAfterOperation) {
        attached_ = false;
        reattachAs_.reset();
    }
}

// Carries out one operation for both transports; the caller holds mutex_. An operation absent from
// the configured list is answered as unsupported even when no session is open.
CameraSim::Reply CameraSim::runOperation(std::uint16_t code, const std::vector<std::uint32_t>& params,
                                         const std::vector<std::uint8_t>* dataOut) {
    if (std::find(config_.operations.begin(), config_.operations.end(), code) == config_.operations.end())
        return {kNotSupported, {}, {}};
    if (!sessionOpen_ && code != 0x1001 && code != 0x1002) return {kSessionNotOpen, {}, {}};
    // A missing parameter reads as 0, so opening a session without an id is refused like id 0.
    auto param = [&](std::size_t i) { return i < params.size() ? params[i] : 0u; };
    switch (code) {
    case 0x1001: return {kOK, {}, buildDeviceInfo(config_)};
    case 0x1002:
        if (sessionOpen_) return {kSessionAlreadyOpen, {}, {}};
        if (param(0) == 0) return {kInvalidParameter, {}, {}};
        sessionOpen_ = true;
        return {kOK, {}, {}};
    case 0x1003: sessionOpen_ = false; return {kOK, {}, {}};
    case 0x1004: return {kOK, {}, array32(config_.storageIds)};
    case 0x9111: return {kOK, {}, config_.deviceStatus};
    case 0x911C: return {kOK, {config_.firmwareUpdateMode}, {}};
    case 0x9120: return {kOK, {}, buildVersions(config_.deviceProductIds)};
    case 0x9124: {
        auto list = config_.languageLists.find(param(0));
        if (list == config_.languageLists.end()) return {kInvalidParameter, {}, {}};
        return {kOK, {}, array32(list->second)};
    }
    case 0x100C:
    case 0x9125: {
        if (!dataOut || dataOut->size() < 53) return {kInvalidParameter, {}, {}};
        const std::uint8_t* p = dataOut->data();
        ObjectInfoRecord info{code, get16(p + 4), get32(p + 8), get32(p)};
        // Recorded ahead of the size check, so a refused announcement also shows up in
        // objectInfos().
        objectInfos_.push_back(info);
        if (info.compressedSize == 0 || info.compressedSize > kMaxImage) return {kInvalidParameter, {}, {}};
        // Each accepted announcement starts the upload over: the offset returns to 0, an earlier
        // check no longer counts and the buffer is zeroed at the full size, which lets chunks be
        // copied in without resizing.
        announcedImageSize_ = info.compressedSize;
        nextOffset_ = 0;
        imageChecked_ = false;
        image_.assign(info.compressedSize, 0);
        return {kOK, {}, {}};
    }
    case 0x9119: {
        std::uint32_t offset = param(0), n = param(1);
        // Chunks must follow each other without gaps or repeats. An image of 10000 bytes takes (0,
        // 4096), (4096, 4096) and (8192, 1808). The sum is made in 64 bits so that a large offset
        // cannot wrap past the limit.
        if (!dataOut || announcedImageSize_ == 0 || offset != nextOffset_ || n == 0 || n > kChunkMax ||
            n != dataOut->size() || std::uint64_t(offset) + n > announcedImageSize_)
            return {kInvalidParameter, {}, {}};
        std::copy(dataOut->begin(), dataOut->end(), image_.begin() + offset);
        chunks_.push_back({offset, n});
        nextOffset_ += n;
        return {kOK, {}, {}};
    }
    case 0x9121:
        // The check needs a complete image and restarts the status script from its first step.
        if (announcedImageSize_ == 0 || nextOffset_ != announcedImageSize_) return {kGeneralError, {}, {}};
        imageChecked_ = true;
        statusIndex_ = 0;
        return {kOK, {}, {}};
    case 0x9122: {
        if (config_.firmwareStatus.empty()) return {kOK, {0}, {}};
        // Each poll moves one step on, and the last step repeats: two steps give indexes 0, 1, 1,
        // 1. The emptiness test above keeps size() - 1 from wrapping.
        const StatusStep& s = config_.firmwareStatus[std::min(statusIndex_, config_.firmwareStatus.size() - 1)];
        ++statusIndex_;
        return {s.response, {s.status}, {}};
    }
    case 0x9123:
        // Depends on the accepted check alone, not on which statuses the polls have returned.
        if (!imageChecked_) return {kGeneralError, {}, {}};
        installed_ = true;
        return {kOK, {}, {}};
    }
    return {kNotSupported, {}, {}};
}

// Takes the camera off the bus with a return planned; the caller holds mutex_. Identity and
// session change only when probeAttached completes the return.
void CameraSim::detach(dev::UsbPersonality comeBackAs, std::uint16_t productId) {
    attached_ = false;
    reattachAs_ = std::make_pair(comeBackAs, productId);
    searchesMissed_ = 0;
}

std::optional<dev::SimulatedIdentity> CameraSim::probeAttached() {
    std::lock_guard lock(mutex_);
    if (!attached_) {
        // With searchesWhileDetached at 1, the first probe misses and the second attaches; at 0
        // the first one attaches. An unplugged camera has no planned return, so its probes miss
        // without counting.
        if (!reattachAs_ || ++searchesMissed_ <= config_.searchesWhileDetached) return std::nullopt;
        attached_ = true;
        personality_ = reattachAs_->first;
        productId_ = reattachAs_->second;
        reattachAs_.reset();
        // Coming back is like a restart: session, phase and upload progress are lost and the
        // volume is mounted again. The received image, installed_ and the logs survive for
        // inspection.
        sessionOpen_ = false;
        phase_ = Phase::Idle;
        announcedImageSize_ = nextOffset_ = 0;
        imageChecked_ = false;
        volumeMounted_ = config_.volumeMounted;
    }
    return dev::SimulatedIdentity{config_.vendorId, productId_, personality_, volumeMounted_, config_.diskName};
}

bool CameraSim::ejectVolume() {
    std::lock_guard lock(mutex_);
    if (!attached_) return false;
    ++ejects_;
    // Stores how many command blocks had been logged, which places the eject in the command
    // sequence.
    ejectsAfterCommands_.push_back(commandBlocks_.size());
    volumeMounted_ = false;
    return true;
}

// Runs a whole transaction in one call, without the phase machine. A camera that is detached or in
// its disk personality still returns a response, a general error.
std::optional<PtpResponse> CameraSim::ptpTransaction(const PtpRequest& request) {
    std::lock_guard lock(mutex_);
    if (!attached_ || personality_ != dev::UsbPersonality::Ptp) return PtpResponse{kGeneralError, {}, {}};
    // Handled ahead of runOperation, so the switch needs an open session but no entry in the
    // configured operation list.
    Reply r = request.code == kChangeConnection
                  ? Reply{sessionOpen_ ? kOK : kSessionNotOpen, {}, {}}
                  : runOperation(request.code, request.params, expectsDataOut(request.code) ? &request.dataOut : nullptr);
    if (auto o = faults_.responseOverride.find(request.code); o != faults_.responseOverride.end()) r.response = o->second;
    operations_.push_back({request.code, request.transactionId, request.params, r.response,
                           std::uint32_t(request.dataOut.size())});
    // The still-image side's own way into updater mode: the camera answers first, then leaves the
    // bus and comes back as the updater-mode disk, as after the SCSI mode switch. An answer forced
    // to a failure leaves it where it is.
    if (request.code == kChangeConnection && r.response == kOK) {
        detach(dev::UsbPersonality::MassStorage, config_.updaterProductId);
    }
    return PtpResponse{r.response, r.params, r.dataIn};
}

void CameraSim::setFaults(FaultPlan faults) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
}
void CameraSim::unplug() {
    std::lock_guard lock(mutex_);
    attached_ = false;
    reattachAs_.reset();
}
// Plugs the camera in at once, without missed searches, under the personality and product id it
// last had. The session ends, but upload progress is kept.
void CameraSim::replug() {
    std::lock_guard lock(mutex_);
    attached_ = true;
    reattachAs_.reset();
    sessionOpen_ = false;
    phase_ = Phase::Idle;
}
bool CameraSim::attached() const { std::lock_guard lock(mutex_); return attached_; }
bool CameraSim::sessionOpen() const { std::lock_guard lock(mutex_); return sessionOpen_; }
std::uint16_t CameraSim::currentProductId() const { std::lock_guard lock(mutex_); return productId_; }
dev::UsbPersonality CameraSim::personality() const { std::lock_guard lock(mutex_); return personality_; }
// The log accessors return copies made under the lock, so a caller can walk one while commands
// keep arriving.
std::vector<std::vector<std::uint8_t>> CameraSim::commandBlocks() const { std::lock_guard lock(mutex_); return commandBlocks_; }
std::vector<OperationRecord> CameraSim::operations() const { std::lock_guard lock(mutex_); return operations_; }
std::vector<ChunkRecord> CameraSim::chunks() const { std::lock_guard lock(mutex_); return chunks_; }
std::vector<ObjectInfoRecord> CameraSim::objectInfos() const { std::lock_guard lock(mutex_); return objectInfos_; }
std::vector<std::uint8_t> CameraSim::receivedImage() const { std::lock_guard lock(mutex_); return image_; }
std::vector<std::uint32_t> CameraSim::modeSwitches() const { std::lock_guard lock(mutex_); return modeSwitches_; }
std::uint64_t CameraSim::commandCount() const { std::lock_guard lock(mutex_); return commandCount_; }
int CameraSim::ejects() const { std::lock_guard lock(mutex_); return ejects_; }
std::vector<std::size_t> CameraSim::ejectsAfterCommands() const { std::lock_guard lock(mutex_); return ejectsAfterCommands_; }
bool CameraSim::installed() const { std::lock_guard lock(mutex_); return installed_; }
// Empties the logs but not the running command and operation counts, so planned fault numbers
// carry on. The chunk fault compares against the log size and therefore counts from 1 again.
void CameraSim::clearLogs() {
    std::lock_guard lock(mutex_);
    commandBlocks_.clear();
    operations_.clear();
    chunks_.clear();
    objectInfos_.clear();
    modeSwitches_.clear();
    ejects_ = 0;
    ejectsAfterCommands_.clear();
}

}  // namespace camsim
