#pragma once
// A tracer that seizes a process and never waits for it: a fork of the test program, so it is no
// ancestor of the process it traces. Killed meanwhile, the traced process ends but the kernel
// keeps it for the tracer, and its parent cannot collect it until the tracer lets go (ends). This
// is how a test makes a child that the kernel does not hand back after SIGKILL, as one held in a
// device's uninterruptible wait would be, without a device that hangs.
//
// Seizing another process's child takes the right to trace it: root, or the same user where the
// kernel's ptrace scope allows it.

#include <sys/types.h>

namespace dev::testkit {

class IdleTracer {
public:
    explicit IdleTracer(pid_t tracee);
    // Lets go, as letGo() does.
    ~IdleTracer();
    IdleTracer(const IdleTracer&) = delete;
    IdleTracer& operator=(const IdleTracer&) = delete;

    // The tracer holds the process.
    bool attached() const { return attached_; }
    // Ends the tracer (and so its hold) and collects it; the kernel then hands the traced process
    // to its parent. Does nothing the second time.
    void letGo();

private:
    pid_t tracer_ = -1;
    int release_ = -1;  // the tracer ends when this closes
    bool attached_ = false;
};

}  // namespace dev::testkit
