/*
 * Checks both directions of the dictionary conversion without a server: reading answers and
 * building demands. The answer tests send XML text through the codec, or give hand-built
 * dictionaries straight to the convertor, and compare whole values. The builder tests first pin
 * the request time clock with a guard, then compare what was built, in one case down to the bytes
 * of its XML. That clock is shared by the whole process, so a guard has to stand before a demand
 * is built and be gone when its test ends.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLCodec.h"

using core::Array;
using core::Dictionary;
using core::Value;
using C = CXMLDictionaryConvertor;

namespace {

// What comes back is already normalised, not the bare parse: the expectations of
// ReaderNormalisesEachKind hold for this one call.
Value read(const std::string& xml) { return XKNetXMLCodec::createDictionaryFromXMLBytes(xml); }

// The request time clock held at a fixed local time for one test.
class FixedClock {
public:
    // Takes calendar numbers as people write them and turns them into the offsets std::tm wants:
    // 2009, 1, 5 becomes tm_year 109, tm_mon 0, tm_mday 5.
    FixedClock(int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
        // A negative value lets mktime work out whether summer time applies on that date; a fixed
        // 0 or 1 could shift the hour in some time zones.
        t.tm_isdst = -1;
        auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
        // The lambda holds the time by value, so the installed clock needs nothing from this
        // constructor's frame once it has returned.
        previous_ = C::setRequestTimeClock([when] { return when; });
    }
    // Without this, the tests that run later in the same process would go on reading the fixed
    // time.
    ~FixedClock() { C::setRequestTimeClock(std::move(previous_)); }

private:
    // The clock that was installed before this guard; it is moved back out once, at destruction.
    C::WallClock previous_;
};

}  // namespace

// Being an error and having a code are separate answers: an errors element is enough for the
// first, while the code is null unless there is one error_info with a plain text code. With E1 and
// E2 side by side neither is picked.
TEST(AnswerChecks, ErrorAnswers) {
    struct Case {
        const char* what;
        std::string xml;
        bool error;
        Value code;
    } cases[] = {
        {"code", "<errors><error_info><error_code>E100</error_code></error_info></errors>", true, "E100"},
        {"empty errors element", "<errors/>", true, Value()},
        {"two error_info elements",
         "<errors><error_info><error_code>E1</error_code></error_info>"
         "<error_info><error_code>E2</error_code></error_info></errors>",
         true, Value()},
        {"code of another kind", "<errors><error_info><error_code><x>1</x></error_code></error_info></errors>",
         true, Value()},
        {"good answer", "<firmware_result><firmwares/></firmware_result>", false, Value()},
    };
    for (auto& c : cases) {
        Value a = read(c.xml);
        EXPECT_EQ(C::isErrorResponse(a), c.error) << c.what;
        EXPECT_EQ(C::errorCode(a), c.code) << c.what;
    }
    EXPECT_FALSE(C::isErrorResponse(Value()));
    // Here errors sits one level down, under r, and so does not count: the element has to be the
    // outermost one.
    EXPECT_FALSE(C::isErrorResponse(Value(Dictionary{{"r", Dictionary{{"errors", ""}}}})));
}

// The found value and its parent are pointers into the searched tree, not copies, which is why
// parent is compared by address with the dictionary reached by hand through r and x.
TEST(AnswerChecks, SearchEntersDictionariesButNotLists) {
    Value a(Dictionary{{"r", Dictionary{{"x", Dictionary{{"deep", "1"}}},
                                        {"l", Array{Dictionary{{"hidden", "2"}}}}}}});
    Value* found = nullptr;
    Dictionary* parent = nullptr;
    ASSERT_NE(C::findDictionaryKeyObject(a, "deep", &found, &parent), nullptr);
    EXPECT_EQ(*found, Value("1"));
    EXPECT_EQ(parent, a.dictionary()->find("r")->dictionary()->find("x")->dictionary());
    // Starts at a known address so that a failed search can be seen to leave the caller's pointer
    // as it was, rather than setting it to null.
    Value* untouched = &a;
    EXPECT_EQ(C::findDictionaryKeyObject(a, "hidden", &untouched, nullptr), nullptr);
    EXPECT_EQ(untouched, &a);
    Value text("x");
    // A root that is plain text has no keys, even when the text equals the key; both result
    // pointers may be null when the caller does not need them.
    EXPECT_EQ(C::findDictionaryKeyObject(text, "x", nullptr, nullptr), nullptr);
}

// An element that may repeat has to come out as a list however often it occurs, so that callers
// can loop over it: one application_info gives a list of one, an empty one gives an empty list,
// two stay two. Missing levels are filled in as well, as for an empty banner_result. Firmware
// answers are the exception here and keep a single firmware_info as a dictionary.
TEST(AnswerChecks, ReaderNormalisesEachKind) {
    struct Case {
        const char* what;
        std::string xml;
        Value want;
    } cases[] = {
        {"one application", "<application_result><applications><application_info><n>1</n></application_info></applications></application_result>",
         Dictionary{{"application_result", Dictionary{{"applications", Dictionary{{"application_info", Array{Dictionary{{"n", "1"}}}}}}}}}},
        {"no application", "<application_result><applications><application_info/></applications></application_result>",
         Dictionary{{"application_result", Dictionary{{"applications", Dictionary{{"application_info", Array{}}}}}}}},
        {"two applications stay",
         "<application_result><applications><application_info><n>1</n></application_info><application_info><n>2</n></application_info></applications></application_result>",
         Dictionary{{"application_result", Dictionary{{"applications", Dictionary{{"application_info", Array{Dictionary{{"n", "1"}}, Dictionary{{"n", "2"}}}}}}}}}},
        {"one contents item", "<contents_result><contents><contents_info><n>1</n></contents_info></contents></contents_result>",
         Dictionary{{"contents_result", Dictionary{{"contents", Dictionary{{"contents_info", Array{Dictionary{{"n", "1"}}}}}}}}}},
        {"no contents item", "<contents_result><contents><contents_info></contents_info></contents></contents_result>",
         Dictionary{{"contents_result", Dictionary{{"contents", Dictionary{{"contents_info", Array{}}}}}}}},
        {"banner with one image",
         "<banner_result><banners><banner_info><images><image><u>x</u></image></images></banner_info></banners></banner_result>",
         Dictionary{{"banner_result", Dictionary{{"banners", Dictionary{{"banner_info", Array{Dictionary{{"images", Dictionary{{"image", Array{Dictionary{{"u", "x"}}}}}}}}}}}}}}},
        {"banner with an empty image",
         "<banner_result><banners><banner_info><images><image/></images></banner_info></banners></banner_result>",
         Dictionary{{"banner_result", Dictionary{{"banners", Dictionary{{"banner_info", Array{Dictionary{{"images", Dictionary{{"image", Array{}}}}}}}}}}}}},
        {"empty banner result", "<banner_result/>",
         Dictionary{{"banner_result", Dictionary{{"banners", Dictionary{{"banner_info", Array{}}}}}}}},
        {"banners without banner_info", "<banner_result><banners><x>1</x></banners></banner_result>",
         Dictionary{{"banner_result", Dictionary{{"banners", Dictionary{{"x", "1"}, {"banner_info", Array{}}}}}}}},
        {"firmware answer left alone",
         "<firmware_result><firmwares><firmware_info><a>1</a></firmware_info></firmwares></firmware_result>",
         Dictionary{{"firmware_result", Dictionary{{"firmwares", Dictionary{{"firmware_info", Dictionary{{"a", "1"}}}}}}}}},
    };
    for (auto& c : cases) EXPECT_EQ(read(c.xml), c.want) << c.what;
}

// An offer is placed by its number of entries, not by the list it came in: from 13, 14, 12 and an
// empty string, the 13 goes to firmware_info, the 14 to additional_info, and the other two are
// dropped. A lone dictionary is wrapped in a list. Empty strings are not treated alike:
// additional_info becomes an empty list beside a firmware offer, but firmware_info stays a string
// beside a language offer.
TEST(AnswerChecks, FirmwareNormaliserSortsByEntryCount) {
    // Keys and values are fillers, k0 to k(n-1); they are distinct so that the dictionary really
    // has n entries.
    auto offer = [](int n) {
        Dictionary d;
        for (int i = 0; i < n; ++i) d.set("k" + std::to_string(i), Value(std::to_string(i)));
        return Value(std::move(d));
    };
    auto answer = [](Value firmwares) {
        return Value(Dictionary{{"firmware_result", Dictionary{{"firmwares", std::move(firmwares)}}}});
    };
    struct Case {
        const char* what;
        Value in;
        Value want;
    } cases[] = {
        {"mixed list", answer(Dictionary{{"firmware_info", Array{offer(13), offer(14), offer(12), ""}}}),
         answer(Dictionary{{"firmware_info", Array{offer(13)}}, {"additional_info", Array{offer(14)}}})},
        {"additional list only", answer(Dictionary{{"additional_info", Array{offer(14), offer(14)}}}),
         answer(Dictionary{{"additional_info", Array{offer(14), offer(14)}}, {"firmware_info", Array{}}})},
        {"single offers", answer(Dictionary{{"firmware_info", offer(13)}, {"additional_info", ""}}),
         answer(Dictionary{{"firmware_info", Array{offer(13)}}, {"additional_info", Array{}}})},
        {"single language offer", answer(Dictionary{{"firmware_info", ""}, {"additional_info", offer(14)}}),
         answer(Dictionary{{"firmware_info", ""}, {"additional_info", Array{offer(14)}}})},
        {"strings only", answer(Dictionary{{"firmware_info", ""}, {"additional_info", ""}}),
         answer(Dictionary{{"firmware_info", ""}, {"additional_info", ""}})},
        {"no firmwares", Value(Dictionary{{"firmware_result", ""}}), Value(Dictionary{{"firmware_result", ""}})},
    };
    for (auto& c : cases) {
        // The answer is rewritten in place, so c.in holds the result afterwards and the loop must
        // take its cases by non-const reference.
        C::IllegalConverteXMLResult_firmware_result(&c.in);
        EXPECT_EQ(c.in, c.want) << c.what;
    }
    // A null pointer is accepted and ignored; these two calls pass by returning.
    C::IllegalConverteXMLResult_firmware_result(nullptr);
    C::IllegalConverteXMLResult(nullptr);
}

TEST(RequestBuilders, RequestTimeFromTheInjectedClock) {
    FixedClock clock(2009, 1, 5, 9, 7, 3);
    // Fields are padded to two digits, so 9:07:03 ends the string as 090703.
    EXPECT_EQ(C::createTodayString(), "20090105090703");
    // A time given by the caller is overwritten from the clock, a known entry such as version is
    // kept, and absent ones are filled with empty strings, up to ten in total.
    Value d = C::CreatedDictionaryApplicationDemand(Value(Dictionary{{"time", "old"}, {"version", "1"}}));
    EXPECT_EQ(d["application_demand"]["time"], Value("20090105090703"));
    EXPECT_EQ(d["application_demand"]["version"], Value("1"));
    EXPECT_EQ(d["application_demand"]["constellation"], Value(""));
    EXPECT_EQ(d["application_demand"].dictionary()->size(), 10u);
}

TEST(RequestBuilders, FirmwareDemandShapes) {
    FixedClock clock(2024, 12, 31, 23, 59, 58);
    const std::string time = "20241231235958";
    // The nine entries a firmware demand carries even when nothing is known: empty strings, apart
    // from the time.
    Dictionary empties{{"revision", ""}, {"mac_address", ""}, {"time", time}, {"application", ""},
                       {"version", ""}, {"language", ""}, {"type", ""}, {"os", ""}, {"country_code", ""}};
    Value devices(Array{});
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo none;

    Value withRecord = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        Value(), Value(), Value("1"), devices, &none);
    Value withoutRecord = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_info(
        Value(), Value(), Value("1"), devices);
    // An empty device list still produces the hardwares element, with an empty list inside. A
    // default record adds nothing to it, not even firmup_mode, so both builders must agree.
    Dictionary expected{{"hardwares", Dictionary{{"hardware_info", Array{}}}}};
    for (const auto& [k, v] : empties) expected.set(k, v);
    EXPECT_EQ(withRecord, Value(Dictionary{{"firmware_demand", expected}}));
    EXPECT_EQ(withoutRecord, withRecord);

    // With null in place of both the third argument and the device list, hardwares is left out
    // altogether.
    Value noHardware = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_info(
        Value(), Value(), Value(), Value());
    EXPECT_EQ(noHardware, Value(Dictionary{{"firmware_demand", empties}}));

    // The initialiser goes by position, and the XML below shows where each value lands: version,
    // country_code, os, type, language, mac_address, revision, application, and last firmup_mode,
    // which is written inside hardwares.
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo full{
        "1200", "US", "MAC", "0000", "ENU", "00-11-22-33-44-55", "0001", "DEVO", "0"};
    // An empty serial number is kept as an empty element, while null languages add no entry, hence
    // three.
    Value device = C::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
        Value("ZORE1234ABCDEFGH"), Value("00001200"), Value(""), Value());
    EXPECT_EQ(device.dictionary()->size(), 3u);
    Value demand = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        Value(), Value(), Value("1"), Value(Array{device}), &full);
    XKNetXMLCodec codec;
    // Comparing text also pins what a dictionary comparison may not show: the order of the
    // elements, the tab indentation and the open and close tags of an empty serial_no.
    EXPECT_EQ(codec.createXMLDataFromDictionary(demand),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<firmware_demand>\n\t<hardwares>"
              "\n\t\t<hardware_info>\n\t\t\t<hard_code>ZORE1234ABCDEFGH</hard_code>"
              "\n\t\t\t<firmware_version>00001200</firmware_version>\n\t\t\t<serial_no></serial_no>"
              "\n\t\t</hardware_info>\n\t\t<firmup_mode>0</firmup_mode>\n\t</hardwares>"
              "\n\t<revision>0001</revision>\n\t<mac_address>00-11-22-33-44-55</mac_address>"
              "\n\t<time>" + time + "</time>\n\t<application>DEVO</application>"
              "\n\t<version>1200</version>\n\t<language>ENU</language>\n\t<type>0000</type>"
              "\n\t<os>MAC</os>\n\t<country_code>US</country_code>\n</firmware_demand>");
}

TEST(RequestBuilders, OtherDemands) {
    FixedClock clock(2010, 6, 7, 8, 9, 10);
    Value hw = C::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
        Value("h"), Value("f"), Value("s"), Value(Array{"A", "B"}));
    EXPECT_EQ(hw["languages"], Value(Dictionary{{"language_code", Array{"A", "B"}}}));
    // A null hardware code gives no device at all, unlike the empty serial number above, which is
    // merely written empty.
    EXPECT_TRUE(C::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(Value(), Value("f"), Value("s"), Value()).isNull());

    tagXMLDictionaryConverterContentsDemandAdditionalInfo kind{"skins"};
    // Revision and MAC address are not among the arguments; the builder supplies them itself, and
    // it leaves serial_no out.
    Value c1 = C::CreatedDictionaryContentsDemand1(Value("a"), Value("v"), Value("l"), Value("o"),
                                                   Value("t"), Value("c"), Value("p"), &kind);
    const Dictionary& d1 = *c1["contents_demand"].dictionary();
    EXPECT_EQ(d1.size(), 11u);
    EXPECT_FALSE(d1.contains("serial_no"));
    EXPECT_EQ(d1["revision"], Value("0001"));
    EXPECT_EQ(d1["mac_address"], Value(C::kContentsDemandFixedMACAddress));
    EXPECT_EQ(d1["install"], Value(Dictionary{{"package_id", "p"}}));
    EXPECT_EQ(d1["request_kind"], Value("skins"));

    // This builder takes a serial number but no record, so request_kind is present and empty.
    Value c = C::CreatedDictionaryContentsDemandVersionLanguageOsTypeSerial_noCountry_codeInstall(
        Value("a"), Value("v"), Value("l"), Value("o"), Value("t"), Value("s"), Value("c"), Value("p"));
    EXPECT_EQ(c["contents_demand"]["request_kind"], Value(""));
    EXPECT_EQ(c["contents_demand"]["serial_no"], Value("s"));
    EXPECT_EQ(c["contents_demand"].dictionary()->size(), 10u);

    Value fromDict = C::CreatedDictionaryContentsDemand(Value(Dictionary{
        {"revision", "r"}, {"mac_address", "m"}, {"application", "a"}, {"version", "v"},
        {"language", "l"}, {"type", "t"}, {"os", "o"}, {"country_code", "c"}}));
    EXPECT_EQ(fromDict["contents_demand"]["time"], Value("20100607080910"));
    // A source dictionary lacking needed entries gives null instead of a demand padded with empty
    // strings, as the application demand would be.
    EXPECT_TRUE(C::CreatedDictionaryContentsDemand(Value(Dictionary{{"revision", "r"}})).isNull());

    Value banner = C::CreatedDictionaryBannerDemand(Value("a"), Value("v"), Value("l"), Value("o"),
                                                    Value("t"), Value("s"), Value("c"));
    // Seven arguments give eight entries.
    EXPECT_EQ(banner["banner_demand"].dictionary()->size(), 8u);
}
