#pragma once
// One firmware demand, built at a fixed request time: the server's scenarios expect a whole demand,
// and two demands made in one test are the same bytes.

#include <chrono>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "core/Value.h"

inline core::Value fixedDemand() {
    using C = CXMLDictionaryConvertor;
    using core::Value;
    auto fixed = std::chrono::system_clock::from_time_t(1'700'000'000);
    C::WallClock previous = C::setRequestTimeClock([fixed] { return fixed; });
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo record{
        "1200", "US", "MAC", "0000", "ENU", "00-11-22-33-44-55", "0001", "DEVO", "1"};
    Value body = C::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
        Value("ZORE1234AAAAAAAA"), Value("00001200"), Value("7"), Value());
    Value made = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        Value(), Value(), Value("1"), Value(core::Array{body}), &record);
    C::setRequestTimeClock(std::move(previous));
    return made;
}
