// The library against the simulator program on a Unix socket, found through ZORDC_CAMERA_SIM:
// the same probe, user client and library code as a real camera.

#include "ZorDCComLib/testkit/CameraFixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "dev/Process.h"

namespace {

namespace fs = std::filesystem;

// Tells whether something is listening on the socket. The file alone would not show that, as it
// can exist before the program accepts connections.
bool canConnect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Runs the simulator program for each test and makes the library find it. The order matters: the
// program must be listening before the environment variable names its socket, and the test body
// creates the instance only after that.
class SimulatorProgram : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        dir = fs::temp_directory_path() / ("zordc-simprog-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        socket = (dir / "camera.sock").string();
        log = (dir / "camera.log").string();
        simulator = dev::Process::launch(ZORDC_CAMERA_SIM_PROGRAM,
                                         {"--socket", socket, "--log", log, "--firmware-update-mode", "2"});
        ASSERT_TRUE(simulator) << std::strerror(simulator.launchError());
        // Bounded wait for the program to listen.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Tries every 5 ms for up to 10 seconds. The loop ends in the same way on success and on
        // timeout, so the assertion after it tells them apart.
        while (!canConnect(socket) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(canConnect(socket));
        ::setenv("ZORDC_CAMERA_SIM", socket.c_str(), 1);
    }
    void TearDown() override {
        // The base fixture finishes first, while the program still runs and its socket still
        // exists.
        CameraFixture::TearDown();
        ::unsetenv("ZORDC_CAMERA_SIM");
        simulator = dev::Process();
        fs::remove_all(dir);
    }
    // Reads the log from the start at each call, so it shows what the program has written up to
    // then.
    std::string logText() {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string socket, log;
    dev::Process simulator;
};

TEST_F(SimulatorProgram, FullFirmwareFlowOverTheSocket) {
    inst_ = CreateInstance();
    ASSERT_EQ(InitControl(inst_), 0u);
    ASSERT_EQ(inst_->cameraCount, 1u);
    ASSERT_EQ(OpenSession(inst_, 0), 0u);
    std::uint32_t mode = 0;
    ASSERT_EQ(GetFirmwareUpdateMode(inst_, 0, &mode), 0u);
    // The value 2 was given on the program's command line, which proves that the answer came over
    // the socket.
    EXPECT_EQ(mode, 2u);
    std::uint8_t name[64] = {};
    ASSERT_EQ(GetModelName(inst_, 0, name, sizeof name), 0u);
    // Byte 0 is the character count, so the name starts at byte 1.
    EXPECT_EQ(name[1], 'Z');
    std::vector<std::uint8_t> image(10000, 0x3C);
    ASSERT_EQ(TransFirmware(inst_, 0, 0x3000, image.data(), 10000, nullptr, nullptr), 0u);
    ASSERT_EQ(FirmwareCheck(inst_, 0), 0u);
    ASSERT_EQ(ZorQivStorageChangePID(inst_, 0, 0x102), 0u);
    std::string text = logText();
    EXPECT_NE(text.find("op 0x1002 tid 0 response 0x2001"), std::string::npos);
    // The last of three chunks: 10000 - 2 * 4096 = 1808 bytes at offset 8192.
    EXPECT_NE(text.find("image 8192 1808 total 10000"), std::string::npos);
    EXPECT_NE(text.find("eject ok"), std::string::npos);
    EXPECT_LT(text.find("eject ok"), text.find("cdb df00000000000201000000"));
    std::uint32_t count = 5;
    ASSERT_EQ(GetCameraCount(inst_, nullptr, &count), 0u);
    // The mode switch makes the camera leave and attach again, so the search right after it finds
    // none.
    EXPECT_EQ(count, 0u);
}

}  // namespace
