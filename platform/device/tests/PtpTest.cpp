// The camera protocol's containers and the DeviceInfo layout, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "dev/PtpContainer.h"
#include "dev/PtpDeviceInfo.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using dev::ptp::ContainerType;

TEST(PtpContainers, PackAndUnpack) {
    // The length counts the whole container: a 12-byte header plus 4 for the one parameter gives
    // 16. Numbers go out low byte first, so 0x902F becomes 0x2F, 0x90.
    const Bytes command = dev::ptp::pack({ContainerType::Command, 0x902F, 1, {0}, {}});
    EXPECT_EQ(command, (Bytes{16, 0, 0, 0, 1, 0, 0x2F, 0x90, 1, 0, 0, 0, 0, 0, 0, 0}));
    // A data container carries its payload straight after the header, here 12 + 2 = 14 bytes.
    const Bytes data = dev::ptp::pack({ContainerType::Data, 0x1001, 7, {}, {0xAA, 0xBB}});
    EXPECT_EQ(data, (Bytes{14, 0, 0, 0, 2, 0, 0x01, 0x10, 7, 0, 0, 0, 0xAA, 0xBB}));

    auto back = dev::ptp::unpack(command);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, ContainerType::Command);
    EXPECT_EQ(back->code, 0x902F);
    EXPECT_EQ(back->transactionId, 1u);
    EXPECT_EQ(back->params, std::vector<std::uint32_t>{0});
    // Bytes after the announced length belong to no container.
    Bytes padded = data;
    padded.insert(padded.end(), {0xCC, 0xDD});
    // There are 16 bytes here but the header announces 14, so the payload must stop at two bytes.
    auto payload = dev::ptp::unpack(padded);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->payload, (Bytes{0xAA, 0xBB}));

    struct Bad {
        const char* name;
        Bytes bytes;
    };
    // The cases step over one limit each. Eleven bytes are one short of a header, and announced
    // lengths of 20 and 4 miss the 12 bytes present from either side. 0xFFFFFFFF would wrap if
    // 32-bit arithmetic added to it, and 14 leaves two bytes where a response parameter takes
    // four.
    for (const auto& b : std::vector<Bad>{
             {"short", Bytes(command.begin(), command.begin() + 11)},
             {"length beyond the bytes", Bytes{20, 0, 0, 0, 3, 0, 1, 0x20, 0, 0, 0, 0}},
             {"length below a header", Bytes{4, 0, 0, 0, 3, 0, 1, 0x20, 0, 0, 0, 0}},
             {"length of four gigabytes", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 1, 0x20, 0, 0, 0, 0}},
             {"half a parameter", Bytes{14, 0, 0, 0, 3, 0, 1, 0x20, 0, 0, 0, 0, 1, 2}},
             {"six parameters",
              [] {
                  Bytes b{36, 0, 0, 0, 3, 0, 1, 0x20, 0, 0, 0, 0};
                  // Filled up to the announced 36 bytes, 12 + 6 * 4, so the length is right and
                  // only the number of parameters can cause the refusal.
                  b.resize(36);
                  return b;
              }()},
         })
        EXPECT_FALSE(dev::ptp::unpack(b.bytes)) << b.name;
}

TEST(PtpContainers, FiveParametersAreTheMostAContainerCarries) {
    for (std::uint32_t n = 0; n <= 6; ++n) {
        std::vector<std::uint32_t> params;
        for (std::uint32_t i = 1; i <= n; ++i) params.push_back(0x11111111u * i);
        // Packing does not enforce the limit: six parameters still give a container of full
        // length, and it is unpacking that refuses it.
        const Bytes packed = dev::ptp::pack({ContainerType::Response, 0x2001, 9, params, {}});
        EXPECT_EQ(packed.size(), dev::ptp::containerLength(n));
        const auto back = dev::ptp::unpack(packed);
        if (n > dev::ptp::kMaximumParameters) {
            EXPECT_FALSE(back) << n << " parameters";
        } else {
            ASSERT_TRUE(back) << n << " parameters";
            EXPECT_EQ(back->params, params);
        }
    }

    // Written in place after a header, five parameters make the same bytes as packed.
    const Bytes five = dev::ptp::pack({ContainerType::Command, 0x9119, 3, {1, 2, 3, 4, 5}, {}});
    // Four bytes more than needed, to show that writeParameters answers with the end of the
    // container, 12 + 5 * 4 = 32, and not the size of the buffer.
    Bytes placed(five.size() + 4, 0);
    ASSERT_TRUE(dev::ptp::writeHeader(placed, {dev::ptp::containerLength(5), ContainerType::Command, 0x9119, 3}));
    EXPECT_EQ(dev::ptp::writeParameters(placed, {1, 2, 3, 4, 5}), five.size());
    EXPECT_EQ(Bytes(placed.begin(), placed.begin() + std::ptrdiff_t(five.size())), five);

    Bytes room(dev::ptp::containerLength(5), 0xEE);
    EXPECT_FALSE(dev::ptp::writeParameters(room, {1, 2, 3, 4, 5, 6})) << "six parameters";
    // The header takes 12 bytes and the first parameter ends at 16, so the second would need 20.
    // The room has to be checked for all of them before the first is written, or the comparison
    // below finds a changed byte.
    EXPECT_FALSE(dev::ptp::writeParameters(std::span(room).first(19), {1, 2})) << "no room for the second";
    EXPECT_EQ(room, Bytes(dev::ptp::containerLength(5), 0xEE)) << "nothing written of parameters refused";
}

TEST(PtpContainers, HeaderInPlaceLeavesTheRestAndNeedsTwelveBytes) {
    Bytes buffer(16, 0xEE);
    // Four different bytes in the transaction id make a wrong byte order show.
    ASSERT_TRUE(dev::ptp::writeHeader(buffer, {16, ContainerType::Data, 0x9119, 0x01020304}));
    EXPECT_EQ(buffer, (Bytes{16, 0, 0, 0, 2, 0, 0x19, 0x91, 4, 3, 2, 1, 0xEE, 0xEE, 0xEE, 0xEE}));
    auto header = dev::ptp::readHeader(buffer);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->length, 16u);
    EXPECT_EQ(header->type, ContainerType::Data);
    EXPECT_EQ(header->code, 0x9119);
    EXPECT_EQ(header->transactionId, 0x01020304u);

    Bytes shortBuffer(11, 0xEE);
    EXPECT_FALSE(dev::ptp::writeHeader(shortBuffer, {11, ContainerType::Command, 1, 1}));
    EXPECT_EQ(shortBuffer, Bytes(11, 0xEE)) << "nothing of a header that does not fit";
    EXPECT_FALSE(dev::ptp::readHeader(shortBuffer));
}

// u16 1, u32 2, u16 3, string "ab" (3 units), u16 4, operations {0x1001, 0x1002}, four empty
// arrays, then the manufacturer.
Bytes deviceInfoHead() {
    // The string's count includes its terminating zero unit, so it takes 1 + 3 * 2 = 7 bytes, from
    // 8 to 14, and the next field starts at 15.
    return {1,    0,    2,    0,    0, 0, 3, 0, 3, 'a', 0, 'b', 0, 0, 0, 4, 0, 2, 0, 0, 0,
            0x01, 0x10, 0x02, 0x10, 0, 0, 0, 0, 0, 0,   0, 0,   0, 0, 0, 0, 0, 0, 0, 0};
}

TEST(PtpDeviceInfo, FieldsArePlacedByTheCountsBeforeThem) {
    using F = dev::ptp::DeviceInfoField;
    Bytes d = deviceInfoHead();
    d.push_back(0);  // an empty manufacturer string
    struct Case {
        F field;
        std::uint64_t offset;
    };
    // Operations start at 17 with a four-byte count and two codes of two bytes, which puts events
    // at 17 + 4 + 4 = 25. Each empty array then adds only its count, four bytes.
    for (const Case& c : std::vector<Case>{{F::StandardVersion, 0},
                                           {F::VendorExtensionId, 2},
                                           {F::VendorExtensionDescription, 8},
                                           {F::FunctionalMode, 15},
                                           {F::OperationsSupported, 17},
                                           {F::EventsSupported, 25},
                                           {F::ImageFormats, 37},
                                           {F::Manufacturer, 41}}) {
        auto at = dev::ptp::deviceInfoFieldOffset(d, c.field);
        ASSERT_TRUE(at) << int(c.field);
        EXPECT_EQ(*at, c.offset) << int(c.field);
    }
    // The manufacturer's single count byte at 41 is the last one, so Model would start at 42, just
    // past the end.
    EXPECT_FALSE(dev::ptp::deviceInfoFieldOffset(d, F::Model)) << "its count byte is missing";

    // A count that runs past the data places the next field beyond it, whatever its size.
    Bytes huge = deviceInfoHead();
    // Bytes 17 to 20 are the operation count, now 0xFFFFFFFF. In 32 bits the next offset, 21 + 2 *
    // 0xFFFFFFFF, would wrap to 19 and seem to lie inside the data.
    for (int i = 17; i < 21; ++i)
        huge[std::size_t(i)] = 0xFF;
    // A field's own count does not affect where it starts, so operations are still found.
    EXPECT_TRUE(dev::ptp::deviceInfoFieldOffset(huge, F::OperationsSupported));
    EXPECT_FALSE(dev::ptp::deviceInfoFieldOffset(huge, F::EventsSupported));
    // The field would start at 2, but only one of its four bytes is there.
    EXPECT_FALSE(dev::ptp::deviceInfoFieldOffset(Bytes{1, 0, 2}, F::VendorExtensionId));
    EXPECT_FALSE(dev::ptp::deviceInfoFieldOffset(Bytes{}, F::StandardVersion));
}

}  // namespace
