// The fixed parts of the simulator's socket messages, byte for byte: a simulator program of one
// build must go on understanding the library of another.

#include "SimMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace sim = dev::sim;

// Encodes the part, compares with the bytes the wire carries, decodes those bytes back to the
// same encoding, and refuses every shorter prefix of them.
template <class Part> void expectWire(const char* name, const Part& part, const Bytes& wire) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sim::sizeOf<Part>(), wire.size());
    Bytes encoded{0xEE};  // a part goes after what the message already holds
    sim::encode(part, encoded);
    EXPECT_EQ(Bytes(encoded.begin() + 1, encoded.end()), wire);

    Bytes trailing = wire;
    trailing.push_back(0x77);  // the bytes after a part are the next part's
    const std::optional<Part> back = sim::decode<Part>(trailing);
    ASSERT_TRUE(back);
    Bytes again;
    sim::encode(*back, again);
    EXPECT_EQ(again, wire);

    for (std::size_t n = 0; n < wire.size(); ++n)
        EXPECT_FALSE(sim::decode<Part>(std::span(wire).first(n))) << n << " bytes";
}

TEST(SimMessages, EachFixedPartIsLittleEndianInFieldOrder) {
    sim::ExecuteRequest execute;
    execute.cdbLength = 12;
    execute.cdb = {0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    execute.direction = 2;
    execute.length = 0x01020304;
    execute.timeoutMs = 10000;
    expectWire("execute request", execute,
               {12, 0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 2, 4, 3, 2, 1, 0x10, 0x27, 0, 0});
    expectWire("execute answer", sim::ExecuteAnswer{1, 0xA0B0C0D0, 18}, {1, 0xD0, 0xC0, 0xB0, 0xA0, 18});
    expectWire("probe answer", sim::ProbeAnswer{1, 0x04B0, 0x0431, 1, 0, 5}, {1, 0xB0, 0x04, 0x31, 0x04, 1, 0, 5});
    expectWire("eject answer", sim::EjectAnswer{1}, {1});
    expectWire("ptp request head", sim::PtpRequestHead{0x9119, 0x01020304}, {0x19, 0x91, 4, 3, 2, 1});
    expectWire("ptp answer head", sim::PtpAnswerHead{1, 0x2001}, {1, 0x01, 0x20});
}

}  // namespace
