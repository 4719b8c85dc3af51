#pragma once
// core::SignalSource: signals of the process as a run-loop source. What a signal asks for (ending,
// above all) then runs on the loop's thread like everything else, in the modes the source is
// watched in, and never inside a signal handler.
//
// The signals are blocked in the thread that makes the source, and every thread it starts from
// then on inherits that, so no thread of the process is interrupted by them: a blocking call (a
// command to a device above all) is never cut short or sent again because a signal came. They wait,
// pending, until the loop reads them from a signalfd. So the source is made before the process
// starts threads of its own; programs started through dev::Process begin with no signal blocked.
//
// The source takes the signals over: one this process inherited as ignored (started by nohup, or
// in the background by a shell) is watched all the same, and a program started from here gets
// them back at their default.
//
// One source per signal: two would take turns at reading it.

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/FileDescriptor.h"
#include "core/RunLoop.h"

namespace core {

class SignalSource {
public:
    using Handler = std::function<void(int signal)>;

    // Blocks `signals` in this thread and watches them on `loop` in `modes`: each signal that
    // arrives is handed to `handler` on the loop's thread. Null, with nothing changed, when the
    // descriptor cannot be made.
    static std::unique_ptr<SignalSource> watch(RunLoop& loop, std::initializer_list<int> signals,
                                               RunLoopModes modes, Handler handler);

    // Leaves the loop before the loop goes. The signals stay blocked: one that comes later waits
    // unread, as it would while the loop was busy, instead of ending the process the default way
    // while it winds down.
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // Hands the signals that have arrived to the handler now, as the loop would have: for a wait
    // that keeps the loop from turning. All of them are read before the first is handed over, so
    // a handler that runs the loop itself is not handed the rest inside its own run. Answers
    // whether there were any.
    bool dispatchPending();

    struct Key {
        explicit Key() = default;
    };
    SignalSource(Key, RunLoop& loop, FileDescriptor fd, Handler handler);

private:
    RunLoop& loop_;
    FileDescriptor fd_;
    Handler handler_;
    FdSourceId source_ = 0;
};

}  // namespace core
