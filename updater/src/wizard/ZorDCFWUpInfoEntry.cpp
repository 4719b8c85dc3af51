/*
 * Finds the server's offers for a device and judges whether the offered firmware is newer. A
 * device's product id is split into maker, model and hardware codes, which are compared with the
 * fields of each offer in the parsed answer. Matching offers are copied into shared dictionaries,
 * so they do not depend on the answer's lifetime. Versions are compared as numbers through
 * decimalValue().
 */
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

// These names serve twice: as element names looked up in the server's XML and as keys of the
// parsed dictionaries. Their spelling has to agree with the server's answer.
const char* const kZorDCFWResponseDictionaryFirmwareResultKey = "firmware_result";
const char* const kZorDCFWResponseDictionaryFirmwaresKey = "firmwares";
const char* const kZorDCFWResponseDictionaryFirmwareInfoKey = "firmware_info";
const char* const kZorDCFWResponseDictionaryAdditionalInfoKey = "additional_info";
const char* const kZorDCFWResponseDictionaryLicenseAgreementKey = "license_agreement";
const char* const kZorDCFWResponseDictionaryMakerCodeKey = "maker_code";
const char* const kZorDCFWResponseDictionaryModelIDKey = "model_id";
const char* const kZorDCFWResponseDictionaryHardwareKindKey = "hardware_kind";
const char* const kZorDCFWResponseDictionaryVersionKey = "version";
const char* const kZorDCFWResponseDictionaryURLKey = "url";
const char* const kZorDCFWResponseDictionaryFileSizeKey = "file_size";
const char* const kZorDCFWResponseDictionaryModelNameKey = "model_name";
const char* const kZorDCFWResponseDictionaryDetailURLKey = "detail_url";
const char* const kZorDCFWResponseDictionaryLanguageCodeKey = "language_code";
const char* const kZorDCFWResponseDictionaryCommentKey = "comment";

namespace {

// The list of offers of one kind in the parsed answer; null when a level is missing.
const core::Array* offers(const core::Value& response, const char* kind) {
    const core::Value& list =
        response[kZorDCFWResponseDictionaryFirmwareResultKey][kZorDCFWResponseDictionaryFirmwaresKey][kind];
    return list.array();
}

// A missing field or one that is not a string counts as unequal, even when the expected text is
// empty.
bool keyEquals(const core::Dictionary& offer, const char* key, const std::string& expected) {
    const core::Value* v = offer.find(key);
    return v && v->string() && *v->string() == expected;
}

// All three codes must agree exactly, as text: "0123" does not match "123".
bool matches(const core::Dictionary& offer, const std::string& maker, const std::string& model,
             const std::string& kind) {
    return keyEquals(offer, kZorDCFWResponseDictionaryMakerCodeKey, maker) &&
           keyEquals(offer, kZorDCFWResponseDictionaryModelIDKey, model) &&
           keyEquals(offer, kZorDCFWResponseDictionaryHardwareKindKey, kind);
}

}  // namespace

std::optional<std::string> ZorDCFWUpInfoEntry::offerText(const ZorDCFWOffer& offer, const char* key) {
    if (!offer) return std::nullopt;
    const core::Value* v = offer->find(key);
    if (!v || !v->string()) return std::nullopt;
    return *v->string();
}

// Returns the first matching offer in the server's order, or null if the id cannot be parsed, has
// no model code, or nothing matches.
ZorDCFWOffer ZorDCFWUpInfoEntry::firmwareInfoForDevice(const ZorDCComDeviceInfo& device, const core::Value& response) {
    const auto id = device.parsedProductID();
    const core::Array* list = offers(response, kZorDCFWResponseDictionaryFirmwareInfoKey);
    // An identifier long enough for its model code has its maker codes and hardware kind as well.
    if (!id || !id->modelCode || !list) return nullptr;
    // The update mode selects which form of the maker code is compared: mode 0 uses the short one,
    // other modes the full one.
    const std::string& maker = device.firmUpMode() == 0 ? *id->shortMakerCode : *id->makerCode;
    for (const core::Value& o : *list) {
        const core::Dictionary* offer = o.dictionary();
        if (offer && matches(*offer, maker, *id->modelCode, *id->hardwareKind))
            return std::make_shared<const core::Dictionary>(*offer);
    }
    return nullptr;
}

// Collects every match, since each language is an offer of its own. The result is an empty list,
// not null, when nothing fits.
ZorDCFWOfferList ZorDCFWUpInfoEntry::additionalInfoForDevice(const ZorDCComDeviceInfo& device,
                                                            const core::Value& response) {
    ZorDCFWOfferList kept;
    const auto id = device.parsedProductID();
    const core::Array* list = offers(response, kZorDCFWResponseDictionaryAdditionalInfoKey);
    if (!id || !id->modelCode || !list) return kept;
    for (const core::Value& o : *list) {
        const core::Dictionary* offer = o.dictionary();
        // The hardware kind is fixed to "A" here instead of being taken from the device, and the
        // full maker code is used whatever the update mode.
        if (offer && matches(*offer, *id->makerCode, *id->modelCode, "A"))
            kept.push_back(std::make_shared<const core::Dictionary>(*offer));
    }
    return kept;
}

// Reads leading blanks, one optional sign and then digits up to the first other character: "
// -12abc" gives -12. Missing text or text without digits gives 0, and values out of range stop at
// the nearest 32-bit limit.
std::int32_t ZorDCFWUpInfoEntry::decimalValue(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::size_t i = 0;
    const std::string& s = *text;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    // One above the largest positive value, because the negative range reaches one further:
    // 2147483648 must survive until the sign is applied. Capping at each digit also keeps the
    // 64-bit product from overflowing, however long the text is.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), kLimit);
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// Leading zeros do not matter: "0190" against "0200" compares 190 with 200 and gives true, and
// equal versions give false. A missing version counts as 0 on either side, so a device with
// version 0 or higher is not offered an absent update.
bool ZorDCFWUpInfoEntry::newFirmwareOnServer() const {
    const std::int32_t d = deviceInfo_ ? decimalValue(deviceInfo_->deviceFullVersion()) : 0;
    const std::int32_t s = decimalValue(offerText(firmwareInfoDictionary_, kZorDCFWResponseDictionaryVersionKey));
    return d < s;
}
