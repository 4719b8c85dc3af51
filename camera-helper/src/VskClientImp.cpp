/*
 * Carries out the helper's requests against one camera-library instance, which init() creates and
 * the destructor releases. A request reaches the library only after accepts() has found both that
 * instance and the right token. Requests for a buffer of the caller's size go through
 * dataRequest(), while the others call the library directly and answer a bare code or a code with
 * a number or fixed buffer. A firmware transfer also parks its progress object in the file-wide
 * sProgressObj, where the library's callback finds it until ProgressScope clears it.
 */
#include "Vsk/VskClientImp.h"

#include <cstring>
#include <vector>

#include "Vsk/VskProtocol.h"
#include "ZorDCComLib/ZorDCComLib.h"
#include "core/ReleasePool.h"

namespace {

// Answered when the token is good but a size or a product-id list is not; a bad token or a lacking
// instance gets kVskRefused instead, so the two cases stay distinguishable to the client.
constexpr std::int32_t kInvalidArgument = 0x4201D;

// The progress object of the transfer in progress; the library's callback has no context
// argument, and one transfer runs at a time on the main thread.
std::shared_ptr<VskProgress> sProgressObj;

// Called by the library during TransFirmware. The library passes the total first while the
// progress object takes the current value first, so a call with (100, 25) reports 25 of 100.
// Without a progress object it answers 0, just as it does once the client has gone.
std::uint32_t transFirmwareCBProc(std::uint32_t total, std::uint32_t done) {
    core::ReleasePool pool;
    if (!sProgressObj) return 0;
    auto answer = sProgressObj->doProgressWithCurrentValue(done, total);
    if (!answer) {
        // The client has gone: the transfer goes on without reports rather than ending
        // half-way through the camera's firmware.
        sProgressObj.reset();
        return 0;
    }
    // The client's number goes to the library unchanged in its bits, so a negative answer such as
    // -1 arrives as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(*answer);
}

// Clears the progress object however the transfer ends, once its reports have reached the client.
struct ProgressScope {
    explicit ProgressScope(std::shared_ptr<VskProgress> progress) { sProgressObj = std::move(progress); }
    ~ProgressScope() {
        // Nothing is left to flush when the callback has already dropped the object. The outcome
        // is ignored because the transfer's own code is settled by now and a lost report must not
        // alter it.
        if (sProgressObj) (void)sProgressObj->flush();
        sProgressObj.reset();
    }
};

}  // namespace

VskClientImp::VskClientImp(std::string bundleIdentifier, std::string tokenSuffix)
    : bundleIdentifier_(std::move(bundleIdentifier)), tokenSuffix_(std::move(tokenSuffix)) {}

VskClientImp::~VskClientImp() {
    // The pointer is null when init() failed or never ran, and then there is nothing to release.
    if (zorqiv_) Release(zorqiv_);
}

bool VskClientImp::init() {
    if (!core::Object::init()) return false;
    zorqiv_ = CreateInstance();
    // An instance that was created but not initialised is released here, and the pointer is
    // cleared so that the destructor does not release it a second time.
    if (zorqiv_ && InitControl(zorqiv_) != 0) {
        Release(zorqiv_);
        zorqiv_ = nullptr;
    }
    return zorqiv_ != nullptr;
}

bool VskClientImp::isValidToken(std::string_view token) const {
    // The match is exact: identifier "a.b" with suffix "X" accepts "a.bX" and nothing else.
    return token == vsk::requestToken(bundleIdentifier_, tokenSuffix_);
}

// Common path of the buffer requests. It calls read at most once and before returning, which is
// why the callers' lambdas can capture their arguments by reference. A size of 0 is allowed and
// still reaches the library, with length 0.
VskClientImp::Result VskClientImp::dataRequest(
    std::int32_t requestSize, std::string_view token,
    const std::function<std::uint32_t(void* buffer, std::int32_t size)>& read) {
    // A negative size has no buffer at all, as a failed allocation would have.
    if (requestSize < 0) return VskClientResultImp::resultWithCode(kVskRefused);
    // The token and the instance are checked before anything of the caller's size is allocated,
    // and no caller gets more than the cap.
    if (requestSize > vsk::kMaximumRequestSize) {
        // The cap itself passes: 1048576 bytes are served, 1048577 are not.
        return VskClientResultImp::resultWithCode(accepts(token) ? kInvalidArgument : kVskRefused);
    }
    core::Data buffer(static_cast<size_t>(requestSize), 0);
    if (!accepts(token)) return VskClientResultImp::resultWithCodeObject(kVskRefused, std::move(buffer));
    std::uint32_t code = read(buffer.data(), requestSize);
    // The buffer goes back at its full requested length whatever the code, so bytes the library
    // did not write reach the client as zeros.
    return VskClientResultImp::resultWithCodeObject(static_cast<std::int32_t>(code), std::move(buffer));
}

VskClientImp::Result VskClientImp::screenCameraCount(std::uint64_t pidArrayBytes, std::string_view token) const {
    // The token is judged before the size, so a caller with a wrong token learns nothing about the
    // limit. The number 0 keeps the answer in the same shape as a real count.
    if (!accepts(token)) return VskClientResultImp::resultWithCodeIntValue(kVskRefused, 0);
    // With 1024 ids at most, the limit is 4 + 4 * 1024 = 4100 bytes.
    if (pidArrayBytes > vsk::pidArrayBytes(vsk::kMaximumProductIds)) {
        return VskClientResultImp::resultWithCodeIntValue(kInvalidArgument, 0);
    }
    return nullptr;
}

VskClientImp::Result VskClientImp::cameraCountWithPidArray(const core::Data& pidArray,
                                                           std::string_view token) {
    if (auto refused = screenCameraCount(pidArray.size(), token)) return refused;
    std::vector<std::uint32_t> list;
    if (!pidArray.empty()) {
        // The announced count must match the bytes really sent: 4 + 4n.
        std::uint32_t n = 0;
        if (pidArray.size() >= 4) std::memcpy(&n, pidArray.data(), 4);
        // Twelve bytes announcing 2 ids pass; twelve announcing 3 fail, since 16 are needed. The
        // 64-bit product matters: in 32 bits, a count of 0x40000000 times 4 would wrap to 0 and a
        // bare 4-byte list would match.
        if (pidArray.size() < 4 || pidArray.size() != 4 + 4 * std::uint64_t(n)) {
            return VskClientResultImp::resultWithCodeIntValue(kInvalidArgument, 0);
        }
        // Slot 0 keeps the count and the ids follow, the layout GetCameraCount takes. The size
        // screen above already holds n to 1024, so 1 + n cannot overflow.
        list.resize(1 + n);
        std::memcpy(list.data(), pidArray.data(), pidArray.size());
    }
    std::uint32_t count = 0;
    // Empty data becomes a null list, whereas 4 bytes announcing 0 ids become a real list with no
    // entries; the two are passed on differently.
    std::uint32_t code = GetCameraCount(zorqiv_, list.empty() ? nullptr : list.data(), &count);
    return VskClientResultImp::resultWithCodeIntValue(static_cast<std::int32_t>(code),
                                                      static_cast<std::int32_t>(count));
}

VskClientImp::Result VskClientImp::deviceInfoWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                          std::string_view token) {
    return dataRequest(requestSize, token, [&](void* b, std::int32_t n) {
        // The cast cannot change the value, because dataRequest() has turned negative sizes away.
        return GetDeviceInfo(zorqiv_, cam, b, static_cast<std::uint32_t>(n));
    });
}

VskClientImp::Result VskClientImp::openSessionWithCameraNo(std::int32_t cam, std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    return VskClientResultImp::resultWithCode(static_cast<std::int32_t>(OpenSession(zorqiv_, cam)));
}

VskClientImp::Result VskClientImp::closeSessionWithCameraNo(std::int32_t cam, std::int32_t /*closeMode*/,
                                                            std::string_view token) {
    // The close mode is part of the request but has no effect on the camera.
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    return VskClientResultImp::resultWithCode(static_cast<std::int32_t>(CloseSession(zorqiv_, cam)));
}

VskClientImp::Result VskClientImp::modelNameWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                         std::string_view token) {
    return dataRequest(requestSize, token,
                       [&](void* b, std::int32_t n) { return GetModelName(zorqiv_, cam, b, n); });
}

VskClientImp::Result VskClientImp::storageIDsWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                          std::string_view token) {
    return dataRequest(requestSize, token, [&](void* b, std::int32_t n) {
        return GetStorageIDs(zorqiv_, cam, b, static_cast<std::uint32_t>(n));
    });
}

VskClientImp::Result VskClientImp::firmwareUpdateModeWithCameraNo(std::int32_t cam,
                                                                  std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCodeIntValue(kVskRefused, 0);
    // Starts at 0 so that the answer holds a defined number even if the library fails without
    // setting it; the code tells whether the number counts.
    std::uint32_t mode = 0;
    std::uint32_t code = GetFirmwareUpdateMode(zorqiv_, cam, &mode);
    return VskClientResultImp::resultWithCodeIntValue(static_cast<std::int32_t>(code),
                                                      static_cast<std::int32_t>(mode));
}

VskClientImp::Result VskClientImp::versionsWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                        std::string_view token) {
    return dataRequest(requestSize, token,
                       [&](void* b, std::int32_t n) { return GetVersions(zorqiv_, cam, b, n); });
}

VskClientImp::Result VskClientImp::languageCodeWithCameraNo(std::int32_t cam, std::int32_t type,
                                                            std::int32_t requestSize,
                                                            std::string_view token) {
    return dataRequest(requestSize, token, [&](void* b, std::int32_t n) {
        return GetLanguageCode(zorqiv_, cam, static_cast<std::uint32_t>(type), b,
                               static_cast<std::uint32_t>(n));
    });
}

VskClientImp::Result VskClientImp::transFirmwareWithCameraNo(
    std::int32_t cam, std::int32_t type, std::span<const std::uint8_t> firmware,
    const std::string& progressName, const core::Array& supportedOperations,
    std::string_view token, const ProgressConnector& connect) {
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    // The library takes the length as a signed 32-bit number, so a larger image would not survive
    // the cast below.
    if (firmware.size() > static_cast<size_t>(INT32_MAX)) {
        return VskClientResultImp::resultWithCode(kInvalidArgument);
    }
    // The connector runs only for a request that passed the checks above. This object must outlive
    // the TransFirmware call, and its destructor runs after the result is built but before the
    // caller gets it, which holds the answer back until the reports are flushed.
    ProgressScope progress(progressName.empty() || !connect ? nullptr : connect(progressName));
    // Only the low 16 bits of type are sent on: 0x10001 becomes 1.
    std::uint32_t code = TransFirmware(zorqiv_, cam, static_cast<std::uint16_t>(type), firmware.data(),
                                       static_cast<std::int32_t>(firmware.size()), transFirmwareCBProc,
                                       &supportedOperations);
    return VskClientResultImp::resultWithCode(static_cast<std::int32_t>(code));
}

VskClientImp::Result VskClientImp::firmwareCheckWithCameraNo(std::int32_t cam, std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    return VskClientResultImp::resultWithCode(static_cast<std::int32_t>(FirmwareCheck(zorqiv_, cam)));
}

VskClientImp::Result VskClientImp::firmwareStatusWithCameraNo(std::int32_t cam, std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCodeIntValue(kVskRefused, 0);
    std::uint32_t status = 0;
    std::uint32_t code = GetFirmwareStatus(zorqiv_, cam, &status);
    return VskClientResultImp::resultWithCodeIntValue(static_cast<std::int32_t>(code),
                                                      static_cast<std::int32_t>(status));
}

VskClientImp::Result VskClientImp::updateInitiateWithCameraNo(std::int32_t cam, std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    return VskClientResultImp::resultWithCode(static_cast<std::int32_t>(UpdateInitiate(zorqiv_, cam)));
}

VskClientImp::Result VskClientImp::supportCommandWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                              std::string_view token) {
    return dataRequest(requestSize, token,
                       [&](void* b, std::int32_t n) { return GetSupportCommand(zorqiv_, cam, b, n); });
}

VskClientImp::Result VskClientImp::deviceStatusWithCameraNo(std::int32_t cam, std::int32_t requestSize,
                                                            std::string_view token) {
    return dataRequest(requestSize, token,
                       [&](void* b, std::int32_t n) { return GetDeviceStatus(zorqiv_, cam, b, n); });
}

void VskClientImp::unmountDeviceWithCameraNo(std::int32_t cam, std::string_view token) {
    // This request has no answer, so a refused token simply does nothing and the caller is not
    // told.
    if (accepts(token)) unmountDevice(zorqiv_, cam);
}

VskClientImp::Result VskClientImp::inquiryWithCameraNo(std::int32_t cam, std::string_view token) {
    // sendCommand_Inquiry is given no length, so these 36 bytes must cover whatever it writes; a
    // caller wanting another size uses the variant with requestSize.
    core::Data buffer(36, 0);
    if (!accepts(token)) return VskClientResultImp::resultWithCodeObject(kVskRefused, std::move(buffer));
    std::uint32_t code = sendCommand_Inquiry(zorqiv_, cam, buffer.data());
    return VskClientResultImp::resultWithCodeObject(static_cast<std::int32_t>(code), std::move(buffer));
}

VskClientImp::Result VskClientImp::inquiryWithCameraNoRequestSize(std::int32_t cam, std::int32_t requestSize,
                                                                  std::string_view token) {
    return dataRequest(requestSize, token,
                       [&](void* b, std::int32_t n) { return sendCommand_Inquiry2(zorqiv_, cam, b, n); });
}

VskClientImp::Result VskClientImp::storageChangePIDWithCameraNo(std::int32_t cam,
                                                                std::uint32_t connectionMode,
                                                                std::string_view token) {
    if (!accepts(token)) return VskClientResultImp::resultWithCode(kVskRefused);
    // The connection mode is handed over as received, without a range check here, and the
    // library's code is the whole answer.
    return VskClientResultImp::resultWithCode(
        static_cast<std::int32_t>(ZorQivStorageChangePID(zorqiv_, cam, connectionMode)));
}
