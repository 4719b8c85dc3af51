#include "net/PageFetch.h"

#include <curl/curl.h>

#include "CurlTransfer.h"

namespace net {

namespace {

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

bool fetchPage(const std::string& address, long timeoutSeconds, const std::optional<HttpProxy>& proxy) {
    initialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Signals are the process's, not this thread's: a time-out must not raise one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    useProxy(curl, proxy);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

}  // namespace net
