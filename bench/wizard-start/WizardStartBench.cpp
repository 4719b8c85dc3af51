// How much the wizard adds to the work it waits for, against the simulated camera (through the
// real helper on a private bus) and the local update server, both on this machine:
//
//   OpeningPage  skin, string table and the wizard window with its opening page drawn, against
//                its parts alone: the skin, the table, and the two descriptions made into a window
//                and drawn
//   NextToList   "Next" to the update list drawn, against its parts alone: the helper started
//                and the camera read through it, and one request exchange with the server
//
// ratio_to_parts is the figure to watch (target: at most 1.10); a run above it is marked as an
// error. peak_rss_kib is the process's peak resident set, which holds the whole application.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include <benchmark/benchmark.h>

#include "Vsk/testkit/VskHarness.h"
#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLRequest.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKSkinFramework/XKSkin.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCComQivHandler.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "net/NetworkInterfaces.h"
#include "ui/Application.h"
#include "ui/InterfaceLoader.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "update-server/UpdateServer.h"
#include "views/XKView.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTarget = 1.10;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

class LinkUp : public net::LinkStatus {
public:
    bool hasActiveLink() const override { return true; }
};

// Takes the outlets and the action of the two descriptions and does nothing with them.
class DescriptionOwner : public core::Object {
public:
    void ignore(const std::shared_ptr<core::Object>&) {}
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(), {
            {core::sel("setWindow:"), core::method<&DescriptionOwner::ignore>()},
            {core::sel("setContainerView:"), core::method<&DescriptionOwner::ignore>()},
            {core::sel("setPageView:"), core::method<&DescriptionOwner::ignore>()},
            {core::sel("setNextButton:"), core::method<&DescriptionOwner::ignore>()},
            {core::sel("doNext:"), core::method<&DescriptionOwner::ignore>()},
        });
        return table;
    }
};

void peakRss(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = double(usage.ru_maxrss);
}

void judge(benchmark::State& state, double whole, double parts) {
    const double ratio = parts > 0 ? whole / parts : 0;
    state.counters["whole_ms"] = whole * 1000;
    state.counters["parts_ms"] = parts * 1000;
    state.counters["ratio_to_parts"] = ratio;
    peakRss(state);
    std::fprintf(stderr, "whole %.1f ms, parts %.1f ms, ratio %.3f, peak RSS %.0f KiB\n",
                 whole * 1000, parts * 1000, ratio, state.counters["peak_rss_kib"].value);
    if (ratio > kTarget) state.SkipWithError("the wizard adds more than 10 % to its parts");
}

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    XKViewRegisterClasses();
    XKCustomControlRegisterClasses();
    XKUtilitiesDialogRegisterClasses();
    XKProgress2DialogRegisterClasses();
    net::LinkStatus::setCurrent(std::make_shared<LinkUp>());
}

void OpeningPage(benchmark::State& state) {
    prepare();
    auto bundle = core::Bundle::mainBundle();
    auto skinFile = bundle->pathForResource("ridi", "xks");
    auto table = bundle->pathForResource("localizeStrings", "zlc");
    if (!skinFile || !table) {
        state.SkipWithError("no staged skin or string table");
        return;
    }
    // Each side builds everything from nothing and is timed up to its window drawn; what it made
    // is released untimed.
    const auto wholeOnce = [&]() -> double {
        auto t0 = Clock::now();
        auto skin = core::make<XKSkin>();
        (void)skin->loadSkinWithContentsOfFile(*skinFile, std::nullopt);
        XKLocalize::localizeObject(*table);
        auto wizard = core::make<ZorDCFWMainWindowController>();
        wizard->window()->display();
        const double elapsed = since(t0);
        wizard.reset();
        core::drainOutermostPool();
        return elapsed;
    };
    const auto partsOnce = [&]() -> std::optional<double> {
        auto t0 = Clock::now();
        auto skin = core::make<XKSkin>();
        (void)skin->loadSkinWithContentsOfFile(*skinFile, std::nullopt);
        XKLocalize::localizeObject(*table);
        // The two descriptions made into a window with the page in it, and drawn.
        auto owner = core::make<DescriptionOwner>();
        auto window = ui::InterfaceLoader::loadNamed("MainWindow", owner);
        auto page = ui::InterfaceLoader::loadNamed("PageOpening", owner);
        auto w = window.object<ui::Window>("window");
        auto container = window.object<ui::View>("container");
        auto view = page.object<ui::View>("page");
        if (!w || !container || !view) return std::nullopt;
        container->addSubview(view);
        w->display();
        return since(t0);
    };
    // The first window the process draws pays for what both sides use: the font configuration,
    // the text shaper, the drawing library's first surfaces (some 15 ms); the second one pays for
    // the heap growing to its steady size (some 550 page faults, a few ms). Two untimed rounds of
    // the parts take both, so that neither falls on whichever side happens to run first or
    // second; the wizard's own first-time work stays in its first timed round.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        if (!partsOnce()) {
            state.SkipWithError("the descriptions do not load");
            return;
        }
        core::drainOutermostPool();
    }
    double whole = 0, parts = 0;
    int round = 0;
    for (auto _ : state) {
        // The order alternates, so that neither side always finds the caches warm.
        const bool wholeFirst = (round++ % 2) == 0;
        if (wholeFirst) whole += wholeOnce();
        const auto p = partsOnce();
        if (!p) {
            state.SkipWithError("the descriptions do not load");
            break;
        }
        parts += *p;
        if (!wholeFirst) whole += wholeOnce();
        core::drainOutermostPool();
    }
    judge(state, whole / double(state.iterations()), parts / double(state.iterations()));
}

void NextToList(benchmark::State& state) {
    prepare();
    vsk::Harness h;
    if (!h.ready()) {
        state.SkipWithError("no camera simulator");
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", h.bus().address().c_str(), 1);
    ::setenv("ZORDC_CAMERA_SIM", h.cameraSocket().c_str(), 1);
    update_server::Server server;
    if (!server.start()) {
        state.SkipWithError("no update server");
        return;
    }
    ZorDCFWRequestEnvironment env = ZorDCFWRequestEnvironment::system();
    const std::string address = server.baseURL() + "/ww_inform/fcache.do";
    env.infoDictionary = [address] {
        return core::Dictionary{{"CFBundleVersion", core::Value("1.0.0")},
                                {"TestServer", core::Array{core::Value(address)}}};
    };
    auto previous = ZorDCFWMainWindowController::setRequestEnvironment(env);
    if (auto table = core::Bundle::mainBundle()->pathForResource("localizeStrings", "zlc"))
        XKLocalize::localizeObject(*table);
    const auto& lists = ZorDCFWProductLists::build();

    // Both sides start from no helper running (a quit helper leaves the bus a moment later), and
    // one untimed pass takes the first contact with the camera.
    auto observer = ipc::Connection::withAddress(h.bus().address());
    const auto settle = [&] {
        for (int i = 0; i < 500 && observer && (*observer)->pidOfName(vsk::Harness::serviceName()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    {
        auto wizard = core::make<ZorDCFWMainWindowController>();
        wizard->window()->display();
        wizard->goToPage(core::make<ZorDCFWUpPageSelectProgram>());
        wizard.reset();
        core::drainOutermostPool();
    }
    double whole = 0, parts = 0;
    int round = 0;
    // One helper start and one exchange vary by tens of milliseconds from one round to the next,
    // so the rounds are several and their order alternates, as for the opening page.
    const auto wholeOnce = [&] {
        settle();
        {
            auto wizard = core::make<ZorDCFWMainWindowController>();
            wizard->window()->display();
            auto t0 = Clock::now();
            wizard->goToPage(core::make<ZorDCFWUpPageSelectProgram>());
            wizard->window()->display();
            whole += since(t0);
            if (!std::dynamic_pointer_cast<ZorDCFWUpPageSelectProgram>(wizard->currentPage()))
                state.SkipWithError("the update list did not open");
            wizard.reset();
            core::drainOutermostPool();
        }
    };
    for (auto _ : state) {
        const bool wholeFirst = (round++ % 2) == 0;
        if (wholeFirst) wholeOnce();
        core::Value request;
        settle();
        {
            auto t0 = Clock::now();
            auto handler = ZorDCComQivHandler::create();
            std::optional<ZorDCError> error;
            if (!handler || handler->scanDevicesWithPIDs(lists.supportedHelper, &error) != 1 ||
                !handler->openSessionWithCameraNo(0, &error) || !handler->deviceInfoWithCameraNo(0, {}, &error)) {
                state.SkipWithError("the camera could not be read alone");
                break;
            }
            parts += since(t0);
            handler.reset();
        }
        {
            tagXMLDictionalyConverterFirmwareDemandAdditionalInfo record;
            request = CXMLDictionaryConvertor::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
                {}, {}, core::Value("1"), core::Array{}, &record);
            auto t0 = Clock::now();
            auto exchange = XKNetXMLRequest::create();
            auto answer = exchange->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation({address}, request,
                                                                                                   false, {});
            parts += since(t0);
            benchmark::DoNotOptimize(answer);
        }
        core::drainOutermostPool();
        if (!wholeFirst) wholeOnce();
    }
    ZorDCFWMainWindowController::setRequestEnvironment(previous);
    judge(state, whole / double(state.iterations()), parts / double(state.iterations()));
}

}  // namespace

BENCHMARK(OpeningPage)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(NextToList)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_MAIN();
