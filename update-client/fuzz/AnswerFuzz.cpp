// Answer bytes from the network: reading, every normaliser and the checks must hold on anything.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLCodec.h"

// Inputs reach well past 64 KB unless the command line says otherwise: the faults of nesting and
// width only show in large answers, and the exchange accepts up to 4 MiB.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=1048576";
    args.assign(*argv, *argv + *argc);
    // After the program name, so that the corpus folders stay last.
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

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
