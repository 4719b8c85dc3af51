// zordc-camera-sim started with scripting options: the camera behind its socket answers what the
// options asked for, and a malformed value stops the program before it listens.

#include "camsim/CameraConfig.h"
#include "camsim/Options.h"
#include "core/FileDescriptor.h"
#include "dev/Process.h"
#include "dev/SimSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One run of the program; its log goes to a pipe so the test can wait, bounded, for "listening".
// The program is ended and collected with the object, however the test ends.
class SimProgram {
public:
    explicit SimProgram(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        out_.reset(fds[0]);
        core::FileDescriptor in(fds[1]);
        auto quiet = core::FileDescriptor::open("/dev/null", O_WRONLY);
        dev::Process::Setup setup;
        setup.output = in.get();
        setup.error = quiet.get();
        program_ = dev::Process::launch(ZORDC_CAMERA_SIM_PROGRAM, args, setup);
    }
    // The first log line, or "" when none came within five seconds or the program ended.
    std::string firstLine() {
        std::string line;
        char c;
        while (line.empty() || line.back() != '\n') {
            pollfd p{out_.get(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || ::read(out_.get(), &c, 1) != 1) return "";
            line += c;
        }
        return line;
    }
    // Exit status once the program ended on its own.
    int exitCode() const { return program_.waitForExit(); }
    bool started() const { return bool(program_); }

private:
    core::FileDescriptor out_;
    dev::Process program_;
};

std::string socketPath(const char* tag) {
    return (std::filesystem::temp_directory_path() /
            ("zordc-sim-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".sock"))
        .string();
}

std::vector<std::uint8_t> slots(const std::vector<std::uint32_t>& codes) {
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(std::uint32_t(codes.size()));
    for (auto c : codes) put(c);
    return b;
}

// The operations are asked through the camera's still-image mode, which takes them one by one.
void openPtpSession(dev::SocketSimulatedDevice& camera) {
    ASSERT_TRUE(camera.probeAttached());
    std::uint8_t cdb[12] = {0xDF, 0, 0, 0, 0, 0, std::uint8_t(camsim::CameraConfig{}.ptpMode), 0, 0, 0, 0, 0};
    dev::ScsiCommand switchToPtp;
    switchToPtp.cdb = cdb;
    ASSERT_TRUE(camera.execute(switchToPtp).good());
    EXPECT_FALSE(camera.probeAttached());
    ASSERT_TRUE(camera.probeAttached());
    ASSERT_EQ(camera.ptpTransaction({0x1002, 0, {1}, {}}).value().response, 0x2001);
}

std::vector<std::pair<std::uint16_t, std::uint32_t>> statusPolls(dev::SocketSimulatedDevice& camera,
                                                                 std::uint32_t firstTransaction, int count) {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> answers;
    for (int i = 0; i < count; ++i) {
        auto answer = camera.ptpTransaction({0x9122, firstTransaction + std::uint32_t(i), {}, {}});
        if (!answer || answer->params.size() != 1) return answers;
        answers.emplace_back(answer->response, answer->params[0]);
    }
    return answers;
}

TEST(SimProgram, ScriptedVersionsLanguagesAndStatusReachTheCamera) {
    const std::string path = socketPath("scripted");
    const std::vector<std::string> ids = {"ZORE0321_DEMOBODY_00000203_77", "ZORL0654_DEMOLENS_00000105_78"};
    SimProgram program({"--socket", path, "--versions", ids[0] + "," + ids[1], "--languages", "0x8000:fra,deu",
                        "--languages", "0x8001:fra,v12", "--status-script", "1,1,0x2019:1,2"});
    ASSERT_TRUE(program.started());
    ASSERT_EQ(program.firstLine(), "listening " + path + "\n");

    dev::SocketSimulatedDevice camera(path);
    ASSERT_NO_FATAL_FAILURE(openPtpSession(camera));

    EXPECT_EQ(camera.ptpTransaction({0x9120, 1, {}, {}}).value().dataIn, camsim::buildVersions(ids));
    const auto fra = *camsim::languageSlot("fra"), deu = *camsim::languageSlot("deu");
    EXPECT_EQ(camera.ptpTransaction({0x9124, 2, {0x8000}, {}}).value().dataIn, slots({fra, deu}));
    EXPECT_EQ(camera.ptpTransaction({0x9124, 3, {0x8001}, {}}).value().dataIn,
              slots({fra, *camsim::languageSlot("v12")}));
    // A list type the options left alone keeps the built-in list.
    EXPECT_EQ(camera.ptpTransaction({0x9124, 4, {1}, {}}).value().dataIn,
              slots(camsim::CameraConfig{}.languageLists.at(1)));

    const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected = {
        {0x2001, 1}, {0x2001, 1}, {0x2019, 1}, {0x2001, 2}, {0x2001, 2}};  // the last one repeats
    EXPECT_EQ(statusPolls(camera, 5, 5), expected);
    ::unlink(path.c_str());
}

// Left to its defaults the camera checks the data for one poll and then accepts it (status 2,
// answered OK), so the updater goes on to order the install.
TEST(SimProgram, TheDefaultCameraAcceptsAnUpdate) {
    const std::string path = socketPath("default");
    SimProgram program({"--socket", path});
    ASSERT_TRUE(program.started());
    ASSERT_EQ(program.firstLine(), "listening " + path + "\n");
    dev::SocketSimulatedDevice camera(path);
    ASSERT_NO_FATAL_FAILURE(openPtpSession(camera));
    const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected = {{0x2001, 1}, {0x2001, 2}, {0x2001, 2}};
    EXPECT_EQ(statusPolls(camera, 1, 3), expected);
    ::unlink(path.c_str());
}

TEST(SimProgram, MalformedScriptingValuesStopTheProgram) {
    const std::string path = socketPath("refused");
    const std::vector<std::vector<std::string>> cases = {
        {"--versions", "ZORE,,ZORF"}, {"--languages", "eng"}, {"--languages", "1:toolong"},
        {"--status-script", ""},      {"--status-script", "1,two"},  {"--latency-us", "fast"},
        {"--latency-us", "-5"},       {"--fail-command", "3:sometimes"}, {"--fail-command", "0"},
        {"--product-id", "0x10000"},  {"--unplug-after-chunk", "1k"}, {"--firmware-update-mode", ""}};
    for (const auto& options : cases) {
        std::vector<std::string> args = {"--socket", path};
        args.insert(args.end(), options.begin(), options.end());
        SimProgram program(args);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.firstLine(), "") << options[0] << ' ' << options[1];
        EXPECT_EQ(program.exitCode(), 2) << options[0] << ' ' << options[1];
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
