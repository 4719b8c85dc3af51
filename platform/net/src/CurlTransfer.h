#pragma once
// What every libcurl transfer of this library shares: the global set-up, once per process, and
// the proxy, always set explicitly.

#include <curl/curl.h>

#include <mutex>
#include <optional>

#include "net/ProxyPreferences.h"

namespace net {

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

}  // namespace net
