// Any bytes as a DeviceInfo dataset: every field lookup and the byte-order pass stay inside them.
#include "ZorDCComLib/ZorDCComLib.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    for (const char* name : {"Standard Version", "Vendor ExtensionID", "Vendor Extension Version", "VendorExtension Descriptor",
                             "FunctionalMode", "Operation Supported", "Events Supported", "Properties Supported",
                             "Capture Format", "Image Format", "Manufacture", "Model", "Device Version", "Serial Number"}) {
        const std::uint8_t* p = getDeviceInfoDatasetFieldPtr(name, copy.data(), std::uint32_t(copy.size()));
        if (p) {
            volatile std::uint8_t first = *p;  // the field's first byte lies in the data
            (void)first;
        }
    }
    swapDeviceInfoDataset(copy.data(), std::uint32_t(copy.size()));
    return 0;
}
