/*
 * Holds what is known about one camera behind a timed lock, so that several threads can fill in
 * and read the same record. The product id is parsed once, at construction, and the version
 * getters pick their part from that parsed form. Getters and setters go through read and write,
 * which copy or replace one field per lock and give up after a deadline shared by all records. A
 * caller that needs several fields to agree holds lockRecord around the calls.
 */
#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"

#include <atomic>

namespace {

// Milliseconds, so 10 seconds unless changed. It is atomic because it is read before a record's
// lock is held, possibly while another thread sets it.
std::atomic<std::int64_t> gLockDeadlineMs{10000};

std::optional<ZorDCComProductID> parsed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return ZorDCComProductID::parse(*text);
}

using ProductIDField = std::optional<std::string> ZorDCComProductID::*;

// The member pointer lets one function serve the public, private and full version; a missing id
// and an id without that part both give none.
std::optional<std::string> field(const std::optional<ZorDCComProductID>& id, ProductIDField f) {
    return id ? (*id).*f : std::nullopt;
}

}  // namespace

ZorDCComDeviceInfo::ZorDCComDeviceInfo(std::optional<std::string> productID, std::int32_t comHandlerType,
                                       std::int32_t deviceType)
    : productID_(parsed(productID)), comHandlerType_(comHandlerType), deviceType_(deviceType) {}

ZorDCComDeviceInfo::ZorDCComDeviceInfo(ZorDCComProductID productID, std::int32_t comHandlerType,
                                       std::int32_t deviceType)
    : productID_(std::move(productID)), comHandlerType_(comHandlerType), deviceType_(deviceType) {}

std::shared_ptr<ZorDCComDeviceInfo> ZorDCComDeviceInfo::initWithProductID(std::optional<std::string> productID,
                                                                         std::int32_t comHandlerType,
                                                                         std::int32_t deviceType) {
    return core::make<ZorDCComDeviceInfo>(std::move(productID), comHandlerType, deviceType);
}

std::shared_ptr<ZorDCComDeviceInfo> ZorDCComDeviceInfo::initWithProductID(ZorDCComProductID productID,
                                                                         std::int32_t comHandlerType,
                                                                         std::int32_t deviceType) {
    return core::make<ZorDCComDeviceInfo>(std::move(productID), comHandlerType, deviceType);
}

// Each wait loads the deadline when it starts, so a change affects later waits but not one in
// progress. With zero, a lock held by another thread fails at once.
void ZorDCComDeviceInfo::setLockDeadline(std::chrono::milliseconds deadline) { gLockDeadlineMs = deadline.count(); }
std::chrono::milliseconds ZorDCComDeviceInfo::lockDeadline() { return std::chrono::milliseconds(gLockDeadlineMs.load()); }

// Waits without a deadline, unlike read and write. The mutex is recursive, so the thread holding
// this lock can still call the getters and setters; other threads' calls wait and may run out of
// time. Keep the returned lock alive for as long as the fields must stay consistent.
std::unique_lock<std::recursive_timed_mutex> ZorDCComDeviceInfo::lockRecord() const {
    return std::unique_lock<std::recursive_timed_mutex>(lock_);
}

// Values are copied out under the lock, so a reader keeps what it read even when another thread
// replaces the field right after.
template <typename T>
T ZorDCComDeviceInfo::read(const T& field) const {
    // Deferred, because locking in the constructor would block with no limit; the guard unlocks
    // only what it really took.
    std::unique_lock<std::recursive_timed_mutex> guard(lock_, std::defer_lock);
    // A timeout gives the type's empty value, 0 for numbers and none for optionals, which a caller
    // cannot tell from a field that was never set.
    if (!guard.try_lock_for(lockDeadline())) return T{};
    return field;
}

template <typename T>
void ZorDCComDeviceInfo::write(T& field, T value) {
    std::unique_lock<std::recursive_timed_mutex> guard(lock_, std::defer_lock);
    // On a timeout the field keeps its old value and the caller is not told; read the field back
    // where the change matters.
    if (!guard.try_lock_for(lockDeadline())) return;
    field = std::move(value);
}

std::optional<std::string> ZorDCComDeviceInfo::productID() const {
    auto id = read(productID_);
    // Moves the text out of the local copy, so the record's own id stays intact.
    return id ? std::optional<std::string>(std::move(id->text)) : std::nullopt;
}
std::optional<ZorDCComProductID> ZorDCComDeviceInfo::parsedProductID() const { return read(productID_); }
std::int32_t ZorDCComDeviceInfo::deviceComHandlerType() const { return read(comHandlerType_); }
std::uint32_t ZorDCComDeviceInfo::cameraNo() const { return read(cameraNo_); }
void ZorDCComDeviceInfo::setCameraNo(std::uint32_t cameraNo) { write(cameraNo_, cameraNo); }
std::uint32_t ZorDCComDeviceInfo::firmUpMode() const { return read(firmUpMode_); }
void ZorDCComDeviceInfo::setFirmUpMode(std::uint32_t mode) { write(firmUpMode_, mode); }
std::optional<std::string> ZorDCComDeviceInfo::modelName() const { return read(modelName_); }
void ZorDCComDeviceInfo::setModelName(std::optional<std::string> name) { write(modelName_, std::move(name)); }
std::optional<std::string> ZorDCComDeviceInfo::deviceVersion() const { return read(deviceVersion_); }
void ZorDCComDeviceInfo::setDeviceVersion(std::optional<std::string> v) { write(deviceVersion_, std::move(v)); }
std::optional<ZorDCLanguageCodes> ZorDCComDeviceInfo::languageCodeArray() const { return read(languageCodeArray_); }
// Passing none clears the field, here and in the other setters that take an optional.
void ZorDCComDeviceInfo::setLanguageCodeArray(std::optional<ZorDCLanguageCodes> c) {
    write(languageCodeArray_, std::move(c));
}
std::optional<ZorDCLanguageCodes> ZorDCComDeviceInfo::defaultLanguageCodeArray() const {
    return read(defaultLanguageCodeArray_);
}
void ZorDCComDeviceInfo::setDefaultLanguageCodeArray(std::optional<ZorDCLanguageCodes> c) {
    write(defaultLanguageCodeArray_, std::move(c));
}
std::optional<ZorDCLanguageCodes> ZorDCComDeviceInfo::optionalLanguageCodeArray() const {
    return read(optionalLanguageCodeArray_);
}
void ZorDCComDeviceInfo::setOptionalLanguageCodeArray(std::optional<ZorDCLanguageCodes> c) {
    write(optionalLanguageCodeArray_, std::move(c));
}
std::optional<ZorDCLanguageCodes> ZorDCComDeviceInfo::optionalLanguageCodeVersArray() const {
    return read(optionalLanguageCodeVersArray_);
}
void ZorDCComDeviceInfo::setOptionalLanguageCodeVersArray(std::optional<ZorDCLanguageCodes> v) {
    write(optionalLanguageCodeVersArray_, std::move(v));
}
std::optional<ZorDCOperationCodes> ZorDCComDeviceInfo::supportedOperationsArray() const {
    return read(supportedOperationsArray_);
}
void ZorDCComDeviceInfo::setSupportedOperationsArray(std::optional<ZorDCOperationCodes> o) {
    write(supportedOperationsArray_, std::move(o));
}

// The three static forms parse the given text on every call and touch no record, so they need no
// lock.
std::optional<std::string> ZorDCComDeviceInfo::devicePublicVersionWithProductID(const std::optional<std::string>& id) {
    return field(parsed(id), &ZorDCComProductID::publicVersion);
}
std::optional<std::string> ZorDCComDeviceInfo::devicePrivateVersionWithProductID(const std::optional<std::string>& id) {
    return field(parsed(id), &ZorDCComProductID::privateVersion);
}
std::optional<std::string> ZorDCComDeviceInfo::deviceFullVersionWithProductID(const std::optional<std::string>& id) {
    return field(parsed(id), &ZorDCComProductID::fullVersion);
}
// The lock is held only while the whole parsed id is copied; the part is picked from that copy
// afterwards. A lock timeout therefore looks the same as a camera without an id.
std::optional<std::string> ZorDCComDeviceInfo::devicePublicVersion() const {
    return field(parsedProductID(), &ZorDCComProductID::publicVersion);
}
std::optional<std::string> ZorDCComDeviceInfo::devicePrivateVersion() const {
    return field(parsedProductID(), &ZorDCComProductID::privateVersion);
}
std::optional<std::string> ZorDCComDeviceInfo::deviceFullVersion() const {
    return field(parsedProductID(), &ZorDCComProductID::fullVersion);
}

std::shared_ptr<ZorDCComDeviceInfo> ZorDCComDeviceInfo::deviceInfoWithDeviceType(
    std::int32_t deviceType, const std::vector<std::shared_ptr<core::Object>>& array) {
    for (const auto& element : array) {
        // The cast gives null for a null element and for an object of another class, so mixed
        // arrays are fine and such elements are skipped.
        auto info = std::dynamic_pointer_cast<ZorDCComDeviceInfo>(element);
        if (info && info->deviceType() == deviceType) return info;
    }
    return nullptr;
}

std::shared_ptr<ZorDCComDeviceInfo> ZorDCComDeviceInfo::deviceInfoWithDeviceType(
    std::int32_t deviceType, const std::vector<std::shared_ptr<ZorDCComDeviceInfo>>& array) {
    // The first match in array order wins: for type 2 in {null, type 1, type 2, type 2} the third
    // element is returned.
    for (const auto& info : array)
        if (info && info->deviceType() == deviceType) return info;
    return nullptr;
}
