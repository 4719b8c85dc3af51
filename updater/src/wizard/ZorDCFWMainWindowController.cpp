#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"

#include <iostream>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "ZorDCFWUpdater/ZorDCComPTPHandler.h"
#include "ZorDCFWUpdater/ZorDCComQivHandler.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "localize/XKLocalize.h"
#include "ui/ImageView.h"
#include "ui/TextFit.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

namespace {

std::weak_ptr<ZorDCFWMainWindowController>& latest() {
    static std::weak_ptr<ZorDCFWMainWindowController> w;
    return w;
}

core::InjectionSlot<ZorDCComQivLaunchOptions>& launchOptions() {
    static core::InjectionSlot<ZorDCComQivLaunchOptions> s;
    return s;
}

core::InjectionSlot<std::shared_ptr<ZorDCStillImageService>>& stillImageService() {
    static core::InjectionSlot<std::shared_ptr<ZorDCStillImageService>> s;
    return s;
}

// stepRow finds a row by its place: one row for every step, in the order of the steps.
consteval bool everyStepHasItsRow() {
    constexpr auto& steps = ZorDCFWMainWindowController::kSteps;
    if (std::size(steps) != std::size_t(ZorDCFWStep::SelectLang) + 1) return false;
    for (std::size_t i = 0; i < std::size(steps); ++i)
        if (std::size_t(steps[i].step) != i) return false;
    return true;
}
static_assert(everyStepHasItsRow(), "the wizard's table needs one row per step, in the order of ZorDCFWStep");

}  // namespace

template <class Page>
std::shared_ptr<ZorDCFWUpPage> ZorDCFWMainWindowController::makeStepPage() {
    return core::make<Page>();
}

// A row's maker is only ever compared with the maker of the page that should be there, never with
// another page's or with none: with the sanitizers, which keep every null check, GCC cannot tell two
// functions' addresses apart while compiling. One page per row, each made by its own row, leaves no
// row without its maker.
template <class... Pages>
consteval bool ZorDCFWMainWindowController::rowsMakeTheirPages() {
    return sizeof...(Pages) == std::size(kSteps) &&
           ((stepRow(Pages::kStep).makePage == &makeStepPage<Pages> &&
             zordcfw::sameText(stepRow(Pages::kStep).name, Pages::kNibFileName)) &&
            ...);
}

ZorDCFWMainWindowController::ZorDCFWMainWindowController() : Base(kNibFileName) {}

ZorDCFWMainWindowController::~ZorDCFWMainWindowController() {
    if (closingNotice_) closingNotice_->invalidate();
    // The members go in the order the handlers need: the helper-service handler last but the page,
    // so that its session is closed and the helper quit after everything that might use it.
    logoImage_.reset();
    selectedUpdateInfoEntry_.reset();
    selectedAdditionalInfo_.reset();
    firmwareUpdateInfoArray_.clear();
    serverResponseDictionary_.reset();
    deviceInfoArray_.clear();
    ptpHandler_.reset();
    qivHandler_.reset();
    currentPage_.reset();
}

bool ZorDCFWMainWindowController::init() {
    if (!Base::init()) return false;
    latest() = std::static_pointer_cast<ZorDCFWMainWindowController>(shared_from_this());
    prepareObserverForNotice();
    return true;
}

std::shared_ptr<ZorDCFWMainWindowController> ZorDCFWMainWindowController::latestWindowController() {
    return latest().lock();
}

std::shared_ptr<ZorDCStillImageService> ZorDCFWMainWindowController::setStillImageService(
    std::shared_ptr<ZorDCStillImageService> service) {
    return stillImageService().set(std::move(service));
}

ZorDCComQivLaunchOptions ZorDCFWMainWindowController::setQivLaunchOptions(ZorDCComQivLaunchOptions options) {
    return launchOptions().set(std::move(options));
}

void ZorDCFWMainWindowController::windowDidLoad() {
    static_assert(rowsMakeTheirPages<ZorDCFWUpPageOpening, ZorDCFWUpPageSelectProgram, ZorDCFWUpPageLicense,
                                     ZorDCFWUpPageUpdating, ZorDCFWUpPageComplete, ZorDCFWUpPageSelectLang>(),
                  "a row of the wizard's table makes the page of another step, or none");
    notifyControlIsCreated();
    auto w = window();
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(w);
    if (w) w->center();
    goToPageOfStep(kSteps[0].step);
}

// --- pages ---------------------------------------------------------------------------------------

bool ZorDCFWMainWindowController::goToPageAfter(ZorDCFWListedWay way) { return goToPageOfStep(way.to); }

bool ZorDCFWMainWindowController::goToPageOfStep(ZorDCFWStep step) {
    const ZorDCFWWizardStep& row = stepRow(step);
    auto page = row.makePage();
    if (!page) {
        std::cerr << "zordc-fwupdater: the page " << row.name
                  << " cannot be opened: its interface description is missing or cannot be read; reinstall the "
                     "firmware updater\n";
        return false;
    }
    return goToPage(std::move(page));
}

bool ZorDCFWMainWindowController::goToPage(std::shared_ptr<ZorDCFWUpPage> page) {
    // Whatever the hooks below do (a nested switch included), this controller and `page` live
    // until the call is over.
    auto self = shared_from_this();
    bool answer = true;
    if (auto shown = currentPage_) answer = shown->pageWillClose();
    if (answer && page) {
        page->setWizard(std::static_pointer_cast<ZorDCFWMainWindowController>(self));
        answer = page->pageWillOpen();
    }
    if (answer) {
        // The wizard goes on (to another device, say): a close that was waiting for the notice
        // to stand no longer applies.
        if (closingNotice_) {
            closingNotice_->invalidate();
            closingNotice_.reset();
        }
        if (auto shown = currentPage_) {
            if (auto v = shown->pageView()) v->removeFromSuperview();
            currentPage_.reset();
            shown->pageDidClose();
            core::autorelease(std::move(shown));
        }
        auto view = page ? page->pageView() : nullptr;
        if (view && containerView_) {
            // Its opening step may have set texts of its own (the update list's message).
            ui::fitTextsToFrames(*view);
            containerView_->addSubview(view);
            view->setFrameOrigin({0, 0});
            currentPage_ = page;
            addLogoIntoPage(*page);
            page->pageDidOpen();
        }
    }
    if (containerView_) containerView_->setNeedsDisplay(true);
    return answer;
}

bool ZorDCFWMainWindowController::windowShouldClose(ui::Window& window) {
    if (closingNotice_ || !std::dynamic_pointer_cast<ZorDCFWUpPageUpdating>(currentPage_)) return true;
    if (!goToPageAfter({ZorDCFWStep::Updating, ZorDCFWStepExit::Close})) return true;
    std::weak_ptr<ui::Window> weak = window.sharedAs<ui::Window>();
    closingNotice_ = core::Timer::withCallback(
        std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(kClosingNoticeSeconds)), false,
        [weak](core::Timer&) {
            if (auto w = weak.lock(); w && w->isVisible()) w->close();
        });
    core::RunLoop::current().addTimer(closingNotice_, core::RunLoopMode::Default);
    return false;
}

void ZorDCFWMainWindowController::addLogoIntoPage(ZorDCFWUpPage& page) {
    if (!logoImage_) return;
    auto view = page.pageView();
    if (!view) return;
    const gfx::Size size = logoImage_->size();
    auto logo = core::make<ui::ImageView>(gfx::Rect{0, 0, size.width, size.height});
    if (!logo) return;
    logo->setImage(logoImage_);
    logo->setFrameOrigin({view->frame().width() - size.width - kLogoMargin,
                          view->frame().height() - size.height - kLogoMargin});
    view->addSubview(logo);
}

// --- handlers and shared state -------------------------------------------------------------------

std::shared_ptr<ZorDCComHandler> ZorDCFWMainWindowController::deviceComHandlerWithType(std::int32_t type) {
    if (type == kZorDCComHandlerQiv) {
        // A helper that ended or was cut off (killed, hung, its bus gone) is never coming back.
        // Once no devices read through it are in use, the next detection lets go of it (which
        // quits whatever is left of it) and starts a fresh one.
        auto current = std::dynamic_pointer_cast<ZorDCComQivHandler>(qivHandler_);
        if (current && current->hasLostLink() && deviceInfoArray_.empty()) {
            current.reset();
            qivHandler_.reset();
        }
        if (!qivHandler_) qivHandler_ = ZorDCComQivHandler::create(launchOptions().get());
        return qivHandler_;
    }
    if (type == kZorDCComHandlerPTP) {
        if (!ptpHandler_) {
            std::weak_ptr<ZorDCFWMainWindowController> weak =
                std::static_pointer_cast<ZorDCFWMainWindowController>(shared_from_this());
            auto service = stillImageService().get();
            ptpHandler_ = std::make_shared<ZorDCComPTPHandler>(
                service ? service : ZorDCStillImageService::system(), [weak]() -> std::shared_ptr<ZorDCComHandler> {
                    auto controller = weak.lock();
                    return controller ? controller->deviceComHandlerWithType(kZorDCComHandlerQiv) : nullptr;
                });
        }
        return ptpHandler_;
    }
    return nullptr;
}

void ZorDCFWMainWindowController::abandonCameraLink() {
    if (auto helper = std::dynamic_pointer_cast<ZorDCComQivHandler>(qivHandler_)) helper->abandon();
}

void ZorDCFWMainWindowController::clear() {
    setDeviceInfoArray({});
    setServerResponseDictionary(nullptr);
    setFirmwareUpdateInfoArray({});
    setSelectedUpdateInfoEntry(nullptr);
    setSelectedAdditionalInfo(nullptr);
}

void ZorDCFWMainWindowController::handleSkinChanged(const core::Notification& n) {
    logoImage_ = skinImage(n, "ZOR_IDC_ZORVANE_LOGO");
}

// --- errors --------------------------------------------------------------------------------------

std::string ZorDCFWMainWindowController::errorText(const ZorDCError& error) {
    if (error.domain == ZorDCComServerErrorDomain) {
        auto l = XKLocalize::getLocalizeObject();
        const std::string format = l ? l->getLocalizedStringWithReplaceEscape(Text::kServer) : std::string();
        return core::format(format, {core::Value(std::to_string(error.code))});
    }
    if (error.domain == ZorDCComHandlerErrorDomain)
        return core::format(localized(Text::kCamera), {core::Value(error.code)});
    return localized(Text::kOther);
}

void ZorDCFWMainWindowController::showError(const ZorDCError& error) {
    ZorDCFWAlert::show({ZorDCFWAlertKind::Message, errorText(error), {}, {}, {}});
}

const ui::OutletTable& ZorDCFWMainWindowController::outletTable() const {
    static const ui::OutletTable table(Base::outletTable(), {
        ui::outlet<&ZorDCFWMainWindowController::containerView_>("containerView"),
    });
    return table;
}
