#include "dev/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace dev {

namespace {

using namespace std::chrono_literals;

// After SIGKILL the kernel hands a child back at once, unless something holds it there (a device's
// uninterruptible wait, a tracer that has not collected it): end() waits this long for it, then
// leaves it to a collection in the background.
constexpr auto kHandBackAfterKill = 250ms;
constexpr auto kPollInterval = 5ms;

std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The setup's entries, then ours that it does not name.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> env(entries);
    for (char** e = environ; e && *e; ++e) {
        const std::string_view name = nameOf(*e);
        bool replaced = false;
        for (const auto& entry : entries) replaced = replaced || nameOf(entry) == name;
        if (!replaced) env.emplace_back(*e);
    }
    return env;
}

}  // namespace

bool signalProcess(pid_t pid, int number) { return pid > 0 && ::kill(pid, number) == 0; }

Process::~Process() { end(kDropPatience); }

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      launchError_(std::exchange(other.launchError_, 0)),
      collected_(std::exchange(other.collected_, false)),
      status_(std::exchange(other.status_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        end(kDropPatience);
        pid_ = std::exchange(other.pid_, -1);
        launchError_ = std::exchange(other.launchError_, 0);
        collected_ = std::exchange(other.collected_, false);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

Process Process::launch(const std::string& program, const std::vector<std::string>& arguments) {
    return launch(program, arguments, Setup{});
}

Process Process::launch(const std::string& program, const std::vector<std::string>& arguments, const Setup& setup) {
    Process child;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environmentWith(setup.environment);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (int rc = ::posix_spawnattr_init(&attributes); rc != 0) {
        child.launchError_ = rc;
        return child;
    }
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (setup.output >= 0) ::posix_spawn_file_actions_adddup2(&actions, setup.output, STDOUT_FILENO);
    if (setup.error >= 0) ::posix_spawn_file_actions_adddup2(&actions, setup.error, STDERR_FILENO);

    pid_t pid = -1;
    const bool searched = program.find('/') == std::string::npos;
    const int rc = searched ? ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data())
                            : ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (rc == 0)
        child.pid_ = pid;
    else
        child.launchError_ = rc;
    return child;
}

bool Process::signal(int number) const { return pid_ > 0 && !collect(false) && ::kill(pid_, number) == 0; }

bool Process::collect(bool block) const {
    if (pid_ <= 0 || collected_) return collected_;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == pid_) {
        collected_ = true;
        status_ = status;
    } else if (r < 0) {
        // Not ours to collect any more (collected elsewhere): nothing is left of it to wait for.
        collected_ = true;
    }
    return collected_;
}

bool Process::hasEnded() const { return collect(false); }

bool Process::collectWithin(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!collect(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

std::optional<int> Process::waitFor(std::chrono::milliseconds limit) const {
    if (pid_ <= 0 || !collectWithin(limit)) return std::nullopt;
    return status_;
}

int Process::waitForExit() const {
    if (pid_ <= 0 || !collect(true) || !status_) return -1;
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

void Process::end(std::chrono::milliseconds patience) {
    if (pid_ <= 0 || collect(false)) return;
    (void)::kill(pid_, SIGTERM);
    if (collectWithin(patience)) return;
    (void)::kill(pid_, SIGKILL);
    if (collectWithin(kHandBackAfterKill)) return;
    // Killed, it ends whenever the kernel lets it go; waiting for that again (a drop, a
    // replacement) would only hold the caller once more.
    std::move(*this).collectWhenEnded();
}

void Process::collectWhenEnded(std::function<void(int status)> ended) && {
    if (pid_ <= 0) return;
    struct Collection {
        Process child;
        std::function<void(int status)> ended;
    };
    auto collection = std::make_unique<Collection>(Collection{std::move(*this), std::move(ended)});
    try {
        std::thread([c = collection.get()] {
            const std::unique_ptr<Collection> owned(c);
            const int status = c->child.waitForExit();
            if (c->ended) c->ended(status);
        }).detach();
        collection.release();
    } catch (const std::system_error&) {
        // No thread to be had: the child is let go uncollected (a zombie until this process ends)
        // rather than waited for here, where the caller may be a destructor.
        collection->child.collected_ = true;
    }
}

}  // namespace dev
