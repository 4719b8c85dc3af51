#pragma once
// dev::Workspace: hands web addresses to the desktop's browser, and local files (a help page)
// to the application registered for them, through xdg-open.
//
// Only http and https addresses are opened, and the address travels as one argument of its own
// (dev::Process: an argument vector, no shell), so text that reached us from outside cannot
// become a command or open a local file or another handler.

#include <functional>
#include <string>
#include <string_view>

namespace dev {

class Workspace {
public:
    // Runs the opener for an http or https address; false without running anything for any other
    // address (another scheme, no host part, control characters) or when the opener cannot start.
    // Once an opener has started, `ended` (when given) hears whether it opened the address: one
    // that finds no browser to start ends with a failure. It is called once, from a thread of its
    // own (at once for the opener of the tests), since the opener may run as long as the browser.
    using Ended = std::function<void(bool opened)>;
    static bool openURL(std::string_view url, Ended ended = nullptr);

    // Whether openURL would hand this address on.
    static bool isOpenableURL(std::string_view url);

    // Runs the opener for a local file address ("file:///..." with the path percent-encoded, so
    // it holds no space or control character); false without running anything for any other.
    static bool openFileURL(std::string_view url);
    static bool isOpenableFileURL(std::string_view url);

    // Replaces the step that starts xdg-open (tests count what would be opened); null restores it.
    using Opener = std::function<bool(const std::string& url)>;
    static void setOpenerForTesting(Opener opener);
};

}  // namespace dev
