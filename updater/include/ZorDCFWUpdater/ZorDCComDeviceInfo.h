#pragma once
// ZorDCComDeviceInfo: the record of one device found on the attached camera (body, lens or flash).
//
// Every field but the device type sits behind one recursive lock taken with a deadline, so the
// record may be read and written from any thread. A caller that cannot get the lock in time is
// treated as if the field were unset (getters answer empty or 0, setters drop the value); nothing
// is reported. The lock is recursive so that a thread already holding it may use the accessors.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComProductID.h"
#include "core/Object.h"
#include "core/Value.h"

using ZorDCLanguageCodes = std::vector<std::string>;
using ZorDCOperationCodes = std::vector<std::uint16_t>;

class ZorDCComDeviceInfo : public core::Object {
public:
    enum DeviceType : std::int32_t { kDeviceBody = 1, kDeviceLens = 2, kDeviceFlash = 3 };

    ZorDCComDeviceInfo() = default;
    // The identifier is parsed here, once; every later use reads its fields.
    ZorDCComDeviceInfo(std::optional<std::string> productID, std::int32_t comHandlerType,
                       std::int32_t deviceType);
    ZorDCComDeviceInfo(ZorDCComProductID productID, std::int32_t comHandlerType, std::int32_t deviceType);

    static std::shared_ptr<ZorDCComDeviceInfo> initWithProductID(std::optional<std::string> productID,
                                                                 std::int32_t comHandlerType,
                                                                 std::int32_t deviceType);
    static std::shared_ptr<ZorDCComDeviceInfo> initWithProductID(ZorDCComProductID productID,
                                                                 std::int32_t comHandlerType,
                                                                 std::int32_t deviceType);

    std::optional<std::string> productID() const;
    // The identifier's codes; none without an identifier.
    std::optional<ZorDCComProductID> parsedProductID() const;
    std::int32_t deviceComHandlerType() const;
    std::int32_t deviceType() const { return deviceType_; }  // never changes: no lock

    std::uint32_t cameraNo() const;
    void setCameraNo(std::uint32_t cameraNo);
    std::uint32_t firmUpMode() const;
    void setFirmUpMode(std::uint32_t mode);
    std::optional<std::string> modelName() const;
    void setModelName(std::optional<std::string> name);
    std::optional<std::string> deviceVersion() const;
    void setDeviceVersion(std::optional<std::string> version);

    // Filled on the body's record only; empty (none) on lens and flash records.
    std::optional<ZorDCLanguageCodes> languageCodeArray() const;
    void setLanguageCodeArray(std::optional<ZorDCLanguageCodes> codes);
    std::optional<ZorDCLanguageCodes> defaultLanguageCodeArray() const;
    void setDefaultLanguageCodeArray(std::optional<ZorDCLanguageCodes> codes);
    std::optional<ZorDCLanguageCodes> optionalLanguageCodeArray() const;
    void setOptionalLanguageCodeArray(std::optional<ZorDCLanguageCodes> codes);
    // Position for position with optionalLanguageCodeArray(), for bodies in update mode 2.
    std::optional<ZorDCLanguageCodes> optionalLanguageCodeVersArray() const;
    void setOptionalLanguageCodeVersArray(std::optional<ZorDCLanguageCodes> versions);
    std::optional<ZorDCOperationCodes> supportedOperationsArray() const;
    void setSupportedOperationsArray(std::optional<ZorDCOperationCodes> operations);

    // The public, private and full versions of a product identifier; none when it is too short.
    static std::optional<std::string> devicePublicVersionWithProductID(const std::optional<std::string>& productID);
    static std::optional<std::string> devicePrivateVersionWithProductID(const std::optional<std::string>& productID);
    static std::optional<std::string> deviceFullVersionWithProductID(const std::optional<std::string>& productID);
    std::optional<std::string> devicePublicVersion() const;
    std::optional<std::string> devicePrivateVersion() const;
    std::optional<std::string> deviceFullVersion() const;

    // The first record of the array, in array order, of that device type; elements that are no
    // device record are skipped.
    static std::shared_ptr<ZorDCComDeviceInfo> deviceInfoWithDeviceType(
        std::int32_t deviceType, const std::vector<std::shared_ptr<core::Object>>& array);
    static std::shared_ptr<ZorDCComDeviceInfo> deviceInfoWithDeviceType(
        std::int32_t deviceType, const std::vector<std::shared_ptr<ZorDCComDeviceInfo>>& array);

    // How long an accessor waits for the lock (10 s); tests shorten it.
    static void setLockDeadline(std::chrono::milliseconds deadline);
    static std::chrono::milliseconds lockDeadline();

    // Holds the record's lock for a larger update; the accessors stay usable on this thread.
    std::unique_lock<std::recursive_timed_mutex> lockRecord() const;

private:
    template <typename T>
    T read(const T& field) const;
    template <typename T>
    void write(T& field, T value);

    mutable std::recursive_timed_mutex lock_;
    std::optional<ZorDCComProductID> productID_;
    std::int32_t comHandlerType_ = 0;
    std::int32_t deviceType_ = 0;
    std::uint32_t firmUpMode_ = 0;
    std::uint32_t cameraNo_ = 0;
    std::optional<std::string> modelName_;
    std::optional<std::string> deviceVersion_;
    std::optional<ZorDCLanguageCodes> languageCodeArray_;
    std::optional<ZorDCLanguageCodes> defaultLanguageCodeArray_;
    std::optional<ZorDCLanguageCodes> optionalLanguageCodeArray_;
    std::optional<ZorDCLanguageCodes> optionalLanguageCodeVersArray_;
    std::optional<ZorDCOperationCodes> supportedOperationsArray_;
};

using ZorDCDeviceList = std::vector<std::shared_ptr<ZorDCComDeviceInfo>>;
