#include "dev/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace dev {

namespace {

using namespace std::chrono_literals;

// After SIGKILL the kernel ends a process at once, unless it is held in the kernel.
constexpr auto kKilledWait = 250ms;

int waitInterrupted(pid_t pid, int& status) {
    pid_t r;
    while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return r;
}

}  // namespace

Process Process::launch(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return {};
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const bool searched = program.find('/') == std::string::npos;
    const int rc = searched ? ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ)
                            : ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return rc == 0 ? Process(pid) : Process();
}

bool Process::terminate() const { return pid_ > 0 && ::kill(pid_, SIGTERM) == 0; }

bool Process::kill() const { return pid_ > 0 && ::kill(pid_, SIGKILL) == 0; }

bool Process::hasEnded() const {
    if (pid_ <= 0) return false;
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

bool Process::collect() const {
    if (pid_ <= 0) return true;
    const pid_t r = ::waitpid(pid_, nullptr, WNOHANG);
    return r == pid_ || (r < 0 && errno != EINTR);
}

int Process::waitForExit() const {
    if (pid_ <= 0) return -1;
    int status = 0;
    if (waitInterrupted(pid_, status) != pid_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Process::end(std::chrono::milliseconds patience) const {
    if (pid_ <= 0) return;
    bool gone = collect();
    if (!gone) terminate();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        gone = collect();
    }
    if (gone) return;
    kill();
    const auto killed = std::chrono::steady_clock::now() + kKilledWait;
    while (!collect() && std::chrono::steady_clock::now() < killed) std::this_thread::sleep_for(5ms);
}

void Process::collectWhenEnded(std::function<void(int status)> ended) const {
    if (pid_ <= 0) return;
    std::thread([child = *this, ended = std::move(ended)] {
        const int status = child.waitForExit();
        if (ended) ended(status);
    }).detach();
}

}  // namespace dev
