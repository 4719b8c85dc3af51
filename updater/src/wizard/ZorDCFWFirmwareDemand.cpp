/*
 * Turns a list of devices into the firmware demand for the update servers. requestDictionary walks
 * the list and asks hardwareItem for one dictionary per device; a device whose product ID cannot
 * be parsed, or lacks a hard code or firmware version, yields nothing and is left out. The
 * finished array and the record then go together to CXMLDictionaryConvertor, which builds the
 * returned value. No state is kept between calls.
 */
#include "ZorDCFWUpdater/ZorDCFWFirmwareDemand.h"

#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "core/Format.h"

const char* const kZorDCFWRequestDictionaryHardCodeKey = "hard_code";
const char* const kZorDCFWRequestDictionaryFirmwareVersionKey = "firmware_version";
const char* const kZorDCFWRequestDictionarySerialNoKey = "serial_no";
const char* const kZorDCFWRequestDictionaryDefaultLanguagesKey = "default_languages";
const char* const kZorDCFWRequestDictionaryAdditionalLanguageKey = "additional_language";
// Serves both language dictionaries: under default_languages it holds an array of codes, under
// additional_language a single code.
const char* const kZorDCFWRequestDictionaryCodeKey = "code";
const char* const kZorDCFWRequestDictionaryVersKey = "ver";

namespace {

core::Array textArray(const ZorDCLanguageCodes& codes) {
    core::Array a;
    for (const auto& c : codes) a.emplace_back(c);
    return a;
}

}  // namespace

// Reads only bits 16 to 23 and puts a dot between their two hex digits: 0x01230000 gives 0x23, so
// "2.3". The mask keeps the text at exactly two digits.
std::string ZorDCFWFirmwareDemand::languageVersionStringForServer(std::int32_t value) {
    const std::string digits = core::format("%02X", {core::Value((std::uint32_t(value) >> 16) & 0xFF)});
    return digits.substr(0, 1) + "." + digits.substr(1);
}

std::optional<core::Dictionary> ZorDCFWFirmwareDemand::hardwareItem(const ZorDCComDeviceInfo& device) {
    const auto id = device.parsedProductID();
    if (!id || !id->hardCode || !id->firmwareVersion) return std::nullopt;
    // A missing serial number is sent as an empty string; it does not drop the item.
    core::Dictionary item{{kZorDCFWRequestDictionaryHardCodeKey, core::Value(*id->hardCode)},
                          {kZorDCFWRequestDictionaryFirmwareVersionKey, core::Value(*id->firmwareVersion)},
                          {kZorDCFWRequestDictionarySerialNoKey, core::Value(id->serialNumber.value_or(""))}};

    if (device.deviceType() == ZorDCComDeviceInfo::kDeviceBody && id->text[0] != ' ') {
        const ZorDCLanguageCodes defaults = device.defaultLanguageCodeArray().value_or(ZorDCLanguageCodes{});
        if (!defaults.empty())
            item.set(kZorDCFWRequestDictionaryDefaultLanguagesKey,
                     core::Dictionary{{kZorDCFWRequestDictionaryCodeKey, core::Value(textArray(defaults))}});
    }

    const auto optional = device.optionalLanguageCodeArray();
    // Only the first optional language is sent, paired with the first entry of the version array.
    // Without a version the code goes alone.
    if (optional && !optional->empty() && !optional->front().empty()) {
        core::Dictionary additional{{kZorDCFWRequestDictionaryCodeKey, core::Value(optional->front())}};
        const auto versions = device.optionalLanguageCodeVersArray();
        if (versions && !versions->empty()) {
            const std::int32_t version = ZorDCFWUpInfoEntry::decimalValue(versions->front());
            additional.set(kZorDCFWRequestDictionaryVersKey, core::Value(languageVersionStringForServer(version)));
        }
        item.set(kZorDCFWRequestDictionaryAdditionalLanguageKey, std::move(additional));
    }
    return item;
}

// The record is taken by value, so the mode set in the loop stays in this copy.
core::Value ZorDCFWFirmwareDemand::requestDictionary(const ZorDCDeviceList& devices, Record record) {
    core::Array hardware;
    for (const auto& d : devices) {
        if (!d) continue;
        if (auto item = hardwareItem(*d)) hardware.emplace_back(std::move(*item));
        // Every record overwrites it, also one that gives no item.
        record.firmup_mode = std::to_string(d->firmUpMode());
    }
    return CXMLDictionaryConvertor::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        core::Value(), core::Value(), core::Value("1"), core::Value(std::move(hardware)), &record);
}
