#pragma once
// A private D-Bus daemon for one test fixture: started on a socket in a fresh temporary folder,
// stopped (and the folder removed) with the object, however the test ends. Nothing a test does
// reaches the user's bus.

#include <string>

#include "dev/Process.h"

namespace ipc {

class TestBus {
public:
    TestBus();
    ~TestBus();
    TestBus(const TestBus&) = delete;
    TestBus& operator=(const TestBus&) = delete;

    // Empty when the daemon could not be started.
    const std::string& address() const { return address_; }
    explicit operator bool() const { return !address_.empty(); }

    // Ends the daemon now, as a session bus ends at logout: every connection to it is cut. The
    // address stays as it was, for tests that look at what their peers do next.
    void stop();

private:
    dev::Process daemon_;
    std::string folder_;
    std::string address_;
};

}  // namespace ipc
