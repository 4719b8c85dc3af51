// The skin data reader against files built by the writer and against hand-made malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "SkinTestSupport.h"
#include "XKSkinFramework/XKUIData.h"
#include "XKSkinFramework/XKUIDataWriter.h"
#include "core/Bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A hand-made file: header, then whatever the case puts after it.
struct RawFile {
    // The first eight bytes stay zero, signature included, since header() starts writing at byte
    // 8. Cases that expect a reader therefore also show that a file without "XKSD" is accepted.
    Bytes bytes = Bytes(kXKUIHeaderSize, 0);
    void header(std::uint32_t items, std::uint32_t itemOff, std::uint32_t consts, std::uint32_t constOff) {
        core::ByteWriter(std::span(bytes).subspan(8)).u32(items).u32(itemOff).u32(consts).u32(constOff);
    }
    // Appends one 16-byte record (2+2+4+4+4) and returns its offset. The header's count and offset
    // are not updated, so each case must declare values that match, or deliberately contradict,
    // what it appends.
    std::size_t item(std::uint16_t w, std::uint16_t h, std::uint32_t pixelOff, std::uint32_t id,
                     std::uint32_t layer = 0) {
        const std::size_t at = bytes.size();
        core::ByteWriter::appendingTo(bytes).u16(w).u16(h).u32(pixelOff).u32(id).u32(layer);
        return at;
    }
    std::size_t pixels(std::initializer_list<std::uint8_t> bgra) {
        const std::size_t at = bytes.size();
        bytes.insert(bytes.end(), bgra);
        return at;
    }
};

TEST(XKUIData, WriterRoundTripKeepsItemsConstantsAndPixelOrder) {
    XKUIDataWriter w;
    // 2x1 image: an opaque pixel and a half-transparent premultiplied one.
    ASSERT_TRUE(w.addItem(7, 2, 1, {0x30, 0x20, 0x10, 0xFF, 0x40, 0x00, 0x20, 0x80}, 2));
    ASSERT_TRUE(w.addItem(9, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    w.addColor(0x10000001, 0x40, 0x80, 0xFF);
    w.addConst(0x20000001, 1, 1234);

    const Bytes file = w.data();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(0, std::memcmp(file.data(), "XKSD", 4));
    // Stored order is blue, green, red, alpha.
    const std::uint32_t firstBlock = *core::ByteReader(file).u32At(kXKUIHeaderSize + 4);
    // The block offset was read four bytes into the first record, past width and height, which
    // relies on the writer putting the item table directly behind the header. The caller passed
    // red 0x30 first and blue 0x10 third, so they must have changed places here.
    EXPECT_EQ(0x10, file[firstBlock]);
    EXPECT_EQ(0x30, file[firstBlock + 2]);

    auto r = XKUIData::initWithData(file);
    ASSERT_TRUE(r);
    ASSERT_EQ(2u, r->numOfItemDatas());
    ASSERT_EQ(2u, r->numOfConstDatas());
    const XKUIITEM& a = r->itemDatas()[0];
    EXPECT_EQ(7u, a.itemID);
    EXPECT_EQ(2, a.width);
    EXPECT_EQ(1, a.height);
    EXPECT_EQ(2u, a.layerSetType);
    // The half-transparent pixel returns with its colour bytes unchanged, so neither writer nor
    // reader divides or multiplies by alpha.
    EXPECT_EQ((Bytes{0x30, 0x20, 0x10, 0xFF, 0x40, 0x00, 0x20, 0x80}), r->rgbaPixels(a).value());
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8}), r->rgbaPixels(r->itemDatas()[1]).value());
    EXPECT_EQ(0x10000001u, r->constDatas()[0].constID);
    EXPECT_EQ(0u, r->constDatas()[0].kind);
    // Red 0x40 sits in bits 0-7, green 0x80 in bits 8-15 and blue 0xFF in bits 16-23, which gives
    // 0x00FF8040. A colour is stored as kind 0.
    EXPECT_EQ(0x00FF8040u, r->constDatas()[0].value);
    EXPECT_EQ(1u, r->constDatas()[1].kind);
    EXPECT_EQ(1234u, r->constDatas()[1].value);
    // Reading does not change the buffer: a second reader of the same bytes sees the same pixels.
    EXPECT_EQ(file, r->rawData());
}

TEST(XKUIData, ColourValuesAreRedInTheLowByteAndIgnoreTheTopOne) {
    // Being a static_assert, this also requires value() to stay usable at compile time.
    static_assert(XKUIColor{0x40, 0x80, 0xFF}.value() == 0x00FF8040u);
    for (std::uint32_t stored : {0x00332211u, 0xAB332211u}) {
        const XKUIColor c = XKUIColor::fromValue(stored);
        EXPECT_EQ(c.red, 0x11) << std::hex << stored;
        EXPECT_EQ(c.green, 0x22) << std::hex << stored;
        EXPECT_EQ(c.blue, 0x33) << std::hex << stored;
        // Packing again yields a zero top byte, so 0xAB332211 does not survive the trip through
        // XKUIColor unchanged.
        EXPECT_EQ(c.value(), 0x00332211u) << std::hex << stored;
    }
}

TEST(XKUIData, StoredBlueGreenRedAlphaReadsAsRedGreenBlueAlpha) {
    RawFile f;
    // With one 16-byte record at 64, the pixels start at 80. The single-item cases below use the
    // same layout.
    f.header(1, 64, 0, 0);
    f.item(1, 1, 80, 1);
    f.pixels({0x10, 0x20, 0x30, 0xFF});
    auto r = XKUIData::initWithData(f.bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ((Bytes{0x30, 0x20, 0x10, 0xFF}), r->rgbaPixels(r->itemDatas()[0]).value());
}

TEST(XKUIData, ZeroCountsMeanNoTableWhateverTheOffset) {
    RawFile f;
    // Both offsets lie far outside this 64-byte file, so the test passes only if an offset is not
    // range-checked when its count is zero.
    f.header(0, 0xFFFFFFF0u, 0, 0x7FFFFFFFu);
    auto r = XKUIData::initWithData(f.bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(0u, r->numOfItemDatas());
    EXPECT_TRUE(r->itemDatas().empty());
    EXPECT_TRUE(r->constDatas().empty());
}

TEST(XKUIData, SharedAndOverlappingBlocksGiveEachItemCorrectPixels) {
    // Three items over one block: two share it exactly, the third starts one pixel in.
    RawFile f;
    // Three records take 48 bytes, so the shared block starts at 64 + 48 = 112 and its second
    // pixel at 116.
    f.header(3, 64, 0, 0);
    f.item(2, 1, 112, 1);
    f.item(2, 1, 112, 2);
    f.item(1, 1, 116, 3);
    f.pixels({1, 2, 3, 255, 4, 5, 6, 255});
    auto r = XKUIData::initWithData(f.bytes);
    ASSERT_TRUE(r);
    const Bytes both{3, 2, 1, 255, 6, 5, 4, 255};
    EXPECT_EQ(both, r->rgbaPixels(r->itemDatas()[0]).value());
    // A reader that swapped red and blue inside the buffer would swap them back on this second
    // read and return 1, 2, 3 instead of 3, 2, 1.
    EXPECT_EQ(both, r->rgbaPixels(r->itemDatas()[1]).value());
    EXPECT_EQ((Bytes{6, 5, 4, 255}), r->rgbaPixels(r->itemDatas()[2]).value());
}

struct MalformedCase {
    const char* name;
    Bytes bytes;
    // A bad header or table refuses the whole file, while a bad pixel block costs only the item
    // that points to it.
    bool fileAccepted;
    // For an accepted file: whether its first item yields pixels.
    bool firstItemHasPixels;
};

// The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
Bytes makeFile(void (*build)(RawFile&)) {
    RawFile f;
    build(f);
    return f.bytes;
}

// The sizes are chosen to defeat 32-bit arithmetic: 0x10000000 records of 16 bytes wrap to 0, and
// 0xFFFFFFF8 + 16 wraps to 8, both of which would seem to fit. The short const table needs 24
// bytes from 64 but the file ends at 84. The last two cases are valid layouts at the edge,
// guarding against checks that are too strict.
std::vector<MalformedCase> malformedCases() {
    return {
        {"empty file", {}, false, false},
        {"truncated header", Bytes(63, 0), false, false},
        {"item table past the end", makeFile([](RawFile& f) { f.header(2, 64, 0, 0); f.item(1, 1, 0, 1); }), false, false},
        {"item table offset past the end", makeFile([](RawFile& f) { f.header(1, 4096, 0, 0); }), false, false},
        {"item count whose table size wraps 32 bits",
         makeFile([](RawFile& f) { f.header(0x10000000u, 64, 0, 0); f.item(1, 1, 0, 1); }), false, false},
        {"offset plus table wraps 32 bits",
         makeFile([](RawFile& f) { f.header(1, 0xFFFFFFF8u, 0, 0); f.item(1, 1, 0, 1); }), false, false},
        {"const table past the end", makeFile([](RawFile& f) { f.header(0, 0, 2, 64); f.bytes.resize(64 + 20); }), false, false},
        {"pixel block past the end",
         makeFile([](RawFile& f) { f.header(1, 64, 0, 0); f.item(2, 2, 80, 1); f.pixels({1, 2, 3, 4}); }), true, false},
        {"pixel offset past the end",
         makeFile([](RawFile& f) { f.header(1, 64, 0, 0); f.item(1, 1, 0xFFFFFFFFu, 1); }), true, false},
        {"width times height far beyond the file",
         makeFile([](RawFile& f) { f.header(1, 64, 0, 0); f.item(0xFFFF, 0xFFFF, 80, 1); f.pixels({1, 2, 3, 4}); }), true, false},
        {"zero width", makeFile([](RawFile& f) { f.header(1, 64, 0, 0); f.item(0, 5, 80, 1); f.pixels({1, 2, 3, 4}); }), true, false},
        {"unaligned tables and block",
         makeFile([](RawFile& f) {
             // One padding byte moves the item table to 65. It ends at 81, where the 12-byte
             // constant follows, and the pixels start at 93, so no offset is a multiple of four.
             f.header(1, 65, 1, 81);
             f.bytes.push_back(0);
             f.item(1, 1, 93, 1);
             f.bytes.resize(f.bytes.size() + kXKUIConstSize);
             f.pixels({1, 2, 3, 4});
         }), true, true},
        {"block ending exactly at the end of the file",
         makeFile([](RawFile& f) { f.header(1, 64, 0, 0); f.item(1, 2, 80, 1); f.pixels({1, 2, 3, 4, 5, 6, 7, 8}); }), true, true},
    };
}

TEST(XKUIData, MalformedFiles) {
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        auto r = XKUIData::initWithData(c.bytes);
        // A mismatch here ends the whole test, leaving later cases unrun; the trace above tells
        // which case failed.
        ASSERT_EQ(c.fileAccepted, r != nullptr);
        if (!r) continue;
        ASSERT_GE(r->numOfItemDatas(), 1u);
        const XKUIITEM& item = r->itemDatas()[0];
        EXPECT_EQ(c.firstItemHasPixels, r->hasPixels(item));
        // hasPixels() must agree with what rgbaPixels() actually delivers, so callers can rely on
        // the cheaper question.
        EXPECT_EQ(c.firstItemHasPixels, r->rgbaPixels(item).has_value());
    }
}

TEST(XKUIData, UnreadableFileYieldsNoReader) {
    skintest::TestFolder dir;
    EXPECT_FALSE(XKUIData::initWithContentsOfFile(dir / "no-such-skin-file.xks"));
    EXPECT_FALSE(XKUIData::initWithContentsOfFile(dir.path()));  // a folder is no data file

    XKUIDataWriter w;
    w.addColor(1, 2, 3, 4);
    ASSERT_TRUE(w.writeToFile(dir / "skin.xks"));
    auto r = XKUIData::initWithContentsOfFile(dir / "skin.xks");
    ASSERT_TRUE(r);
    EXPECT_EQ(1u, r->numOfConstDatas());
}

TEST(XKUIDataWriter, RefusesPixelsThatDoNotMatchTheSize) {
    XKUIDataWriter w;
    // A 2x2 image needs 16 bytes, so 15 is one short.
    EXPECT_FALSE(w.addItem(1, 2, 2, Bytes(15)));
    // Zero width calls for zero bytes, so surplus pixels are refused just as missing ones are.
    EXPECT_FALSE(w.addItem(1, 0, 2, Bytes(4)));
    EXPECT_TRUE(w.addItem(1, 0, 2, {}));  // an empty item is legal; it just yields no image
    // Refused calls must leave no record behind: of three attempts only the last counts.
    EXPECT_EQ(1u, w.itemCount());
}

}  // namespace
