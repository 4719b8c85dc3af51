#pragma once
// The XML answers of the local update server, made from the devices of a firmware demand.

#include <cstdint>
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
    std::uint64_t fileSize = 0;
};

std::string firmwareAnswer(const Demand& demand, const AnswerContent& content);
std::string errorAnswer(std::string_view code);

}  // namespace update_server
