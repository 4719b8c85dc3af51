/*
 * Ties a service to the SCSI nub it starts on: a nub without openTransport is refused, the
 * transport is opened on first use and shared until stop() drops it, and the nub's polling file is
 * switched on request. An empty savedPollSetting_ means no switch is outstanding, so
 * DisablePolling() saves the old value only then, and EnablePolling() empties it again once its
 * write has worked.
 */
#include "ZorCamSCSIDriver/ZorSCSIPeripheralDevice.h"

#include <optional>
#include <string>

#include "core/WholeFile.h"

bool ZorSCSIPeripheralDevice::start(const std::shared_ptr<ZorService>& provider) {
    auto nub = std::dynamic_pointer_cast<ZorSCSIPeripheralNub>(provider);
    if (!nub || !nub->openTransport) return false;
    nub_ = nub;
    return ZorService::start(provider);
}

std::shared_ptr<dev::ScsiTransport> ZorSCSIPeripheralDevice::transport() {
    std::lock_guard lock(transportMutex_);
    if (!transport_)
        if (auto n = nub(); n && n->openTransport) transport_ = n->openTransport();
    return transport_;
}

void ZorSCSIPeripheralDevice::stop(const std::shared_ptr<ZorService>& provider) {
    std::lock_guard lock(transportMutex_);
    transport_.reset();
    ZorService::stop(provider);
}

void ZorSCSIPeripheralDevice::DisablePolling() {
    auto n = nub();
    if (!n || n->eventsPollPath.empty()) return;
    // The setting to put back is the one found before the first switch that took; a second
    // switch finds our own 0 there.
    const std::optional<std::string> current =
        savedPollSetting_.empty() ? core::readFirstLine(n->eventsPollPath) : std::nullopt;
    if (!core::writeFileInPlace(n->eventsPollPath, "0\n")) return;
    // A 2000 found in the file is kept as it is; an unreadable or empty file gives -1.
    if (savedPollSetting_.empty()) savedPollSetting_ = current && !current->empty() ? *current : "-1";
}

void ZorSCSIPeripheralDevice::EnablePolling() {
    auto n = nub();
    if (!n || n->eventsPollPath.empty()) return;
    if (!core::writeFileInPlace(n->eventsPollPath, (savedPollSetting_.empty() ? std::string("-1") : savedPollSetting_) + "\n"))
        return;
    savedPollSetting_.clear();
}
