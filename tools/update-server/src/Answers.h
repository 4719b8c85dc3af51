#pragma once
// The XML answers of the local update server, made from the devices of a firmware demand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update_server {

struct DemandDevice {
    std::string hardCode;         // characters 0 to 15 of the product identifier
    std::string firmwareVersion;  // characters 17 to 24
    std::vector<std::string> defaultLanguages;
    std::string additionalLanguage;
};

struct Demand {
    bool valid = false;  // the root element is "firmware_demand"
    std::vector<DemandDevice> devices;
    std::string firmupMode;
};

Demand readDemand(std::string_view body);

struct AnswerContent {
    bool newerFirmware = false;
    bool language = false;
    std::string baseURL;
    std::optional<std::uint64_t> fileSize;  // none: the offers announce no size
    // The body's first offer has an empty url (a complete one follows), the lens's has none.
    bool offersWithoutAddress = false;
    bool languageWithoutAddress = false;    // the menu-language offer has no url
    std::string licence;                    // empty: the usual short licence
};

// A licence text of about the given length on one line: sentences without a line break.
std::string longLicence(std::size_t bytes);

std::string firmwareAnswer(const Demand& demand, const AnswerContent& content);
std::string errorAnswer(std::string_view code);

}  // namespace update_server
