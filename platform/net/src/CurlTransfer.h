#pragma once
// What every libcurl transfer of this library shares: the global set-up, once per process, the
// owners of the library's handles, the proxy, always set explicitly, and ends that never wait for
// a name lookup.

#include <curl/curl.h>

#include <mutex>
#include <optional>

#include "core/Owned.h"
#include "net/ProxyPreferences.h"

namespace net {

// The owners only release. An easy handle added to a multi handle is taken off it first, by the
// code that added it, and released before the multi handle.
using EasyHandle = core::Owned<CURL, curl_easy_cleanup>;
using MultiHandle = core::Owned<CURLM, curl_multi_cleanup>;
using HeaderList = core::Owned<curl_slist, curl_slist_free_all>;

// Appends one line to a header list. On failure (no memory) the library answers null and keeps
// the list as it was, which stays with its owner; the caller is told, so that no request goes out
// short of a header.
[[nodiscard]] inline bool appendHeader(HeaderList& list, const char* line) {
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (!longer) return false;
    // The same list, one line longer, or a new one when there was none.
    (void)list.release();
    list.reset(longer);
    return true;
}

inline void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The transfer goes through `proxy`, or through none when there is none (or its host is empty):
// neither the proxy nor the hosts that bypass it are taken from the environment.
inline void useProxy(CURL* easy, const std::optional<HttpProxy>& proxy) {
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!proxy || proxy->host.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy->host.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(proxy->port));
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
}

// A transfer ended while its name is still being looked up leaves the lookup behind instead of
// waiting for it. The library's resolver thread is otherwise joined by the removal of the transfer
// and by its clean-up, and a name server that drops packets holds it there for as long as the
// system's resolver keeps asking (a minute and more): the caller's thread, the main thread for
// the streams, would be held as long. Left behind, the lookup ends by itself and frees what it
// holds; until then it costs a thread.
inline void leaveNameLookupBehind(CURL* easy) { curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L); }

}  // namespace net
