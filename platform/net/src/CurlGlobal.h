#pragma once
// libcurl's global set-up, once per process, for every transfer of this library.

#include <curl/curl.h>

#include <mutex>

namespace net {

inline void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace net
