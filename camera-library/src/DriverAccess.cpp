// The library's lower layer: the driver objects of the cameras, one user-client connection each,
// the volumes they carry, the USB-level count and the computer's MAC address.

#include "LibInternal.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/ZorDCComLibTesting.h"
#include "ZorCamSCSIDriver/ZorIORegistry.h"
#include "ZorCamSCSIDriver/ZorSCSIIOStruct.h"
#include "ZorCamSCSIDriver/com_zorvane_CamBlockCommandsDeviceUP.h"
#include "core/RunLoop.h"
#include "dev/Volumes.h"
#include "net/NetworkInterfaces.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>

namespace {

// Rebuilt as a whole by each search. Its length and deviceCount agree between calls, and entryFor
// relies on both.
std::vector<ZorUSBMOInfo> gUSBMOInfoStruct;  // in device reference order: reference r is entry r - 1
std::uint32_t deviceCount = 0;
// Once made it is kept, even by CloseUSBZorvComLib, because the run loop goes on watching its
// descriptor.
std::unique_ptr<ZorNotificationPort> gIONotificationPortRef;
// Entries are only appended, never removed or moved, so a disk keeps its number through later
// searches.
std::vector<std::string> gVolumeDisks;  // volume reference v names the disk gVolumeDisks[v - 1]

std::string gNetClassDir = "/sys/class/net";
std::chrono::milliseconds gEjectSettle{1000};
bool gDriverOpenFails = false;
bool gRunLoopSourcesAdded = false;

constexpr const char* kDriverClass = "com_zorvane_CamBlockCommandsDeviceUP";

// Reference 0 stands for the first camera. With two cameras, 0 and 1 give entry 0, 2 gives entry 1
// and 3 gives null. Reading the number as unsigned turns -1 into 65535, which the range check
// refuses.
const ZorUSBMOInfo* entryFor(std::int16_t ref) {
    if (gUSBMOInfoStruct.empty() || deviceCount == 0) return nullptr;
    auto r = std::uint16_t(ref);
    if (r > deviceCount) return nullptr;
    return &gUSBMOInfoStruct[r == 0 ? 0 : r - 1];
}

// The first "BSD Name" in the driver object's subtree, depth first.
std::optional<std::string> bsdNameBelow(const std::shared_ptr<ZorRegistryEntry>& entry) {
    // Each child is checked before its own subtree, and the starting entry's own property is not
    // looked at. The first name found ends the walk.
    for (const auto& child : entry->getChildEntries()) {
        if (const core::Value* v = child->getProperty("BSD Name"); v && v->isString()) {
            std::string name = *v->string();
            if (name.size() > 255) name.resize(255);  // the name buffer holds 256 bytes
            return name;
        }
        if (auto below = bsdNameBelow(child)) return below;
    }
    return std::nullopt;
}

// Selector 2 with one request. Refused here, before anything is sent: a command block of no SCSI
// group, or a data phase without a buffer.
ZorReturn callExecute(ZorConnect connection, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength, void* buffer,
                      std::uint32_t transferLength, void* sense, std::uint32_t senseLength, std::uint32_t* transferred) {
    // A command without a data phase may come with a null buffer; only a non-zero transferLength
    // demands one.
    if (!cdb || !dev::validCdbLength(cdbLength) || (transferLength && !buffer)) return kZorReturnBadArgument;
    ZorSCSIIOStruct request{};
    request.direction = direction;
    request.cdbLength = cdbLength;
    // The length check above bounds this copy. The request starts zeroed, so command bytes beyond
    // cdbLength stay 0.
    std::memcpy(request.cdb, cdb, cdbLength);
    request.transferLength = transferLength;
    // The request carries addresses, not data: buffer and sense must stay valid until the call
    // returns.
    request.buffer = reinterpret_cast<std::uintptr_t>(buffer);
    request.senseLength = senseLength;
    request.sense = reinterpret_cast<std::uintptr_t>(sense);
    ZorSCSIIOResult result{};
    std::size_t outSize = sizeof result;
    ZorReturn r = ZorConnectCallStructMethod(connection, 2, &request, sizeof request, &result, &outSize);
    // The reported count is capped at what was asked for, so a report of 40 for a 36-byte transfer
    // becomes 36 and callers can use it as a length within their buffer. After a failure the
    // caller's value is left alone.
    if (r == kZorReturnSuccess && transferred) *transferred = std::min(result.transferred, transferLength);
    return r;
}

}  // namespace

namespace ZorDCComLibTesting {
void setNetClassDir(std::string dir) { gNetClassDir = std::move(dir); }
void setEjectSettleTime(std::chrono::milliseconds t) { gEjectSettle = t; }
void setDriverOpenFails(bool fails) { gDriverOpenFails = fails; }
}  // namespace ZorDCComLibTesting

namespace zorlib {
bool driverOpenFails() { return gDriverOpenFails; }

std::uint32_t executeSCSI(std::int16_t ref, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength, void* buffer,
                          std::uint32_t transferLength, void* sense, std::uint32_t senseLength, std::uint32_t* transferred) {
    // Set before the lookup, so an unknown reference or a failed command leaves 0 and not an old
    // count.
    if (transferred) *transferred = 0;
    const ZorUSBMOInfo* entry = entryFor(ref);
    if (!entry) return 1;
    return callExecute(entry->connection, direction, cdb, cdbLength, buffer, transferLength, sense, senseLength, transferred) ==
                   kZorReturnSuccess
               ? 0
               : 1;
}
}  // namespace zorlib

std::uint32_t InitZorvComLib() {
    if (gDriverOpenFails) return kZorReturnNoDevice;
    if (!gIONotificationPortRef) {
        gIONotificationPortRef = std::make_unique<ZorNotificationPort>();
        // A port without a descriptor is dropped again; otherwise the next call would take it for
        // a working one and skip the setup.
        if (gIONotificationPortRef->fd() < 0) {
            gIONotificationPortRef.reset();
            return kZorReturnNoMemory;
        }
    }
    if (!gRunLoopSourcesAdded) {
        // Removals reported by udev, and the asynchronous results they cause, are handled on the
        // run loop of the thread that opened the driver side.
        gRunLoopSourcesAdded = true;
        // Added once per process, to the loop of whichever thread gets here first. Later calls
        // from another thread do not move the sources.
        auto& loop = core::RunLoop::current();
        loop.addFdSource(gIONotificationPortRef->fd(), POLLIN, core::RunLoopMode::Default, [](int, short) {
            if (gIONotificationPortRef) gIONotificationPortRef->dispatchPending();
        });
        int monitor = ZorIORegistry::shared().monitorFd();
        // Without a monitor descriptor the setup still succeeds, just without this source.
        if (monitor >= 0)
            loop.addFdSource(monitor, POLLIN, core::RunLoopMode::Default, [](int, short) { ZorIORegistry::shared().processDeviceEvents(); });
    }
    return 0;
}

std::uint32_t CloseUSBZorvComLib() {
    std::vector<ZorUSBMOInfo> list;
    // The list is emptied before anything is closed, so a lookup made meanwhile finds no entry,
    // and a nested call has nothing to close a second time.
    list.swap(gUSBMOInfoStruct);
    for (const auto& e : list) {
        // The user client's own close is a call over the connection, so it has to come before
        // ZorServiceClose gives the connection up.
        ZorvComLibUserClientClose(e.connection);
        ZorServiceClose(e.connection);
    }
    deviceCount = 0;
    return 0;
}

std::uint32_t ZorvSearchDevice() {
    deviceCount = 0;
    // The old connections are closed before the same driver objects are opened again; dropping the
    // entries alone would leave them open.
    if (!gUSBMOInfoStruct.empty()) CloseUSBZorvComLib();
    auto& registry = ZorIORegistry::shared();
    // The registry is brought up to date first, so the matching below works on the devices present
    // now.
    registry.synchronize();
    for (const auto& service : registry.getMatchingServices(kDriverClass)) {
        ZorUSBMOInfo entry;
        if (auto name = bsdNameBelow(service)) ZorvComLibGetMediaVolumeRefNum(name->c_str(), &entry.volumeRefNum);
        // The first service that cannot be opened ends the search, and the cameras before it stay
        // usable: if the second of three fails, deviceCount is 1.
        if (ZorServiceOpen(service, ZorCurrentTask(), 0, &entry.connection) != kZorReturnSuccess) break;
        ZorvComLibUserClientOpen(0, entry.connection);
        gUSBMOInfoStruct.push_back(entry);
        ++deviceCount;
    }
    return 0;
}

std::uint32_t CountDevice(std::uint32_t* count) {
    if (count) *count = deviceCount;
    return 0;
}

std::uint32_t GetDeviceRefNums(std::int16_t* refNums, std::uint32_t n) {
    // The count must match exactly, so a caller whose number predates the latest search gets 1 and
    // its array is left untouched. With no cameras, n = 0 and a null array are accepted.
    if (n != deviceCount || (n && !refNums)) return 1;
    for (std::uint32_t i = 0; i < n; ++i) refNums[i] = std::int16_t(i + 1);
    return 0;
}

const ZorUSBMOInfo* GetInfoStructByDriveRefNum(std::int16_t ref) { return entryFor(ref); }

std::uint32_t ZorExecuteSCSICommand(std::int16_t ref, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength, void* buffer,
                                    std::uint32_t transferLength, void* sense, std::uint32_t senseLength) {
    return zorlib::executeSCSI(ref, direction, cdb, cdbLength, buffer, transferLength, sense, senseLength, nullptr);
}

std::uint32_t EjectMOMedia(std::int16_t ref) {
    const ZorUSBMOInfo* entry = entryFor(ref);
    if (!entry) return 1;
    // Without a volume number there is nothing to eject, and the settling pause is skipped too.
    // The upper bound guards the index below.
    if (entry->volumeRefNum <= 0 || std::size_t(entry->volumeRefNum) > gVolumeDisks.size()) return 0;
    bool ok = dev::Volumes::shared().ejectDisk(gVolumeDisks[std::size_t(entry->volumeRefNum) - 1]);
    // The system needs a moment to let go of the disk before the camera switches modes.
    if (gEjectSettle.count() > 0) std::this_thread::sleep_for(gEjectSettle);
    return ok ? 0 : 1;
}

// Selectors 0, 1, 3 and 4 are the calls without arguments: open, close, polling off and polling
// on. Selector 2 carries the SCSI request. The numbers must stay in step with the driver's method
// table.
ZorReturn ZorvComLibUserClientOpen(std::uint32_t, ZorConnect connection) {
    return ZorConnectCallScalarMethod(connection, 0, nullptr, 0, nullptr, nullptr);
}
ZorReturn ZorvComLibUserClientClose(ZorConnect connection) {
    return ZorConnectCallScalarMethod(connection, 1, nullptr, 0, nullptr, nullptr);
}
ZorReturn ZorvComLibDisablePolling(ZorConnect connection) {
    return ZorConnectCallScalarMethod(connection, 3, nullptr, 0, nullptr, nullptr);
}
ZorReturn ZorvComLibEnablePolling(ZorConnect connection) {
    return ZorConnectCallScalarMethod(connection, 4, nullptr, 0, nullptr, nullptr);
}

ZorReturn ZorvComLibExecuteSCSICommand(ZorConnect connection, std::uint8_t direction, const void* cdb, std::uint32_t cdbLength,
                                       void* buffer, std::uint32_t transferLength, void* sense, std::uint32_t senseLength) {
    return callExecute(connection, direction, cdb, cdbLength, buffer, transferLength, sense, senseLength, nullptr);
}

// A standard SCSI INQUIRY. The 36 in the command's fifth byte and the transfer length must agree,
// and buffer36 must hold that many bytes. The sense data stays in a local buffer, so the caller
// learns of a failure only through the answer.
ZorReturn ZorvComLibGetInquiry(ZorConnect connection, void* buffer36) {
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    std::uint8_t sense[18] = {};
    return ZorvComLibExecuteSCSICommand(connection, 0x80, cdb, 6, buffer36, 36, sense, sizeof sense);
}

std::uint32_t ZorvComLibGetMediaVolumeRefNum(const char* bsdName, std::int16_t* volumeRefNum) {
    if (!volumeRefNum) return 0;
    *volumeRefNum = 0;
    if (!bsdName || !*bsdName) return 0;
    std::string disk = bsdName;
    // A disk with nothing mounted gets no number, so the list does not grow for it.
    if (dev::Volumes::shared().mountedOnDisk(disk).empty()) return 0;
    auto it = std::find(gVolumeDisks.begin(), gVolumeDisks.end(), disk);
    if (it == gVolumeDisks.end()) {
        // 0x7FFF = 32767 is the largest number an int16_t reference can hold. Once the list is
        // full, known disks are still found and new ones answer 0.
        if (gVolumeDisks.size() >= 0x7FFF) return 0;
        gVolumeDisks.push_back(disk);
        it = gVolumeDisks.end() - 1;
    }
    *volumeRefNum = std::int16_t(it - gVolumeDisks.begin() + 1);
    return 0;
}

std::uint32_t RawZorQivGetCameraCount(const std::uint32_t* list) {
    if (!list || list[0] == 0) return 0;
    const std::uint32_t n = list[0];
    std::uint32_t count = 0;
    for (const auto& nub : ZorIORegistry::shared().getMatchingServices("IOSCSIPeripheralDeviceNub")) {
        // Climbs from the SCSI nub through its parents, as the USB IDs sit on a device entry
        // further up. Counting goes by nub, so one USB device carrying two nubs adds 2. The cast
        // to the base type lets the loop variable take each parent.
        for (auto e = std::static_pointer_cast<ZorRegistryEntry>(nub); e; e = e->getParentEntry()) {
            if (std::strcmp(e->getClassName(), "IOUSBDevice") != 0) continue;
            // A missing or non-integer property reads as 0.
            auto number = [&](const char* key) -> std::uint32_t {
                const core::Value* v = e->getProperty(key);
                return v && v->integer() ? std::uint32_t(*v->integer()) : 0;
            };
            std::uint32_t vendor = number("idVendor"), product = number("idProduct");
            if (vendor == zorcam::kVendorId && std::find(list + 1, list + 1 + n, product) != list + 1 + n) ++count;
        }
    }
    return count;
}

std::int32_t SetAddRemoveNotification(ZorAddRemoveCallback added, void* addedRef, ZorAddRemoveCallback removed, void* removedRef) {
    // Without the driver side neither callback is called. Otherwise each one given runs once, on
    // the caller's thread, before this function returns.
    if (InitZorvComLib() != 0) return -1;
    // The watched name is the driver's base name, which no driver object bears; the initial walk
    // that arms each notification finds nothing (iterator 0). That first call carries a null
    // reference: the references given here belong to the notifications that would follow.
    (void)addedRef;
    (void)removedRef;
    if (added) added(nullptr, 0);
    if (removed) removed(nullptr, 0);
    return 0;
}

// Nothing was armed, so there is nothing to undo.
void StopNotification() {}

// Asynchronous user-client calls are not wired: like the stand-by routine they would go through,
// these answer -1 and arm nothing.
std::int32_t SetUnsolicitedNotification(ZorConnect, ZorAsyncCallback, void*) { return -1; }
std::int32_t SetRemoveNotification(ZorConnect, ZorAsyncCallback, void*) { return -1; }

std::uint32_t GetMACAddress(void* buffer6) {
    const net::EthernetAddress first = net::firstEthernetAddress(gNetClassDir);
    // When the interfaces cannot be listed, the buffer stays untouched and the error number itself
    // is the answer.
    if (first.listError) {
        std::printf("IOServiceGetMatchingServices returned %d\n", first.listError);
        std::printf("FindEthernetInterfaces returned 0x%08x\n", unsigned(first.listError));
        std::fflush(stdout);
        return std::uint32_t(first.listError);
    }
    // The copy comes before the test of found, so the buffer is written even when the answer is 5.
    if (buffer6) std::memcpy(buffer6, first.address.data(), first.address.size());
    const std::uint32_t result = first.found ? 0 : 5;
    if (result != 0) std::printf("GetMACAddress returned 0x%08x\n", result);
    std::fflush(stdout);
    return result;
}

void debug_log(std::uint32_t) {}
void debug_log_file(const char*, std::uint32_t, const void*, const void*) {}
