#pragma once
// ZorDCFWFirmwareDemand: the update request for the devices of the camera, built from their
// records alone: one hardware item per device whose product identifier is long enough (hard code,
// firmware version, serial number; a body's default menu languages unless its identifier begins
// with a space; the first optional menu language with its version), and the nine-field record,
// whose firmware-update mode is the last device's. The update-server client writes the dictionary
// as the request's XML.

#include <cstdint>
#include <optional>
#include <string>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"
#include "core/Value.h"

// Keys of a hardware item.
extern const char* const kZorDCFWRequestDictionaryHardCodeKey;          // "hard_code"
extern const char* const kZorDCFWRequestDictionaryFirmwareVersionKey;   // "firmware_version"
extern const char* const kZorDCFWRequestDictionarySerialNoKey;          // "serial_no"
extern const char* const kZorDCFWRequestDictionaryDefaultLanguagesKey;  // "default_languages"
extern const char* const kZorDCFWRequestDictionaryAdditionalLanguageKey;  // "additional_language"
extern const char* const kZorDCFWRequestDictionaryCodeKey;              // "code"
extern const char* const kZorDCFWRequestDictionaryVersKey;              // "ver"

class ZorDCFWFirmwareDemand {
public:
    using Record = tagXMLDictionalyConverterFirmwareDemandAdditionalInfo;

    // The demand ({"firmware_demand": ...}) for the devices, in their order, with the record's
    // application fields as given; its firmware-update mode is set here.
    static core::Value requestDictionary(const ZorDCDeviceList& devices, Record record);
    // The item of one device; none when its identifier has 25 characters or fewer.
    static std::optional<core::Dictionary> hardwareItem(const ZorDCComDeviceInfo& device);
    // Bits 16-23 of a menu language's version as two hexadecimal digits with a point between
    // them: 0x12 gives "1.2".
    static std::string languageVersionStringForServer(std::int32_t value);
};
