#include "net/PageFetch.h"

#include <curl/curl.h>

#include "CurlTransfer.h"

namespace net {

namespace {

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

bool fetchPage(const std::string& address, long timeoutSeconds, const std::optional<HttpProxy>& proxy,
               const std::atomic<bool>* stop) {
    initialiseCurl();
    // The multi handle is declared first, so that the easy one goes before it.
    MultiHandle multi;
    EasyHandle owned(curl_easy_init());
    CURL* curl = owned.get();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Signals are the process's, not this thread's: a time-out must not raise one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A stop during the name lookup is as prompt as one at any other moment.
    leaveNameLookupBehind(curl);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    useProxy(curl, proxy);
    multi.reset(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return false;
    // The transfer is driven here rather than inside the library, so that a stop is seen in every
    // phase of it (connecting too, where the library calls back nothing) within one short wait.
    bool done = false;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
            if (message->msg == CURLMSG_DONE) {
                done = true;
                result = message->data.result;
            }
        if (done || (stop && stop->load())) break;
        if (curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr) != CURLM_OK) break;
    }
    curl_multi_remove_handle(multi.get(), curl);
    return done && result == CURLE_OK;
}

}  // namespace net
