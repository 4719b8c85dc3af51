#include "ZorDCComLib/testkit/CameraFixture.h"

#include <algorithm>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Transaction : public CameraFixture {
protected:
    // GetStorageIDs into a buffer of 0xEE bytes while the camera announces `size` for its data
    // phase; what the camera was sent is left in cdbs_.
    std::uint32_t storageIdsAnnouncing(std::uint32_t size) {
        camsim::FaultPlan faults;
        faults.announcedSize[0x1004] = size;
        auto sim = attach(camtest::supportedCamera(), faults);
        startWithSession();
        sim->clearLogs();
        std::memset(buf_, 0xEE, sizeof buf_);
        const std::uint32_t r = GetStorageIDs(inst_, 0, buf_, sizeof buf_);
        cdbs_ = sim->commandBlocks();
        return r;
    }
    bool bufferUntouched() const {
        return std::all_of(std::begin(buf_), std::end(buf_), [](std::uint8_t b) { return b == 0xEE; });
    }

    std::uint8_t buf_[32];
    std::vector<Bytes> cdbs_;
};

// One golden command block per phase, as a data-in and a data-out transaction send them.
TEST_F(Transaction, PhaseCommandBlocksAreByteExact) {
    auto sim = attach();
    startWithSession();
    sim->clearLogs();
    std::uint8_t storage[64];
    ASSERT_EQ(GetStorageIDs(inst_, 0, storage, sizeof storage), 0u);
    auto cdbs = sim->commandBlocks();
    ASSERT_EQ(cdbs.size(), 4u);  // command, data size, data, response
    const Bytes command{0xC0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 0, 0};
    const Bytes size{0xC4, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 0, 0};
    const Bytes data{0xC2, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x14, 0, 0};  // 12 + count + one id
    const Bytes response{0xC3, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x40, 0, 0};
    EXPECT_EQ(cdbs[0], command);
    EXPECT_EQ(cdbs[1], size);
    EXPECT_EQ(cdbs[2], data);
    EXPECT_EQ(cdbs[3], response);

    sim->clearLogs();
    std::vector<std::uint8_t> image(4096, 0x5A);
    ASSERT_EQ(sendCommand_SendObjectSplit(inst_, 0, image.data(), 4096, 0), 0x4201Du);  // no info phase yet
    cdbs = sim->commandBlocks();
    ASSERT_EQ(cdbs.size(), 3u);  // command, data, response
    const Bytes dataOut{0xC1, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x0C, 0, 0};
    EXPECT_EQ(cdbs[1], dataOut);
}

TEST_F(Transaction, OperationsWithoutDataSendTwoCommandsAndListTypeIsTheParameter) {
    auto sim = attach();
    startWithSession();
    sim->clearLogs();
    EXPECT_EQ(FirmwareCheck(inst_, 0), 0x42002u);  // nothing transferred yet: the camera says no
    EXPECT_EQ(sim->commandBlocks().size(), 2u);  // command, response
    auto ops = sim->operations();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_TRUE(ops[0].params.empty());
    sim->clearLogs();
    std::uint8_t langs[64];
    ASSERT_EQ(GetLanguageCode(inst_, 0, 1, langs, sizeof langs), 0u);
    ops = sim->operations();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].params, std::vector<std::uint32_t>{1});
}

TEST_F(Transaction, TransactionIdsFollowTheSessionAndWrapToOne) {
    auto sim = attach();
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    inst_->transactionID = 500;
    ASSERT_EQ(OpenSession(inst_, 0), 0u);
    std::uint32_t status = 0;
    ASSERT_EQ(GetFirmwareUpdateMode(inst_, 0, &status), 0u);
    std::uint8_t buf[32];
    ASSERT_EQ(GetStorageIDs(inst_, 0, buf, sizeof buf), 0u);
    inst_->transactionID = 0xFFFFFFFE;
    ASSERT_EQ(GetFirmwareUpdateMode(inst_, 0, &status), 0u);
    ASSERT_EQ(GetFirmwareUpdateMode(inst_, 0, &status), 0u);
    auto ops = sim->operations();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].transactionId, 0u);  // OpenSession
    EXPECT_EQ(ops[1].transactionId, 1u);
    EXPECT_EQ(ops[2].transactionId, 2u);
    EXPECT_EQ(ops[3].transactionId, 1u);  // after 0xFFFFFFFE: never 0xFFFFFFFF, never 0
    EXPECT_EQ(ops[4].transactionId, 2u);
}

TEST_F(Transaction, FailedOpenSessionStillRestartsTheIds) {
    camsim::FaultPlan faults;
    auto sim = attach(camtest::supportedCamera());
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    inst_->transactionID = 77;
    sim->clearLogs();
    faults.failCommand[sim->commandCount() + 2] = dev::ScsiStatus::Timeout;  // the response phase of OpenSession
    sim->setFaults(faults);
    EXPECT_EQ(OpenSession(inst_, 0), 0x42000u);
    EXPECT_EQ(inst_->transactionID, 0u);
    sim->setFaults({});
    EXPECT_EQ(ZorQivNewTransactionID(inst_), 1u);
}

// A failed size or data phase loses the data silently; only the response phase fails the operation.
TEST_F(Transaction, OnlyTheResponsePhaseDecidesTheTransport) {
    auto sim = attach();
    startWithSession();
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{2, 0}, {3, 0}, {4, 0x42000}};
    for (auto [phase, expected] : cases) {
        camsim::FaultPlan f;
        f.failCommand[sim->commandCount() + phase] = dev::ScsiStatus::CheckCondition;
        sim->setFaults(f);
        std::uint8_t buf[32];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(GetStorageIDs(inst_, 0, buf, sizeof buf), expected) << "failing phase " << phase;
        for (auto b : buf) EXPECT_EQ(b, 0xEE) << "failing phase " << phase;
    }
}

TEST_F(Transaction, DeviceReferenceZeroSendsNothing) {
    auto sim = attach();
    startWithSession();
    sim->clearLogs();
    std::uint8_t response[1036] = {};
    EXPECT_EQ(sendCommand_CommandSend_12_Response(0, 0x9121, response, 5), 0u);
    EXPECT_TRUE(sim->commandBlocks().empty());
    EXPECT_EQ(responseCode2errorCode(get_swap_short(response + 6)), 0x42000u);
}

TEST_F(Transaction, DataSizeZeroSkipsTheDataPhaseAndKeepsTheBuffer) {
    EXPECT_EQ(storageIdsAnnouncing(0), 0u);
    ASSERT_EQ(cdbs_.size(), 3u);
    EXPECT_EQ(cdbs_[2][0], 0xC3);
    EXPECT_TRUE(bufferUntouched());
}

TEST_F(Transaction, HugeAnnouncedLengthFailsOnlyTheDataPhase) {
    EXPECT_EQ(storageIdsAnnouncing(0x7FFFFFF0), 0u);
    for (const auto& cdb : cdbs_) EXPECT_NE(cdb[0], 0xC2);
    EXPECT_TRUE(bufferUntouched());
}

TEST_F(Transaction, AnnouncedLengthShorterThanAHeaderGetsNoHeaderBeyondIt) {
    // The data phase's buffer has the announced six bytes: the header prepared in it must stop
    // there (the sanitized build sees a transaction id written past them).
    EXPECT_EQ(storageIdsAnnouncing(6), 0u);
    ASSERT_EQ(cdbs_.size(), 4u);
    EXPECT_EQ(cdbs_[2][0], 0xC2);
    EXPECT_EQ(cdbs_[2][9], 6) << "the data phase asks for the announced length";
    EXPECT_TRUE(bufferUntouched()) << "six bytes hold no dataset";
}

TEST_F(Transaction, ShortDataUsesOnlyTheBytesReallySent) {
    auto config = camtest::supportedCamera();
    config.storageIds = {0x11111111, 0x22222222, 0x33333333};
    camsim::FaultPlan faults;
    faults.shortData[0x1004] = 6;  // the last id's bytes and two of the one before never arrive
    auto sim = attach(config, faults);
    startWithSession();
    std::uint8_t buf[16];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(GetStorageIDs(inst_, 0, buf, sizeof buf), 0u);
    const std::uint8_t expected[16] = {3, 0, 0, 0, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, std::memcmp(buf, expected, sizeof buf));
}

}  // namespace
