/*
 * Pins down the bounds and byte-order rules of core::ByteReader and core::ByteWriter. Both work
 * through a cursor or at a given offset, and what does not fit yields no value or writes nothing.
 * A cursor operation that does not fit also marks the object as failed, after which the cursor
 * stays put. Several cases use offsets or lengths near the 64-bit maximum, where a bounds check
 * that simply adds offset and size would wrap round and pass.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/Bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The largest 64-bit value: adding even 1 to it wraps to 0.
constexpr std::uint64_t kFar = std::numeric_limits<std::uint64_t>::max();

TEST(ByteReader, ReadsLittleEndianAndNeverPastTheEnd) {
    const Bytes b{0x01, 0x02, 0x03, 0x04, 0x05};
    const core::ByteReader in(b);
    struct Case {
        const char* name;
        // An optional keeps "does not fit" apart from a field whose value is zero.
        std::optional<std::uint32_t> got, want;
    };
    // Little-endian takes the lowest byte first: u16At(1) reads 02 03 and gives 0x0302. For
    // u32At(kFar - 1) the sum of offset and size wraps to 2, which looks as if it lay inside the
    // five bytes, so the check must not rest on that sum.
    for (const Case& c : std::vector<Case>{
             {"u8 first", in.u8At(0), 0x01},
             {"u8 last", in.u8At(4), 0x05},
             {"u8 at the end", in.u8At(5), std::nullopt},
             {"u16", in.u16At(1), 0x0302},
             {"u16 ending on the last byte", in.u16At(3), 0x0504},
             {"u16 half outside", in.u16At(4), std::nullopt},
             {"u32", in.u32At(1), 0x05040302},
             {"u32 one byte short", in.u32At(2), std::nullopt},
             {"u32 at an offset that would wrap", in.u32At(kFar - 1), std::nullopt},
             {"u16 far beyond", in.u16At(kFar), std::nullopt},
         })
        EXPECT_EQ(c.got, c.want) << c.name;

    EXPECT_TRUE(in.bytesAt(5, 0)) << "nothing at the end is still inside";
    EXPECT_FALSE(in.bytesAt(4, 2));
    // Here 1 + kFar wraps to 0.
    EXPECT_FALSE(in.bytesAt(1, kFar)) << "a length that would wrap the sum";
    EXPECT_FALSE(core::ByteReader(nullptr, 8).u8At(0)) << "a null pointer has no bytes";
}

TEST(ByteReader, TheCursorMovesOnlyPastWhatWasRead) {
    const Bytes b{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    core::ByteReader in(b);
    EXPECT_EQ(in.u8(), 0x10);
    EXPECT_EQ(in.u32(), 0x50403020u);
    EXPECT_EQ(in.offset(), 5u);
    EXPECT_TRUE(in.ok());
    // The refused u16 marks this reader as failed, so the seek checks below start from new
    // readers.
    EXPECT_FALSE(in.u16()) << "one byte left";
    EXPECT_EQ(in.offset(), 5u) << "a failed read leaves the cursor";
    EXPECT_EQ(in.remaining(), 1u);

    core::ByteReader wrapping(b);
    EXPECT_TRUE(wrapping.seek(5));
    // From cursor 5 the wrapped sum would be 4, which would pass a naive check and move the cursor
    // backwards.
    EXPECT_FALSE(wrapping.bytes(kFar)) << "a length that would wrap past the cursor";
    EXPECT_EQ(wrapping.offset(), 5u);

    core::ByteReader placed(b);
    EXPECT_TRUE(placed.seek(6)) << "the end is a place";
    EXPECT_FALSE(placed.seek(7));
    EXPECT_EQ(placed.offset(), 6u) << "a seek beyond the end leaves the cursor";
    EXPECT_TRUE(placed.seek(1));
    auto two = placed.bytes(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(Bytes(two->begin(), two->end()), (Bytes{0x20, 0x30}));
    EXPECT_EQ(placed.offset(), 3u);
    // Only a read that does not fit marks the reader as failed. A refused seek leaves it usable,
    // as the two bytes read after it show.
    EXPECT_TRUE(placed.ok()) << "a seek refused is no field that did not fit";
}

TEST(ByteReader, AReaderThatFailedStaysFailed) {
    // After the u16 three bytes remain: the failing field does not fit them, a u8 would.
    const Bytes b{0x01, 0x02, 0x03, 0x04, 0x05};
    struct Case {
        const char* name;
        bool (*failingRead)(core::ByteReader&);
    };
    // Each entry brings about the failure in a different way and answers true when the read was
    // refused. The last one has to move to the end first, because a u8 would still fit after the
    // u16.
    for (const Case& c : std::vector<Case>{
             {"u32", [](core::ByteReader& in) { return !in.u32(); }},
             {"bytes", [](core::ByteReader& in) { return !in.bytes(4); }},
             {"a length that would wrap", [](core::ByteReader& in) { return !in.bytes(kFar); }},
             {"u8 at the end", [](core::ByteReader& in) { return in.seek(5) && !in.u8(); }},
         }) {
        core::ByteReader in(b);
        ASSERT_EQ(in.u16(), 0x0201) << c.name;
        EXPECT_TRUE(c.failingRead(in)) << c.name;
        EXPECT_FALSE(in.ok()) << c.name;
        // Seeking still works on a failed reader but does not revive it: at offset 2 a u8 and a
        // u16 would both fit, and even a read of no bytes is refused. This lets a parser read a
        // run of fields and check ok() once at the end.
        EXPECT_TRUE(in.seek(2)) << c.name;
        EXPECT_FALSE(in.u8()) << c.name << ": nothing is read after the field that did not fit";
        EXPECT_FALSE(in.u16()) << c.name;
        EXPECT_FALSE(in.bytes(0)) << c.name;
        EXPECT_EQ(in.u8At(2), 0x03) << c.name << ": reading at an offset stays possible";
    }
}

TEST(ByteWriter, AppendsOrFillsAndWritesNothingThatDoesNotFit) {
    Bytes grown{0xAA};
    // Appending keeps what the buffer already holds: 0xAA stays in front and the fields follow it.
    core::ByteWriter::appendingTo(grown).u16(0x0201).u32(0x06050403).u8(7).bytes(Bytes{8, 9});
    EXPECT_EQ(grown, (Bytes{0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Bytes fixed(6, 0xEE);
    core::ByteWriter w(fixed);
    w.u32(0x04030201);
    EXPECT_TRUE(w.ok());
    // Two of the six bytes are left and the field needs four, so it is dropped whole; the 0xEE
    // filling shows that not even its first half was written.
    w.u32(0x08070605);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(fixed, (Bytes{1, 2, 3, 4, 0xEE, 0xEE})) << "no part of the field that did not fit";
    EXPECT_EQ(w.offset(), 4u);

    Bytes placed(8, 0);
    core::ByteWriter at(placed);
    EXPECT_TRUE(at.u16At(6, 0xBBAA));
    EXPECT_FALSE(at.u32At(6, 1));
    // The end of this field would wrap to 1, inside the eight bytes.
    EXPECT_FALSE(at.u32At(kFar - 2, 1)) << "an offset that would wrap";
    EXPECT_EQ(placed, (Bytes{0, 0, 0, 0, 0, 0, 0xAA, 0xBB}));
    Bytes growing{1, 2};
    EXPECT_FALSE(core::ByteWriter::appendingTo(growing).u16At(1, 0))
        << "placing does not grow the buffer";
    EXPECT_EQ(growing, (Bytes{1, 2}));
}

TEST(ByteCodec, BothOrdersPutTheSameNumberInMirroredBytes) {
    struct Case {
        std::endian order;
        Bytes u16, u32;
    };
    // The fields are written once by appending and once by placing them in swapped positions, then
    // read back in the same order. In big-endian 0x0102 becomes 01 02, in little-endian 02 01; the
    // single byte 7 is the same in both.
    for (const Case& c : std::vector<Case>{
             {std::endian::little, {0x02, 0x01}, {0x06, 0x05, 0x04, 0x03}},
             {std::endian::big, {0x01, 0x02}, {0x03, 0x04, 0x05, 0x06}},
         }) {
        const char* name = c.order == std::endian::big ? "big-endian" : "little-endian";
        Bytes grown;
        core::ByteWriter::appendingTo(grown, c.order).u16(0x0102).u32(0x03040506).u8(7);
        Bytes want = c.u16;
        want.insert(want.end(), c.u32.begin(), c.u32.end());
        want.push_back(7);
        EXPECT_EQ(grown, want) << name;

        Bytes fixed(6, 0);
        core::ByteWriter placed(fixed, c.order);
        EXPECT_TRUE(placed.u32At(0, 0x03040506) && placed.u16At(4, 0x0102)) << name;
        Bytes wantPlaced = c.u32;
        wantPlaced.insert(wantPlaced.end(), c.u16.begin(), c.u16.end());
        EXPECT_EQ(fixed, wantPlaced) << name;

        core::ByteReader in(grown, c.order);
        EXPECT_EQ(in.u16(), 0x0102) << name;
        EXPECT_EQ(in.u32(), 0x03040506u) << name;
        EXPECT_EQ(in.u8(), 7) << name;
        EXPECT_EQ(core::ByteReader(fixed, c.order).u32At(0), 0x03040506u) << name;
    }
}

TEST(ByteCodec, NumbersOfAnyWidthUpToEightBytes) {
    const Bytes b{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    // The little reader is given no order, so its case also shows that little-endian is the
    // default.
    const core::ByteReader big(b, std::endian::big), little(b);
    struct Case {
        const char* name;
        std::optional<std::uint64_t> got, want;
    };
    // Widths from 1 to 8 are valid; 0 and 9 give no value even though nine bytes are there to
    // read. Eight bytes from offset 2 would need ten. For offset kFar - 1 with width 2 the sum
    // wraps to 0.
    for (const Case& c : std::vector<Case>{
             {"one byte", big.uintAt(0, 1), 0x01},
             {"three bytes", big.uintAt(1, 3), 0x020304},
             {"eight bytes", big.uintAt(1, 8), 0x0203040506070809ull},
             {"eight bytes, little-endian", little.uintAt(0, 8), 0x0807060504030201ull},
             {"eight bytes one short", big.uintAt(2, 8), std::nullopt},
             {"no width", big.uintAt(0, 0), std::nullopt},
             {"nine bytes", big.uintAt(0, 9), std::nullopt},
             {"at an offset that would wrap", big.uintAt(kFar - 1, 2), std::nullopt},
         })
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ByteWriter, AWriterThatFailedStaysFailed) {
    // The second field does not fit the five bytes; the third would, in the place the second left.
    Bytes fixed(5, 0xEE);
    core::ByteWriter w(fixed);
    // The u16 takes bytes 0 and 1, the u32 needs four of the remaining three, and the last u16
    // would fit at offset 2. Writing it there would put a later field in the place of the lost
    // one, so it is dropped too.
    w.u16(0x0201).u32(0x06050403).u16(0x0807);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(fixed, (Bytes{1, 2, 0xEE, 0xEE, 0xEE})) << "nothing after the field that did not fit";
    EXPECT_EQ(w.offset(), 2u);
    // Placing two bytes at offset 2 would fit; it is refused because the writer has already
    // failed.
    EXPECT_FALSE(w.u16At(2, 0x0A09)) << "nor placed afterwards";
    w.bytes(Bytes{0x0B});
    EXPECT_EQ(fixed, (Bytes{1, 2, 0xEE, 0xEE, 0xEE}));
    EXPECT_FALSE(w.ok());
}

}  // namespace
