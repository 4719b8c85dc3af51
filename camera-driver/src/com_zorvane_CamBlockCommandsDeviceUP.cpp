/*
 * Matches a supported camera by the ids above its nub, hands out user clients and carries their
 * SCSI commands to the transport, one at a time. start() registers the service, newUserClient()
 * records the owning task and the client, and ZorExecuteSCSICommand() checks a request, turns it
 * into a transport command and runs it. When the transport reports no connection, the command path
 * calls terminate(), which tells the client through the callback set with SetRemoveCallback().
 * removeMutex_ guards that callback and its context; executeMutex_ keeps commands from
 * overlapping.
 */
#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"

#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorCamSCSIDriver/com_zorvane_ZorvaneCamSCSIBlockUserClientUP.h"

bool com_zorvane_CamBlockCommandsDeviceUP::init(const core::Dictionary* properties) {
    timeout_ = kDefaultTimeout;
    if (!ZorSCSIPeripheralDevice::init(properties)) return false;
    std::lock_guard lock(removeMutex_);
    removeCallback_ = nullptr;
    removeContext_ = nullptr;
    userClient_.reset();
    return true;
}

bool com_zorvane_CamBlockCommandsDeviceUP::probe(const std::shared_ptr<ZorService>& provider, std::int32_t*) {
    // Climbs from the provider towards the root. An entry lacking either id, or holding one that
    // is not an integer, is stepped over, and so is one with other ids. Both are cut to 16 bits
    // before comparing, so 0x10000 + kVendorId still matches.
    for (auto entry = std::static_pointer_cast<ZorRegistryEntry>(provider); entry; entry = entry->getParentEntry()) {
        const core::Value* product = entry->getProperty("idProduct");
        const core::Value* vendor = entry->getProperty("idVendor");
        if (!product || !vendor || !product->integer() || !vendor->integer()) continue;
        if (std::uint16_t(*vendor->integer()) == zorcam::kVendorId &&
            zorcam::isSupportedProduct(std::uint16_t(*product->integer())))
            return true;
    }
    return false;
}

bool com_zorvane_CamBlockCommandsDeviceUP::start(const std::shared_ptr<ZorService>& provider) {
    if (!ZorSCSIPeripheralDevice::start(provider)) return false;
    registerService();
    return true;
}

void com_zorvane_CamBlockCommandsDeviceUP::stop(const std::shared_ptr<ZorService>& provider) {
    ZorSCSIPeripheralDevice::stop(provider);
}

bool com_zorvane_CamBlockCommandsDeviceUP::terminate(std::uint32_t options) {
    {
        std::lock_guard lock(removeMutex_);
        // The context is a raw pointer, so the call is made only while the recorded client is
        // alive. Holding the lock keeps SetRemoveCallback() on another thread from changing the
        // pair halfway.
        if (removeCallback_ && !userClient_.expired()) removeCallback_(removeContext_);
    }
    return ZorSCSIPeripheralDevice::terminate(options);
}

ZorReturn com_zorvane_CamBlockCommandsDeviceUP::newUserClient(ZorTask task, void* security, std::uint32_t type,
                                                              std::shared_ptr<ZorUserClient>* handler) {
    if (!handler) return kZorReturnBadArgument;
    // Commands with a data phase are later accepted only from this task, because their buffer is
    // an address in it.
    if (type == 0) owningTask_ = task;
    auto client = com_zorvane_ZorvaneCamSCSIBlockUserClientUP::withTask(task);
    auto self = std::static_pointer_cast<ZorService>(shared_from_this());
    if (!client || !client->initWithTask(task, security, type)) return kZorReturnNoMemory;
    client->attachToParent(self);
    if (!client->start(self)) {
        // Undoes the attachment, so a client that failed to start is not left under the driver;
        // *handler stays unwritten.
        client->detachFromParent();
        return kZorReturnError;
    }
    userClient_ = client;
    *handler = client;
    return kZorReturnSuccess;
}

ZorReturn com_zorvane_CamBlockCommandsDeviceUP::ZorExecuteSCSICommand(const ZorSCSIIOStruct* request, ZorSCSIIOResult* result) {
    // Zeroed first, so a refused or failed command reports no bytes.
    if (result) result->transferred = 0;
    if (!request) return kZorReturnBadArgument;
    // Refused before anything reaches the device: a command block the SCSI groups do not have,
    // a data phase without a buffer, or a buffer of another process.
    if (!dev::validCdbLength(request->cdbLength)) return kZorReturnBadArgument;
    if (request->transferLength != 0 && request->buffer == 0) return kZorReturnNoMemory;
    if (request->transferLength != 0 && owningTask_ != ZorCurrentTask()) return kZorReturnNoMemory;
    auto t = transport();
    if (!t || isInactive()) return kZorReturnIOError;

    dev::ScsiCommand command;
    command.cdb = std::span<const std::uint8_t>(request->cdb, request->cdbLength);
    // No bytes means no direction; otherwise 0 is to the device and anything else from it: 36
    // bytes with 0x80 gives 2.
    const std::uint8_t direction = request->transferLength == 0 ? 0 : request->direction == 0 ? 1 : 2;
    // The checks above leave no phase that this could refuse.
    (void)SetDataTransferControl(command, timeout_, direction,
                                 reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(request->buffer)),
                                 request->transferLength);
    // The sense data stays with the transport: no caller reads it, and nothing is written to a
    // process buffer that the request did not need.

    dev::ScsiOutcome outcome;
    {
        std::lock_guard lock(executeMutex_);
        outcome = t->execute(command);
    }
    // executeMutex_ is already released here, so the remove callback runs outside it.
    if (outcome.status == dev::ScsiStatus::NoConnect) {
        // The camera left under us: the same as the device going away.
        terminate(0);
        return kZorReturnIOError;
    }
    if (!outcome.good()) return kZorReturnIOError;
    // Never more than was asked for: 40 reported for a 36-byte request becomes 36.
    if (result) result->transferred = outcome.transferred > request->transferLength ? request->transferLength : outcome.transferred;
    return kZorReturnSuccess;
}

bool com_zorvane_CamBlockCommandsDeviceUP::SetDataTransferControl(dev::ScsiCommand& task, std::uint32_t timeout,
                                                                  std::uint8_t direction, std::uint8_t* buffer,
                                                                  std::uint64_t count) {
    // The checks come before the first write to the task. The upper limit protects the cast below:
    // 1 << 32 bytes would become a length of 0.
    if (count != 0 && !buffer) return false;
    if (direction > 2 || count > UINT32_MAX) return false;
    task.timeoutMs = timeout;
    task.direction = direction == 0 ? dev::ScsiDirection::None
                     : direction == 1 ? dev::ScsiDirection::ToDevice
                                      : dev::ScsiDirection::FromDevice;
    task.data = buffer;
    task.length = std::uint32_t(count);
    return true;
}

ZorReturn com_zorvane_CamBlockCommandsDeviceUP::ZorDisablePolling() {
    DisablePolling();
    return kZorReturnSuccess;
}

ZorReturn com_zorvane_CamBlockCommandsDeviceUP::ZorEnablePolling() {
    EnablePolling();
    return kZorReturnSuccess;
}

ZorReturn com_zorvane_CamBlockCommandsDeviceUP::ZorSetTimeout(void* timeout, void*, void*, void*, void*, void*) {
    // The argument is a number carried in a pointer; only its low 32 bits count.
    auto value = std::uint32_t(reinterpret_cast<std::uintptr_t>(timeout));
    timeout_ = value == 0 ? kDefaultTimeout : value;
    return kZorReturnSuccess;
}

void com_zorvane_CamBlockCommandsDeviceUP::SetRemoveCallback(void* context, void (*callback)(void*)) {
    std::lock_guard lock(removeMutex_);
    removeContext_ = context;
    removeCallback_ = callback;
}
