#pragma once
// CXMLDictionaryConvertor: the update protocol's request builders and answer checks. Requests are
// nested dictionaries whose keys are element names (XKNetXMLRequest writes them as XML); answers
// are the dictionaries the exchange reads back. Class operations only; nothing is kept.
//
// Values follow core::Value: a null value stands for "none". Builders answer a dictionary value
// with one key, the demand's root element, or null.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/Value.h"

// The nine fields of a firmware demand, as the updater fills them. An absent field is written as
// the empty text (firmup_mode: left out).
struct tagXMLDictionalyConverterFirmwareDemandAdditionalInfo {
    std::optional<std::string> version;
    std::optional<std::string> country_code;
    std::optional<std::string> os;
    std::optional<std::string> type;
    std::optional<std::string> language;
    std::optional<std::string> mac_address;
    std::optional<std::string> revision;
    std::optional<std::string> application;
    std::optional<std::string> firmup_mode;
};

struct tagXMLDictionaryConverterContentsDemandAdditionalInfo {
    std::optional<std::string> request_kind;
};

class CXMLDictionaryConvertor {
public:
    using Value = core::Value;

    // Request builders.
    static Value CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        const Value& application, const Value& application_extension, const Value& certify,
        const Value& hardware_info,
        const tagXMLDictionalyConverterFirmwareDemandAdditionalInfo* additionalInfo);
    static Value CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_info(
        const Value& application, const Value& application_extension, const Value& certify,
        const Value& hardware_info);
    // The device entry itself, not wrapped; null when a required text is missing.
    static Value CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
        const Value& hd_hard_code, const Value& hd_firmware_version, const Value& hd_serial_no,
        const Value& hd_languages);
    static Value CreatedDictionaryApplicationDemand(const Value& input);
    static Value CreatedDictionaryContentsDemand(const Value& input);
    static Value CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstallAdditionalInfo(
        const Value& application, const Value& version, const Value& language, const Value& os,
        const Value& type, const Value& serial_no, const Value& country_code, const Value& install,
        const tagXMLDictionaryConverterContentsDemandAdditionalInfo* additionalInfo);
    static Value CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstall(
        const Value& application, const Value& version, const Value& language, const Value& os,
        const Value& type, const Value& serial_no, const Value& country_code, const Value& install);
    static Value CreatedDictionaryContentsDemand1(
        const Value& application, const Value& version, const Value& language, const Value& os,
        const Value& type, const Value& country_code, const Value& install,
        const tagXMLDictionaryConverterContentsDemandAdditionalInfo* additionalInfo);
    static Value CreatedDictionaryBannerDemand(const Value& application, const Value& version,
                                               const Value& language, const Value& os,
                                               const Value& type, const Value& serial_no,
                                               const Value& country_code);

    // Local date and time as fourteen digits, "%Y%m%d%H%M%S".
    static std::string createTodayString();
    // The clock the request time is read from; empty: the system clock. For tests; answers the
    // clock it replaced.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    static WallClock setRequestTimeClock(WallClock clock);

    // The MAC-address text that contents demand 1 always carries.
    static constexpr const char* kContentsDemandFixedMACAddress = "02-00-5E-10-00-01";

    // Answer checks.
    static bool isErrorResponse(const Value& answer);
    static Value errorCode(const Value& answer);
    // Depth-first search through nested dictionaries (lists are not entered). On success object
    // and parent (when given) receive the value and the dictionary holding it; the pointers stay
    // valid until the answer is changed.
    static Value* findDictionaryKeyObject(Value& object, const std::string& key,
                                          Value** foundObject, core::Dictionary** parent);

    // Normalisers: rewrite the answer in place so that elements that are lists by nature are lists
    // even with one item or none. Null does nothing.
    static void IllegalConverteXMLResult(Value* answer);
    static void IllegalConverteXMLResult_application_result(Value* answer);
    static void IllegalConverteXMLResult_contents_result(Value* answer);
    static void IllegalConverteXMLResult_banner_result(Value* answer);
    static void IllegalConverteXMLResult_firmware_result(Value* answer);
};
