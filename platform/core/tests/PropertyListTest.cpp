/*
 * Checks that values survive the trip to XML and binary property lists and back, and that input
 * with no faithful form is refused in both directions. One sample value full of awkward cases
 * feeds the round trip, which runs once per format. Other tests build bad values, patch bytes in
 * good binary output or assemble binary files by hand, then expect an empty result and, in many
 * cases, an error text. Tests that need files write them under a scratch folder of their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "core/PropertyList.h"

using core::Array;
using core::Data;
using core::Date;
using core::Dictionary;
using core::PropertyListFormat;
using core::Value;

namespace {

// zeta comes before alpha and b before a, so a format or reader that sorted keys would be caught.
// The integers include both ends of the 64-bit range. Both dates fall on whole seconds, since XML
// keeps no fraction: the first is one day after 2001-01-01, the second one day before 1970,
// counted in microseconds.
Value sample() {
    return Value(Dictionary{
        {"zeta", Value(1)},
        {"alpha", Value(-1)},
        {"min", Value(std::numeric_limits<long long>::min())},
        {"max", Value(std::numeric_limits<long long>::max())},
        {"real", Value(0.1)},
        {"tiny", Value(-1e-300)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"text", Value("caf\xc3\xa9 <&> \"q\"")},
        {"empty", Value("")},
        {"bytes", Value(Data{0x00, 0xff, 0x10})},
        {"noBytes", Value(Data{})},
        {"when", Value(Date{978307200000000 + 86400000000})},
        {"beforeEpoch", Value(Date{-86400000000})},
        {"list", Value(Array{Value(Array{}), Value(Dictionary{}), Value("x")})},
        {"nested", Value(Dictionary{{"b", Value(2)}, {"a", Value(1)}})},
    });
}

class PropertyListRoundTrip : public testing::TestWithParam<PropertyListFormat> {};

TEST_P(PropertyListRoundTrip, KeepsEveryValueAndTheKeyOrder) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "sample.plist";
    std::string error;
    ASSERT_TRUE(core::writePropertyList(path, sample(), GetParam(), 0644, &error)) << error;
    auto back = core::readPropertyList(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, sample());
    EXPECT_EQ(back->dictionary()->keys(), sample().dictionary()->keys());
    EXPECT_EQ((*back)["nested"].dictionary()->keys(), (std::vector<std::string>{"b", "a"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         testing::Values(PropertyListFormat::XML, PropertyListFormat::Binary),
                         [](const auto& info) {
                             return info.param == PropertyListFormat::XML ? "XML" : "Binary";
                         });

TEST(PropertyList, BinaryKeepsMicrosecondsAndXMLWholeSeconds) {
    // After and before the format's epoch (2001-01-01), whose fractions libplist reports
    // without their sign.
    for (std::int64_t micros : {978307200123456LL, 978307200500000LL, 978307198250000LL,
                                -86400500000LL, 1700000000250000LL}) {
        // Measured from 2001-01-01, 978307200123456 is 0.123456 s after and 978307198250000 is
        // 1.75 s before. Taking the unsigned fraction of the latter as positive would give -1 +
        // 0.75 = -0.25 s, a different date.
        const Value when(Date{micros});
        auto bin = core::propertyListToBinary(when);
        ASSERT_TRUE(bin);
        EXPECT_EQ(core::propertyListFromData(*bin), when) << micros;
    }
    const Value when(Date{978307200123456});
    auto xml = core::propertyListToXML(when);
    ASSERT_TRUE(xml);
    EXPECT_EQ(core::propertyListFromData(
                  std::span(reinterpret_cast<const std::uint8_t*>(xml->data()), xml->size())),
              Value(Date{978307200000000}));
}

TEST(PropertyList, XMLIsTheSameForTheSameValue) {
    auto first = core::propertyListToXML(sample());
    ASSERT_TRUE(first);
    EXPECT_EQ(core::propertyListToXML(sample()), first);
    EXPECT_LT(first->find("<key>zeta</key>"), first->find("<key>alpha</key>"));
    EXPECT_NE(first->find("<integer>-1</integer>"), std::string::npos);
}

TEST(PropertyList, ReadsHandWrittenNegativeIntegers) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>n</key><integer>-42</integer><key>u</key><integer>7</integer></dict></plist>";
    auto v = core::propertyListFromData(
        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["n"], Value(-42));
    EXPECT_EQ((*v)["u"], Value(7));
}

TEST(PropertyList, RefusesValuesWithoutAPropertyListForm) {
    struct Case {
        const char* what;
        Value value;
    };
    // 4e15 microseconds is 4e9 seconds, which falls in 2096. The byte e9 opens a three-byte
    // sequence that never continues, ed a0 80 would decode to the surrogate U+D800, and c0 af
    // spells a slash in two bytes where one is enough. The NUL strings give their length, 3,
    // because a plain literal would end at the NUL.
    const Case cases[] = {
        {"null", Value()},
        {"null in an array", Value(Array{Value(1), Value()})},
        {"null in a dictionary", Value(Dictionary{{"k", Value(Dictionary{{"j", Value()}})}})},
        {"object", Value(std::shared_ptr<core::Object>())},
        {"date beyond 2069", Value(Date{std::int64_t(4e15)})},
        {"string that is no UTF-8", Value(Array{Value("caf\xe9")})},
        {"surrogate in UTF-8", Value("\xed\xa0\x80")},
        {"overlong UTF-8", Value("\xc0\xaf")},
        {"key that is no UTF-8", Value(Dictionary{{"k\xff", Value(1)}})},
        {"NUL in a string", Value(std::string("a\0b", 3))},
        {"NUL in a key", Value(Dictionary{{std::string("a\0b", 3), Value(1)}})},
    };
    coretest::ScratchFolder dir;
    for (const auto& c : cases) {
        std::string error;
        // Each value goes through the XML, binary and file writers, since a check made in only one
        // of them would let it through the others.
        EXPECT_FALSE(core::propertyListToXML(c.value, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(core::propertyListToBinary(c.value)) << c.what;
        EXPECT_FALSE(core::writePropertyList(dir / "refused.plist", c.value)) << c.what;
        EXPECT_EQ(coretest::modeOf(dir / "refused.plist"), 0xFFFFFFFFu) << c.what;
    }
}

TEST(PropertyList, ControlCharactersGoOnlyIntoBinaryFiles) {
    // XML has no form for them; writing them there would lose them silently.
    const Value text("bell\x07 escape\x1b tab\t line\n");
    std::string error;
    EXPECT_FALSE(core::propertyListToXML(text, &error));
    EXPECT_NE(error.find("control character"), std::string::npos) << error;
    auto bin = core::propertyListToBinary(text);
    ASSERT_TRUE(bin);
    EXPECT_EQ(core::propertyListFromData(*bin), text);
    EXPECT_TRUE(core::propertyListToXML(Value("tab\t line\n return\r")));
}

TEST(PropertyList, RefusesReadStringsThatAreNoUTF8) {
    auto bin = core::propertyListToBinary(Value(Dictionary{{"key", Value("abcd")}}));
    ASSERT_TRUE(bin);
    for (const char* victim : {"abcd", "key"}) {
        Data bytes = *bin;
        std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto at = view.find(victim);
        ASSERT_NE(at, std::string_view::npos);
        // The byte after it is b or e, plain ASCII, so the sequence is broken while the string's
        // stored length stays the same.
        bytes[at] = 0xF3;  // a lead byte without its continuation
        std::string error;
        EXPECT_FALSE(core::propertyListFromData(bytes, &error)) << victim;
        EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
    }
}

TEST(PropertyList, SurvivesABinaryStringWithANul) {
    // A binary file with a NUL inside a string: libplist's copying accessors abort the process
    // on it.
    const Data crafted{
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd6, 0x01, 0x05, 0x07,
        0x09, 0x0b, 0x0d, 0x02, 0x06, 0x08, 0x0a, 0x0c, 0x0e, 0x5e, 0x41, 0x70,
        0x70, 0x6c, 0x65, 0x4c, 0x61, 0x6e, 0x67, 0x75, 0x61, 0x67, 0x65, 0x73,
        0xa2, 0x03, 0x04, 0x52, 0x6a, 0x13, 0x6e, 0x65, 0x51, 0x61, 0x52, 0x6e,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfb, 0x51, 0x72, 0x22, 0x3f,
        0xc0, 0x00, 0x00, 0x51, 0x64, 0x43, 0x01, 0x02, 0x03, 0x51, 0x74, 0x33,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x51, 0x62, 0x09, 0x08,
        0x15, 0x24, 0x27, 0x2a, 0x2d, 0x2f, 0x38, 0x3a, 0x3f, 0x41, 0x45, 0x47,
        0x50, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x53,
    };
    std::string error;
    EXPECT_FALSE(core::propertyListFromData(crafted, &error));
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;

    // Overwrites the second character, giving v NUL lue and k NUL y with the stored lengths
    // unchanged; values and keys must both be checked.
    for (const char* victim : {"value", "key"}) {
        auto bin = core::propertyListToBinary(Value(Dictionary{{"key", Value("value")}}));
        ASSERT_TRUE(bin);
        std::string_view view(reinterpret_cast<const char*>(bin->data()), bin->size());
        (*bin)[view.find(victim) + 1] = 0;
        EXPECT_FALSE(core::propertyListFromData(*bin)) << victim;
    }
    auto wide = core::propertyListToBinary(Value("wide \xe2\x82\xac"));  // stored as UTF-16
    ASSERT_TRUE(wide);
    std::string_view view(reinterpret_cast<const char*>(wide->data()), wide->size());
    // Each 16-bit unit is stored high byte first, so w is 00 77. Clearing the byte at + 1 turns
    // the unit into 0000, a NUL character. The search text needs its length, 4, because it starts
    // with a NUL.
    auto at = view.find(std::string_view("\0w\0i", 4));
    ASSERT_NE(at, std::string_view::npos);
    (*wide)[at + 1] = 0;
    EXPECT_FALSE(core::propertyListFromData(*wide));
}

TEST(PropertyList, RefusesBytesThatAreNoPropertyList) {
    // The longer bplist00 case holds a NUL byte, so its length of 11 is given: eight bytes of
    // header and three more, far short of a trailer.
    const std::string cases[] = {
        "",
        "garbage",
        "<plist><string>unterminated",
        std::string("bplist00\x00\x01\x02", 11),
        "bplist00",
    };
    for (const auto& bytes : cases) {
        std::string error;
        auto v = core::propertyListFromData(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error);
        EXPECT_FALSE(v) << bytes;
        EXPECT_FALSE(error.empty());
    }
}

TEST(PropertyList, RefusesNestingBeyondTheLimit) {
    // 300 levels are refused here and 100 are accepted further down, so the limit lies between
    // them.
    Value deep("leaf");
    for (int i = 0; i < 300; ++i) deep = Value(Array{deep});
    EXPECT_FALSE(core::propertyListToXML(deep));
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 300; ++i) xml += "<array>";
    // Each array is closed, so depth is the only thing wrong with this text.
    for (int i = 0; i < 300; ++i) xml += "</array>";
    xml += "</plist>";
    std::string error;
    EXPECT_FALSE(core::propertyListFromData(
        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), &error));
}

// A binary property list of `levels` arrays, each holding the next (the last one empty);
// `cycle` makes the last one hold the first instead.
Data nestedBinary(std::uint32_t levels, bool cycle = false) {
    Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint32_t> offsets;
    // Appends the low n bytes of v, highest first: be(258, 4) adds 00 00 01 02.
    auto be = [&out](std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    for (std::uint32_t i = 0; i < levels; ++i) {
        // Noted before the object's bytes go out, because the table needs where each one starts.
        // With three levels and no cycle these are 8, 13 and 18, and the table starts at 19.
        offsets.push_back(std::uint32_t(out.size()));
        const bool last = i + 1 == levels;
        // A0 is an array with no elements and A1 one with a single element, whose four-byte
        // reference follows.
        if (last && !cycle) {
            out.push_back(0xA0);
        } else {
            out.push_back(0xA1);
            // References are object indexes, not offsets: 0 leads back to the first array and
            // closes the cycle.
            be(last ? 0 : i + 1, 4);
        }
    }
    const std::uint64_t table = out.size();
    for (std::uint32_t o : offsets) be(o, 4);
    // The trailer must be exactly 32 bytes at the end: six zeros, two sizes and three 8-byte
    // numbers, 6 + 2 + 24.
    for (int i = 0; i < 6; ++i) out.push_back(0);
    out.push_back(4);  // offset size
    // A million levels do not fit in a two-byte reference, so four bytes are used for every size
    // of file.
    out.push_back(4);  // reference size
    be(levels, 8);
    be(0, 8);  // top object
    be(table, 8);
    return out;
}

TEST(PropertyList, RefusesBinaryNestingBeyondTheLimitAndCycles) {
    auto shallow = core::propertyListFromData(nestedBinary(100));
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(shallow->isArray());
    // Deep enough to overflow libplist's recursive reader, had it seen the bytes.
    std::string error;
    EXPECT_FALSE(core::propertyListFromData(nestedBinary(1000000), &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    // A cycle has few objects but no end to its nesting; with one level the array holds itself.
    EXPECT_FALSE(core::propertyListFromData(nestedBinary(3, true)));
    EXPECT_FALSE(core::propertyListFromData(nestedBinary(1, true)));

    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 1000000; ++i) xml += "<dict>";
    EXPECT_FALSE(core::propertyListFromData(
        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size())));
}

TEST(PropertyList, WriteReplacesTheFileWhole) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "settings.plist";
    // The old bytes do not parse, so reading back a value proves they were replaced.
    coretest::writeText(path, "old content that is no property list at all, and long");
    ASSERT_TRUE(core::writePropertyList(path, Value(Dictionary{{"k", Value(1)}}),
                                        PropertyListFormat::XML, 0600));
    EXPECT_EQ(core::readPropertyList(path), Value(Dictionary{{"k", Value(1)}}));
    EXPECT_EQ(coretest::modeOf(path), 0600u);
    // Only the file itself is left: the temporary file beside it was renamed into place.
    int entries = 0;
    // The iterator leaves out the . and .. entries, so a leftover temporary file would be counted
    // as a second one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(PropertyList, DictionaryReaderRefusesOtherRoots) {
    coretest::ScratchFolder dir;
    // An array is a valid root for a plain read, so the refusal comes from the dictionary reader's
    // own check.
    ASSERT_TRUE(core::writePropertyList(dir / "list.plist", Value(Array{Value(1)})));
    std::string error;
    EXPECT_FALSE(core::readPropertyListDictionary(dir / "list.plist", &error));
    EXPECT_NE(error.find("no dictionary"), std::string::npos);
    EXPECT_FALSE(core::readPropertyListDictionary(dir / "missing.plist"));
    EXPECT_FALSE(core::readPropertyList(dir.path()));
}

}  // namespace
