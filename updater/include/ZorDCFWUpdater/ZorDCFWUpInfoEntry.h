#pragma once
// ZorDCFWUpInfoEntry: one device of the camera bound to the offers of the update server's answer
// that are meant for it, and the matching that finds them. Nothing in an offer names its device
// except codes of the device's product identifier (ZorDCComProductID): the maker code (the short
// one for a device in firmware-update mode 0), the hardware kind and the model code.
//
// Offers are shared, immutable copies: an entry (and the wizard's choice of one) stays valid when
// the parsed answer it came from is dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"
#include "core/Object.h"
#include "core/Value.h"

using ZorDCFWOffer = std::shared_ptr<const core::Dictionary>;
using ZorDCFWOfferList = std::vector<ZorDCFWOffer>;

// Keys of the parsed answer and of its offers.
extern const char* const kZorDCFWResponseDictionaryFirmwareResultKey;    // "firmware_result"
extern const char* const kZorDCFWResponseDictionaryFirmwaresKey;         // "firmwares"
extern const char* const kZorDCFWResponseDictionaryFirmwareInfoKey;      // "firmware_info"
extern const char* const kZorDCFWResponseDictionaryAdditionalInfoKey;    // "additional_info"
extern const char* const kZorDCFWResponseDictionaryLicenseAgreementKey;  // "license_agreement"
extern const char* const kZorDCFWResponseDictionaryMakerCodeKey;         // "maker_code"
extern const char* const kZorDCFWResponseDictionaryModelIDKey;           // "model_id"
extern const char* const kZorDCFWResponseDictionaryHardwareKindKey;      // "hardware_kind"
extern const char* const kZorDCFWResponseDictionaryVersionKey;           // "version"
extern const char* const kZorDCFWResponseDictionaryURLKey;               // "url"
extern const char* const kZorDCFWResponseDictionaryFileSizeKey;          // "file_size"
extern const char* const kZorDCFWResponseDictionaryModelNameKey;         // "model_name"
extern const char* const kZorDCFWResponseDictionaryDetailURLKey;         // "detail_url"
extern const char* const kZorDCFWResponseDictionaryLanguageCodeKey;      // "language_code"
extern const char* const kZorDCFWResponseDictionaryCommentKey;           // "comment"

class ZorDCFWUpInfoEntry : public core::Object {
public:
    const std::shared_ptr<ZorDCComDeviceInfo>& deviceInfo() const { return deviceInfo_; }
    void setDeviceInfo(std::shared_ptr<ZorDCComDeviceInfo> device) { deviceInfo_ = std::move(device); }
    const ZorDCFWOffer& firmwareInfoDictionary() const { return firmwareInfoDictionary_; }
    void setFirmwareInfoDictionary(ZorDCFWOffer offer) { firmwareInfoDictionary_ = std::move(offer); }
    // Set for bodies only (possibly empty); none for lenses and flashes.
    const std::optional<ZorDCFWOfferList>& additionalInfoArray() const { return additionalInfoArray_; }
    void setAdditionalInfoArray(std::optional<ZorDCFWOfferList> offers) { additionalInfoArray_ = std::move(offers); }

    // The first firmware offer of the parsed answer that matches the device, or none.
    static ZorDCFWOffer firmwareInfoForDevice(const ZorDCComDeviceInfo& device, const core::Value& response);
    // Every language offer that matches the device, in answer order (possibly none).
    static ZorDCFWOfferList additionalInfoForDevice(const ZorDCComDeviceInfo& device, const core::Value& response);
    // The offer's version is above the device's full version (both read as decimal integers).
    bool newFirmwareOnServer() const;

    // A text read as a decimal integer the C library's way: leading white space, an optional sign,
    // the digits up to the first other character, clamped to the 32-bit range; 0 without digits.
    static std::int32_t decimalValue(const std::optional<std::string>& text);
    // The text of a key of an offer; none when missing or no text.
    static std::optional<std::string> offerText(const ZorDCFWOffer& offer, const char* key);

private:
    std::shared_ptr<ZorDCComDeviceInfo> deviceInfo_;
    ZorDCFWOffer firmwareInfoDictionary_;
    std::optional<ZorDCFWOfferList> additionalInfoArray_;
};
