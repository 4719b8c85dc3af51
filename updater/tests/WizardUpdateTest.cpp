// The wizard from the user's choice to a finished update, against the real helper, the simulated
// camera and the local update server, driven by clicks on the pages' buttons; alerts come from the
// answer queue. What the camera received is read from the simulator's logs.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WizardUpdate.h"
#include "ZorDCComLib/testkit/WatchedCamera.h"
#include "Vsk/VskProtocol.h"
#include "Vsk/VskSettings.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCComQivHandler.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "controls/XKButton.h"
#include "core/ReleasePool.h"
#include "core/TempFiles.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "core/Utf8.h"
#include "ipc/Connection.h"
#include "ui/ImageView.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testkit/TestKit.h"

namespace wizardtest {
namespace {

using update_server::Scenario;

TEST_F(WizardUpdate, AFirmwareUpdateRunsFromTheListToTheCompletePageAndStartsOver) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::YesNo);
    EXPECT_EQ(alerts_->shown()[0].title, localized("IDFS_UPDATE_CAMERA"));
    EXPECT_EQ(alerts_->shown()[0].message, localized("IDFS_MSG_CONFIRM_UPDATE_CAMERA"));
    EXPECT_EQ(wizard_->window()->title(), localized("IDFS_LICENCE_AGREEMENT"));
    // The server writes its line breaks as backslash and n.
    EXPECT_EQ(page<ZorDCFWUpPageLicense>()->licenseTextView()->string(),
              "Licence for the camera firmware & its menu languages.\n"
              "You may install this firmware on cameras you own. <No warranty.>");
    EXPECT_TRUE(sim->objectInfos().empty());

    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(formats(*sim), std::vector<std::uint16_t>{0xB001});
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
    EXPECT_TRUE(sim->installed());
    EXPECT_EQ(downloadCopies(), std::vector<std::string>{});
    EXPECT_EQ(wizard_->window()->title(), localized("IDFS_UPDATE_CAMERA"));

    clickView(page<ZorDCFWUpPageUpdating>()->nextPageButton());
    auto complete = page<ZorDCFWUpPageComplete>();
    ASSERT_TRUE(complete);
    // The description hides it; the page shows it every time.
    EXPECT_FALSE(complete->updateOtherDeviceButton()->isHidden());
    // The lens has newer firmware on offer too.
    EXPECT_TRUE(complete->hasOtherDeviceCanUpdate());

    const std::size_t posts = exchanges().size();
    clickView(complete->updateOtherDeviceButton());
    expectStartedOver();
    // The next device is attached; Next asks it and the server afresh.
    auto next = attach(updatableCamera());
    clickNext();
    ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_FALSE(next->operations().empty());
    EXPECT_GT(exchanges().size(), posts);
}

TEST_F(WizardUpdate, DisagreeGoesBackToTheListWithoutAskingAgain) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(1));
    const std::size_t posts = exchanges().size();
    sim->clearLogs();
    clickView(page<ZorDCFWUpPageLicense>()->disagreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>());
    EXPECT_EQ(exchanges().size(), posts);
    EXPECT_TRUE(sim->operations().empty());
    EXPECT_EQ(downloads(server_->requestLog()), 0u);
}

TEST_F(WizardUpdate, NoToTheConfirmationKeepsTheList) {
    attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(clickRow(0));
    alerts_->push({false, {}});
    clickView(page<ZorDCFWUpPageSelectProgram>()->updateButton());
    EXPECT_TRUE(page<ZorDCFWUpPageSelectProgram>());
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::YesNo);
}

TEST_F(WizardUpdate, ALanguageGoesAloneOrAfterNewerFirmware) {
    struct Case {
        Scenario scenario;
        std::uint16_t format;
        bool firmwareToo;
    };
    for (const Case& c : {Case{Scenario::LanguageOnOffer, 0xB011, false},
                          Case{Scenario::LanguageAndFirmware, 0xB021, true}}) {
        SCOPED_TRACE(std::string(update_server::scenarioName(c.scenario)));
        auto sim = attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(c.scenario));
        ASSERT_NO_FATAL_FAILURE(toLicenceForLanguage());
        EXPECT_EQ(alerts_->shown().back().title, localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
        server_->clearLog();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(wizard_->window()->title(), localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
        EXPECT_EQ(formats(*sim), std::vector<std::uint16_t>{c.format});
        std::vector<std::uint8_t> expected;
        if (c.firmwareToo) expected = served(firmwareURL());
        const auto language = served(languageURL());
        expected.insert(expected.end(), language.begin(), language.end());
        EXPECT_EQ(sim->receivedImage(), expected);
        EXPECT_EQ(downloads(server_->requestLog()), c.firmwareToo ? 2u : 1u);
        EXPECT_TRUE(sim->installed());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

TEST_F(WizardUpdate, TheLanguagePageListsTheOffersAndSaysWhenTheBodyIsUpdatedToo) {
    for (Scenario s : {Scenario::LanguageOnOffer, Scenario::LanguageAndFirmware}) {
        SCOPED_TRACE(std::string(update_server::scenarioName(s)));
        attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(s));
        clickView(page<ZorDCFWUpPageSelectProgram>()->addLanguageButton());
        auto lang = page<ZorDCFWUpPageSelectLang>();
        ASSERT_TRUE(lang);
        EXPECT_EQ(lang->languagePopupButton()->popUpCell()->itemTitles(),
                  (std::vector<std::string>{"", localized("IDFS_SELECT_LANGUAGE"), "Menu language ITA"}));
        EXPECT_EQ(lang->languagePopupButton()->indexOfSelectedItem(), 1);
        const bool newer = s == Scenario::LanguageAndFirmware;
        EXPECT_EQ(lang->updateBodyMessageTextField()->isHidden(), !newer);
        EXPECT_EQ(lang->iconImageView()->isHidden(), !newer);
        EXPECT_FALSE(lang->addButton()->isEnabled());
        // Add with the leading item selected does nothing; Cancel goes back with no offer chosen.
        clickView(lang->addButton());
        EXPECT_EQ(page<ZorDCFWUpPageSelectLang>(), lang);
        lang->languagePopupButton()->selectItemAtIndex(2);
        lang->selectLanguage(lang->languagePopupButton());
        clickView(lang->cancelButton());
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>());
        EXPECT_FALSE(wizard_->selectedAdditionalInfo());
        EXPECT_TRUE(alerts_->shown().empty());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// The update list opens as a new page on every visit, from what the wizard holds: back from the
// language page no row is chosen, so Return (Update) does nothing and asks nothing; the arrows
// choose a row, and Return then asks to start its update.
TEST_F(WizardUpdate, BackFromTheLanguagePageNoRowIsChosenUntilTheUserChoosesOne) {
    attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::LanguageAndFirmware));
    clickView(page<ZorDCFWUpPageSelectProgram>()->addLanguageButton());
    ASSERT_TRUE(page<ZorDCFWUpPageSelectLang>());
    clickView(page<ZorDCFWUpPageSelectLang>()->cancelButton());
    auto list = page<ZorDCFWUpPageSelectProgram>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->selectedRow(), -1);
    const auto press = [&](char32_t key) {
        ui::testkit::EventScript script(wizard_->window());
        script.at(0).key(core::encodeUtf8(key));
        script.start();
        for (int turn = 0; turn < 500 && !script.done(); ++turn)
            ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
        ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
    };
    press(ui::key::Return);
    EXPECT_EQ(page<ZorDCFWUpPageSelectProgram>(), list);
    EXPECT_TRUE(alerts_->shown().empty()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_FALSE(wizard_->selectedUpdateInfoEntry());

    press(ui::key::DownArrow);
    EXPECT_EQ(list->tableView()->selectedRow(), 0);
    alerts_->push({true, {}});
    press(ui::key::Return);
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].kind, ZorDCFWAlertRequest::Kind::YesNo);
    EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
    EXPECT_EQ(wizard_->selectedUpdateInfoEntry(), wizard_->firmwareUpdateInfoArray()[0]);
}

// Samples the progress dialog on every turn of the loop while it is up, and moves the download's
// clock by a tenth of a second each time, so that a download of a fraction of a real second spans
// several seconds of the clock the time line reads.
class DialogSampler {
public:
    struct Sample {
        core::TimePoint at;
        std::string percent;
        std::string time;
    };
    explicit DialogSampler(std::function<void(XKProgress2DlgController&)> hook = {},
                           core::Duration step = std::chrono::milliseconds(100))
        : hook_(std::move(hook)), step_(step) {
        previous_ = ZorDCFWUpPageUpdating::setDownloadClock(clock_);
        timer_ = core::Timer::withCallback(std::chrono::milliseconds(2), true, [this](core::Timer&) { sample(); });
        core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    }
    ~DialogSampler() {
        timer_->invalidate();
        ZorDCFWUpPageUpdating::setDownloadClock(previous_);
    }
    const std::vector<Sample>& samples() const { return samples_; }

private:
    void sample() {
        ui::Window* w = ui::Application::shared().modalWindow();
        auto dialog = w ? std::dynamic_pointer_cast<XKProgress2DlgController>(w->delegate()) : nullptr;
        if (!dialog || dialog->progressTField()->stringValue().empty()) return;
        samples_.push_back({clock_->now(), dialog->progressTField()->stringValue(),
                            dialog->pastTimeField()->stringValue()});
        clock_->advance(step_);
        if (hook_) hook_(*dialog);
    }
    std::shared_ptr<core::TestClock> clock_ = std::make_shared<core::TestClock>();
    std::shared_ptr<core::Clock> previous_;
    std::shared_ptr<core::Timer> timer_;
    std::vector<Sample> samples_;
    std::function<void(XKProgress2DlgController&)> hook_;
    core::Duration step_;
};

TEST_F(WizardUpdate, ASlowDownloadShowsARisingPercentageAndTheTimesAfterASecond) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    server_->setScenario(Scenario::SlowDownload);
    std::vector<DialogSampler::Sample> samples;
    {
        DialogSampler sampler;
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        samples = sampler.samples();
    }
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
    ASSERT_GT(samples.size(), 12u);
    int last = 0;
    bool estimated = false;
    const std::string elapsed = localized("IDFS_ELAPSE_TIME") + ": ";
    const std::string remainingHead = localized("IDFS_REMAINING_TIME").substr(0, 5);
    for (const auto& s : samples) {
        ASSERT_EQ(s.percent.back(), '%') << s.percent;
        const int p = std::stoi(s.percent);
        EXPECT_GE(p, last) << s.percent;
        EXPECT_LE(p, 100);
        last = p;
        if (s.at - samples.front().at < std::chrono::seconds(1)) {
            EXPECT_EQ(s.time, "");
        } else if (!s.time.empty()) {
            EXPECT_EQ(s.time.rfind(elapsed + "00:0", 0), 0u) << s.time;
            const auto lineEnd = s.time.find('\n');
            ASSERT_NE(lineEnd, std::string::npos) << s.time;
            estimated = estimated || s.time.substr(lineEnd + 1).rfind(remainingHead, 0) == 0;
        }
    }
    EXPECT_TRUE(estimated) << samples.back().time;
    EXPECT_FALSE(samples.back().time.empty());
}

TEST_F(WizardUpdate, CancelDuringTheDownloadSendsNothingAndKeepsTheLicence) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    server_->setScenario(Scenario::SlowDownload);
    sim->clearLogs();
    const std::size_t alertsBefore = alerts_->shown().size();
    {
        int turns = 0;
        DialogSampler sampler([&](XKProgress2DlgController& dialog) {
            if (++turns == 3) dialog.doCancel();
        });
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    }
    EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
    EXPECT_EQ(alerts_->shown().size(), alertsBefore) << ::testing::PrintToString(alerts_->texts());
    EXPECT_TRUE(sim->objectInfos().empty());
    EXPECT_TRUE(sim->receivedImage().empty());
    EXPECT_EQ(downloadCopies(), std::vector<std::string>{});
    EXPECT_FALSE(ui::Application::shared().modalWindow());
}

TEST_F(WizardUpdate, AFileThatDoesNotArriveWholeAsksToRetryAndSendsNothing) {
    for (Scenario s : {Scenario::NotFound, Scenario::Truncated, Scenario::Oversized, Scenario::CaptivePortal}) {
        SCOPED_TRACE(std::string(update_server::scenarioName(s)));
        auto sim = attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        server_->setScenario(s);
        sim->clearLogs();
        // Retry once (the file fails again), then Cancel.
        alerts_->push({true, {}});
        alerts_->push({false, {}});
        const std::size_t before = alerts_->shown().size();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_EQ(alerts_->shown().size(), before + 2) << ::testing::PrintToString(alerts_->texts());
        for (std::size_t i = before; i < before + 2; ++i) {
            EXPECT_EQ(alerts_->shown()[i].kind, ZorDCFWAlertRequest::Kind::RetryCancel);
            EXPECT_EQ(alerts_->shown()[i].message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
        }
        EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
        EXPECT_TRUE(sim->objectInfos().empty());
        EXPECT_TRUE(sim->receivedImage().empty());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

TEST_F(WizardUpdate, RetryAfterAFailedDownloadUpdatesTheCamera) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    server_->setScenario(Scenario::NotFound);
    alerts_->push({true, [this] { server_->setScenario(Scenario::NewFirmware); }});
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
}

TEST_F(WizardUpdate, WhenOneOfTwoChosenFilesFailsNothingIsSent) {
    struct Case {
        Scenario scenario;
        std::uint64_t fetched;  // the firmware comes first; after a failure nothing more is fetched
    };
    for (const Case& c : {Case{Scenario::LanguageNotFound, 2}, Case{Scenario::FirmwareNotFound, 1}}) {
        SCOPED_TRACE(std::string(update_server::scenarioName(c.scenario)));
        auto sim = attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(c.scenario));
        ASSERT_NO_FATAL_FAILURE(toLicenceForLanguage());
        sim->clearLogs();
        server_->clearLog();
        const std::size_t before = alerts_->shown().size();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown().back().kind, ZorDCFWAlertRequest::Kind::RetryCancel);
        EXPECT_EQ(alerts_->shown().back().message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
        EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
        EXPECT_EQ(downloads(server_->requestLog()), c.fetched);
        EXPECT_TRUE(sim->objectInfos().empty());
        EXPECT_TRUE(sim->receivedImage().empty());
        EXPECT_FALSE(sim->installed());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// The download's lowest rate for the length of a test.
class LowestRate {
public:
    explicit LowestRate(XKNet::LowSpeedLimit limit)
        : previous_(ZorDCFWUpPageUpdating::setDownloadLowSpeedLimit(limit)) {}
    ~LowestRate() { ZorDCFWUpPageUpdating::setDownloadLowSpeedLimit(previous_); }
    LowestRate(const LowestRate&) = delete;
    LowestRate& operator=(const LowestRate&) = delete;

private:
    std::optional<XKNet::LowSpeedLimit> previous_;
};

TEST_F(WizardUpdate, ASteadyLinkAboveTheLowestRateFinishesHoweverLongItTakesAndADripBelowItFails) {
    // 4 KiB in any 2 s. The slow download brings some 200 KB a second, the drip a byte every 2 s,
    // the bursts 6000 bytes every 2.5 s: more than the rate on average, and no byte at all in the
    // 2 s before each burst.
    const XKNet::LowSpeedLimit limit{4096, std::chrono::seconds(2)};
    const LowestRate rate(limit);
    enum class Outcome { Installed, RetryAlert, Quiet };
    struct Case {
        const char* name;
        Scenario scenario;
        std::size_t dripBytes;
        std::chrono::milliseconds dripPause;
        core::Duration clockStep;  // of the download's clock, a sample
        bool cancel;
        Outcome outcome;
    };
    using std::chrono::milliseconds;
    const Case cases[] = {
        // A minute of the download's clock a sample: the file takes a good part of an hour on it,
        // longer than any deadline fixed from its size.
        {"steady above the rate", Scenario::SlowDownload, 1, milliseconds(2000), std::chrono::minutes(1), false,
         Outcome::Installed},
        {"drip below the rate", Scenario::Drip, 1, milliseconds(2000), {}, false, Outcome::RetryAlert},
        {"bursts with a window below the rate", Scenario::Drip, 6000, milliseconds(2500), {}, false,
         Outcome::RetryAlert},
        {"drip cancelled", Scenario::Drip, 1, milliseconds(2000), {}, true, Outcome::Quiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        server_->setScenario(c.scenario);
        server_->setDrip(c.dripBytes, c.dripPause);
        sim->clearLogs();
        const std::size_t before = alerts_->shown().size();
        std::vector<DialogSampler::Sample> samples;
        const auto started = std::chrono::steady_clock::now();
        {
            int turns = 0;
            DialogSampler sampler(
                [&](XKProgress2DlgController& dialog) {
                    if (c.cancel && ++turns == 5) dialog.doCancel();
                },
                c.clockStep);
            clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
            samples = sampler.samples();
        }
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(ui::Application::shared().modalWindow());
        switch (c.outcome) {
        case Outcome::Installed:
            ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
            EXPECT_EQ(alerts_->shown().size(), before);
            EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
            EXPECT_TRUE(sim->installed());
            ASSERT_FALSE(samples.empty());
            EXPECT_GT(samples.back().at - samples.front().at, std::chrono::minutes(5)) << samples.size();
            break;
        case Outcome::RetryAlert:
            ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
            EXPECT_EQ(alerts_->shown().back().kind, ZorDCFWAlertRequest::Kind::RetryCancel);
            EXPECT_EQ(alerts_->shown().back().message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
            // Ended by the rate once a window fell short, not by the server going.
            EXPECT_GE(took, limit.period);
            EXPECT_LT(took, limit.period + std::chrono::seconds(1)) << std::chrono::duration<double>(took).count();
            break;
        case Outcome::Quiet:
            EXPECT_EQ(alerts_->shown().size(), before) << ::testing::PrintToString(alerts_->texts());
            EXPECT_LT(took, limit.period) << "cancel answers at once";
            break;
        }
        if (c.outcome != Outcome::Installed) {
            EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
            EXPECT_TRUE(sim->objectInfos().empty());
            EXPECT_TRUE(sim->receivedImage().empty());
        }
        wizard_.reset();
        core::drainOutermostPool();
    }
}

TEST_F(WizardUpdate, AFileLabelledPlainTextIsInstalled) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    server_->setScenario(Scenario::PlainTextFiles);
    const std::size_t before = alerts_->shown().size();
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown().size(), before);
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
    EXPECT_TRUE(sim->installed());
}

TEST_F(WizardUpdate, AnOfferWithoutADownloadAddressIsListedWithUpdateDisabled) {
    auto sim = attach(updatableCamera());
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NoAddress));
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The body's first offer, with an empty address, is the one that matches it, though a complete
    // one follows; the lens's only offer has no address at all. Both are new firmware on offer.
    const auto& entries = wizard_->firmwareUpdateInfoArray();
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[0]->firmwareInfoDictionary());
    EXPECT_FALSE(ZorDCFWUpInfoEntry::offerText(entries[0]->firmwareInfoDictionary(), kZorDCFWResponseDictionaryURLKey));
    EXPECT_TRUE(entries[0]->newFirmwareOnServer());
    ASSERT_TRUE(entries[1]->firmwareInfoDictionary());
    EXPECT_FALSE(ZorDCFWUpInfoEntry::offerText(entries[1]->firmwareInfoDictionary(), kZorDCFWResponseDictionaryURLKey));
    EXPECT_TRUE(entries[1]->newFirmwareOnServer());
    auto list = page<ZorDCFWUpPageSelectProgram>();
    EXPECT_EQ(list->pageType(), ZorDCFWPageType::Firmware);
    EXPECT_NE(list->cellValue("newVersion", 1), core::Value("---"));
    // Each offer without an address is named on standard error.
    EXPECT_NE(log.find("0123"), std::string::npos) << log;
    EXPECT_NE(log.find("0456"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        ASSERT_NO_FATAL_FAILURE(clickRow(row));
        EXPECT_FALSE(list->updateButton()->isEnabled());
        EXPECT_TRUE(list->detailButton()->isEnabled());
        clickView(list->updateButton());
        EXPECT_EQ(page<ZorDCFWUpPageSelectProgram>(), list);
    }
    EXPECT_TRUE(alerts_->shown().empty()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(downloads(server_->requestLog()), 0u);
}

// The language page lists an offer that names no file; adding it fetches what there is to fetch,
// the body's newer firmware, under the dialog title of a firmware update.
TEST_F(WizardUpdate, ALanguageAdditionWithoutAnAddressUpdatesTheBodysFirmware) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::LanguageWithoutAddress));
    ASSERT_NO_FATAL_FAILURE(toLicenceForLanguage());
    EXPECT_FALSE(languageURL());
    server_->clearLog();
    // The progress dialog's title, read whenever it is up (the network check, the download and the
    // transfer all run under it).
    std::string dialogTitle;
    auto reader = core::Timer::withCallback(std::chrono::milliseconds(2), true, [&](core::Timer&) {
        ui::Window* w = ui::Application::shared().modalWindow();
        if (w && std::dynamic_pointer_cast<XKProgress2DlgController>(w->delegate())) dialogTitle = w->title();
    });
    core::RunLoop::current().addTimer(reader, core::kCommonModes);
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    reader->invalidate();
    ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(dialogTitle, localized("IDFS_UPDATE_CAMERA"));
    EXPECT_EQ(wizard_->window()->title(), localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
    EXPECT_EQ(formats(*sim), std::vector<std::uint16_t>{0xB001});
    EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
    EXPECT_EQ(downloads(server_->requestLog()), 1u);
    EXPECT_TRUE(sim->installed());
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when there is none.
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name(field);
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    return -1;
}

// The peak resident set starts again from the present one.
bool resetPeakResidentSet() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

TEST_F(WizardUpdate, ALicenceOfOneLongLineShowsWholeWithinASmallMultipleOfItsSize) {
    attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::LongLicence));
    const long before = statusKiB("VmRSS:");
    const bool peakKnown = resetPeakResidentSet();
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    wizard_->window()->display();
    const long peak = statusKiB("VmHWM:");

    const auto& view = page<ZorDCFWUpPageLicense>()->licenseTextView();
    const std::string& shown = view->string();
    EXPECT_EQ(shown.size(), std::size_t(3) << 20);
    EXPECT_EQ(shown.rfind("The licensee may install this firmware", 0), 0u);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    const std::size_t lines = view->wrappedLineStarts().size();
    EXPECT_GT(lines, 10'000u);
    EXPECT_EQ(view->frame().height(), std::ceil(double(lines) * view->wrappedLineHeight() + 4));
#if defined(__SANITIZE_ADDRESS__)
    (void)before, (void)peak, (void)peakKnown;
    GTEST_SKIP() << "the sanitizer's quarantine keeps freed memory resident";
#else
    if (!peakKnown || before < 0 || peak < 0) GTEST_SKIP() << "no peak resident set to read";
    // Laid out whole, the line took over a hundred times its size (some 330 MB); copies of the
    // text (the answer, the parsed offer, the page's and the view's) and a line at a time of
    // layout stay within a few times its 3 MiB.
    EXPECT_LT(peak - before, 24 * 1024) << "peak " << peak << " KiB, before " << before << " KiB";
#endif
}

TEST_F(WizardUpdate, NoNetworkAsksToRetryAndRetryUpdatesOnceItIsBack) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "cancel");
        auto sim = attach(updatableCamera());
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        server_->setScenario(Scenario::CheckPageDown);
        server_->clearLog();
        alerts_->push({retry, [this] { server_->setScenario(Scenario::NewFirmware); }});
        const std::size_t before = alerts_->shown().size();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown().back().kind, ZorDCFWAlertRequest::Kind::RetryCancel);
        EXPECT_EQ(alerts_->shown().back().message, localized("IDFS_ERR_INTERNET_COMMUNICATION"));
        if (retry) {
            ASSERT_TRUE(page<ZorDCFWUpPageUpdating>());
            EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
        } else {
            EXPECT_TRUE(page<ZorDCFWUpPageLicense>());
            EXPECT_EQ(downloads(server_->requestLog()), 0u);
            EXPECT_TRUE(sim->objectInfos().empty());
        }
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// A camera still busy with the data it received answers its first status polls "Device Busy":
// the wizard keeps asking and the update goes through; a camera that rejects the data after its
// check is never told to install, and the user hears of it.
TEST_F(WizardUpdate, ABusyCameraIsAskedAgainAndARejectingOneIsNeverToldToInstall) {
    struct Case {
        const char* name;
        std::vector<camsim::StatusStep> status;
        bool installs;
    };
    const std::vector<Case> cases = {
        {"busy twice, then accepted", {{0x2019, 1}, {0x2019, 1}, {0x2001, 1}, {0x2001, 2}}, true},
        {"busy, then rejected", {{0x2019, 1}, {0x2001, 3}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camsim::CameraConfig config = updatableCamera();
        config.firmwareStatus = c.status;
        auto sim = attach(config);
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        const std::size_t before = alerts_->shown().size();
        const auto image = served(firmwareURL());
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        std::size_t polls = 0;
        for (const auto& op : sim->operations()) polls += op.code == 0x9122;
        EXPECT_EQ(polls, c.status.size());
        EXPECT_EQ(sim->receivedImage(), image);
        EXPECT_EQ(sim->installed(), c.installs);
        if (c.installs) {
            EXPECT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
            EXPECT_EQ(alerts_->shown().size(), before) << ::testing::PrintToString(alerts_->texts());
        } else {
            ASSERT_EQ(alerts_->shown().size(), before + 1);
            EXPECT_EQ(alerts_->shown().back().message.substr(0, 20),
                      localized("IDFS_ERR_CAMERA_COMMUNICATION_ERRCODE_X").substr(0, 20));
            expectStartedOver();
        }
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// A camera unplugged, or a helper killed, during the transfer: the alert, the opening page, and a
// Next that finds the camera at its first search.
TEST_F(WizardUpdate, ACameraFailureDuringTheTransferStartsTheWizardOverAndNextFindsTheCamera) {
    for (const bool killHelper : {false, true}) {
        SCOPED_TRACE(killHelper ? "helper killed" : "camera unplugged");
        camsim::FaultPlan faults;
        if (!killHelper) faults.unplugAfterChunk = 3;
        auto sim = std::make_shared<camsim::CameraSim>(updatableCamera(), faults);
        auto watched = std::make_shared<camtest::WatchedCamera>(sim);
        device_->set(watched);
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        auto observer = ipc::Connection::withAddress(bus_.address());
        ASSERT_TRUE(observer);
        auto helperPid = [&] { return (*observer)->pidOfName(vsk::clientInterfaceName(kVskBundleIdentifier)); };
        const auto firstHelper = helperPid();
        ASSERT_TRUE(firstHelper);
        // The helper dies once the camera has received a few chunks of the firmware.
        if (killHelper)
            watched->watch([pid = *firstHelper, killed = false](const camsim::CameraSim& camera) mutable {
                if (!killed && camera.chunks().size() >= 3) killed = ::kill(pid, SIGKILL) == 0;
            });
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        const std::size_t before = alerts_->shown().size();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        const ZorDCFWAlertRequest& alert = alerts_->shown().back();
        EXPECT_EQ(alert.kind, ZorDCFWAlertRequest::Kind::Message);
        const std::string cameraText = localized("IDFS_ERR_CAMERA_COMMUNICATION_ERRCODE_X");
        EXPECT_EQ(alert.message.substr(0, 20), cameraText.substr(0, 20)) << alert.message;
        // A helper that died says so: the code of a lost link, not one a camera could answer.
        if (killHelper) EXPECT_NE(alert.message.find("0xFFFFFFFF"), std::string::npos) << alert.message;
        else EXPECT_EQ(alert.message.find("0xFFFFFFFF"), std::string::npos) << alert.message;
        expectStartedOver();
        EXPECT_GE(sim->chunks().size(), 3u);
        EXPECT_FALSE(sim->installed());

        // The unplugged camera is plugged back in (a fresh camera on the same socket, as a
        // simulator started again serves it), the one behind the dead helper is still there: the
        // first search of the next Next finds it. After the dead helper, what is left of it is
        // quit and a fresh one finds the camera.
        const auto camera = killHelper ? sim : attach(updatableCamera());
        clickNext();
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        EXPECT_TRUE(camera->sessionOpen());
        const auto nextHelper = helperPid();
        ASSERT_TRUE(nextHelper);
        if (killHelper) {
            EXPECT_NE(*nextHelper, *firstHelper);
            EXPECT_NE(::kill(*firstHelper, 0), 0);
        }
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// A helper that stops answering (stopped, as one held in a device that no longer answers would
// be) is a lost camera link once a request has waited out its bound, wherever the wizard is: the
// alert with the code of a lost link, the helper ended before it could send the camera anything
// more, and Next finds the camera through a fresh helper and installs.
TEST_F(WizardUpdate, AHelperThatStopsAnsweringIsALostLinkOnceItsRequestIsPastItsBound) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBound = std::chrono::milliseconds(1500);
    ZorDCComQivLaunchOptions shortBounds;
    shortBounds.bounds = {kBound, kBound, kBound};
    // Put back however the test ends, so that the tests after it run with the real bounds.
    struct Restore {
        ZorDCComQivLaunchOptions previous;
        ~Restore() { ZorDCFWMainWindowController::setQivLaunchOptions(previous); }
    } restore{ZorDCFWMainWindowController::setQivLaunchOptions(shortBounds)};
    enum class When { Detection, ListPage, Transfer };
    struct Case {
        const char* name;
        When when;
    };
    for (const Case& c : {Case{"during the detection", When::Detection}, Case{"on the list page", When::ListPage},
                          Case{"during the transfer", When::Transfer}}) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_shared<camsim::CameraSim>(updatableCamera());
        auto watched = std::make_shared<camtest::WatchedCamera>(sim);
        device_->set(watched);
        server_->setScenario(Scenario::NewFirmware);
        openWizard();
        // The helper starts with the wizard's first request for it; the detection takes that one.
        auto* link = dynamic_cast<ZorDCComQivBusLink*>(
            std::dynamic_pointer_cast<ZorDCComQivHandler>(wizard_->deviceComHandlerWithType(kZorDCComHandlerQiv))->link());
        ASSERT_TRUE(link);
        const pid_t helper = link->helperPid();
        std::atomic<Clock::rep> stoppedAt{0};
        auto stop = [&, helper] {
            if (stoppedAt == 0 && ::kill(helper, SIGSTOP) == 0) stoppedAt = Clock::now().time_since_epoch().count();
        };
        // In the middle of a request: the helper waits for the camera's answer when it stops.
        if (c.when == When::Detection)
            watched->watch([&](const camsim::CameraSim& camera) {
                for (const auto& op : camera.operations())
                    if (op.code == 0x9120) stop();
            });
        if (c.when == When::Transfer)
            watched->watch([&](const camsim::CameraSim& camera) {
                if (camera.chunks().size() >= 3) stop();
            });
        std::size_t operationsAtTheAlert = 0;
        Clock::time_point alertAt{};
        std::size_t before = alerts_->shown().size();
        auto atTheAlert = [&] {
            operationsAtTheAlert = sim->operations().size();
            alertAt = Clock::now();
        };
        if (c.when == When::Detection) {
            alerts_->push({false, atTheAlert});
            clickNext();
            EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
        } else {
            clickNext();
            ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
            if (c.when == When::ListPage) stop();
            ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
            before = alerts_->shown().size();
            alerts_->push({false, atTheAlert});
            clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
            expectStartedOver();
        }
        watched->watch(nullptr);
        ASSERT_NE(stoppedAt.load(), 0);
        ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
        const ZorDCFWAlertRequest& alert = alerts_->shown().back();
        EXPECT_EQ(alert.kind, ZorDCFWAlertRequest::Kind::Message);
        EXPECT_NE(alert.message.find("0xFFFFFFFF"), std::string::npos) << alert.message;
        const auto waited = alertAt - Clock::time_point(Clock::duration(stoppedAt.load()));
        // The list page's stop comes before the download; the bound runs from the request.
        const auto download = c.when == When::ListPage ? std::chrono::seconds(2) : std::chrono::seconds(0);
        EXPECT_GE(waited, kBound);
        EXPECT_LT(waited, kBound + download + std::chrono::seconds(2));
        // Ended already: a helper let go on would send the camera what it still held.
        EXPECT_NE(::kill(helper, 0), 0) << "the stopped helper is still there";
        (void)::kill(helper, SIGCONT);
        EXPECT_FALSE(sim->installed());

        EXPECT_EQ(sim->operations().size(), operationsAtTheAlert) << "the camera heard from the helper after the alert";
        clickNext();
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
        auto* fresh = dynamic_cast<ZorDCComQivBusLink*>(
            std::dynamic_pointer_cast<ZorDCComQivHandler>(wizard_->deviceComHandlerWithType(kZorDCComHandlerQiv))->link());
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh->helperPid(), helper);
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        EXPECT_TRUE(sim->installed()) << ::testing::PrintToString(alerts_->texts());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// A transfer that moves is never taken for a lost link, however long the updater's main loop is
// held meanwhile (a loaded or swapping machine): held for longer than the helper waits for an
// answer to a report, or past the chunk bound itself, the wizard installs the firmware whole once
// it runs again, with the camera taking 300 ms a chunk and a chunk bound of 3 s.
TEST_F(WizardUpdate, AMainLoopHeldDuringTheTransferDoesNotCutIt) {
    constexpr auto kChunkBound = std::chrono::seconds(3);
    ZorDCComQivLaunchOptions options;
    options.bounds.chunk = kChunkBound;
    struct Restore {
        ZorDCComQivLaunchOptions previous;
        ~Restore() { ZorDCFWMainWindowController::setQivLaunchOptions(previous); }
    } restore{ZorDCFWMainWindowController::setQivLaunchOptions(options)};
    for (const auto hold : {std::chrono::milliseconds(2500), std::chrono::milliseconds(4000)}) {
        SCOPED_TRACE(std::to_string(hold.count()) + " ms");
        auto sim = std::make_shared<camsim::CameraSim>(updatableCamera());
        auto watched = std::make_shared<camtest::WatchedCamera>(sim);
        device_->set(watched);
        ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
        ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
        std::atomic<std::size_t> chunks{0};
        watched->watch([&, seen = std::size_t(0)](const camsim::CameraSim& camera) mutable {
            if (camera.chunks().size() == seen) return;
            seen = camera.chunks().size();
            chunks = seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        // Once, early in the image's 16 chunks.
        bool held = false;
        auto holder = core::Timer::withCallback(std::chrono::milliseconds(10), true, [&](core::Timer&) {
            if (held || chunks < 2) return;
            held = true;
            std::this_thread::sleep_for(hold);
        });
        core::RunLoop::current().addTimer(holder, core::kCommonModes);
        const std::size_t before = alerts_->shown().size();
        clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
        holder->invalidate();
        watched->watch(nullptr);
        EXPECT_TRUE(held);
        ASSERT_TRUE(page<ZorDCFWUpPageUpdating>()) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(alerts_->shown().size(), before) << ::testing::PrintToString(alerts_->texts());
        EXPECT_EQ(sim->receivedImage(), served(firmwareURL()));
        EXPECT_TRUE(sim->installed());
        wizard_.reset();
        core::drainOutermostPool();
    }
}

// The session bus ending under the wizard (the user's session is going away) is a lost camera
// link for the wizard, never an abort out of the bus's dispatch.
TEST_F(WizardUpdate, TheBusGoingAwayIsALostCameraLink) {
    auto sim = attach(updatableCamera());
    ASSERT_NO_FATAL_FAILURE(toList(Scenario::NewFirmware));
    ASSERT_NO_FATAL_FAILURE(toLicenceForRow(0));
    sim->clearLogs();
    const std::size_t before = alerts_->shown().size();
    bus_.stop();
    clickView(page<ZorDCFWUpPageLicense>()->agreeButton());
    ASSERT_EQ(alerts_->shown().size(), before + 1) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown().back().kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_NE(alerts_->shown().back().message.find("0xFFFFFFFF"), std::string::npos) << alerts_->shown().back().message;
    expectStartedOver();
    EXPECT_TRUE(sim->objectInfos().empty());
    EXPECT_FALSE(sim->installed());
}

}  // namespace
}  // namespace wizardtest

