// The device record and the handler base: version positions, the guarded fields, the lookup, and
// what the base class answers.

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCComDeviceInfo.h"
#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"

namespace {

using Info = ZorDCComDeviceInfo;

// Counting from one, characters 22 and 23 are the public version, 24 and 25 the private one, and
// the full version is both together. With 24 characters just half of the private version is there,
// so it and the full version stay unset.
TEST(DeviceRecord, VersionsAreCutFromTheProductIdentifierOnlyWhenLongEnough) {
    struct Case {
        std::optional<std::string> id;
        std::optional<std::string> publicVersion, privateVersion, fullVersion;
    };
    const std::string base = "FEEZ0123X01.00.00A";  // 18 characters
    // The 18 characters of the base plus "abc" put the digits at character 22. In the last row the
    // first letter takes two bytes in UTF-8, so a cut by bytes would start one place early and
    // give "c1" in place of "12".
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {base + "ab", std::nullopt, std::nullopt, std::nullopt},               // 20
        {base + "abcd", std::nullopt, std::nullopt, std::nullopt},             // 22
        {base + "abc12", "12", std::nullopt, std::nullopt},                    // 23
        {base + "abc123", "12", std::nullopt, std::nullopt},                   // 24
        {base + "abc1234", "12", "34", "1234"},                                // 25
        {base + "abc1234 serial", "12", "34", "1234"},
        {"\u00c5" + base.substr(1) + "abc1234", "12", "34", "1234"},  // characters, not bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("(none)"));
        auto record = Info::initWithProductID(c.id, kZorDCComHandlerQiv, Info::kDeviceBody);
        EXPECT_EQ(record->devicePublicVersion(), c.publicVersion);
        EXPECT_EQ(record->devicePrivateVersion(), c.privateVersion);
        EXPECT_EQ(record->deviceFullVersion(), c.fullVersion);
    }
}

// Each code is there exactly when the identifier reaches it, counted in characters: a cut in the
// middle of a character would send the server bytes that are no text.
TEST(ProductID, EachCodeIsCutOnlyFromAnIdentifierLongEnoughForIt) {
    using F = std::optional<std::string>;
    // The codes overlap. Counting from one, maker is characters 1 to 3, shortMaker the third, kind
    // the fourth, model 5 to 8, hardCode the first 16, firmwareVersion 18 to 25 and serial all
    // from 27 on.
    struct Case {
        std::string id;
        F maker, shortMaker, kind, model, hardCode, firmwareVersion, serial;
    };
    // Thirty characters: 16 for the hard code, a separator, eight for the version, a separator and
    // four for the serial. At 25 the version digits are complete but still not given; it takes the
    // separator, at 26, to yield them, together with a serial that is present but empty.
    const std::string whole = "ZORE0123_SIMBODY_00000100_0042";
    const F none;
    const std::vector<Case> cases = {
        {"ZO", none, none, none, none, none, none, none},
        {"ZOR", "ZOR", "R", none, none, none, none, none},
        {"ZORE012", "ZOR", "R", "E", none, none, none, none},
        {"ZORE0123", "ZOR", "R", "E", "0123", none, none, none},
        {whole.substr(0, 16), "ZOR", "R", "E", "0123", "ZORE0123_SIMBODY", none, none},
        {whole.substr(0, 25), "ZOR", "R", "E", "0123", "ZORE0123_SIMBODY", none, none},
        {whole.substr(0, 26), "ZOR", "R", "E", "0123", "ZORE0123_SIMBODY", "00000100", ""},
        {whole, "ZOR", "R", "E", "0123", "ZORE0123_SIMBODY", "00000100", "0042"},
        {"Z\u00d8RE0123_SIMB\u00d6DY_00000100_\u00e90", "Z\u00d8R", "R", "E", "0123", "Z\u00d8RE0123_SIMB\u00d6DY",
         "00000100", "\u00e90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ZorDCComProductID id = ZorDCComProductID::parse(c.id);
        EXPECT_EQ(id.text, c.id);
        EXPECT_EQ(id.makerCode, c.maker);
        EXPECT_EQ(id.shortMakerCode, c.shortMaker);
        EXPECT_EQ(id.hardwareKind, c.kind);
        EXPECT_EQ(id.modelCode, c.model);
        EXPECT_EQ(id.hardCode, c.hardCode);
        EXPECT_EQ(id.firmwareVersion, c.firmwareVersion);
        EXPECT_EQ(id.serialNumber, c.serial);
    }
    // A record without an identifier has no parsed form at all, whereas parsing a text that is too
    // short gives an object with unset codes.
    EXPECT_FALSE(Info::initWithProductID(std::nullopt, kZorDCComHandlerQiv, Info::kDeviceBody)->parsedProductID());
}

// Numbers start at 0 and optional fields start unset, so a caller cannot tell a mode of 0 from one
// that was not filled in.
TEST(DeviceRecord, StartsEmptyWithTheGivenTypes) {
    auto record = Info::initWithProductID("id", kZorDCComHandlerPTP, Info::kDeviceFlash);
    EXPECT_EQ(record->productID(), "id");
    EXPECT_EQ(record->deviceComHandlerType(), kZorDCComHandlerPTP);
    EXPECT_EQ(record->deviceType(), Info::kDeviceFlash);
    EXPECT_EQ(record->firmUpMode(), 0u);
    EXPECT_EQ(record->cameraNo(), 0u);
    EXPECT_FALSE(record->modelName());
    EXPECT_FALSE(record->languageCodeArray());
    EXPECT_FALSE(record->supportedOperationsArray());
}

// Another thread holds the record for longer than the deadline: getters answer as if unset,
// setters drop their value, the device type still answers.
TEST(DeviceRecord, AccessorsGiveUpWhenTheLockIsHeldPastTheDeadline) {
    auto record = Info::initWithProductID("id", kZorDCComHandlerQiv, Info::kDeviceLens);
    record->setModelName("before");
    record->setFirmUpMode(2);
    // The deadline is static and so applies to all records. It is short here because each blocked
    // accessor below waits for it to run out, and it is raised again at the end so that later
    // tests do not give up early.
    Info::setLockDeadline(std::chrono::milliseconds(20));

    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false;
    std::thread holder([&] {
        // The lock has to be held by another thread: it is recursive, so a guard taken on the
        // test's own thread would let the accessors through.
        auto guard = record->lockRecord();
        {
            std::lock_guard l(m);
            locked = true;
        }
        cv.notify_all();
        std::unique_lock l(m);
        // The predicate covers both a spurious wake-up and a notification sent before the wait
        // began.
        cv.wait(l, [&] { return release; });
    });
    {
        std::unique_lock l(m);
        // Without this wait the getters could run before the other thread has the lock, and would
        // then return the real values.
        cv.wait(l, [&] { return locked; });
    }
    EXPECT_FALSE(record->modelName());
    // The stored mode is 2; the 0 is the answer for an unset field, given because the lock could
    // not be had.
    EXPECT_EQ(record->firmUpMode(), 0u);
    record->setModelName("after");
    EXPECT_EQ(record->deviceType(), Info::kDeviceLens);
    {
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    // The guard is released when the thread's function ends, so after the join the lock is
    // certainly free for the reads below.
    holder.join();
    Info::setLockDeadline(std::chrono::seconds(10));
    // The old name proves that the blocked setter dropped its value and did not apply it later.
    EXPECT_EQ(record->modelName(), "before");
    EXPECT_EQ(record->firmUpMode(), 2u);
}

TEST(DeviceRecord, TheLockIsRecursive) {
    auto record = Info::initWithProductID("id", kZorDCComHandlerQiv, Info::kDeviceBody);
    // With a plain lock the setter below would find it taken, give up at the deadline and leave
    // the name unset.
    auto guard = record->lockRecord();
    record->setModelName("inside");
    EXPECT_EQ(record->modelName(), "inside");
}

TEST(DeviceRecord, LookupAnswersTheFirstRecordOfTheTypeAndSkipsOtherObjects) {
    auto body = Info::initWithProductID("b", 1, Info::kDeviceBody);
    auto lens1 = Info::initWithProductID("l1", 1, Info::kDeviceLens);
    auto lens2 = Info::initWithProductID("l2", 1, Info::kDeviceLens);
    // Placed first in the list and not a device record, so the lookup must check the class of an
    // object before asking for its type.
    auto stranger = std::make_shared<core::Object>();
    std::vector<std::shared_ptr<core::Object>> mixed{stranger, body, lens1, lens2};
    EXPECT_EQ(Info::deviceInfoWithDeviceType(Info::kDeviceLens, mixed), lens1);
    EXPECT_EQ(Info::deviceInfoWithDeviceType(Info::kDeviceBody, mixed), body);
    EXPECT_EQ(Info::deviceInfoWithDeviceType(Info::kDeviceFlash, mixed), nullptr);
    // An empty list and a type that is not in the list give the same null result, so callers need
    // a single check.
    EXPECT_EQ(Info::deviceInfoWithDeviceType(Info::kDeviceLens, std::vector<std::shared_ptr<core::Object>>{}), nullptr);
}

TEST(CameraHandler, SwapBytesExchangesWholePairsInsideTheLength) {
    // With length 3 the first pair is exchanged and the third byte, having no partner, stays: 41
    // 00 42 00 becomes 00 41 42 00. Lengths 1 and 0 hold no whole pair and change nothing.
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {4, {0x00, 0x41, 0x00, 0x42}},
        {3, {0x00, 0x41, 0x42, 0x00}},
        {1, {0x41, 0x00, 0x42, 0x00}},
        {0, {0x41, 0x00, 0x42, 0x00}},
    };
    for (const auto& c : cases) {
        // The buffer is four bytes whatever length is passed, so a write beyond the length would
        // show in the comparison.
        std::vector<std::uint8_t> bytes{0x41, 0x00, 0x42, 0x00};
        ZorDCComHandler::swapBytes(bytes.data(), c.length);
        EXPECT_EQ(bytes, c.expected) << "length " << c.length;
    }
}

// The base answers nothing and clears a stale error; the image-capture handler inherits that for
// everything but the scan and the mode switch.
TEST(CameraHandler, BaseOperationsAnswerNothingAndClearTheError) {
    auto base = std::make_shared<ZorDCComHandler>();
    // Built on a null argument, so the loop keeps to the inherited operations; the scan and the
    // mode switch are tried on the base alone, further down.
    ZorDCComPTPHandler ptp(nullptr);
    for (ZorDCComHandler* h : {base.get(), static_cast<ZorDCComHandler*>(&ptp)}) {
        // The stale error is put back before each call. Otherwise the first call to clear it would
        // hide a later one that does not.
        std::optional<ZorDCError> error = ZorDCError{"stale", 7};
        EXPECT_FALSE(h->deviceInfoWithCameraNo(0, {}, &error));
        EXPECT_FALSE(error);
        error = ZorDCError{"stale", 7};
        EXPECT_FALSE(h->languagesWithDeviceInfo(nullptr, 0, {}, &error));
        EXPECT_FALSE(error);
        error = ZorDCError{"stale", 7};
        EXPECT_FALSE(h->transferFWData(core::Data{1}, std::nullopt, nullptr, {}, &error));
        EXPECT_FALSE(error);
        error = ZorDCError{"stale", 7};
        EXPECT_FALSE(h->openSessionWithCameraNo(0, &error));
        EXPECT_FALSE(error);
        // There is no result to compare; the call just has to be harmless when no session was
        // opened.
        h->closeSessionWithCameraNo(0);
    }
    std::optional<ZorDCError> error = ZorDCError{"stale", 7};
    EXPECT_EQ(base->scanDevicesWithPIDs({1, 2}, &error), 0u);
    EXPECT_FALSE(error);
    EXPECT_FALSE(base->changeToZRPTPConnectionWithCameraNo(0, false, {}, &error));
    EXPECT_FALSE(error);
}

}  // namespace
