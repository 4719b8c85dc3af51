// Matching the server's offers to the devices, the newer-firmware test, the tree walks and the
// reading of an answer into the parsed answer.

#include <gtest/gtest.h>

#include <algorithm>

#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "ZorDCFWUpdater/ZorDCFWServerAnswer.h"
#include "ZorDCFWUpdater/ZorDCFWXMLUtility.h"

namespace {

core::Dictionary offer(std::string maker, std::string model, std::string kind, std::string version = "1300") {
    return {{"maker_code", core::Value(maker)}, {"model_id", core::Value(model)},
            {"hardware_kind", core::Value(kind)}, {"version", core::Value(version)}};
}

// Wraps the two offer lists at the path the matching looks them up by: firmware_result, firmwares,
// then firmware_info or additional_info. An empty array still leaves its key in place, unlike an
// answer that has no firmwares.
core::Value answerWith(core::Array firmware, core::Array languages) {
    return core::Dictionary{{"firmware_result",
                             core::Dictionary{{"firmwares", core::Dictionary{{"firmware_info", core::Value(firmware)},
                                                                             {"additional_info", core::Value(languages)}}}}}};
}

// The update mode is set after creation because the factory doesn't take it, and the matching
// rules depend on it. Type 1 is the body, 2 a lens.
std::shared_ptr<ZorDCComDeviceInfo> device(std::string pid, std::uint32_t mode, std::int32_t type = 1) {
    auto d = ZorDCComDeviceInfo::initWithProductID(pid, 1, type);
    d->setFirmUpMode(mode);
    return d;
}

// Runs one offer against one device per case. In mode 0 the maker code must be Z, here the third
// letter of the ID; in modes 1 and 2 it must be the full XYZ. Model and kind must agree as well,
// and letter case counts.
TEST(AnswerMatching, FirmwareOffersMatchByMakerModelAndKind) {
    struct Case {
        std::uint32_t mode;
        core::Dictionary offer;
        bool matches;
    };
    // The ID reads as maker XYZ, kind E and model 1234, with further fields behind the
    // underscores.
    const std::string pid = "XYZE1234_SIMBODY_00001200_0001";
    const std::vector<Case> cases = {
        {0, offer("Z", "1234", "E"), true},   {0, offer("XYZ", "1234", "E"), false},
        {1, offer("XYZ", "1234", "E"), true}, {1, offer("Z", "1234", "E"), false},
        {2, offer("XYZ", "1234", "E"), true}, {1, offer("XYZ", "1235", "E"), false},
        {1, offer("XYZ", "1234", "L"), false}, {1, offer("xyz", "1234", "E"), false},
        {1, core::Dictionary{{"maker_code", core::Value("XYZ")}, {"model_id", core::Value("1234")}}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto found = ZorDCFWUpInfoEntry::firmwareInfoForDevice(*device(pid, cases[i].mode),
                                                               answerWith({core::Value(cases[i].offer)}, {}));
        EXPECT_EQ(bool(found), cases[i].matches) << i;
    }
    // XYZE123 has three model digits instead of four. It yields no match even though the offer's
    // 123 equals what follows the kind letter.
    EXPECT_FALSE(ZorDCFWUpInfoEntry::firmwareInfoForDevice(*device("XYZE123", 1), answerWith({core::Value(offer("XYZ", "123", "E"))}, {})));
    EXPECT_FALSE(ZorDCFWUpInfoEntry::firmwareInfoForDevice(*device(pid, 1), core::Value()));
}

TEST(AnswerMatching, TheFirstMatchingFirmwareOfferWinsAndIsACopy) {
    // Both offers match the lens and differ in version alone, so 0200 in the result shows that the
    // first was taken.
    core::Dictionary first = offer("ZOR", "0456", "L", "0200"), second = offer("ZOR", "0456", "L", "0300");
    core::Value answer = answerWith({core::Value(first), core::Value(second)}, {});
    auto found = ZorDCFWUpInfoEntry::firmwareInfoForDevice(*device("ZORL0456_SIMLENS_00000110_0043", 1, 2), answer);
    ASSERT_TRUE(found);
    answer = core::Value();  // the entry's offer outlives the answer it came from
    EXPECT_EQ(ZorDCFWUpInfoEntry::offerText(found, "version"), "0200");
}

TEST(AnswerMatching, LanguageOffersNeedKindAAndTheFullMakerCodeInEveryMode) {
    // The version field serves as a label here. Offers 1, 4 and 6 match; 2 fails on kind E, 3 on
    // the short maker code Z and 5 on model 9999.
    core::Array languages = {core::Value(offer("XYZ", "1234", "A", "1")), core::Value(offer("XYZ", "1234", "E", "2")),
                             core::Value(offer("Z", "1234", "A", "3")), core::Value(offer("XYZ", "1234", "A", "4")),
                             core::Value(offer("XYZ", "9999", "A", "5")), core::Value(offer("XYZ", "1234", "A", "6"))};
    // Mode 0 is included because firmware matching takes the short maker code there, while
    // language offers must not.
    for (std::uint32_t mode : {0u, 1u, 2u}) {
        auto kept = ZorDCFWUpInfoEntry::additionalInfoForDevice(*device("XYZE1234_SIMBODY_00001200_0001", mode),
                                                                answerWith({}, languages));
        std::vector<std::string> versions;
        for (const auto& o : kept) versions.push_back(ZorDCFWUpInfoEntry::offerText(o, "version").value_or(""));
        // Unlike the firmware lookup, this one keeps each match, in the order of the answer.
        EXPECT_EQ(versions, (std::vector<std::string>{"1", "4", "6"})) << mode;
    }
    EXPECT_TRUE(ZorDCFWUpInfoEntry::additionalInfoForDevice(*device("XYZE1234_SIMBODY_00001200_0001", 1),
                                                            core::Dictionary{{"firmware_result", core::Dictionary{}}})
                    .empty());
}

TEST(AnswerMatching, NewerFirmwareComparesTheFullVersionAsDecimal) {
    struct Case {
        std::string pid;
        std::optional<std::string> offered;
        bool newer;
    };
    // The installed version 00001200 is read as 1200, so 1300 is newer, while an equal version is
    // not. 13A0 would be 5024 in hexadecimal and thus newer; the decimal reading keeps it from
    // passing 1200. Leading blanks and a plus sign are accepted, so the offer with +1201 counts as
    // 1201.
    const std::vector<Case> cases = {
        {"ZORE0123_SIMBODY_00001200_0001", "1300", true},
        {"ZORE0123_SIMBODY_00001300_0001", "1300", false},
        {"ZORE0123_SIMBODY_00001200_0001", "13A0", false},
        {"ZORE0123_SIMBODY_000012", "0100", true},  // no full version: 0
        {"ZORE0123_SIMBODY_00001200_0001", std::nullopt, false},
        {"ZORE0123_SIMBODY_00001200_0001", "  +1201", true},
        {"ZORE0123_SIMBODY_00001200_0001", "99999999999", true},
        {"ZORE0123_SIMBODY_00001200_0001", "-5", false},
    };
    for (const auto& c : cases) {
        // A new entry per case keeps an earlier offer from standing in for the case that has none.
        auto e = core::make<ZorDCFWUpInfoEntry>();
        e->setDeviceInfo(device(c.pid, 1));
        if (c.offered) e->setFirmwareInfoDictionary(std::make_shared<const core::Dictionary>(offer("ZOR", "0123", "E", *c.offered)));
        EXPECT_EQ(e->newFirmwareOnServer(), c.newer) << c.pid << " " << c.offered.value_or("(none)");
    }
    // Numbers out of range stop at the limits of a 32-bit integer instead of wrapping, which is
    // why eleven nines still compare as newer above.
    EXPECT_EQ(ZorDCFWUpInfoEntry::decimalValue("99999999999"), 2147483647);
    EXPECT_EQ(ZorDCFWUpInfoEntry::decimalValue("-99999999999"), -2147483647 - 1);
}

TEST(AnswerTree, WalksSkipWhatIsNoElementAndJoinOnlyDirectText) {
    auto doc = net::XmlDocument::parse(
        "<r><!--c--><a>ab<!--x-->cd</a>text<b><i>inner</i></b><c/><url>1</url><url>2</url>"
        "<deep><x><y><wanted>w</wanted></y></x></deep></r>");
    ASSERT_TRUE(doc);
    using U = ZorDCFWXMLUtility;
    net::XmlNode root = doc->rootElement();
    net::XmlNode a = U::firstChildTree(root);
    EXPECT_EQ(U::treeName(a), "a");
    // The comment splits the text into two nodes, ab and cd, which are joined.
    EXPECT_EQ(U::childStringOfTree(a), "abcd");
    net::XmlNode b = U::nextSiblingTree(a);
    EXPECT_EQ(U::treeName(b), "b");
    // The word inner belongs to the nested element, so b has no direct text. It gives an empty
    // string, while the childless c gives no value at all.
    EXPECT_EQ(U::childStringOfTree(b), "");
    EXPECT_EQ(U::childStringOfTree(U::nextSiblingTree(b)), std::nullopt);
    EXPECT_EQ(U::treeName(net::XmlNode()), std::nullopt);
    // The wanted element sits three levels below deep, so it takes the search with the last
    // argument true to reach it.
    EXPECT_FALSE(U::findTreeWithName("wanted", root, false));
    EXPECT_EQ(U::childStringOfTree(U::findTreeWithName("wanted", root, true)), "w");
    const core::Dictionary d = U::dictionaryRepresentationFromTree(root);
    // A repeated name keeps its last value: url is 1, then 2.
    EXPECT_EQ(d["url"], core::Value("2"));
    EXPECT_FALSE(d.contains("c"));
    EXPECT_EQ(d["b"], core::Value(""));
}

TEST(AnswerReading, OffersLicenceAndTheElementsOfOtherNames) {
    auto doc = net::XmlDocument::parse(
        "<firmware_result><license_agreement>first &amp; only</license_agreement>"
        "<firmwares><firmware_info><maker_code>ZOR</maker_code><url>u1</url></firmware_info>"
        "<additional_info><language_code>ITA</language_code><url>u2</url></additional_info>"
        "<banner_info><x>1</x></banner_info><firmware_info><version>2</version><url>u3</url></firmware_info>"
        "<firmware_info><empty/></firmware_info></firmwares>"
        "<license_agreement>second</license_agreement></firmware_result>");
    ASSERT_TRUE(doc);
    const core::Value parsed = ZorDCFWServerAnswer::parseFirmwareResult(doc.get());
    const core::Value& result = parsed["firmware_result"];
    // Of two licences the first is kept, the reverse of repeated keys inside an element, and the
    // entity arrives decoded.
    EXPECT_EQ(result["license_agreement"], core::Value("first & only"));
    ASSERT_TRUE(result["firmwares"]["firmware_info"].array());
    // Of the three firmware_info elements, the last holds just an empty child and so yields no
    // offer. The banner_info between the others doesn't break up the list.
    EXPECT_EQ(result["firmwares"]["firmware_info"].array()->size(), 2u);
    EXPECT_EQ(result["firmwares"]["additional_info"].array()->size(), 1u);

    // Missing offers and an empty licence leave their keys out, so a reader must test for the key.
    auto bare = net::XmlDocument::parse("<firmware_result><license_agreement/></firmware_result>");
    const core::Value noOffers = ZorDCFWServerAnswer::parseFirmwareResult(bare.get());
    EXPECT_FALSE(noOffers["firmware_result"].dictionary()->contains("firmwares"));
    EXPECT_FALSE(noOffers["firmware_result"].dictionary()->contains("license_agreement"));
    // A null document still gives a firmware_result dictionary, an empty one.
    EXPECT_TRUE(ZorDCFWServerAnswer::parseFirmwareResult(nullptr)["firmware_result"].dictionary()->empty());
}

TEST(AnswerReading, AnOfferWithoutADownloadAddressIsKeptAndNamedOnStandardError) {
    // Four offers lack a usable address: 0001 and 0005 have no url, 0002 has an empty one and 0003
    // holds just a blank and a tab. 0004 and 0006 are complete.
    auto doc = net::XmlDocument::parse(
        "<firmware_result><firmwares>"
        "<firmware_info><model_id>0001</model_id><version>0200</version></firmware_info>"
        "<firmware_info><model_id>0002</model_id><url></url></firmware_info>"
        "<firmware_info><model_id>0003</model_id><url> \t</url></firmware_info>"
        "<firmware_info><model_id>0004</model_id><url>http://h/f.bin</url></firmware_info>"
        "<additional_info><model_id>0005</model_id><language_code>ITA</language_code></additional_info>"
        "<additional_info><model_id>0006</model_id><url>http://h/l.bin</url></additional_info>"
        "</firmwares></firmware_result>");
    ASSERT_TRUE(doc);
    ::testing::internal::CaptureStderr();
    const core::Value parsed = ZorDCFWServerAnswer::parseFirmwareResult(doc.get());
    const std::string log = ::testing::internal::GetCapturedStderr();
    const auto models = [&](const char* kind) {
        std::vector<std::string> m;
        for (const core::Value& o : *parsed["firmware_result"]["firmwares"][kind].array())
            m.push_back(*o["model_id"].string());
        return m;
    };
    EXPECT_EQ(models("firmware_info"), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(models("additional_info"), (std::vector<std::string>{"0005", "0006"}));
    // One line per incomplete offer, four in total; the two complete offers add none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
    for (const char* named : {"firmware_info offer 0001 0200", "0002", "0003", "additional_info offer 0005 ITA"})
        EXPECT_NE(log.find(named), std::string::npos) << named << " in " << log;
}

TEST(AnswerReading, OnlyTheFirmwareAnswersRootIsAnAnswer) {
    auto good = net::XmlDocument::parse("<firmware_result/>");
    // A well-formed page, such as a login portal might return, is refused even though it has a
    // firmwares element inside: the name of the root decides.
    auto portal = net::XmlDocument::parse("<html><body><firmwares/></body></html>");
    EXPECT_TRUE(ZorDCFWServerAnswer::isFirmwareAnswer(good.get()));
    EXPECT_FALSE(ZorDCFWServerAnswer::isFirmwareAnswer(portal.get()));
    EXPECT_FALSE(ZorDCFWServerAnswer::isFirmwareAnswer(nullptr));
}

}  // namespace
