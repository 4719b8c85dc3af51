/*
 * Exercises a simulated camera both directly, by calling CameraSim, and through a Unix socket,
 * where a thread serves the simulator to a SocketSimulatedDevice client. A camera starts out as a
 * disk; command 0xDF, with the mode in bytes 6 and 7, makes it drop off the bus. A configured
 * number of probes then finds nothing, and the next one finds it again under the personality asked
 * for. Tests of the PTP side must go through that sequence first, and then open a session with
 * 0x1002 before operations that need one.
 */
#include "camsim/CameraSim.h"
#include "core/FileDescriptor.h"
#include "dev/SimSocket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using camsim::CameraSim;
using camsim::PtpRequest;

// A camera switched to its still-image personality answers plain PTP transactions.
std::shared_ptr<CameraSim> ptpCamera(camsim::CameraConfig config = {}) {
    auto sim = std::make_shared<CameraSim>(config);
    std::uint8_t cdb[12] = {0xDF};
    // Only the low byte of the mode is sent and byte 7 stays zero, so this helper suits modes
    // below 256.
    cdb[6] = std::uint8_t(config.ptpMode);
    dev::ScsiCommand c;
    c.cdb = cdb;
    EXPECT_TRUE(sim->execute(c).good());
    // Runs one time more than there are scripted misses: with searchesWhileDetached at 2, probes
    // one and two find nothing and the third brings the camera back.
    for (int i = 0; i <= config.searchesWhileDetached; ++i) sim->probeAttached();
    EXPECT_EQ(sim->personality(), dev::UsbPersonality::Ptp);
    return sim;
}

TEST(CameraSim, ModeSwitchDetachesForTheScriptedSearchesThenComesBackAsAsked) {
    camsim::CameraConfig config;
    config.searchesWhileDetached = 2;
    struct Case {
        std::uint32_t mode;
        std::uint16_t product;
        dev::UsbPersonality personality;
    };
    // The last row asks for a mode that is neither of the configured ones: the camera still
    // detaches, but returns as a disk under its ordinary product id.
    const Case cases[] = {{config.updaterMode, config.updaterProductId, dev::UsbPersonality::MassStorage},
                          {config.ptpMode, config.productId, dev::UsbPersonality::Ptp},
                          {0x7777, config.productId, dev::UsbPersonality::MassStorage}};
    for (const auto& c : cases) {
        CameraSim sim(config);
        std::uint8_t cdb[12] = {0xDF, 0, 0, 0, 0, 0, std::uint8_t(c.mode), std::uint8_t(c.mode >> 8), 0, 0, 0, 0};
        dev::ScsiCommand command;
        command.cdb = cdb;
        ASSERT_TRUE(sim.execute(command).good());
        // A command sent to the detached camera is refused and must not count as a search;
        // otherwise the second probe below would already find the camera.
        EXPECT_EQ(sim.execute(command).status, dev::ScsiStatus::NoConnect);
        EXPECT_FALSE(sim.probeAttached());
        EXPECT_FALSE(sim.probeAttached());
        auto id = sim.probeAttached();
        ASSERT_TRUE(id) << c.mode;
        EXPECT_EQ(id->productId, c.product);
        EXPECT_EQ(id->personality, c.personality);
    }
}

TEST(CameraSim, ChunksAreCheckedForOffsetAndLength) {
    auto sim = ptpCamera();
    ASSERT_EQ(sim->ptpTransaction({0x1002, 0, {1}, {}})->response, 0x2001);
    // The announced size is little-endian from byte 8 on: 0x00, 0x20 reads as 0x2000, which is
    // 8192, or two chunks of 4096.
    std::vector<std::uint8_t> info(53, 0);
    info[8] = 0x00;
    info[9] = 0x20;  // 8192 bytes
    ASSERT_EQ(sim->ptpTransaction({0x9125, 1, {0x80000001}, info})->response, 0x2001);
    const std::vector<std::uint8_t> chunk(4096, 1);
    struct Case {
        std::uint32_t offset, length;
        std::size_t bytes;
        std::uint16_t response;
    };
    // The rows run in order against one camera and build on each other. The first three are
    // refused and must leave the expected offset at 0, or the fourth would fail. Rows four and
    // five then deliver 4096 + 4096 = 8192 bytes, so nothing is left for the last one.
    const Case cases[] = {
        {4096, 4096, 4096, 0x201D},  // not the next offset
        {0, 4095, 4096, 0x201D},     // length and data disagree
        {0, 4097, 4097, 0x201D},     // larger than a chunk
        {0, 4096, 4096, 0x2001},
        {4096, 4096, 4096, 0x2001},
        {8192, 1, 1, 0x201D},        // past the announced size
    };
    for (const auto& c : cases) {
        // The data is sized separately from the declared length, so that a row can declare 4095
        // bytes and send 4096.
        std::vector<std::uint8_t> data(c.bytes, 1);
        EXPECT_EQ(sim->ptpTransaction({0x9119, 2, {c.offset, c.length}, data})->response, c.response) << c.offset << '/' << c.length;
    }
    // Accepted because all 8192 bytes have arrived; the refused chunk past the end does not undo
    // that.
    EXPECT_EQ(sim->ptpTransaction({0x9121, 3, {}, {}})->response, 0x2001);
}

TEST(CameraSim, SessionRulesAndUnsupportedOperations) {
    camsim::CameraConfig config;
    // This operation list lacks 0x9125, which is why the same 53-byte block size that the chunk
    // test sends with success is answered 0x2005 below.
    config.operations = camsim::CameraConfig::defaultOperations(false);
    auto sim = ptpCamera(config);
    EXPECT_EQ(sim->ptpTransaction({0x9120, 1, {}, {}})->response, 0x2003);  // no session
    EXPECT_EQ(sim->ptpTransaction({0x1001, 0, {}, {}})->response, 0x2001);  // allowed without one
    // Session id 0 is refused and must not leave a session open: the next request would then get
    // 0x201E instead of 0x2001.
    EXPECT_EQ(sim->ptpTransaction({0x1002, 0, {0}, {}})->response, 0x201D);
    EXPECT_EQ(sim->ptpTransaction({0x1002, 0, {1}, {}})->response, 0x2001);
    EXPECT_EQ(sim->ptpTransaction({0x1002, 0, {1}, {}})->response, 0x201E);
    EXPECT_EQ(sim->ptpTransaction({0x9125, 1, {}, std::vector<std::uint8_t>(53)})->response, 0x2005);
    EXPECT_EQ(sim->ptpTransaction({0x9123, 2, {}, {}})->response, 0x2002);  // nothing checked to install
}

// Serves one simulator from a background thread, one connection at a time: the next client is
// accepted only when the previous connection has ended. Each test makes its own client.
class SocketPair : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from sharing a socket path.
        path_ = (std::filesystem::temp_directory_path() / ("zordc-sim-" + std::to_string(::getpid()) + ".sock")).string();
        listener_ = dev::listenOnUnixSocket(path_);
        // Checked before the thread starts, so after a failed listen there is no thread, and
        // TearDown has to ask joinable() first.
        ASSERT_TRUE(listener_);
        server_ = std::thread([this] {
            for (;;) {  // until the listener_ is shut down
                core::FileDescriptor connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (!connection) return;
                dev::serveSimulatedDevice(connection, sim_);
            }
        });
    }
    // The order matters. Shutting the listener down wakes a thread blocked in accept4, and
    // dropping the client ends a connection still being served; without both, join could wait
    // forever. The listener is released only after the join, because the thread reads it until it
    // returns.
    void TearDown() override {
        ::shutdown(listener_.get(), SHUT_RDWR);
        client_.reset();
        if (server_.joinable()) server_.join();
        listener_.reset();
        ::unlink(path_.c_str());
    }
    // Used by the server thread. Tests look at it directly only after the client has received its
    // answer.
    CameraSim sim_;
    std::string path_;
    core::FileDescriptor listener_;
    std::thread server_;
    // Held by the fixture and not by the test body, so that TearDown can close it before joining,
    // even when an ASSERT ends the test early.
    std::unique_ptr<dev::SocketSimulatedDevice> client_;
};

TEST_F(SocketPair, CommandsProbesAndEjectsCrossTheSocket) {
    client_ = std::make_unique<dev::SocketSimulatedDevice>(path_);
    auto id = client_->probeAttached();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->vendorId, camsim::CameraConfig{}.vendorId);
    EXPECT_TRUE(id->volumeMounted);
    EXPECT_EQ(id->diskName, "zsim0");

    std::uint8_t inquiry[36] = {};
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    dev::ScsiCommand c;
    c.cdb = cdb;
    c.direction = dev::ScsiDirection::FromDevice;
    c.data = inquiry;
    c.length = 36;
    auto outcome = client_->execute(c);
    EXPECT_TRUE(outcome.good());
    EXPECT_EQ(outcome.transferred, 36u);
    // Standard INQUIRY data carries the vendor name from byte 8 on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 8), 5), "ZORDC");

    const std::uint8_t unknown[6] = {0x5A, 0, 0, 0, 0, 0};
    // Only the command block is replaced; buffer, length and direction stay as they were for the
    // inquiry.
    c.cdb = unknown;
    EXPECT_EQ(client_->execute(c).status, dev::ScsiStatus::CheckCondition);
    EXPECT_TRUE(client_->ejectVolume());
    EXPECT_EQ(sim_.ejects(), 1);
    // The inquiry and the refused command are both recorded, while the probe and the eject are not
    // counted as command blocks.
    EXPECT_EQ(sim_.commandBlocks().size(), 2u);
}

// A client that stops reading before its answer comes: the answer fails to reach it, which ends
// that connection only, never the serving process by a SIGPIPE.
TEST_F(SocketPair, AClientGoneBeforeItsAnswerEndsOnlyItsConnection) {
    // A bare socket stands in for the client class here, since the test must send a request
    // without ever reading the answer.
    core::FileDescriptor leaving(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly shorter, so that the zeroed address keeps a NUL after the path, which copy() does
    // not write.
    ASSERT_LT(path_.size(), sizeof addr.sun_path);
    path_.copy(addr.sun_path, path_.size());
    ASSERT_EQ(::connect(leaving.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Shut for reading, the socket refuses the answer at once: the server's write fails for sure.
    ASSERT_EQ(::shutdown(leaving.get(), SHUT_RD), 0);
    const std::uint8_t probe = 2;  // the kind byte of a probe
    ASSERT_EQ(leaving.writeAll(std::span(&probe, 1)), 0);

    // Served one after the other: this answer comes only once the server is done with the first.
    client_ = std::make_unique<dev::SocketSimulatedDevice>(path_);
    auto id = client_->probeAttached();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->diskName, "zsim0");
}

TEST(SocketDevice, ListeningFailsWithTheReason) {
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {"", EINVAL},
        {"/tmp/" + std::string(200, 'x') + ".sock", ENAMETOOLONG},
        {"/nonexistent/zordc.sock", ENOENT},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a value left by the previous one cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(dev::listenOnUnixSocket(c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

TEST(SocketDevice, UnreachableSocketIsADetachedCamera) {
    // Constructing a client without a peer succeeds; the missing socket shows in each call's own
    // result instead.
    dev::SocketSimulatedDevice client("/nonexistent/zordc.sock");
    EXPECT_FALSE(client.probeAttached());
    const std::uint8_t cdb[6] = {};
    dev::ScsiCommand c;
    c.cdb = cdb;
    EXPECT_EQ(client.execute(c).status, dev::ScsiStatus::NoConnect);
    EXPECT_FALSE(client.ejectVolume());
}

}  // namespace

namespace {

TEST_F(SocketPair, PtpPersonalityAnswersTransactionsOverTheSocket) {
    client_ = std::make_unique<dev::SocketSimulatedDevice>(path_);
    // The disk personality does answer, with a refusal, so the optional holds a value and value()
    // does not throw.
    EXPECT_EQ(client_->ptpTransaction({0x1001, 0, {}, {}}).value().response, 0x2002);  // still a disk
    std::uint8_t cdb[12] = {0xDF, 0, 0, 0, 0, 0, std::uint8_t(camsim::CameraConfig{}.ptpMode), 0, 0, 0, 0, 0};
    dev::ScsiCommand c;
    c.cdb = cdb;
    ASSERT_TRUE(client_->execute(c).good());
    // The default camera misses one search, so the first probe fails and the second finds it.
    EXPECT_FALSE(client_->probeAttached());  // re-attaching
    auto id = client_->probeAttached();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->personality, dev::UsbPersonality::Ptp);
    auto info = client_->ptpTransaction({0x1001, 0, {}, {}});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->response, 0x2001);
    EXPECT_EQ(info->dataIn, camsim::buildDeviceInfo(camsim::CameraConfig{}));
    auto open = client_->ptpTransaction({0x1002, 0, {1}, {}});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->response, 0x2001);
    auto mode = client_->ptpTransaction({0x911C, 1, {}, {}});
    ASSERT_TRUE(mode);
    // Shows that response parameters cross the socket as well as the code and the data.
    EXPECT_EQ(mode->params, std::vector<std::uint32_t>{0});
}

}  // namespace
