#pragma once
// dev::Process: a child of ours, started here and owned by the object. It is moved, never copied,
// so exactly one owner collects the child. Dropping one that still runs ends it (SIGTERM, then
// SIGKILL) and collects it, so that no child runs on behind its owner or lingers as a zombie,
// however the owner went (a return, an exception); one that the kernel keeps after SIGKILL is
// collected in the background whenever it lets go. Once collected the child is never signalled
// again: the kernel may have given its id to another process since.
//
// A process that is not ours (one named by the bus) is no Process: signalProcess() reaches it by
// its id, and there is nothing of it to collect.
//
// A program is started with an argument vector and no shell, with this process's environment and
// with no signal blocked, whatever this process blocks for itself (its run loop reads the signals
// that end it from a descriptor).

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dev {

// Sends signal `number` to the process `pid` (0 asks only whether it exists). False when there is no
// such process, when it may not be signalled, or for an id that names no single process (0 or
// less: a process group, or every process).
[[nodiscard]] bool signalProcess(pid_t pid, int number);

class Process {
public:
    // What a launch gives the program other than this process has.
    struct Setup {
        // "NAME=value" entries, in place of this process's own of the same names.
        std::vector<std::string> environment;
        // Descriptors of ours that become its standard output and error; -1 leaves ours.
        int output = -1;
        int error = -1;
    };
    // How long a child that still runs when its owner drops it has between SIGTERM and SIGKILL.
    static constexpr std::chrono::milliseconds kDropPatience{2000};

    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    // The child held before is dropped first (ended and collected).
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `program` with `arguments` after its own name: a name with a slash is the file to
    // run, a bare name is looked for along PATH. An empty Process when it cannot be started, which
    // says why in launchError().
    static Process launch(const std::string& program, const std::vector<std::string>& arguments = {});
    static Process launch(const std::string& program, const std::vector<std::string>& arguments,
                          const Setup& setup);

    pid_t pid() const { return pid_; }
    explicit operator bool() const { return pid_ > 0; }
    // The errno of a launch that failed (ENOENT, EACCES, ENOEXEC ...); 0 otherwise.
    int launchError() const { return launchError_; }

    // Signals the child. False once it has been collected, and for an empty Process.
    [[nodiscard]] bool signal(int number) const;
    [[nodiscard]] bool terminate() const { return signal(SIGTERM); }
    [[nodiscard]] bool kill() const { return signal(SIGKILL); }

    // Whether the child has ended; one that has is collected here. Never blocks.
    bool hasEnded() const;
    // Waits up to `limit` for the child to end: its wait status (as waitpid(2) reports it) once
    // it has, none while it still runs. None too for an empty Process, and for a child that
    // somebody else collected.
    std::optional<int> waitFor(std::chrono::milliseconds limit) const;
    // Waits for the child to end; its exit status, -1 when a signal ended it or there is none.
    int waitForExit() const;
    // Ends the child: SIGTERM, then SIGKILL when it has not gone within `patience`. One that does
    // not go even then (held in the kernel) is waited for a quarter of a second more, then handed
    // to collectWhenEnded(): this Process is empty afterwards, and nothing waits for the child or
    // signals it again.
    void end(std::chrono::milliseconds patience);
    // Hands the child to a thread of its own that collects it whenever it ends, so the caller
    // never blocks, and hands `ended` its exit status there (-1 as for waitForExit()).
    void collectWhenEnded(std::function<void(int status)> ended = nullptr) &&;

private:
    // Collects the child if it has ended (blocking: until it has). True once it is collected.
    bool collect(bool block) const;
    // Collects the child once it has ended, waiting up to `limit`. True once it is collected.
    bool collectWithin(std::chrono::milliseconds limit) const;

    pid_t pid_ = -1;
    int launchError_ = 0;
    // What collecting found; the child's end is a fact of the kernel's, whatever is const here.
    mutable bool collected_ = false;
    mutable std::optional<int> status_;
};

}  // namespace dev
