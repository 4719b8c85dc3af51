// The network check: a link must be up, and the update-check page must be fetchable. The fetch
// runs on a thread of its own so that the progress dialog on display keeps being pumped; the
// thread and the waiting main thread share only the small result record below, so nothing of the
// wizard can be reached (or outlived) from the thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "core/InjectionSlot.h"
#include "net/NetworkInterfaces.h"
#include "net/PageFetch.h"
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
    return net::fetchPage(fetch.address, fetch.timeoutSeconds, fetch.proxy);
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
        // The fetch may take its whole minute; an application asked to end, or a window whose
        // close waits for the step, does not wait for it (the thread shares nothing that goes
        // with the wizard). A Cancel of the dialog alone does not shorten the check.
        if (app.abortsModalSessions()) return false;
    }
    std::lock_guard lock(result->mutex);
    return !result->failed;
}
