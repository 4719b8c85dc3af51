// A second updater steps back before the helper is started (the first updater's helper could be
// in the middle of a transfer): it asks the first one to show its window and ends.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ipc/Connection.h"
#include "ipc/TestBus.h"

extern char** environ;

namespace {

struct SecondRun {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string err;
};

// Starts a second updater on the bus, with `extraEnv` in its environment, and serves `connection`
// (the first updater's) until it ends.
SecondRun runSecondUpdater(const ipc::TestBus& bus, ipc::Connection& connection,
                           const std::vector<std::string>& extraEnv = {}) {
    SecondRun run;
    char errPath[] = "/tmp/zordc-second-updater-XXXXXX";
    const int errFd = ::mkstemp(errPath);
    if (errFd < 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    const std::string busVar = "DBUS_SESSION_BUS_ADDRESS=" + bus.address();
    std::vector<std::string> env = {busVar, "ZORDC_UI_BACKEND=headless", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = ZORDC_UPDATER_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errFd);
    if (spawned == 0) {
        int status = 0;
        pid_t done = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            connection.waitOnce(std::chrono::milliseconds(10));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
    }
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    ::unlink(errPath);
    run.err = text.str();
    return run;
}

// The request carries the startup id the second launch's launcher gave it, which the first one
// raises its window with.
TEST(SingleInstance, ASecondUpdaterAsksTheFirstToShowItsWindowWithItsStartupIdAndLeaves) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
        const char* startupId;
    };
    const Case cases[] = {
        {"no launcher", {}, ""},
        {"an X11 launcher", {"DESKTOP_STARTUP_ID=launcher-1-host_TIME4242"}, "launcher-1-host_TIME4242"},
        {"a Wayland launcher", {"XDG_ACTIVATION_TOKEN=wl-token-7"}, "wl-token-7"},
        {"both, as Xwayland's launchers give them",
         {"XDG_ACTIVATION_TOKEN=wl-token-7", "DESKTOP_STARTUP_ID=launcher-1-host_TIME4242"},
         "launcher-1-host_TIME4242"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ipc::TestBus bus;
        ASSERT_TRUE(bus);
        auto connection = ipc::Connection::withAddress(bus.address());
        ASSERT_TRUE(connection);
        std::vector<std::string> raised;
        auto first = ZorDCFWUpdaterInstance::acquire(**connection, [&](const std::string& id) { raised.push_back(id); });
        ASSERT_TRUE(first);

        const SecondRun second = runSecondUpdater(bus, **connection, c.env);
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(raised, std::vector<std::string>{c.startupId});
        EXPECT_EQ(second.err, "");
        EXPECT_FALSE((*connection)->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier)));
    }
}

TEST(SingleInstance, AFirstUpdaterThatDoesNotAnswerIsReportedAndTheSecondFails) {
    ipc::TestBus bus;
    ASSERT_TRUE(bus);
    auto connection = ipc::Connection::withAddress(bus.address());
    ASSERT_TRUE(connection);
    // The name is owned by a process that serves no request under it.
    ASSERT_TRUE((*connection)->requestName(ZorDCFWUpdaterInstance::instanceName()));

    const SecondRun second = runSecondUpdater(bus, **connection);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    EXPECT_FALSE((*connection)->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier)));
}

}  // namespace
