#pragma once
// dev::Process: a process by its id. One started here (launch) is a child of ours, to be collected
// when it ends so that it does not linger as a zombie; the signals and the checks also take a
// process that is not ours (one named by the bus), where collecting simply finds nothing to do.
//
// A program is started with an argument vector and no shell, with this process's environment and
// with no signal blocked, whatever this process blocks for itself (its run loop reads the signals
// that end it from a descriptor).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace dev {

class Process {
public:
    Process() = default;
    explicit Process(pid_t pid) : pid_(pid) {}

    // Starts `program` with `arguments` after its own name: a name with a slash is the file to
    // run, a bare name is looked for along PATH. An empty Process when it cannot be started.
    static Process launch(const std::string& program, const std::vector<std::string>& arguments = {});

    pid_t pid() const { return pid_; }
    explicit operator bool() const { return pid_ > 0; }

    // Asks it to end (SIGTERM), or ends it at once (SIGKILL). False when there is no such process.
    bool terminate() const;
    bool kill() const;

    // A child that has ended and is not collected yet; the check leaves it to be collected.
    bool hasEnded() const;
    // Collects the child if it has ended. True when nothing is left to wait for: collected now,
    // collected before, or not a child of ours.
    bool collect() const;
    // Waits for the child to end and collects it; its exit status, -1 when it did not exit (a
    // signal ended it) or is not ours.
    int waitForExit() const;
    // Ends the child: SIGTERM, then SIGKILL when it has not gone within `patience`. One that does
    // not go even then (held in the kernel) is waited for a quarter of a second more, then left.
    void end(std::chrono::milliseconds patience) const;
    // Collects the child on a thread of its own whenever it ends, so the caller never blocks, and
    // hands `ended` its exit status there (-1 as for waitForExit()).
    void collectWhenEnded(std::function<void(int status)> ended = nullptr) const;

private:
    pid_t pid_ = -1;
};

}  // namespace dev
