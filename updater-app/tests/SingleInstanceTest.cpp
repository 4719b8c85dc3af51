// A second updater steps back: it says so on standard error and ends, before the helper is
// started (the first updater's helper could be in the middle of a transfer).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "ZorDCFWUpdater/ZorDCFWUpdaterInstance.h"
#include "ipc/Connection.h"
#include "ipc/TestBus.h"

extern char** environ;

namespace {

TEST(SingleInstance, ASecondUpdaterLeavesWithoutTouchingTheHelper) {
    ipc::TestBus bus;
    ASSERT_TRUE(bus);
    auto connection = ipc::Connection::withAddress(bus.address());
    ASSERT_TRUE(connection);
    auto first = ZorDCFWUpdaterInstance::acquire(**connection);
    ASSERT_TRUE(first);

    char errPath[] = "/tmp/zordc-second-updater-XXXXXX";
    const int errFd = ::mkstemp(errPath);
    ASSERT_GE(errFd, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    const std::string busVar = "DBUS_SESSION_BUS_ADDRESS=" + bus.address();
    std::vector<std::string> env = {busVar, "ZORDC_UI_BACKEND=headless", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = ZORDC_UPDATER_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errFd);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the second updater did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    ::unlink(errPath);
    EXPECT_NE(text.str().find("already running"), std::string::npos) << text.str();
    EXPECT_FALSE((*connection)->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier)));
}

}  // namespace
