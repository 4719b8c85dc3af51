// The helper's engine against simulated cameras: the token and instance checks, the answer
// shapes, and the progress relay of a firmware transfer.

#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "Vsk/VskClientImp.h"
#include "Vsk/VskProtocol.h"
#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCComLib/testkit/CameraFixture.h"

namespace {

// The engine is built from this identifier and suffix, and the fixture's token is derived from the
// same pair, so the two have to change together or the requests meant to be accepted are refused.
constexpr const char* kId = "org.zordc.test.Vsk";
constexpr const char* kSuffix = "0123ABCD";

// Gives each test its own simulated camera and engine. The tests address that camera as number 0.
class VskClientImpTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        sim = attach();
        client = core::make<VskClientImp>(kId, kSuffix);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // `client` without checking it for null.
        ASSERT_TRUE(client);
    }
    void TearDown() override {
        // The engine goes first, while what the base fixture set up is still in place. Resetting
        // is harmless when a test has already emptied the pointer.
        client.reset();
        CameraFixture::TearDown();
    }

    std::string token = vsk::requestToken(kId, kSuffix);
    std::shared_ptr<camsim::CameraSim> sim;
    std::shared_ptr<VskClientImp> client;
};

// Stands in for the client's progress object: it keeps each report in order and can be told to
// start failing, so a test can read afterwards what the engine sent and when it flushed.
class RecordingProgress : public VskProgress {
public:
    std::optional<std::int32_t> doProgressWithCurrentValue(std::uint32_t current, std::uint32_t max) override {
        calls.emplace_back(current, max);
        // The report is stored before this check, so a failing call is counted too. With failAfter
        // = 1 the first call returns 0; the second makes the size 2, which exceeds 1, and returns
        // nothing.
        if (failAfter >= 0 && int(calls.size()) > failAfter) return std::nullopt;
        return 0;
    }
    bool flush() override {
        flushedAfter.push_back(calls.size());
        return true;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    std::vector<std::size_t> flushedAfter;  // at each flush, the reports made before it
    // A negative value means no report fails; 0 would fail the very first.
    int failAfter = -1;
};

// Every request with a token that is not the helper's own is refused without touching the camera,
// in the answer shape the request always has.
TEST_F(VskClientImpTest, ForeignTokensAreRefusedInTheRequestsOwnShape) {
    // What a refusal carries besides its code: Code has no object, Number has the integer 0, and
    // Buffer has data of the size the request asked for.
    enum Shape { Code, Number, Buffer };
    struct Request {
        const char* name;
        Shape shape;
        std::function<VskClientImp::Result(std::string_view)> send;
    };
    // The lambdas in the table capture `ops` and `image` by reference, so both must stay alive as
    // long as `requests` is used.
    core::Array ops{core::Value(0x9125)};
    std::vector<std::uint8_t> image(100, 7);
    const std::vector<Request> requests = {
        {"cameraCount", Number, [&](auto t) { return client->cameraCountWithPidArray({}, t); }},
        {"deviceInfo", Buffer, [&](auto t) { return client->deviceInfoWithCameraNo(0, 64, t); }},
        {"openSession", Code, [&](auto t) { return client->openSessionWithCameraNo(0, t); }},
        {"closeSession", Code, [&](auto t) { return client->closeSessionWithCameraNo(0, 0, t); }},
        {"modelName", Buffer, [&](auto t) { return client->modelNameWithCameraNo(0, 64, t); }},
        {"storageIDs", Buffer, [&](auto t) { return client->storageIDsWithCameraNo(0, 64, t); }},
        {"firmwareUpdateMode", Number, [&](auto t) { return client->firmwareUpdateModeWithCameraNo(0, t); }},
        {"versions", Buffer, [&](auto t) { return client->versionsWithCameraNo(0, 64, t); }},
        {"languageCode", Buffer, [&](auto t) { return client->languageCodeWithCameraNo(0, 1, 64, t); }},
        {"transFirmware", Code,
         [&](auto t) { return client->transFirmwareWithCameraNo(0, 0x3001, image, "", ops, t, nullptr); }},
        {"firmwareCheck", Code, [&](auto t) { return client->firmwareCheckWithCameraNo(0, t); }},
        {"firmwareStatus", Number, [&](auto t) { return client->firmwareStatusWithCameraNo(0, t); }},
        {"updateInitiate", Code, [&](auto t) { return client->updateInitiateWithCameraNo(0, t); }},
        {"supportCommand", Buffer, [&](auto t) { return client->supportCommandWithCameraNo(0, 64, t); }},
        {"deviceStatus", Buffer, [&](auto t) { return client->deviceStatusWithCameraNo(0, 64, t); }},
        {"inquiry", Buffer, [&](auto t) { return client->inquiryWithCameraNo(0, t); }},
        {"inquiry2", Buffer, [&](auto t) { return client->inquiryWithCameraNoRequestSize(0, 64, t); }},
        {"storageChangePID", Code, [&](auto t) { return client->storageChangePIDWithCameraNo(0, 0, t); }},
    };
    // A near miss: the same length as the real token, with only the last character replaced. The
    // others are a token made from a longer identifier with the right suffix, the bare identifier
    // and the empty string.
    std::string oneDigitOff = token;
    oneDigitOff.back() = 'E';
    const std::string foreign[] = {oneDigitOff, vsk::requestToken("org.zordc.test.Vsk64", kSuffix),
                                   std::string(kId), ""};
    // Taken after SetUp, so commands the camera saw while it was being attached do not count
    // against the refusals.
    auto before = sim->commandCount();
    for (const auto& t : foreign) {
        for (const auto& r : requests) {
            SCOPED_TRACE(std::string(r.name) + " with token '" + t + "'");
            auto result = r.send(t);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->code(), 0x42000);
            EXPECT_FALSE(result->isSuccessed());
            switch (r.shape) {
                case Code: EXPECT_TRUE(result->object().isNull()); break;
                case Number: EXPECT_EQ(result->object(), core::Value(0)); break;
                case Buffer:
                    // Must be fatal, because the next line dereferences the pointer.
                    ASSERT_TRUE(result->object().data());
                    // The plain inquiry takes no size argument and answers with 36 bytes; the
                    // other buffer requests here ask for 64.
                    EXPECT_EQ(result->object().data()->size(), std::string(r.name) == "inquiry" ? 36u : 64u);
                    break;
            }
        }
        // No result is looked at for this call, so its refusal shows only in the command and eject
        // counts after the loop.
        client->unmountDeviceWithCameraNo(0, t);
    }
    EXPECT_EQ(sim->commandCount(), before);
    EXPECT_EQ(sim->ejects(), 0);
}

TEST_F(VskClientImpTest, RequestSizesAreCheckedBeforeAnythingIsAllocated) {
    struct Case {
        std::int32_t size;
        std::int32_t code;
        bool hasBuffer;
    };
    // The token is the right one throughout, so the 0x42000 for -1 comes from the size and not
    // from the token check. Size 0 is refused too, yet still carries a buffer, an empty one; the
    // negative and oversized requests carry none.
    const Case cases[] = {
        {0, 0x4201D, true},
        {-1, 0x42000, false},
        {vsk::kMaximumRequestSize + 1, 0x4201D, false},
        {INT32_MAX, 0x4201D, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto result = client->deviceInfoWithCameraNo(0, c.size, token);
        EXPECT_EQ(result->code(), c.code);
        // An empty buffer still gives a non-null pointer here, which is what tells size 0 apart
        // from the cases with no object.
        EXPECT_EQ(result->object().data() != nullptr, c.hasBuffer);
        if (c.hasBuffer) {
            EXPECT_TRUE(result->object().data()->empty());
        }
    }
}

TEST_F(VskClientImpTest, AProductListMustHoldTheIdsItAnnounces) {
    // Lays out a list as a four-byte count followed by four bytes per id. The count is passed
    // separately from the ids so that it can lie: list(3, {pid}) is 8 bytes long but announces 12
    // bytes of ids.
    auto list = [](std::uint32_t n, std::vector<std::uint32_t> ids) {
        core::Data d(4 + 4 * ids.size());
        std::memcpy(d.data(), &n, 4);
        std::memcpy(d.data() + 4, ids.data(), 4 * ids.size());
        return d;
    };
    std::uint32_t pid = zorcam::kProductIds[0];
    struct Case {
        const char* what;
        core::Data data;
        std::int32_t code;
        std::int32_t count;
    };
    // An id that matches no camera is a success with count 0, not an error. The huge count is
    // chosen because 0x40000000 times 4 is 2^32, which wraps to 0 in 32 bits, so a length check
    // done in that width would believe no id bytes are needed. The full-length list repeats one id
    // and still counts the camera once.
    const Case cases[] = {
        {"the camera's id", list(1, {pid}), 0, 1},
        {"another id", list(1, {pid + 0x100}), 0, 0},
        {"no list: the driver's count", {}, 0, 1},
        {"count larger than the ids sent", list(3, {pid}), 0x4201D, 0},
        {"count smaller than the ids sent", list(1, {pid, pid}), 0x4201D, 0},
        {"a huge count", list(0x40000000, {pid}), 0x4201D, 0},
        {"fewer than four bytes", core::Data{1, 0}, 0x4201D, 0},
        {"as many ids as a list may hold", list(vsk::kMaximumProductIds, std::vector<std::uint32_t>(vsk::kMaximumProductIds, pid)), 0, 1},
        {"one id more than a list may hold",
         list(vsk::kMaximumProductIds + 1, std::vector<std::uint32_t>(vsk::kMaximumProductIds + 1, pid)), 0x4201D, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = client->cameraCountWithPidArray(c.data, token);
        EXPECT_EQ(result->code(), c.code);
        EXPECT_EQ(result->object(), core::Value(c.count));
    }
}

// The screen decides from the token and the list's size alone, the token first: a foreign caller
// learns nothing about sizes, and nobody's oversized list is read.
TEST_F(VskClientImpTest, ACameraCountIsScreenedByTokenThenByTheListsSize) {
    // The longest list accepted, in bytes: the cases step from exactly this size to one byte more
    // to pin the boundary.
    const std::uint64_t cap = vsk::pidArrayBytes(vsk::kMaximumProductIds);
    struct Case {
        const char* what;
        std::uint64_t bytes;
        bool ownToken;
        std::optional<std::int32_t> refusal;
    };
    // An empty refusal means the screen lets the request through. The two foreign cases get the
    // same code for 0 bytes and for 64 MiB, which shows that the size plays no part until the
    // token is accepted.
    const Case cases[] = {
        {"foreign token, no list", 0, false, 0x42000},
        {"foreign token, a list far over the cap", 64u << 20, false, 0x42000},
        {"own token, no list", 0, true, std::nullopt},
        {"own token, a list at the cap", cap, true, std::nullopt},
        {"own token, one byte over the cap", cap + 1, true, 0x4201D},
        {"own token, a list far over the cap", 64u << 20, true, 0x4201D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a byte count is handed over, so the 64 MiB cases need no such list to exist. A null
        // result means not refused.
        auto refused = client->screenCameraCount(c.bytes, c.ownToken ? token : std::string("foreign"));
        // Fatal, because the code below reads `c.refusal` whenever there is a result; once both
        // agree, that optional is known to hold a value.
        ASSERT_EQ(bool(refused), c.refusal.has_value());
        if (!refused) continue;
        EXPECT_EQ(refused->code(), *c.refusal);
        EXPECT_EQ(refused->object(), core::Value(0));
    }
}

// The reports come before the first chunk and after each, and the transfer answers only once
// they have been flushed to the client, so that none arrives after the answer.
TEST_F(VskClientImpTest, ATransferReportsBeforeTheFirstChunkAndAfterEachChunk) {
    ASSERT_EQ(client->openSessionWithCameraNo(0, token)->code(), 0);
    auto progress = std::make_shared<RecordingProgress>();
    std::string asked;
    std::vector<std::uint8_t> image(10000);
    // Neighbouring bytes differ, so a lost or shifted byte shows when the images are compared. The
    // product is cut to eight bits: i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 7);
    // The last argument is the connector: the engine calls it with the progress name and reports
    // to the object it returns. Sharing the recorder lets the test inspect it after the transfer.
    auto result = client->transFirmwareWithCameraNo(
        0, 0x3001, image, "org.zordc.test.Progress", core::Array{core::Value(0x9125)}, token,
        [&](const std::string& name) {
            asked = name;
            return progress;
        });
    EXPECT_EQ(result->code(), 0);
    EXPECT_EQ(asked, "org.zordc.test.Progress");
    // 10000 bytes travel as chunks of 4096, 4096 and 1808, so the running totals are 4096, 8192
    // and 10000, after an opening report of 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{
        {0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}};
    EXPECT_EQ(progress->calls, expected);
    // The braces make a list with the single element 4: one flush in all, made after the fourth
    // report.
    EXPECT_EQ(progress->flushedAfter, std::vector<std::size_t>{expected.size()});
    EXPECT_EQ(sim->receivedImage(), image);
}

TEST_F(VskClientImpTest, AProgressObjectThatFailsIsDroppedAndTheTransferCompletes) {
    ASSERT_EQ(client->openSessionWithCameraNo(0, token)->code(), 0);
    auto progress = std::make_shared<RecordingProgress>();
    // The first report succeeds and the second fails.
    progress->failAfter = 1;
    std::vector<std::uint8_t> image(10000, 3);
    auto result = client->transFirmwareWithCameraNo(0, 0x3001, image, "p", {}, token,
                                                    [&](const std::string&) { return progress; });
    EXPECT_EQ(result->code(), 0);
    // A full run would make four reports for this size; the count stops at the failed second one,
    // so the object is not tried again, while the image below still arrives whole.
    EXPECT_EQ(progress->calls.size(), 2u);
    EXPECT_EQ(sim->receivedImage(), image);
}

TEST_F(VskClientImpTest, TransfersWithoutProgressOrWithoutImage) {
    ASSERT_EQ(client->openSessionWithCameraNo(0, token)->code(), 0);
    std::vector<std::uint8_t> image(5000, 1);
    // A name nobody vends: the connector finds nothing and the transfer runs without reports.
    auto result = client->transFirmwareWithCameraNo(0, 0x3001, image, "nobody", {}, token,
                                                    [](const std::string&) { return nullptr; });
    EXPECT_EQ(result->code(), 0);
    // Read after the successful transfer, so that only the commands of the next request could
    // change it.
    auto before = sim->commandCount();
    // With no image there is nothing to send: the request is refused before any command goes out,
    // and the null connector does no harm alongside an empty name.
    auto empty = client->transFirmwareWithCameraNo(0, 0x3001, {}, "", {}, token, nullptr);
    EXPECT_EQ(empty->code(), 0x4201D);
    EXPECT_EQ(sim->commandCount(), before);
}

TEST_F(VskClientImpTest, NoLibraryInstanceMeansNoServerObject) {
    // The engine from SetUp is released first, so the one attempted below does not share the test
    // with a working instance.
    client.reset();
    ZorDCComLibTesting::setDriverOpenFails(true);
    // Deliberately not fatal: a failed check still goes on to the next line, which has to clear
    // the switch so the failure does not carry over into later tests.
    EXPECT_FALSE(core::make<VskClientImp>(kId, kSuffix));
    ZorDCComLibTesting::setDriverOpenFails(false);
}

TEST(VskClientResult, ArchivesCarryTheCodeAndOnlyARealObject) {
    // A result nobody has filled in reads as a refusal, so forgetting to set the code cannot pass
    // for success.
    auto plain = std::make_shared<VskClientResultImp>();
    EXPECT_EQ(plain->code(), 0x42000);
    EXPECT_FALSE(plain->isSuccessed());

    // Carrying an object does not make a result successful; the code decides.
    auto number = VskClientResultImp::resultWithCodeIntValue(0x4201D, 7);
    EXPECT_FALSE(number->isSuccessed());
    EXPECT_EQ(number->object(), core::Value(7));

    auto codeOnly = VskClientResultImp::resultWithCode(0)->encodeWithCoder();
    // A null object is left out of the archive altogether rather than written as an empty entry,
    // and reading it back yields null again.
    EXPECT_EQ(codeOnly.keys(), std::vector<std::string>{"code"});
    auto back = VskClientResultImp::initWithCoder(codeOnly);
    EXPECT_TRUE(back->isSuccessed());
    EXPECT_TRUE(back->object().isNull());

    // The object survives the round trip under a non-zero code as well, so an error can carry
    // data.
    auto data = VskClientResultImp::resultWithCodeObject(1, core::Data{1, 2});
    auto again = VskClientResultImp::initWithCoder(data->encodeWithCoder());
    EXPECT_EQ(again->code(), 1);
    EXPECT_EQ(again->object(), core::Value(core::Data{1, 2}));

    // A mistyped archive reads as a refusal with no object.
    auto odd = VskClientResultImp::initWithCoder(
        core::Dictionary{{"code", core::Value("0")}, {"object", core::Value("text")}});
    // The text "0" is not converted to the number 0, which would have turned a malformed answer
    // into a success.
    EXPECT_EQ(odd->code(), 0x42000);
    EXPECT_TRUE(odd->object().isNull());
}

// The code reads as the 32-bit number it is on the wire; an older helper's 64-bit spelling of the
// same number still reads, and one that no 32-bit code can be reads as a refusal.
TEST(VskClientResult, TheCodeReadsAs32BitsWhateverWidthItTravelledIn) {
    struct Case {
        core::Value code;
        std::int32_t read;
    };
    // The last two values show why the range is checked before narrowing: INT32_MAX + 1 would wrap
    // to INT32_MIN, and 1 << 40 has all its low 32 bits clear, so cutting it down would give 0 and
    // read as success.
    const Case cases[] = {
        {core::Value(std::int32_t(0)), 0},
        {core::Value(std::int32_t(-1)), -1},
        {core::Value(std::int64_t(0x4201D)), 0x4201D},
        {core::Value(std::int64_t(INT32_MIN)), INT32_MIN},
        {core::Value(std::int64_t(INT32_MAX) + 1), 0x42000},
        {core::Value(std::int64_t(1) << 40), 0x42000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.code.integer());
        // The archive holds no object entry, so the code is read without depending on one.
        EXPECT_EQ(VskClientResultImp::initWithCoder(core::Dictionary{{"code", c.code}})->code(), c.read);
    }
}

}  // namespace
