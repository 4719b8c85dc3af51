// The network check: a link must be up, and the update-check page must be fetchable. The fetch
// runs on a thread of its own so that the progress dialog on display keeps being pumped; the
// thread and the waiting main thread share only the small result record below, so nothing of the
// wizard can be reached from the thread. However the check ends (an application asked to end does
// not wait out the fetch's minute), the fetch is told to stop and waited for a moment, so that it
// is normally no longer inside the transfer library while the process cleans up. A fetch that is
// not back by then is let go rather than holding the end up: its thread, detached, keeps what it
// shares alive by itself and ends when the fetch returns, possibly while the process exits.

#include <atomic>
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
// How long a fetch told to stop is waited for. It stops within a twentieth of a second, in the
// middle of a name lookup too (the lookup is left to end by itself); one held longer all the same
// is let go.
constexpr auto kStopWait = std::chrono::milliseconds(500);
constexpr const char* kCheckPagePath = "/soft/pv20/check/index.html";

struct CheckResult {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool failed = false;
};

// The fetch's thread, stopped and joined when the check ends, whichever way.
class FetchThread {
public:
    FetchThread(std::shared_ptr<CheckResult> result, std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
        : result_(std::move(result)), stop_(std::move(stop)), thread_(std::move(thread)) {}
    ~FetchThread() {
        *stop_ = true;
        bool done;
        {
            std::unique_lock lock(result_->mutex);
            done = result_->changed.wait_for(lock, kStopWait, [&] { return result_->done; });
        }
        // The thread keeps what it shares alive itself, should it have to be let go.
        if (done) thread_.join();
        else thread_.detach();
    }
    FetchThread(const FetchThread&) = delete;
    FetchThread& operator=(const FetchThread&) = delete;

private:
    std::shared_ptr<CheckResult> result_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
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
    return net::fetchPage(fetch.address, fetch.timeoutSeconds, fetch.proxy, fetch.stop.get());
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
    auto stop = std::make_shared<std::atomic<bool>>(false);
    ZorDCFWNetworkCheckFetcher fetch = fetcher().get();
    if (!fetch) fetch = fetchUpdateCheckPage;
    const FetchThread thread(
        result, stop,
        std::thread([result, fetch = std::move(fetch),
                     request = ZorDCFWNetworkCheckFetch{updateCheckPageAddress(), kFetchTimeoutSeconds,
                                                        net::currentProxy(), stop}] {
            const bool ok = fetch(request);
            std::lock_guard lock(result->mutex);
            result->failed = !ok;
            result->done = true;
            result->changed.notify_all();
        }));

    auto& app = ui::Application::shared();
    bool done = false;
    while (!done) {
        {
            std::unique_lock lock(result->mutex);
            done = result->changed.wait_for(lock, kPumpInterval, [&] { return result->done; });
        }
        if (session) app.runModalSession(session, false);
        // The fetch may take its whole minute; an application asked to end, or a window whose
        // close waits for the step, does not wait for it, only for the moment it takes to stop.
        // A Cancel of the dialog alone does not shorten the check.
        if (app.abortsModalSessions()) return false;
    }
    std::lock_guard lock(result->mutex);
    return !result->failed;
}
