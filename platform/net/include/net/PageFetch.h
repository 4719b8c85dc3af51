#pragma once
// A blocking fetch of one http or https page whose content is thrown away, to learn whether a host
// can be reached at all. It blocks for up to its whole time-out, so it runs on a thread of its own;
// for pages that are read, HttpReadStream serves the run loop instead.

#include <atomic>
#include <optional>
#include <string>

#include "net/ProxyPreferences.h"

namespace net {

// True when the transfer went through, whatever the status and the content; false on any transfer
// failure (no route, no answer, time-out, refusal, another scheme). No proxy means none at all, not
// one taken from the environment. Once `stop` (when given) reads true, from any thread, the fetch
// ends within a twentieth of a second or so, as failed, in the middle of a name lookup too; so does
// one whose lookup outlasts its time-out, at the time-out.
bool fetchPage(const std::string& address, long timeoutSeconds, const std::optional<HttpProxy>& proxy,
               const std::atomic<bool>* stop = nullptr);

}  // namespace net
