#pragma once
// Errors of the inter-process link: a D-Bus error name and a message for people.

#include <string>

namespace ipc {

struct Error {
    std::string name;     // a D-Bus error name, e.g. "org.freedesktop.DBus.Error.NoReply"
    std::string message;  // what went wrong, for diagnostics

    // The link itself failed (peer gone, no reply in time, bus unreachable), as opposed to the peer
    // answering with an error of its own.
    bool isLinkFailure() const;
};

// Error names this layer produces itself.
inline constexpr const char* kErrorTimedOut = "org.freedesktop.DBus.Error.Timeout";
inline constexpr const char* kErrorNoReply = "org.freedesktop.DBus.Error.NoReply";
inline constexpr const char* kErrorDisconnected = "org.freedesktop.DBus.Error.Disconnected";
inline constexpr const char* kErrorInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr const char* kErrorFailed = "org.freedesktop.DBus.Error.Failed";

}  // namespace ipc
