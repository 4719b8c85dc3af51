// The helper-service handler's scan, session, mode switch, device reading and language lists,
// against a scripted helper.

#include <gtest/gtest.h>

#include "FakeHelper.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "core/Clock.h"

namespace {

using Info = ZorDCComDeviceInfo;
using Codes = ZorDCLanguageCodes;

// The fourth letter gives the device type: E is read as body, L as lens and F as flash.
const std::string kBodyId = "ZORE0123_abcdefghijkl0100_SN42";
const std::string kLensId = "ZORL0456_abcdefghijkl0110";
const std::string kFlashId = "ZORF0789_abcdefghijkl0101";

// Each test drives the handler over a FakeLink to a scripted helper. The fixture keeps its own
// reference to the helper, so a test can script answers beforehand and read the requests recorded
// in sent afterwards, even once the handler is gone.
class CameraReading : public ::testing::Test {
protected:
    // Tests that walk a table call this again to get a fresh helper and handler, so scripted
    // failures and recorded requests don't carry over. The pump counter isn't reset here.
    void SetUp() override {
        helper = std::make_shared<FakeHelper>();
        helper->camera.productIds = {kBodyId, kLensId, kFlashId};
        // The keys are the list types on the wire: 1 is the installed list, 0x8000 the optional
        // list of mode 1 and 0x8001 that of mode 2, where codes and versions alternate.
        helper->camera.languages = {{1, {"eng", "jpn", "fra", "deu"}}, {0x8000, {"fra"}},
                                    {0x8001, {"fra", "v12", "deu", "v7"}}};
        handler = ZorDCComQivHandler::createWithLink(std::make_unique<FakeLink>(helper));
    }

    ZorDCPumpInvocation countingPump() {
        return [this] { ++pumps; };
    }

    // Declared first, so it exists before the handler and outlives it: the handler's destructor
    // may still close a session.
    core::ScopedClock clock{std::make_shared<core::TestClock>()};
    std::shared_ptr<FakeHelper> helper;
    std::shared_ptr<ZorDCComQivHandler> handler;
    int pumps = 0;
};

// A full reading makes one record per entry of the versions dataset, then adds what the camera
// reports as a whole. Update mode and operation list go to all three records, while the inquiry's
// model name goes to the body and accessories get a placeholder.
TEST_F(CameraReading, ReadsBodyLensAndFlashInDatasetOrder) {
    helper->camera.firmUpMode = 1;
    std::optional<ZorDCError> error;
    auto records = handler->deviceInfoWithCameraNo(0, countingPump(), &error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {Info::kDeviceBody, kBodyId}, {Info::kDeviceLens, kLensId}, {Info::kDeviceFlash, kFlashId}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = (*records)[i];
        EXPECT_EQ(r->deviceType(), expected[i].first);
        EXPECT_EQ(r->productID(), expected[i].second);
        EXPECT_EQ(r->deviceComHandlerType(), kZorDCComHandlerQiv);
        EXPECT_EQ(r->firmUpMode(), 1u);
        EXPECT_EQ(r->supportedOperationsArray(), helper->camera.operations);
    }
    EXPECT_EQ((*records)[0]->modelName(), "ZD-100 BODY");
    EXPECT_EQ((*records)[1]->modelName(), "---");
    EXPECT_EQ((*records)[2]->modelName(), "---");
    EXPECT_FALSE((*records)[1]->languageCodeArray());
    EXPECT_GT(pumps, 4);

    const std::vector<std::string> all = helper->selectors();
    ASSERT_GE(all.size(), 7u);
    const std::vector<std::string> head(all.begin(), all.begin() + 7);
    // The versions are asked for twice, first for the count and then for the data. The update mode
    // is asked for once per record, hence three times.
    EXPECT_EQ(head, (std::vector<std::string>{
                        "versionsWithCameraNo:requestSize:token:", "versionsWithCameraNo:requestSize:token:",
                        "inquiryWithCameraNo:token:", "deviceInfoWithCameraNo:requestSize:token:",
                        "firmwareUpdateModeWithCameraNo:token:", "firmwareUpdateModeWithCameraNo:token:",
                        "firmwareUpdateModeWithCameraNo:token:"}));
    // Four bytes hold just the count. For three devices the second request is 4 + 512 * 3 = 1540
    // bytes. An entry takes at most 1 + 2 * 255 = 511, a length byte and its UTF-16 units, so 512
    // each is enough.
    EXPECT_EQ(helper->sent[0].args[1], core::Value(4));
    EXPECT_EQ(helper->sent[1].args[1], core::Value(4 + 512 * 3));
    EXPECT_EQ(helper->sent[3].args[1], core::Value(0x10000));
}

// The default list is the installed list minus the optional codes. Modes 1 and 2 have an optional
// list; modes 0 and 5 don't, so their default list equals the installed one.
TEST_F(CameraReading, BodyLanguageListsFollowTheUpdateMode) {
    struct Case {
        std::uint32_t mode;
        Codes installed, optional, defaults;
        // No value means that no version list was set, as in the cases outside mode 2, which
        // differs from an empty list.
        std::optional<Codes> versions;
        // The camera's optional lists, when the case needs other ones than the fixture's.
        std::map<std::uint32_t, std::vector<std::string>> lists{};
    };
    // In mode 2 the fixture's fra, v12, deu, v7 splits into the codes fra and deu and the versions
    // v12 and v7. Taking fra and deu from the four installed codes leaves eng and jpn.
    const std::vector<Case> cases = {
        {0, {"eng", "jpn", "fra", "deu"}, {}, {"eng", "jpn", "fra", "deu"}, std::nullopt},
        {1, {"eng", "jpn", "fra", "deu"}, {"fra"}, {"eng", "jpn", "deu"}, std::nullopt},
        // Every optional code of mode 1 is a code: each one leaves the default list.
        {1, {"eng", "jpn", "fra", "deu"}, {"fra", "jpn", "deu"}, {"eng"}, std::nullopt,
         {{0x8000, {"fra", "jpn", "deu"}}}},
        {2, {"eng", "jpn", "fra", "deu"}, {"fra", "deu"}, {"eng", "jpn"}, Codes{"v12", "v7"}},
        // In mode 2 every second entry is a version: one that reads like an installed code
        // removes nothing.
        {2, {"eng", "jpn", "fra", "deu"}, {"fra", "deu"}, {"eng", "jpn"}, Codes{"jpn", "eng"},
         {{0x8001, {"fra", "jpn", "deu", "eng"}}}},
        {5, {"eng", "jpn", "fra", "deu"}, {}, {"eng", "jpn", "fra", "deu"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", optional " << ::testing::PrintToString(c.optional));
        SetUp();
        helper->camera.firmUpMode = c.mode;
        for (const auto& [wire, list] : c.lists) helper->camera.languages[wire] = list;
        std::optional<ZorDCError> error;
        auto records = handler->deviceInfoWithCameraNo(3, {}, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(records && !records->empty());
        auto body = (*records)[0];
        EXPECT_EQ(body->cameraNo(), 3u);
        EXPECT_EQ(body->languageCodeArray(), c.installed);
        EXPECT_EQ(body->optionalLanguageCodeArray(), c.optional);
        EXPECT_EQ(body->defaultLanguageCodeArray(), c.defaults);
        EXPECT_EQ(body->optionalLanguageCodeVersArray(), c.versions);
        // The optional list is asked for only in the modes that have one.
        const bool asksOptional = c.mode == 1 || c.mode == 2;
        std::size_t optionalRequests = 0;
        for (const auto& r : helper->sent)
            if (r.selector == "languageCodeWithCameraNo:type:requestSize:token:" && r.args[1] != core::Value(1))
                ++optionalRequests;
        // Reading a list takes two requests, one for the count and one for the data. Four
        // therefore means that the optional list is read twice per camera reading.
        EXPECT_EQ(optionalRequests, asksOptional ? 4u : 0u);
        for (const auto& r : helper->sent) {
            if (r.selector == "languageCodeWithCameraNo:type:requestSize:token:") {
                EXPECT_EQ(r.args[0], core::Value(3));
            }
        }
    }
}

TEST_F(CameraReading, LanguageRequestsAreSizedFromTheFirstCount) {
    helper->camera.firmUpMode = 2;
    // The mode on the record picks the wire type: with mode 2 the optional list is requested as
    // 0x8001. The call returns that list raw, with codes and versions still alternating.
    auto list = handler->languagesWithDeviceInfo(
        [] {
            auto b = Info::initWithProductID(kBodyId, 1, Info::kDeviceBody);
            b->setFirmUpMode(2);
            return b;
        }(),
        1, {}, nullptr);
    EXPECT_EQ(list, (Codes{"fra", "v12", "deu", "v7"}));
    std::vector<std::pair<std::int64_t, std::int64_t>> sizes;
    for (const auto& r : helper->sent) sizes.emplace_back(*r.args[1].integer(), *r.args[2].integer());
    // Each pair is wire type and request size. The installed list is read first, even though the
    // optional one was asked for: 4 bytes for the count, then 4 + 4 * 4 = 20 for four codes. The
    // mode 2 list, also four entries, is requested with 24, one slot more.
    EXPECT_EQ(sizes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 4}, {1, 20}, {0x8001, 4}, {0x8001, 24}}));
}

// A helper that refuses the count leaves the list empty and the error unset, so missing languages
// don't fail the whole reading. A lost link is treated differently, as the failing steps below
// show.
TEST_F(CameraReading, FailedOrAbsurdLanguageCountsEmptyTheListsWithoutAnError) {
    auto body = Info::initWithProductID(kBodyId, 1, Info::kDeviceBody);
    body->setFirmUpMode(1);
    helper->failNext("languageCodeWithCameraNo:type:requestSize:token:", 0x42005);
    std::optional<ZorDCError> error;
    EXPECT_EQ(handler->languagesWithDeviceInfo(body, 0, {}, &error), Codes{});
    EXPECT_FALSE(error);

    // A count no camera has must not size the next request.
    helper->overrides["languageCodeWithCameraNo:type:requestSize:token:"].push_back([](const ipc::Arguments&) {
        return FakeHelper::Answer(VskClientResultImp::resultWithCodeObject(0, core::Value(FakeHelper::languageData({}, 5000))));
    });
    helper->sent.clear();
    EXPECT_EQ(handler->languagesWithDeviceInfo(body, 2, {}, &error), Codes{});
    EXPECT_EQ(helper->sent.size(), 1u);
}

// An installed count over the cap ends the reading of every list: without a trustworthy installed
// list the optional one is not asked for either, although the camera answered the count.
TEST_F(CameraReading, AnOversizedInstalledListLeavesTheOptionalListUnread) {
    auto body = Info::initWithProductID(kBodyId, 1, Info::kDeviceBody);
    body->setFirmUpMode(1);
    struct Case {
        std::uint32_t installedCount;
        Codes optional;
        std::vector<std::int64_t> wireTypes;
    };
    const std::uint32_t cap = ZorDCComQivHandler::kMaximumLanguageCount;
    // At the cap both lists are read with two requests each. One above it, reading stops after the
    // installed count, so a single request of type 1 is sent.
    const Case cases[] = {
        {cap, {"fra"}, {1, 1, 0x8000, 0x8000}},
        {cap + 1, {}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installedCount);
        // The helper is kept across these cases, so the record of requests is emptied by hand.
        helper->sent.clear();
        const std::uint32_t count = c.installedCount;
        helper->overrides["languageCodeWithCameraNo:type:requestSize:token:"].push_back([count](const ipc::Arguments&) {
            return FakeHelper::Answer(VskClientResultImp::resultWithCodeObject(0, core::Value(FakeHelper::languageData({}, count))));
        });
        std::optional<ZorDCError> error;
        EXPECT_EQ(handler->languagesWithDeviceInfo(body, 1, {}, &error), c.optional);
        EXPECT_FALSE(error);
        std::vector<std::int64_t> wireTypes;
        for (const auto& r : helper->sent) wireTypes.push_back(*r.args[1].integer());
        EXPECT_EQ(wireTypes, c.wireTypes);
    }
}

// The point of failure decides what comes back with the error. Up to the inquiry there is no list;
// after it the records already built are returned together with the code.
TEST_F(CameraReading, FailingStepsGiveTheHelpersCode) {
    struct Case {
        const char* name;
        std::function<void(FakeHelper&)> script;
        std::int32_t code;
        std::optional<std::size_t> records;  // none: no list at all
    };
    // An error can carry code 0, as with no devices, so its presence signals the failure and not
    // its code. Seventeen devices are refused before a list is made. A language request lost with
    // the link is reported as -1, although one refused by the helper is tolerated.
    const std::vector<Case> cases = {
        {"versions count refused", [](FakeHelper& h) { h.failNext("versionsWithCameraNo:requestSize:token:", 0x42007); }, 0x42007, std::nullopt},
        {"no devices", [](FakeHelper& h) { h.camera.productIds.clear(); }, 0, std::nullopt},
        {"absurd device count",
         [](FakeHelper& h) { h.camera.productIds.assign(17, kLensId); }, 0x42000, std::nullopt},
        {"inquiry fails", [](FakeHelper& h) { h.failNext("inquiryWithCameraNo:token:", 1); }, 1, std::nullopt},
        {"device info fails after the records",
         [](FakeHelper& h) { h.failNext("deviceInfoWithCameraNo:requestSize:token:", 0x42003); }, 0x42003, 3},
        // The link's own failure says so, rather than pass for a camera that answered 0.
        {"link fails", [](FakeHelper& h) { h.linkFailsAt("inquiryWithCameraNo:token:"); }, -1, std::nullopt},
        {"link fails in the language lists",
         [](FakeHelper& h) { h.linkFailsAt("languageCodeWithCameraNo:type:requestSize:token:"); }, -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script(*helper);
        std::optional<ZorDCError> error;
        auto records = handler->deviceInfoWithCameraNo(0, {}, &error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, ZorDCComHandlerErrorDomain);
        EXPECT_EQ(error->code, c.code);
        ASSERT_EQ(records.has_value(), c.records.has_value());
        if (records) {
            EXPECT_EQ(records->size(), *c.records);
        }
    }
}

TEST_F(CameraReading, AFailedUpdateModeLeavesModeZeroUnreported) {
    helper->camera.firmUpMode = 1;
    // This spoils just the first of the mode requests made per record. The body keeps mode 0,
    // while the lens asks again and gets 1.
    helper->failNext("firmwareUpdateModeWithCameraNo:token:", 0x42000);
    std::optional<ZorDCError> error;
    auto records = handler->deviceInfoWithCameraNo(0, {}, &error);
    ASSERT_TRUE(records);
    EXPECT_FALSE(error);
    EXPECT_EQ((*records)[0]->firmUpMode(), 0u);
    EXPECT_EQ((*records)[1]->firmUpMode(), 1u);
}

// A versions dataset is a 32-bit count followed by entries, each a length byte and that many
// UTF-16 units. The walk ends at the count or at the end of the data, whichever comes first, and
// an entry of no known type is left out without ending it.
TEST(CameraDatasets, VersionsEntriesAreWalkedWithinTheData) {
    struct Case {
        const char* name;
        core::Data data;
        std::vector<std::int32_t> types;
    };
    // The count is passed separately from the parts, so a case can claim more entries than it
    // supplies.
    auto entries = [](std::uint32_t count, std::vector<core::Data> parts) {
        core::Data d;
        FakeHelper::put32(d, count);
        for (auto& p : parts) d.insert(d.end(), p.begin(), p.end());
        return d;
    };
    auto entry = [](const std::string& id) {
        core::Data all = FakeHelper::versionsDataset({id});
        return core::Data(all.begin() + 4, all.end());
    };
    core::Data noNul = {4, 'Z', 0, 'O', 0, 'R', 0, 'L', 0};  // four units, no terminating NUL unit
    core::Data last = entry(kBodyId);
    // ZOR has no fourth letter to give a type and X is no known one, so both are passed over. A
    // zero length byte takes up one byte, and the next entry starts right behind it. Cutting the
    // last byte of an entry loses that entry but not the lens before it.
    const std::vector<Case> cases = {
        {"body, lens, short", entries(3, {entry(kBodyId), entry(kLensId), entry("ZOR")}), {1, 2}},
        {"zero length byte skipped", entries(3, {core::Data{0}, entry(kFlashId), entry(kLensId)}), {3, 2}},
        {"unknown kind", entries(2, {entry("ZORX0000"), entry(kLensId)}), {2}},
        {"entry without NUL unit", entries(1, {noNul}), {2}},
        {"entry ending at the end", entries(1, {last}), {1}},
        {"entry running past the end", entries(2, {entry(kLensId), core::Data(last.begin(), last.end() - 1)}), {2}},
        {"count beyond the entries", entries(9, {entry(kLensId)}), {2}},
        {"shorter than a count", core::Data{1, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        auto records = ZorDCComQivHandler::deviceInfoArrayWithGetVersionsDataset(c.data, core::Data(36, ' '));
        std::vector<std::int32_t> types;
        for (const auto& r : records) types.push_back(r->deviceType());
        EXPECT_EQ(types, c.types) << c.name;
    }
}

// The camera sends its identifiers as little-endian UTF-16, pairs of surrogates included.
TEST(CameraDatasets, ProductIdentifiersAreLittleEndianUtf16) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> units;  // before the terminating NUL unit
        std::string text;
    };
    // The pair D83D DCF7 is 0x10000 + 0x3D * 0x400 + 0xF7 = 0x1F4F7, four bytes in UTF-8. A
    // surrogate without its partner becomes the replacement character EF BF BD, and the x after it
    // survives. The ZORL prefix is needed because an entry without a known type letter gives no
    // record.
    const std::vector<Case> cases = {
        {"two bytes", {'Z', 'O', 'R', 'L', 0x00E9}, "ZORL\xC3\xA9"},
        {"above the first plane", {'Z', 'O', 'R', 'L', 0xD83D, 0xDCF7}, "ZORL\xF0\x9F\x93\xB7"},
        {"a low surrogate alone", {'Z', 'O', 'R', 'L', 0xDCF7, 'x'}, "ZORL\xEF\xBF\xBDx"},
        {"a high surrogate last", {'Z', 'O', 'R', 'L', 0xD83D}, "ZORL\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        core::Data d;
        FakeHelper::put32(d, 1);
        // The length byte counts the terminating NUL unit too, which is appended after the loop.
        d.push_back(std::uint8_t(c.units.size() + 1));
        for (std::uint16_t u : c.units) {
            d.push_back(std::uint8_t(u & 0xFF));
            d.push_back(std::uint8_t(u >> 8));
        }
        d.insert(d.end(), {0, 0});
        auto records = ZorDCComQivHandler::deviceInfoArrayWithGetVersionsDataset(d, core::Data(36, ' '));
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0]->productID(), c.text) << c.name;
    }
}

TEST(CameraDatasets, ModelNameIsTheTrimmedProductField) {
    // Lays out a 36-byte inquiry answer that is zero except for the product field, which starts at
    // byte 16.
    auto inquiry = [](const std::string& field) {
        core::Data d(36, 0);
        std::copy(field.begin(), field.end(), d.begin() + 16);
        return d;
    };
    EXPECT_EQ(ZorDCComQivHandler::modelNameWithInquiry(inquiry("  ZD-100\n      ")), "ZD-100");
    EXPECT_EQ(ZorDCComQivHandler::modelNameWithInquiry(inquiry("ZD 100 MARK II  ")), "ZD 100 MARK II");
    // The byte 0xFF can't occur in UTF-8, so the name is refused as a whole. The literal is split
    // because the hex escape would otherwise take in the digits 100 as well.
    EXPECT_EQ(ZorDCComQivHandler::modelNameWithInquiry(inquiry("ZD\xff" "100")), std::nullopt);
    EXPECT_EQ(ZorDCComQivHandler::modelNameWithInquiry(std::nullopt), std::nullopt);
}

TEST(CameraDatasets, SupportedOperationsStopAtTheEndOfTheData) {
    core::Data full = FakeHelper::deviceInfoDataset({0x1001, 0x9125, 0x9119}, "zor");
    EXPECT_EQ(ZorDCComQivHandler::supportedOperationsArrayFromGetDeviceInfoDataset(full),
              (ZorDCOperationCodes{0x1001, 0x9125, 0x9119}));
    // Cutting three bytes removes 0x9119 and half of 0x9125, and the remaining half is dropped.
    core::Data cut(full.begin(), full.end() - 3);
    EXPECT_EQ(ZorDCComQivHandler::supportedOperationsArrayFromGetDeviceInfoDataset(cut), (ZorDCOperationCodes{0x1001}));
    core::Data headerOnly(full.begin(), full.begin() + 12);
    EXPECT_EQ(ZorDCComQivHandler::supportedOperationsArrayFromGetDeviceInfoDataset(headerOnly), ZorDCOperationCodes{});
    EXPECT_EQ(ZorDCComQivHandler::supportedOperationsArrayFromGetDeviceInfoDataset({}), ZorDCOperationCodes{});
}

// Language data is a 32-bit count and then slots of four bytes, of which the first three form the
// code.
TEST(CameraDatasets, LanguageDataConversion) {
    struct Case {
        const char* name;
        core::Data data;
        Codes codes;
    };
    core::Data padded = FakeHelper::languageData({"eng", "jpn", "fra"}, 3);
    padded.resize(2048, 0);
    // The smaller of the count and the whole slots present sets the limit: a count of 10 over
    // three slots gives three codes. A slot that starts with NUL is skipped, even with ab behind
    // it, so a count of 4 gives eng, zh and kor.
    const std::vector<Case> cases = {
        {"three codes", FakeHelper::languageData({"eng", "jpn", "fra"}, 3), {"eng", "jpn", "fra"}},
        {"inside a large buffer", padded, {"eng", "jpn", "fra"}},
        {"count beyond the slots", FakeHelper::languageData({"eng", "jpn", "fra"}, 10), {"eng", "jpn", "fra"}},
        {"count zero", FakeHelper::languageData({"eng"}, 0), {}},
        {"fourth byte ignored, two letters, empty slot",
         FakeHelper::languageData({"engX", "zh", std::string("\0ab", 3), "kor"}, 4), {"eng", "zh", "kor"}},
        {"partial slot ignored", [] {
             core::Data d = FakeHelper::languageData({"eng"}, 2);
             d.push_back('j');
             return d;
         }(), {"eng"}},
        {"no whole slot", core::Data{1, 0}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZorDCComQivHandler::arrayWithLanguageCodeArrayData(c.data), c.codes) << c.name;
    EXPECT_EQ(ZorDCComQivHandler::arrayWithLanguageCodeArrayData(std::nullopt), Codes{});
}

TEST_F(CameraReading, ScanCountsTheListedProducts) {
    std::optional<ZorDCError> error;
    // With no products to look for the result is 0, and the helper isn't asked.
    EXPECT_EQ(handler->scanDevicesWithPIDs({}, &error), 0u);
    EXPECT_TRUE(helper->sent.empty());

    helper->camera.cameraCount = 2;
    EXPECT_EQ(handler->scanDevicesWithPIDs({0x0101, 0x0202}, &error), 2u);
    EXPECT_FALSE(error);
    ASSERT_EQ(helper->sent.size(), 1u);
    EXPECT_EQ(helper->sent[0].args[0], core::Value(ZorDCComQivHandler::productIdentifierList({0x0101, 0x0202})));
    const core::Data& list = *helper->sent[0].args[0].data();
    // The list is a 32-bit count and one 32-bit value per product: 4 + 2 * 4 = 12 bytes. The
    // second product therefore starts at byte 8.
    ASSERT_EQ(list.size(), 12u);
    std::uint32_t n, second;
    std::memcpy(&n, list.data(), 4);
    std::memcpy(&second, list.data() + 8, 4);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(second, 0x0202u);

    // A failed scan returns 0, as does one with nothing to look for, so callers have to look at
    // the error to tell them apart.
    helper->failNext("cameraCountWithPidArray:token:", 0x42000);
    EXPECT_EQ(handler->scanDevicesWithPIDs({0x0101}, &error), 0u);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x42000);

    helper->linkFailsAt("cameraCountWithPidArray:token:");
    EXPECT_EQ(handler->scanDevicesWithPIDs({0x0101}, &error), 0u);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1);
    EXPECT_TRUE(handler->hasLostLink());

    // Once the helper has been told to quit, a scan fails with -1, as after a lost link.
    handler->exitDSCLib();
    EXPECT_TRUE(helper->quitCalled);
    EXPECT_EQ(handler->scanDevicesWithPIDs({0x0101}, &error), 0u);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1);
}

TEST_F(CameraReading, OpenSessionAcceptsAnAlreadyOpenSession) {
    struct Case {
        std::optional<std::int32_t> code;  // none: no answer object at all
        bool opened;
        std::optional<std::int32_t> error;
    };
    // 0x4201E counts as success because the session is open already, which is the state asked for.
    // The neighbouring 0x4201D is passed on as an error, and a missing answer object becomes -1.
    const std::vector<Case> cases = {{0, true, std::nullopt}, {0x4201E, true, std::nullopt},
                                     {0x4201D, false, 0x4201D}, {std::nullopt, false, -1}};
    for (const auto& c : cases) {
        SetUp();
        if (c.code)
            helper->failNext("openSessionWithCameraNo:token:", *c.code);
        else
            helper->overrides["openSessionWithCameraNo:token:"].push_back(
                [](const ipc::Arguments&) { return FakeHelper::Answer(std::shared_ptr<VskClientResultImp>()); });
        std::optional<ZorDCError> error;
        EXPECT_EQ(handler->openSessionWithCameraNo(0, &error), c.opened);
        EXPECT_EQ(handler->isSessionOpened(), c.opened);
        EXPECT_EQ(error ? std::optional(error->code) : std::nullopt, c.error);
        // The unmount request goes out before the open request, whatever the latter is answered
        // with.
        EXPECT_EQ(helper->selectors(),
                  (std::vector<std::string>{"unmountDeviceWithCameraNo:token:", "openSessionWithCameraNo:token:"}));
    }
}

TEST_F(CameraReading, ClosingASessionWaitsTwoSeconds) {
    ASSERT_TRUE(handler->openSessionWithCameraNo(0, nullptr));
    const auto start = core::now();
    handler->closeSessionWithCameraNo(0);
    EXPECT_FALSE(handler->isSessionOpened());
    EXPECT_GE(core::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(helper->sent.back().selector, "closeSessionWithCameraNo:closeMode:token:");
}

TEST_F(CameraReading, ModeSwitchWaitsForTheCameraInUpdaterMode) {
    struct Case {
        int countedOnRequest;  // 0: never
        std::size_t countRequests;
        double minSeconds, maxSeconds;
    };
    // Found on the first count, the switch takes 2 seconds; found on the third it takes 2.2, so a
    // failed count costs 0.1 second. Without a find, 102 counts take about 10 seconds with no room
    // for 2 more, so those 2 seconds come after the camera is found.
    const std::vector<Case> cases = {{1, 1, 2.0, 2.05}, {3, 3, 2.2, 2.25}, {0, 102, 10.0, 10.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countedOnRequest);
        SetUp();
        pumps = 0;
        // The scripted answers hold a reference to this counter, so they are valid within this
        // pass of the loop alone; the next SetUp replaces the helper that owns them.
        int requests = 0;
        for (int i = 0; i < 200; ++i)
            helper->overrides["cameraCountWithPidArray:token:"].push_back([&requests, c](const ipc::Arguments&) {
                ++requests;
                // The comparison yields 1 on the chosen request and 0 on the others. Counting
                // starts at 1, so a 0 in the table matches none.
                return FakeHelper::Answer(VskClientResultImp::resultWithCodeIntValue(0, requests == c.countedOnRequest));
            });
        const auto start = core::now();
        std::optional<ZorDCError> error;
        // Running out of time isn't an error: the call succeeds even when the camera was not
        // counted once, so a caller has to find out for itself whether it is there.
        EXPECT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, true, countingPump(), &error));
        EXPECT_FALSE(error);
        const double seconds = core::toSeconds(core::now() - start);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_EQ(helper->count("cameraCountWithPidArray:token:"), c.countRequests);
        EXPECT_EQ(std::size_t(pumps), 1 + c.countRequests);
        EXPECT_EQ(helper->sent[0].selector, "storageChangePIDWithCameraNo:connectionMode:token:");
        // The wait looks for kUpdaterProductId alone, so a camera still under another ID doesn't
        // end it.
        EXPECT_EQ(helper->sent[1].args[0], core::Value(ZorDCComQivHandler::productIdentifierList({zorcam::kUpdaterProductId})));
    }
}

TEST_F(CameraReading, ModeSwitchWithoutWaitingOrRefused) {
    // With the second argument false the call returns after the switch request, without counting
    // cameras. A null error pointer is accepted.
    EXPECT_TRUE(handler->changeToZRPTPConnectionWithCameraNo(0, false, {}, nullptr));
    EXPECT_EQ(helper->selectors(), std::vector<std::string>{"storageChangePIDWithCameraNo:connectionMode:token:"});

    helper->failNext("storageChangePIDWithCameraNo:connectionMode:token:", 1);
    std::optional<ZorDCError> error;
    EXPECT_FALSE(handler->changeToZRPTPConnectionWithCameraNo(0, true, {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1);
    // A refused switch leaves nothing to wait for, so no count request is sent.
    EXPECT_EQ(helper->count("cameraCountWithPidArray:token:"), 0u);
}

TEST_F(CameraReading, AHelperLostDuringTheModeSwitchWaitEndsTheWaitWithNoLink) {
    helper->linkFailsAt("cameraCountWithPidArray:token:");
    const auto start = core::now();
    std::optional<ZorDCError> error;
    handler->changeToZRPTPConnectionWithCameraNo(0, true, {}, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1);
    // A lost link ends the polling at its first failure, well short of the 10 seconds a missing
    // camera takes and without the 2 seconds that follow a found one.
    EXPECT_LT(core::toSeconds(core::now() - start), 1.0);
    EXPECT_EQ(helper->count("cameraCountWithPidArray:token:"), 1u);
}

TEST_F(CameraReading, DestructionClosesAnOpenSessionAndQuitsTheHelper) {
    ASSERT_TRUE(handler->openSessionWithCameraNo(0, nullptr));
    // The fixture's reference is the last one, so the destructor runs here, and its effects can be
    // checked because the fixture still holds the helper.
    handler.reset();
    EXPECT_EQ(helper->sent.back().selector, "closeSessionWithCameraNo:closeMode:token:");
    EXPECT_TRUE(helper->quitCalled);
}

}  // namespace
