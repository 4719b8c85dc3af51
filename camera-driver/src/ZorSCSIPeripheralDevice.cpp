#include "ZorCamSCSIDriver/ZorSCSIPeripheralDevice.h"

#include <fstream>
#include <sstream>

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
    std::ifstream in(n->eventsPollPath);
    std::stringstream current;
    current << in.rdbuf();
    std::ofstream out(n->eventsPollPath);
    if (!out) return;
    if (savedPollSetting_.empty()) {
        savedPollSetting_ = current.str();
        while (!savedPollSetting_.empty() && savedPollSetting_.back() == '\n') savedPollSetting_.pop_back();
        if (savedPollSetting_.empty()) savedPollSetting_ = "-1";
    }
    out << "0\n";
}

void ZorSCSIPeripheralDevice::EnablePolling() {
    auto n = nub();
    if (!n || n->eventsPollPath.empty()) return;
    std::ofstream out(n->eventsPollPath);
    if (!out) return;
    out << (savedPollSetting_.empty() ? std::string("-1") : savedPollSetting_) << '\n';
    savedPollSetting_.clear();
}
