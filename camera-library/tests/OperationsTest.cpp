/*
 * Drives the library's calls against simulated cameras and checks three things: the code returned,
 * what was written to the caller's memory, and what the camera recorded. A test attaches its
 * cameras first, then creates the instance and finds them, mostly with an open session, and calls
 * with a camera index that starts at 0; driver reference numbers start at 1. Faults are placed by
 * counting commands or operations, so their numbers depend on how many phases a call sends. A
 * camera's logs run on until cleared, which is why tests clear them just before the step they
 * measure.
 */
#include "ZorDCComLib/testkit/CameraFixture.h"

#include "camsim/CameraConfig.h"

#include <cstring>
#include <limits>
#include <numeric>

namespace {

using Operations = CameraFixture;

// Global because the progress callback receives only two numbers and no context pointer. A test
// that passes recordProgress clears it first, or it would see the reports of an earlier transfer.
std::vector<std::pair<std::uint32_t, std::uint32_t>> gProgress;
std::uint32_t recordProgress(std::uint32_t total, std::uint32_t sent) {
    gProgress.emplace_back(total, sent);
    return 12345;  // ignored
}

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // i * 7 alone repeats every 256 bytes, so every 4096-byte chunk would look the same. The i /
    // 251 term shifts them: byte 0 is 0, byte 4096 is 16 and byte 8192 is 32, so swapped or
    // repeated chunks show up in the image comparison.
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(i * 7 + i / 251);
    return v;
}

TEST_F(Operations, ReadingOperationsCopyTheirDatasets) {
    auto config = camtest::supportedCamera();
    config.storageIds = {0x00010001, 0x00020001};
    config.deviceStatus = {9, 8, 7, 6, 5};
    auto sim = attach(config);
    startWithSession();

    std::vector<std::uint8_t> info(1024, 0xEE);
    ASSERT_EQ(GetDeviceInfo(inst_, 0, info.data(), std::uint32_t(info.size())), 0u);
    auto expected = camsim::buildDeviceInfo(config);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), info.begin()));
    EXPECT_EQ(info[expected.size()], 0xEE);  // nothing past the dataset

    std::uint8_t ids[12] = {};
    ASSERT_EQ(GetStorageIDs(inst_, 0, ids, sizeof ids), 0u);
    // A little-endian count of 2, then each id in four little-endian bytes: 0x00020001 becomes 1,
    // 0, 2, 0.
    const std::uint8_t idsExpected[12] = {2, 0, 0, 0, 1, 0, 1, 0, 1, 0, 2, 0};
    EXPECT_EQ(0, std::memcmp(ids, idsExpected, sizeof ids));

    std::vector<std::uint8_t> versions(256, 0);
    ASSERT_EQ(GetVersions(inst_, 0, versions.data(), 256), 0u);
    auto v = camsim::buildVersions(config.deviceProductIds);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), versions.begin()));

    std::uint8_t status[3] = {};
    ASSERT_EQ(GetDeviceStatus(inst_, 0, status, sizeof status), 0u);  // cut to the caller's size
    EXPECT_EQ(status[0], 9);
    EXPECT_EQ(status[2], 7);

    for (const auto& [type, codes] : config.languageLists) {
        std::vector<std::uint8_t> buf(64, 0xEE);
        ASSERT_EQ(GetLanguageCode(inst_, 0, type, buf.data(), 64), 0u) << type;
        EXPECT_EQ(get_swap_int(buf.data()), codes.size()) << type;
        // The list starts with a four-byte count, so code i is at offset 4 + 4 * i.
        for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(get_swap_int(buf.data() + 4 + 4 * i), codes[i]);
    }
    std::uint8_t none[8];
    EXPECT_EQ(GetLanguageCode(inst_, 0, 77, none, sizeof none), 0x4201Du);  // the camera knows no such list
}

// A caller's size far above any data phase costs no memory of that size: only what the camera
// sends is received and copied.
TEST_F(Operations, HugeBufferSizeReceivesOnlyWhatTheCameraSends) {
    auto config = camtest::supportedCamera();
    attach(config);
    startWithSession();
    std::vector<std::uint8_t> buf(4096, 0xEE);
    // The size passed is far larger than the 4096 bytes really there; the test relies on the
    // simulated dataset being shorter than the vector.
    ASSERT_EQ(GetDeviceInfo(inst_, 0, buf.data(), 0x7FFFFFFF), 0u);
    auto expected = camsim::buildDeviceInfo(config);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buf.begin()));
    EXPECT_EQ(buf[expected.size()], 0xEE);
}

TEST_F(Operations, ResponseParameterIsStoredWhateverTheResponse) {
    auto config = camtest::supportedCamera();
    config.firmwareUpdateMode = 3;
    config.firmwareStatus = {{0x2019, 0x55}};
    attach(config);
    startWithSession();
    std::uint32_t mode = 0, status = 0;
    EXPECT_EQ(GetFirmwareUpdateMode(inst_, 0, &mode), 0u);
    EXPECT_EQ(mode, 3u);
    // A refusal is returned as 0x40000 plus the camera's response code, so 0x2019 becomes 0x42019.
    // The parameter 0x55 came with that response and is stored all the same.
    EXPECT_EQ(GetFirmwareStatus(inst_, 0, &status), 0x42019u);
    EXPECT_EQ(status, 0x55u);
}

TEST_F(Operations, TransportFailureLeavesTheOutValueAlone) {
    auto sim = attach();
    startWithSession();
    camsim::FaultPlan f;
    // An operation without data sends two commands, the command and the response phase, so the
    // second one from here is the response. With no response there is no parameter to store.
    f.failCommand[sim->commandCount() + 2] = dev::ScsiStatus::NoConnect;
    sim->setFaults(f);
    std::uint32_t status = 0xABCD;
    EXPECT_EQ(GetFirmwareStatus(inst_, 0, &status), 0x42000u);
    EXPECT_EQ(status, 0xABCDu);
}

// A transfer length and the chunks it must be cut into, each as offset and length. The lengths sit
// around the 4096 limit: 4097 leaves a last chunk of one byte, and 10000 leaves 10000 - 8192 =
// 1808.
struct TransferCase {
    std::int32_t length;
    std::vector<camsim::ChunkRecord> chunks;
};

TEST_F(Operations, FirmwareGoesInChunksOfAtMost4096WithProgress) {
    const TransferCase cases[] = {
        {1, {{0, 1}}},
        {4096, {{0, 4096}}},
        {4097, {{0, 4096}, {4096, 1}}},
        {10000, {{0, 4096}, {4096, 4096}, {8192, 1808}}},
    };
    auto sim = attach();
    startWithSession();
    core::Array ops{core::Value("x"), core::Value(0x1001), core::Value(0x9125)};
    for (const auto& c : cases) {
        sim->clearLogs();
        gProgress.clear();
        auto image = pattern(std::size_t(c.length));
        ASSERT_EQ(TransFirmware(inst_, 0, 0x3001, image.data(), c.length, recordProgress, &ops), 0u) << c.length;
        auto chunks = sim->chunks();
        ASSERT_EQ(chunks.size(), c.chunks.size()) << c.length;
        // The first report comes before any chunk with 0 bytes sent, then one follows each chunk
        // with the running total. For 4097 bytes that is (4097, 0), (4097, 4096), (4097, 4097).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> progress{{std::uint32_t(c.length), 0}};
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].offset, c.chunks[i].offset);
            EXPECT_EQ(chunks[i].length, c.chunks[i].length);
            progress.emplace_back(std::uint32_t(c.length), c.chunks[i].offset + c.chunks[i].length);
        }
        EXPECT_EQ(gProgress, progress) << c.length;
        EXPECT_EQ(sim->receivedImage(), image) << c.length;
        auto infos = sim->objectInfos();
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].operation, 0x9125);
        EXPECT_EQ(infos[0].format, 0x3001);
        EXPECT_EQ(infos[0].compressedSize, std::uint32_t(c.length));
        EXPECT_EQ(infos[0].storageId, 0x80000001u);
    }
    EXPECT_EQ(FirmwareCheck(inst_, 0), 0u);
}

TEST_F(Operations, InfoPhaseIsSendFirmDataInfoOnlyWhenTheNumberIsListed) {
    auto sim = attach();
    startWithSession();
    const core::Array numberListed{core::Value(0x1001), core::Value(0x9125)};
    // Both strings spell 0x9125, the second in decimal, yet neither counts as listing the
    // operation. The number matches even when it is held as a double, as the realNumber case
    // shows.
    const core::Array stringOnly{core::Value("0x9125"), core::Value("37157")};
    const core::Array empty;
    const core::Array realNumber{core::Value(double(0x9125))};
    const std::pair<const core::Array*, std::uint16_t> cases[] = {
        {&numberListed, 0x9125}, {&stringOnly, 0x100C}, {&empty, 0x100C}, {nullptr, 0x100C}, {&realNumber, 0x9125}};
    std::uint8_t data[10] = {1, 2, 3};
    for (auto [ops, expected] : cases) {
        sim->clearLogs();
        ASSERT_EQ(TransFirmware(inst_, 0, 0x3000, data, sizeof data, nullptr, ops), 0u);
        ASSERT_FALSE(sim->operations().empty());
        EXPECT_EQ(sim->operations()[0].code, expected);
        // The info dataset is 53 bytes; the 12 subtracted are the header that precedes the data in
        // the phase.
        EXPECT_EQ(sim->operations()[0].dataOutBytes, 65u - 12u);
    }
}

TEST_F(Operations, FailedChunkStopsTheTransferWithItsCode) {
    auto sim = attach();
    startWithSession();
    auto image = pattern(10000);
    gProgress.clear();
    // The second chunk's response phase is the 2nd data-out transaction after the info phase.
    camsim::FaultPlan f;
    // Each data-out transaction takes three commands: command, data and response. The info phase
    // uses 1 to 3, the first chunk 4 to 6 and the second 7 to 9, so the ninth is the second
    // chunk's response.
    f.failCommand[sim->commandCount() + 3 + 3 + 3] = dev::ScsiStatus::CheckCondition;
    sim->setFaults(f);
    EXPECT_EQ(TransFirmware(inst_, 0, 0x3000, image.data(), 10000, recordProgress, nullptr), 0x42000u);
    // The second chunk is not reported, since progress is called only once a chunk has been
    // answered with success.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> progress{{10000, 0}, {10000, 4096}};
    EXPECT_EQ(gProgress, progress);
    EXPECT_EQ(sim->chunks().size(), 2u);  // the camera got it; its answer was lost

    sim->setFaults({});
    sim->clearLogs();
    gProgress.clear();
    // The plan is emptied so that the failing command number from the first half is not carried
    // into this one, which tests a refusal by the camera instead of a lost answer.
    f = {};
    f.responseOverride[0x9119] = 0x2002;
    sim->setFaults(f);
    EXPECT_EQ(TransFirmware(inst_, 0, 0x3000, image.data(), 10000, recordProgress, nullptr), 0x42002u);
    EXPECT_EQ(gProgress.size(), 1u);
    EXPECT_EQ(sim->operations().size(), 2u);  // info phase and first chunk, nothing after
}

TEST_F(Operations, FailedInfoPhaseSendsNoChunk) {
    camsim::FaultPlan f;
    // 0x100C is the info operation used when no operation list is passed, as in the call below.
    f.responseOverride[0x100C] = 0x2019;
    auto sim = attach(camtest::supportedCamera(), f);
    startWithSession();
    gProgress.clear();
    std::uint8_t data[5000] = {};
    EXPECT_EQ(TransFirmware(inst_, 0, 0x3000, data, sizeof data, recordProgress, nullptr), 0x42019u);
    // Not even the report with 0 bytes sent is made, so progress starts only after the info phase
    // has succeeded.
    EXPECT_TRUE(gProgress.empty());
    EXPECT_TRUE(sim->chunks().empty());
}

TEST_F(Operations, UnpluggedAfterAChunkFailsTheTransfer) {
    camsim::FaultPlan f;
    f.unplugAfterChunk = 1;
    auto sim = attach(camtest::supportedCamera(), f);
    startWithSession();
    auto image = pattern(9000);
    // 9000 bytes would need three chunks. The camera records the first and disappears, and the
    // transfer fails instead of reporting the part that arrived.
    EXPECT_EQ(TransFirmware(inst_, 0, 0x3000, image.data(), 9000, nullptr, nullptr), 0x42000u);
    EXPECT_EQ(sim->chunks().size(), 1u);
    std::uint32_t status = 0;
    EXPECT_EQ(GetFirmwareStatus(inst_, 0, &status), 0x42000u);  // the driver object is gone
}

TEST_F(Operations, CameraUnpluggedAfterAnOperationIsGoneAtTheNextSearch) {
    camsim::FaultPlan f;
    // Opening the session is the first operation and the first mode query the second, so that
    // query still succeeds and the next one finds no camera.
    f.unplugAfterOperation = 2;
    attach(camtest::supportedCamera(), f);
    startWithSession();
    std::uint32_t mode = 0;
    EXPECT_EQ(GetFirmwareUpdateMode(inst_, 0, &mode), 0u);
    EXPECT_EQ(GetFirmwareUpdateMode(inst_, 0, &mode), 0x42000u);
    std::uint32_t count = 9;
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    EXPECT_EQ(count, 0u);
}

TEST_F(Operations, OperationLayerRefusesIndexesOutOfRange) {
    attach();
    startWithSession();
    std::uint8_t buf[16];
    std::uint32_t out = 0;
    // One camera is attached, so 1 is the first index past the end; -1 checks the lower bound.
    const std::int32_t bad[] = {-1, 1, 1000};
    for (std::int32_t cam : bad) {
        EXPECT_EQ(sendCommand_GetDeviceInfo(inst_, cam, buf, sizeof buf), 0x42000u) << cam;
        EXPECT_EQ(sendCommand_OpenSession(inst_, cam), 0x42000u) << cam;
        EXPECT_EQ(sendCommand_GetFirmwareStatus(inst_, cam, &out), 0x42000u) << cam;
        EXPECT_EQ(sendCommand_SendObjectInfo(inst_, cam, 0x3000, 10), 0x42000u) << cam;
        EXPECT_EQ(sendCommand_SendObjectSplit(inst_, cam, buf, 16, 0), 0x42000u) << cam;
        // GetDeviceStatus answers a bad index with a code of its own, unlike the other calls in
        // this loop.
        EXPECT_EQ(sendCommand_GetDeviceStatus(inst_, cam, buf, sizeof buf), 0x4201Du) << cam;
    }
}

// The SCSI-level calls answer codes of their own, but refuse the same indexes: none reaches the
// camera or its volume, the negative ones included.
TEST_F(Operations, ScsiLevelCallsRefuseTheSameIndexes) {
    auto sim = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ASSERT_EQ(inst_->cameraCount, 1u);
    sim->clearLogs();
    std::uint8_t buf[36];
    for (std::int32_t cam : {-1, 1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(sendCommand_Inquiry(inst_, cam, buf), 4u) << cam;
        EXPECT_EQ(sendCommand_Inquiry2(inst_, cam, buf, 36), 4u) << cam;
        EXPECT_EQ(ZorQivStorageChangePID(inst_, cam, 0x102), 1u) << cam;
        // This call gives no result to check, so the eject count after the loop shows that it did
        // nothing.
        unmountDevice(inst_, cam);
    }
    EXPECT_TRUE(sim->commandBlocks().empty());
    EXPECT_EQ(sim->ejects(), 0);
    // A null instance gets the same codes as a bad index, and unmountDevice simply returns.
    EXPECT_EQ(sendCommand_Inquiry(nullptr, 0, buf), 4u);
    EXPECT_EQ(ZorQivStorageChangePID(nullptr, 0, 0x102), 1u);
    unmountDevice(nullptr, 0);
}

TEST_F(Operations, WholeUpdateInstallsAndTheCameraRestarts) {
    auto sim = attach();
    startWithSession();
    auto image = pattern(6000);
    ASSERT_EQ(TransFirmware(inst_, 0, 0x3000, image.data(), 6000, nullptr, nullptr), 0u);
    ASSERT_EQ(FirmwareCheck(inst_, 0), 0u);
    std::uint32_t status = 0;
    // The simulated camera moves on one step per query, so the same call gives 1 and then 2. The
    // update is started only after 2 has been seen.
    EXPECT_EQ(GetFirmwareStatus(inst_, 0, &status), 0u);
    EXPECT_EQ(status, 1u);  // checking
    EXPECT_EQ(GetFirmwareStatus(inst_, 0, &status), 0u);
    EXPECT_EQ(status, 2u);  // accepted
    ASSERT_EQ(UpdateInitiate(inst_, 0), 0u);
    EXPECT_TRUE(sim->installed());
    std::uint32_t count = 9;
    // The first search after the update misses the camera and the second finds it again.
    // Presetting count to 9 shows that the 0 was really written.
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    EXPECT_EQ(count, 0u);  // restarting
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    EXPECT_EQ(count, 1u);
}

TEST_F(Operations, ModeSwitchEjectsFirstAndTheCameraComesBackInUpdaterMode) {
    auto sim = attach();
    startWithSession();
    // Without a mounted volume there would be nothing to eject, and the order checked below would
    // prove nothing.
    ASSERT_NE(GetInfoStructByDriveRefNum(1)->volumeRefNum, 0);
    sim->clearLogs();
    ASSERT_EQ(ZorQivStorageChangePID(inst_, 0, 0x102), 0u);
    // One eject, made when 0 commands had been sent since the logs were cleared, so it came before
    // the mode switch.
    ASSERT_EQ(sim->ejectsAfterCommands(), std::vector<std::size_t>{0});
    auto cdbs = sim->commandBlocks();
    ASSERT_EQ(cdbs.size(), 1u);
    // The product id 0x102 is little-endian in bytes 6 to 9: 02 01 00 00.
    const std::vector<std::uint8_t> golden{0xDF, 0, 0, 0, 0, 0, 0x02, 0x01, 0x00, 0x00, 0, 0};
    EXPECT_EQ(cdbs[0], golden);
    EXPECT_EQ(sim->modeSwitches(), std::vector<std::uint32_t>{0x102});

    std::uint32_t count = 9;
    // The list of product ids starts with its count, here one.
    const std::uint32_t updater[] = {1, zorcam::kUpdaterProductId};
    ASSERT_EQ(GetCameraCount(inst_, updater, &count), 0u);
    EXPECT_EQ(count, 0u);  // still re-attaching
    ASSERT_EQ(GetCameraCount(inst_, updater, &count), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(inst_->cameraCount, 0u);  // the driver does not take an updater-mode camera
}

TEST_F(Operations, UnmountEjectsOnlyAMountedVolume) {
    auto config = camtest::supportedCamera();
    config.volumeMounted = false;
    // Attached first, so this camera has index 0 and driver reference 1; the mounted one follows
    // with index 1.
    auto unmounted = attach(config);
    auto mounted = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ASSERT_EQ(inst_->cameraCount, 2u);
    EXPECT_EQ(GetInfoStructByDriveRefNum(1)->volumeRefNum, 0);
    unmountDevice(inst_, 0);
    unmountDevice(inst_, 1);
    unmountDevice(inst_, -1);
    EXPECT_EQ(unmounted->ejects(), 0);
    EXPECT_EQ(mounted->ejects(), 1);
    // The eject does not travel as a command block to the camera.
    EXPECT_TRUE(mounted->commandBlocks().empty());
}

TEST_F(Operations, ModelNameIsTheWholeStringWithItsCount) {
    auto config = camtest::supportedCamera();
    config.model = "ZD-10";  // 5 characters and the null: 6 code units
    attach(config);
    startWithSession();
    std::uint8_t buf[32];
    std::memset(buf, 0xEE, sizeof buf);
    ASSERT_EQ(GetModelName(inst_, 0, buf, sizeof buf), 0u);
    // The count byte, then six two-byte code units, make 13 bytes; the last 0xEE shows that
    // nothing is written after them.
    const std::uint8_t expected[14] = {6, 'Z', 0, 'D', 0, '-', 0, '1', 0, '0', 0, 0, 0, 0xEE};
    EXPECT_EQ(0, std::memcmp(buf, expected, sizeof expected));
    std::memset(buf, 0xEE, sizeof buf);
    // Four bytes hold the count, the whole 'Z' and only the low byte of 'D': the cut is made by
    // bytes and may split a character, while the count is not adjusted.
    ASSERT_EQ(GetModelName(inst_, 0, buf, 4), 0u);
    EXPECT_EQ(buf[3], 'D');
    EXPECT_EQ(buf[4], 0xEE);
}

TEST_F(Operations, SupportCommandIsTheOperationArray) {
    auto config = camtest::supportedCamera();
    config.operations = camsim::CameraConfig::defaultOperations(false);
    attach(config);
    startWithSession();
    std::vector<std::uint8_t> buf(256, 0xEE);
    ASSERT_EQ(GetSupportCommand(inst_, 0, buf.data(), 256), 0u);
    ASSERT_EQ(get_swap_int(buf.data()), config.operations.size());
    // Operation codes are two bytes wide after the four-byte count, so code i is at offset 4 + 2 *
    // i.
    for (std::size_t i = 0; i < config.operations.size(); ++i) EXPECT_EQ(get_swap_short(buf.data() + 4 + 2 * i), config.operations[i]);
    EXPECT_EQ(buf[4 + 2 * config.operations.size()], 0xEE);
}

TEST_F(Operations, InquiryReadsTheStandardData) {
    auto sim = attach();
    startWithSession();
    std::uint8_t buf[36] = {};
    ASSERT_EQ(sendCommand_Inquiry(inst_, 0, buf), 0u);
    // Standard inquiry data has the vendor in bytes 8 to 15 and the product in bytes 16 to 31,
    // padded with spaces and without a null.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 8), 8), "ZORDC   ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 16), 16), "SIM CAMERA      ");
    sim->clearLogs();
    std::vector<std::uint8_t> big(300, 0xEE);
    ASSERT_EQ(sendCommand_Inquiry2(inst_, 0, big.data(), 300), 0u);
    const std::vector<std::uint8_t> golden{0x12, 0, 0, 0, 0xFF, 0};  // the allocation byte caps at 255
    EXPECT_EQ(sim->commandBlocks().at(0), golden);
    // Although 255 bytes were asked for, the camera sends 36, and the rest of the buffer keeps its
    // fill.
    EXPECT_EQ(big[36], 0xEE);
    EXPECT_EQ(sendCommand_Inquiry2(inst_, 0, nullptr, 36), 1u);
    EXPECT_EQ(sendCommand_Inquiry2(inst_, 1, big.data(), 36), 4u);
}

TEST_F(Operations, DriverReferenceChecksAndRefusedCommandBlocks) {
    auto first = attach();
    auto second = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    std::uint8_t cdb[16] = {0x00};
    std::uint8_t buf[8];
    // With two cameras the valid references are 1 and 2, so 3 and -1 are refused. The next two
    // calls use a good reference but a block length of 8, then a data length of 8 with no buffer.
    EXPECT_EQ(ZorExecuteSCSICommand(3, 0x80, cdb, 6, nullptr, 0, nullptr, 0), 1u);
    EXPECT_EQ(ZorExecuteSCSICommand(-1, 0x80, cdb, 6, nullptr, 0, nullptr, 0), 1u);
    EXPECT_EQ(ZorExecuteSCSICommand(2, 0x80, cdb, 8, nullptr, 0, nullptr, 0), 1u);
    EXPECT_EQ(ZorExecuteSCSICommand(2, 0x80, cdb, 6, nullptr, 8, nullptr, 0), 1u);
    // 17 is one more than the 16-byte block holds; this goes to the connection directly, below the
    // reference check.
    EXPECT_EQ(ZorvComLibExecuteSCSICommand(GetInfoStructByDriveRefNum(2)->connection, 0x80, cdb, 17, buf, 8, nullptr, 0),
              kZorReturnBadArgument);
    EXPECT_TRUE(second->commandBlocks().empty());
    EXPECT_EQ(ZorExecuteSCSICommand(2, 0x80, cdb, 6, nullptr, 0, nullptr, 0), 0u);  // TEST UNIT READY
    EXPECT_EQ(second->commandBlocks().size(), 1u);
    EXPECT_TRUE(first->commandBlocks().empty());
}

}  // namespace
