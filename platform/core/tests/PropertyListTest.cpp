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
    const Value when(Date{978307200123456});
    auto bin = core::propertyListToBinary(when);
    ASSERT_TRUE(bin);
    EXPECT_EQ(core::propertyListFromData(*bin), when);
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
    const Case cases[] = {
        {"null", Value()},
        {"null in an array", Value(Array{Value(1), Value()})},
        {"null in a dictionary", Value(Dictionary{{"k", Value(Dictionary{{"j", Value()}})}})},
        {"object", Value(std::shared_ptr<core::Object>())},
        {"date beyond 2069", Value(Date{std::int64_t(4e15)})},
    };
    coretest::ScratchFolder dir;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(core::propertyListToXML(c.value, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(core::propertyListToBinary(c.value)) << c.what;
        EXPECT_FALSE(core::writePropertyList(dir / "refused.plist", c.value)) << c.what;
        EXPECT_EQ(coretest::modeOf(dir / "refused.plist"), 0xFFFFFFFFu) << c.what;
    }
}

TEST(PropertyList, RefusesBytesThatAreNoPropertyList) {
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
    Value deep("leaf");
    for (int i = 0; i < 300; ++i) deep = Value(Array{deep});
    EXPECT_FALSE(core::propertyListToXML(deep));
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 300; ++i) xml += "<array>";
    for (int i = 0; i < 300; ++i) xml += "</array>";
    xml += "</plist>";
    std::string error;
    EXPECT_FALSE(core::propertyListFromData(
        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), &error));
}

TEST(PropertyList, WriteReplacesTheFileWhole) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "settings.plist";
    coretest::writeText(path, "old content that is no property list at all, and long");
    ASSERT_TRUE(core::writePropertyList(path, Value(Dictionary{{"k", Value(1)}}),
                                        PropertyListFormat::XML, 0600));
    EXPECT_EQ(core::readPropertyList(path), Value(Dictionary{{"k", Value(1)}}));
    EXPECT_EQ(coretest::modeOf(path), 0600u);
    // Only the file itself is left: the temporary file beside it was renamed into place.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(PropertyList, DictionaryReaderRefusesOtherRoots) {
    coretest::ScratchFolder dir;
    ASSERT_TRUE(core::writePropertyList(dir / "list.plist", Value(Array{Value(1)})));
    std::string error;
    EXPECT_FALSE(core::readPropertyListDictionary(dir / "list.plist", &error));
    EXPECT_NE(error.find("no dictionary"), std::string::npos);
    EXPECT_FALSE(core::readPropertyListDictionary(dir / "missing.plist"));
    EXPECT_FALSE(core::readPropertyList(dir.path()));
}

}  // namespace
