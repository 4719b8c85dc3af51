// Answer bytes from the network: reading, every normaliser and the checks must hold on anything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::Value answer = XKNetXMLCodec::createDictionaryFromXMLBytes(bytes);
    (void)CXMLDictionaryConvertor::isErrorResponse(answer);
    (void)CXMLDictionaryConvertor::errorCode(answer);
    core::Value copy = answer;
    CXMLDictionaryConvertor::IllegalConverteXMLResult_firmware_result(&copy);
    CXMLDictionaryConvertor::IllegalConverteXMLResult_banner_result(&copy);
    CXMLDictionaryConvertor::IllegalConverteXMLResult_application_result(&copy);
    CXMLDictionaryConvertor::IllegalConverteXMLResult_contents_result(&copy);
    return 0;
}
