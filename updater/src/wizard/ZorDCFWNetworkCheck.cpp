// The network check: a link must be up, and the update-check page must be fetchable. The fetch
// runs on a thread of its own so that the progress dialog on display keeps being pumped; the
// thread and the waiting main thread share only the small result record below, so nothing of the
// wizard can be reached (or outlived) from the thread.

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "core/InjectionSlot.h"
#include "net/NetworkInterfaces.h"
#include "net/ProxyPreferences.h"

namespace {

constexpr long kFetchTimeoutSeconds = 60;
constexpr auto kPumpInterval = std::chrono::milliseconds(100);
constexpr const char* kCheckPagePath = "/soft/pv20/check/index.html";

struct CheckResult {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool failed = false;
};

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Once per process, and before any thread of the check starts.
void initialiseCurl() {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

core::InjectionSlot<ZorDCFWNetworkCheckFetcher>& fetcher() {
    static core::InjectionSlot<ZorDCFWNetworkCheckFetcher> slot;
    return slot;
}

}  // namespace

ZorDCFWNetworkCheckFetcher ZorDCFWMainWindowController::setNetworkCheckFetcher(ZorDCFWNetworkCheckFetcher f) {
    return fetcher().set(std::move(f));
}

// A transfer failure (no route, no answer, time-out, refusal) is the only failure: the status and
// the page's content are not looked at.
bool ZorDCFWMainWindowController::fetchUpdateCheckPage(const ZorDCFWNetworkCheckFetch& fetch) {
    initialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, fetch.address.c_str());
    // Signals are the process's, not this thread's: a time-out must not raise one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, fetch.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const std::string proxyText =
        fetch.proxy ? fetch.proxy->host + ":" + std::to_string(fetch.proxy->port) : std::string();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyText.c_str());
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

std::string ZorDCFWMainWindowController::updateCheckPageAddress() const {
    const core::Dictionary info = requestEnvironment().infoDictionary();
    if (const core::Value* test = info.find("TestServer"); test && test->array())
        for (const core::Value& v : *test->array()) {
            if (!v.string() || v.string()->empty()) continue;
            // The scheme and authority of the first test server: its check page stands in for the
            // update-check host's.
            const std::string& a = *v.string();
            const auto scheme = a.find("://");
            if (scheme == std::string::npos) break;
            const auto path = a.find('/', scheme + 3);
            return a.substr(0, path) + kCheckPagePath;
        }
    return std::string(ZORDC_UPDATE_CHECK_HOST) + kCheckPagePath;
}

bool ZorDCFWMainWindowController::isNetworkConnectedWithModalSession(const ui::ModalSessionPtr& session) {
    auto link = net::LinkStatus::current();
    if (!link || !link->hasActiveLink()) return false;

    initialiseCurl();
    auto result = std::make_shared<CheckResult>();
    ZorDCFWNetworkCheckFetcher fetch = fetcher().get();
    if (!fetch) fetch = fetchUpdateCheckPage;
    std::thread([result, fetch = std::move(fetch),
                 request = ZorDCFWNetworkCheckFetch{updateCheckPageAddress(), kFetchTimeoutSeconds, net::currentProxy()}] {
        const bool ok = fetch(request);
        std::lock_guard lock(result->mutex);
        result->failed = !ok;
        result->done = true;
        result->changed.notify_all();
    }).detach();

    auto& app = ui::Application::shared();
    bool done = false;
    while (!done) {
        {
            std::unique_lock lock(result->mutex);
            done = result->changed.wait_for(lock, kPumpInterval, [&] { return result->done; });
        }
        if (session) app.runModalSession(session, false);
        // The fetch may take its whole minute; an application asked to end does not wait for it
        // (the thread shares nothing that goes with the wizard).
        if (app.terminationRequested()) return false;
    }
    std::lock_guard lock(result->mutex);
    return !result->failed;
}
