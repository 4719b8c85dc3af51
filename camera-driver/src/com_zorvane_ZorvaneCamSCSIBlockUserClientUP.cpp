/*
 * Gives a process numbered methods that lead to the driver or to this client. The two lookup
 * functions turn an index into a table entry and the object it runs on, and small call functions
 * cast that object and unpack the arguments. start() binds the client to its driver;
 * setRemoveNotify() then stores where to report and registers this client with the driver, whose
 * terminate() comes back through staticRemoveNotify() to post the result. The driver is given a
 * raw pointer to the client, so death, close and stop withdraw it.
 */
#include "ZorCamSCSIDriver/com_zorvane_ZorvaneCamSCSIBlockUserClientUP.h"

#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"

namespace {

using UC = com_zorvane_ZorvaneCamSCSIBlockUserClientUP;
using Driver = com_zorvane_CamBlockCommandsDeviceUP;

ZorReturn callOpen(ZorService& t, const ZorMethodArgs&) { return static_cast<UC&>(t).open(); }
ZorReturn callClose(ZorService& t, const ZorMethodArgs&) { return static_cast<UC&>(t).close(); }
ZorReturn callExecute(ZorService& t, const ZorMethodArgs& a) {
    return static_cast<Driver&>(t).ZorExecuteSCSICommand(static_cast<const ZorSCSIIOStruct*>(a.structInput),
                                                         static_cast<ZorSCSIIOResult*>(a.structOutput));
}
ZorReturn callDisablePolling(ZorService& t, const ZorMethodArgs&) { return static_cast<Driver&>(t).ZorDisablePolling(); }
ZorReturn callEnablePolling(ZorService& t, const ZorMethodArgs&) { return static_cast<Driver&>(t).ZorEnablePolling(); }
ZorReturn callSetTimeout(ZorService& t, const ZorMethodArgs& a) {
    // Cut to 32 bits and passed as a pointer, the form ZorSetTimeout() takes; reading
    // scalarInput[0] relies on the table asking for one scalar.
    auto value = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::uint32_t(a.scalarInput[0])));
    return static_cast<Driver&>(t).ZorSetTimeout(value, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// The position is the index a caller uses: 2 runs a command, 5 sets the timeout. The last two
// columns are the input and output sizes, scalar counts for scalar methods and bytes for the
// struct method.
const ZorExternalMethod UC::sMethods[6] = {
    {ZorMethodTarget::UserClient, callOpen, ZorMethodKind::ScalarIScalarO, 0, 0},
    {ZorMethodTarget::UserClient, callClose, ZorMethodKind::ScalarIScalarO, 0, 0},
    {ZorMethodTarget::Provider, callExecute, ZorMethodKind::StructIStructO, sizeof(ZorSCSIIOStruct), sizeof(ZorSCSIIOResult)},
    {ZorMethodTarget::Provider, callDisablePolling, ZorMethodKind::ScalarIScalarO, 0, 0},
    {ZorMethodTarget::Provider, callEnablePolling, ZorMethodKind::ScalarIScalarO, 0, 0},
    {ZorMethodTarget::Provider, callSetTimeout, ZorMethodKind::ScalarIScalarO, 1, 0},
};

namespace {
// Declared early because the table below names them before they are defined.
ZorReturn callSetCallback(ZorService& t, const ZorMethodArgs& a);
ZorReturn callSetRemoveNotify(ZorService& t, const ZorMethodArgs& a);
}  // namespace

const ZorExternalMethod UC::sAsyncMethods[2] = {
    {ZorMethodTarget::UserClient, callSetCallback, ZorMethodKind::ScalarIScalarO, 2, 0},
    {ZorMethodTarget::UserClient, callSetRemoveNotify, ZorMethodKind::ScalarIScalarO, 2, 0},
};

namespace {
ZorReturn callSetCallback(ZorService& t, const ZorMethodArgs& a) {
    return static_cast<UC&>(t).ZorSetCallback(*a.asyncReference, a.scalarInput[0], a.scalarInput[1]);
}
ZorReturn callSetRemoveNotify(ZorService& t, const ZorMethodArgs& a) {
    return static_cast<UC&>(t).setRemoveNotify(*a.asyncReference, a.scalarInput[0], a.scalarInput[1]);
}
}  // namespace

std::shared_ptr<UC> UC::withTask(ZorTask) { return std::make_shared<UC>(); }

bool UC::initWithTask(ZorTask task, void* security, std::uint32_t type) {
    if (!ZorUserClient::initWithTask(task, security, type) || task == 0) return false;
    owningTask_ = task;
    provider_.reset();
    clientDied_ = false;
    return true;
}

bool UC::start(const std::shared_ptr<ZorService>& provider) {
    if (!ZorUserClient::start(provider)) return false;
    // A provider of another class leaves this null, and start() fails.
    provider_ = std::dynamic_pointer_cast<Driver>(provider);
    return provider_ != nullptr;
}

ZorReturn UC::open() { return provider_ ? kZorReturnSuccess : kZorReturnNotAttached; }
ZorReturn UC::close() { return provider_ ? kZorReturnSuccess : kZorReturnNotAttached; }

const ZorExternalMethod* UC::getTargetAndMethodForIndex(ZorService** target, std::uint32_t index) {
    // The split at index 1 must agree with the target column of sMethods, since the call functions
    // cast the target without a check. Without a driver, indexes 2 to 5 yield a null target along
    // with a valid entry.
    if (index > 5 || !target) return nullptr;
    *target = index <= 1 ? static_cast<ZorService*>(this) : static_cast<ZorService*>(provider_.get());
    return &sMethods[index];
}

const ZorExternalMethod* UC::getAsyncTargetAndMethodForIndex(ZorService** target, std::uint32_t index) {
    if (index > 1 || !target) return nullptr;
    *target = this;
    return &sAsyncMethods[index];
}

namespace {
ZorAsyncReference referenceFrom(const ZorAsyncReference& reference, std::uint64_t first, std::uint64_t second) {
    // The second scalar is the process's callback, the first its reference value.
    ZorAsyncReference r = reference;
    r.callback = second;
    r.refcon = first;
    return r;
}
}  // namespace

ZorReturn UC::ZorSetCallback(const ZorAsyncReference& reference, std::uint64_t first, std::uint64_t second) {
    unsolicitedReference_ = referenceFrom(reference, first, second);
    return kZorReturnSuccess;
}

ZorReturn UC::setRemoveNotify(const ZorAsyncReference& reference, std::uint64_t first, std::uint64_t second) {
    removeReference_ = referenceFrom(reference, first, second);
    if (provider_) provider_->SetRemoveCallback(this, &UC::staticRemoveNotify);
    return kZorReturnSuccess;
}

void UC::staticRemoveNotify(void* context) {
    if (context) static_cast<UC*>(context)->removeNotify();
}

void UC::removeNotify() {
    // A port of 0 means there is nowhere to send the result.
    if (removeReference_.port != 0) ZorNotificationPort::sendAsyncResult(removeReference_, kZorReturnSuccess);
}

void UC::clearProviderRemoveCallback() {
    if (provider_) provider_->SetRemoveCallback(nullptr, nullptr);
}

ZorReturn UC::clientDied() {
    // Withdrawn before anything else, so a driver that terminates later does not notify a dead
    // process.
    clearProviderRemoveCallback();
    clientDied_ = true;
    return ZorUserClient::clientDied();
}

ZorReturn UC::clientClose() {
    // This goes through provider_, so it has to come before the reset below; a stop() after that
    // finds no driver and clears nothing.
    clearProviderRemoveCallback();
    close();
    owningTask_ = 0;
    provider_.reset();
    detachFromParent();
    terminate(0);
    return kZorReturnSuccess;
}

void UC::stop(const std::shared_ptr<ZorService>& provider) {
    clearProviderRemoveCallback();
    ZorUserClient::stop(provider);
}
