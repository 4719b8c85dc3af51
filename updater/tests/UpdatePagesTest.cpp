// The pages after the update list on their own: the licence text, the download's counters, time
// line and judgement of a file, the complete page's look at the other devices and the language
// page's list and checks, with a wizard whose shared state the test fills.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "TestSkin.h"
#include "WizardFixture.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdater/ZorDLProgressContext.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/FileDescriptor.h"
#include "core/Format.h"
#include "core/Timer.h"
#include "core/RunLoop.h"
#include "dev/Process.h"
#include "localize/XKLocalize.h"
#include "ui/ImageView.h"
#include "ui/PopUpButton.h"
#include "ui/ProgressIndicator.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKView.h"

namespace {

using Offer = core::Dictionary;

// The dictionary is moved into a shared constant, so the wizard and its pages can all hold one
// offer and none of them can change it under the others.
ZorDCFWOffer offer(Offer d) { return std::make_shared<const Offer>(std::move(d)); }

// Without a version the entry gets no firmware dictionary at all, which stands for a device that
// has nothing on offer. With one, the offer holds the version alone: no address and no size.
std::shared_ptr<ZorDCFWUpInfoEntry> entry(std::string pid, std::int32_t type, std::optional<std::string> version) {
    auto e = core::make<ZorDCFWUpInfoEntry>();
    e->setDeviceInfo(ZorDCComDeviceInfo::initWithProductID(std::move(pid), 1, type));
    if (version) e->setFirmwareInfoDictionary(offer({{"version", core::Value(*version)}}));
    return e;
}

// In these literals `\\n` is the two characters backslash and n, while `\n` is one line feed. The
// third case reads backslash, backslash, n, x: the first backslash stays and the pair after it
// turns into the line feed. A capital N, a backslash before t and a backslash at the very end are
// left as they are, and so are real tabs and carriage returns.
TEST(LicenceText, EachBackslashNBecomesALineFeedAndNothingElseChanges) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"One.\\nTwo.", "One.\nTwo."},
        {"No breaks here.", "No breaks here."},
        {"\\\\nx", "\\\nx"},  // a backslash before the pair stays
        {"\\n\\n", "\n\n"},
        {"tab\there\r\\t", "tab\there\r\\t"},
        {"ends with \\", "ends with \\"},
        {"\\N", "\\N"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ZorDCFWUpPageLicense::displayText(in), out) << in;
}

// A total of 0 gives 0 instead of a division by zero. One byte of 1'000'000 would round down to 0
// but gives 1, so a run that has begun shows it. Otherwise the value is rounded down, 999'999 of
// 1'000'000 being 99, so that 100 does not appear before the last byte; 2'000'000 of 1'000'000 is
// held at 100.
TEST(DownloadProgressContext, PercentageIsClampedAndShowsAStartedRun) {
    struct Case {
        std::int64_t done, total;
        std::int32_t percent;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{0, 1'000'000, 0}, Case{1, 1'000'000, 1},
                          Case{500'000, 1'000'000, 50}, Case{2'000'000, 1'000'000, 100},
                          Case{1'000'000, 1'000'000, 100}, Case{999'999, 1'000'000, 99}}) {
        // A fresh context for each case, because incrementTransferedBytes adds to what is already
        // counted.
        ZorDLProgressContext context;
        context.setTotalBytes(c.total);
        context.incrementTransferedBytes(c.done);
        EXPECT_EQ(context.percentage(), c.percent) << c.done << "/" << c.total;
    }
}

// Gives each test a wizard of its own, with no alert on screen and a clock that the test controls.
// The alert presenter and the download clock are static settings that outlive a test, so SetUp
// keeps the previous ones and TearDown puts them back.
class UpdatePages : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper leaves just the helper; the macro makes it end SetUp
        // too, before a wizard is made without its classes or texts.
        ASSERT_NO_FATAL_FAILURE(wizardtest::useWizardClassesInEnglish());
        // The presenter records the request and answers at once, so no modal dialog holds up the
        // test. Its false is the answer No to a question, and the tests read the requests from
        // alerts_.
        previousPresenter_ = ZorDCFWAlert::setPresenter([this](const ZorDCFWAlertRequest& r) {
            alerts_.push_back(r);
            return false;
        });
        // The time line measures up to this clock's present, so a start time set back from it
        // gives an exact elapsed time, however slowly the test runs.
        previousClock_ = ZorDCFWUpPageUpdating::setDownloadClock(clock_);
        wizard_ = core::make<ZorDCFWMainWindowController>();
        ASSERT_TRUE(wizard_);
    }
    void TearDown() override {
        // The wizard goes first, while the presenter and clock it may use are still in place. The
        // presenter must then be replaced before the fixture is gone: its lambda holds this, and a
        // later alert would call into a destroyed object.
        wizard_.reset();
        ZorDCFWUpPageUpdating::setDownloadClock(previousClock_);
        ZorDCFWAlert::setPresenter(std::move(previousPresenter_));
        XKLocalize::setEnvironmentLookup(nullptr);
    }
    // Expected texts are looked up by the same keys as the pages use, so the tests check which
    // text is chosen and do not depend on its wording.
    static std::string key(const char* k) { return XKLocalize::getLocalizeObject()->getLocalizedString(k); }

    // Members are destroyed in reverse order, so the headless session, declared first, outlives
    // the windows the wizard may still hold.
    ui::testkit::HeadlessSession session_;
    std::shared_ptr<core::TestClock> clock_ = std::make_shared<core::TestClock>();
    std::shared_ptr<core::Clock> previousClock_;
    ZorDCFWAlert::Presenter previousPresenter_;
    std::vector<ZorDCFWAlertRequest> alerts_;
    std::shared_ptr<ZorDCFWMainWindowController> wizard_;
};

TEST_F(UpdatePages, TheProgressCallbackPumpsTheSessionItIsGivenOnceByName) {
    auto page = wizardtest::pageFor<ZorDCFWUpPageUpdating>(wizard_);
    ASSERT_TRUE(page);
    // The callback is found by its name at run time, so a renamed method would still compile and
    // fail here. Its arguments come in one dictionary, whose keys follow the labels in the
    // selector.
    const auto selector = core::sel("progressActionWithCurrentValue:maxValue:session:progressController:userInfo:");
    ASSERT_TRUE(page->respondsToSelector(selector));

    auto& app = ui::Application::shared();
    auto window = session_.makeWindow({0, 0, 100, 100});
    auto modal = app.beginModalSession(window);
    int turns = 0;
    // A repeating timer with no interval is due on each turn of the loop, so its count is the
    // number of turns. It is added for the modal mode, the one the dialog's session runs in.
    auto timer = core::Timer::withCallback(core::Duration::zero(), true, [&](core::Timer&) { ++turns; });
    core::RunLoop::current().addTimer(timer, core::RunLoopMode::ModalPanel);
    const core::Dictionary arguments{{"currentValue", core::Value(10)},
                                     {"maxValue", core::Value(100)},
                                     {"session", core::Value(modal)},
                                     {"progressController", core::Value()},
                                     {"userInfo", core::Value("ignored")}};
    page->perform(selector, core::Value(arguments));
    EXPECT_EQ(turns, 1) << "one turn of the dialog's session";
    // Four of the five keys are absent here, so the callback has to cope with missing arguments as
    // well as with a null one such as progressController above.
    page->perform(selector, core::Value(core::Dictionary{{"currentValue", core::Value(1)}}));
    EXPECT_EQ(turns, 1) << "without a session there is nothing to pump";
    // The timer's callback refers to the local count, so it must be stopped before this function
    // returns; the run loop would otherwise call it with a dead reference.
    timer->invalidate();
    app.endModalSession(modal);
}

TEST_F(UpdatePages, TheTimeLineGivesTheElapsedTimeAndOnceARateIsKnownWhatRemains) {
    struct Case {
        std::int64_t elapsed, bytes, total;
        std::string clock, remaining;  // remaining: the amount and unit, or empty for one line
    };
    const std::string min = key("IDFS_UNIT_MIN"), sec = key("IDFS_UNIT_SEC");
    // The rate is whole bytes per second, and what remains is the bytes left divided by it.
    // 100'000 bytes in 10 s make 10'000 a second; the 900'000 left take 90 s, shown as 1 minute
    // because minutes are rounded down. 5 bytes in 10 s make a rate of 0, which cannot be divided
    // by, so the line is left out. 3725 s is 1 hour, 2 minutes and 5 seconds.
    const std::vector<Case> cases = {
        {3725, 0, 1'000'000, "01:02:05", ""},
        {10, 100'000, 1'000'000, "00:00:10", "1" + min},  // 90 s left
        {5, 0, 1'000'000, "00:00:05", ""},                // nothing yet: no rate
        {0, 500, 1'000, "00:00:00", ""},                  // no time yet
        {10, 5, 1'000, "00:00:10", ""},                   // fewer bytes than seconds: the rate is 0
        {10, 10'000, 70'000, "00:00:10", "60" + sec},     // exactly a minute shows in seconds
        {10, 10'000, 71'000, "00:00:10", "1" + min},      // 61 s
        {10, 100'000, 100'000, "00:00:10", "0" + sec},
        {10, 5'000, 0, "00:00:10", ""},  // no sizes on offer: no estimate, never a negative one
    };
    const std::string remainingFormat = XKLocalize::getLocalizeObject()->getLocalizedStringWithReplaceEscape("IDFS_REMAINING_TIME");
    for (const Case& c : cases) {
        const core::TimePoint start = clock_->now() - std::chrono::seconds(c.elapsed);
        // The elapsed line ends in a line feed even when no second line follows.
        std::string expected = key("IDFS_ELAPSE_TIME") + ": " + c.clock + "\n";
        if (!c.remaining.empty()) expected += core::format(remainingFormat, {core::Value(c.remaining)});
        EXPECT_EQ(ZorDCFWUpPageUpdating::createPastTimeStringWithStartDate(start, c.bytes, c.total), expected)
            << c.elapsed << " s, " << c.bytes << " of " << c.total;
    }
    // The expected text is built from the same format as the page's. Without its placeholder both
    // would lack the amount and still match, so the placeholder is checked on its own.
    EXPECT_NE(remainingFormat.find("%@"), std::string::npos);
}

TEST_F(UpdatePages, OtherDevicesCountOnlyWithNewerFirmwareAndAnotherProductIdentifier) {
    // The third part of an identifier carries the firmware the device has: 0100 in the body and
    // 0110 in the lens. An offer of 0200 is thus newer for both, while 0100 is older than what the
    // lens has.
    const std::string body = "ZORE0123_SIMBODY_00000100_0042", lens = "ZORL0456_SIMLENS_00000110_0043";
    struct Case {
        std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>> list;
        std::size_t selected;
        bool other;
    };
    // The first number is the index of the selected entry, the device just updated, which does not
    // count itself. In the third case the second entry offers 0300 but has the selected body's
    // identifier, so it is the same device, and the lens has no offer: nothing is left. The last
    // case selects the lens, and the body counts in turn.
    const std::vector<Case> cases = {
        {{entry(body, 1, "0200"), entry(lens, 2, "0200")}, 0, true},   // the lens is newer too
        {{entry(body, 1, "0200"), entry(lens, 2, "0100")}, 0, false},  // only the body was
        {{entry(body, 1, "0200"), entry(body, 1, "0300"), entry(lens, 2, std::nullopt)}, 0, false},
        {{entry(body, 1, "0200"), entry(lens, 2, "0200")}, 1, true},
    };
    for (const Case& c : cases) {
        wizard_->setFirmwareUpdateInfoArray(c.list);
        wizard_->setSelectedUpdateInfoEntry(c.list[c.selected]);
        auto page = wizardtest::pageFor<ZorDCFWUpPageComplete>(wizard_);
        ASSERT_TRUE(page);
        // The cases lie side by side in the vector and c refers to the one in place, so the
        // difference of the addresses is its index, printed on failure.
        EXPECT_EQ(page->hasOtherDeviceCanUpdate(), c.other) << &c - cases.data();
    }
}

// An item is known by its title, which is the offer's comment. Adding a title that is there
// already takes the old item out and puts the new one at the end: Italian, Dutch, Italian leaves
// Dutch, Italian.
TEST_F(UpdatePages, TheLanguagePopUpListsOffersWithACommentOnceEach) {
    auto popup = core::make<ui::PopUpButton>(gfx::Rect{0, 0, 200, 24});
    ASSERT_TRUE(popup);
    const ZorDCFWOfferList offers = {
        offer({{"language_code", core::Value("ITA")}, {"comment", core::Value("Italian")}}),
        offer({{"language_code", core::Value("DAN")}}),  // no comment: not listed
        offer({{"language_code", core::Value("NLD")}, {"comment", core::Value("Dutch")}}),
        offer({{"language_code", core::Value("ITB")}, {"comment", core::Value("Italian")}}),
    };
    // An item that is there beforehand must stay in front and carry no offer, as the last check on
    // the pop-up confirms.
    popup->addItemWithTitle("");
    ZorDCFWUpPageSelectLang::addLanguageItemsIntoPopupButton(*popup, offers);
    EXPECT_EQ(popup->popUpCell()->itemTitles(), (std::vector<std::string>{"", "Dutch", "Italian"}));
    // The later of two offers with one comment is the one listed.
    const core::Dictionary* italian = popup->itemAtIndex(2)->representedObject().dictionary();
    // Each listed item carries its offer's dictionary, which is how the page gets from the user's
    // choice back to the offer. The code tells the two Italian offers apart.
    ASSERT_TRUE(italian);
    EXPECT_EQ((*italian)["language_code"], core::Value("ITB"));
    EXPECT_TRUE(popup->itemAtIndex(0)->representedObject().isNull());

    // These offers hold nothing beyond a code and a comment, so the selection by the version 0100
    // lets the whole list through in its order.
    EXPECT_EQ(ZorDCFWUpPageSelectLang::selectFromAdditionalInfoArray(offers, std::string("0100")), offers);
    // The codes given are the ones to leave out. ITA and NLD go, FRA matches nothing and does no
    // harm, and DAN and ITB stay in their former order. DAN stays although it has no comment: that
    // matters when the pop-up is filled, not here.
    const auto kept = ZorDCFWUpPageSelectLang::additionalInfoArrayFromArray(offers, {"ITA", "NLD", "FRA"});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], offers[1]);
    EXPECT_EQ(kept[1], offers[3]);
}

TEST_F(UpdatePages, TheLanguagePageRefusesALanguageTheBodyHasAndPulsesAddForAnOffer) {
    auto body = entry("ZORE0123_SIMBODY_00000100_0042", 1, "0100");
    // ITA is both in the camera and on offer, DAN just on offer; the two choices below rest on
    // this difference.
    body->deviceInfo()->setLanguageCodeArray(ZorDCLanguageCodes{"ENU", "ITA"});
    body->setAdditionalInfoArray(ZorDCFWOfferList{
        offer({{"language_code", core::Value("ITA")}, {"comment", core::Value("Italian")}}),
        offer({{"language_code", core::Value("DAN")}, {"comment", core::Value("Danish")}}),
    });
    wizard_->setFirmwareUpdateInfoArray({body});
    wizard_->setSelectedUpdateInfoEntry(body);
    auto page = wizardtest::pageFor<ZorDCFWUpPageSelectLang>(wizard_);
    ASSERT_TRUE(page);
    // Once the page is open the pop-up holds a blank item, the prompt, Italian and Danish, at the
    // indices 0 to 3 used below.
    ASSERT_TRUE(page->pageWillOpen());
    // Not newer: the message keeps the state the description gives it.
    EXPECT_TRUE(page->updateBodyMessageTextField()->isHidden());
    const auto& popup = page->languagePopupButton();
    const auto& add = page->addButton();

    // Selecting in code moves the selection alone; the action that a user's choice would send is
    // called by hand on the next line, and it is what sets the Add button. Any item with an offer
    // enables the button, even Italian: that the camera has the language is checked when Add is
    // pressed.
    popup->selectItemAtIndex(2);
    page->selectLanguage(popup);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(add->isAnimating());
    // The prompt carries no offer, so going back to it must both disable the button and stop its
    // pulse.
    popup->selectItemAtIndex(1);
    page->selectLanguage(popup);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(add->isAnimating());

    popup->selectItemAtIndex(2);  // Italian, which the body has
    page->addLanguage(nullptr);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].kind, ZorDCFWAlertRequest::Kind::Message);
    EXPECT_EQ(alerts_[0].message, key("IDFS_MSG_ALREADY_ADDED_SELECT_LANGUAGE"));
    EXPECT_EQ(alerts_[0].title, key("IDFS_ADD_LANGUAGE_TO_CAMERA"));
    // The refusal comes before anything is stored in the wizard, and the pop-up keeps the user's
    // choice.
    EXPECT_FALSE(wizard_->selectedAdditionalInfo());
    EXPECT_EQ(popup->indexOfSelectedItem(), 2);

    // Danish: chosen, and the licence page asks to confirm with the language title (No here).
    popup->selectItemAtIndex(3);
    page->addLanguage(nullptr);
    ASSERT_EQ(alerts_.size(), 2u);
    EXPECT_EQ(alerts_[1].kind, ZorDCFWAlertRequest::Kind::YesNo);
    EXPECT_EQ(alerts_[1].title, key("IDFS_ADD_LANGUAGE_TO_CAMERA"));
    // The choice is stored before the question is asked, and the answer No does not take it back.
    ASSERT_TRUE(wizard_->selectedAdditionalInfo());
    EXPECT_EQ((*wizard_->selectedAdditionalInfo())["language_code"], core::Value("DAN"));
}

TEST_F(UpdatePages, TheLanguagePromptStaysSelectedWhicheverTitlesTheOffersReplace) {
    const std::string prompt = key("IDFS_SELECT_LANGUAGE");
    struct Case {
        std::vector<std::string> comments;
        std::vector<std::string> titles;
        std::string selected;
    };
    // The page puts in the blank item and the prompt before the offers. An offer with an empty
    // comment replaces the blank item and goes behind the prompt, which moves from index 1 to 0;
    // the selection has to follow the item and not its index.
    const std::vector<Case> cases = {
        {{"Italian"}, {"", prompt, "Italian"}, prompt},
        {{"", "Italian"}, {prompt, "", "Italian"}, prompt},  // replaces the blank item ahead of the prompt
        {{"Italian", "Danish", "Italian"}, {"", prompt, "Danish", "Italian"}, prompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.comments));
        // The wizard and the list of alerts serve all the cases, so both are emptied first; the
        // last two checks of a case would otherwise see what an earlier one left.
        alerts_.clear();
        wizard_->setSelectedAdditionalInfo(nullptr);
        auto body = entry("ZORE0123_SIMBODY_00000100_0042", 1, "0100");
        ZorDCFWOfferList offers;
        // The offers share one code on purpose: titles depend on the comment alone.
        for (const std::string& comment : c.comments)
            offers.push_back(offer({{"language_code", core::Value("DAN")}, {"comment", core::Value(comment)}}));
        body->setAdditionalInfoArray(offers);
        wizard_->setFirmwareUpdateInfoArray({body});
        wizard_->setSelectedUpdateInfoEntry(body);
        auto page = wizardtest::pageFor<ZorDCFWUpPageSelectLang>(wizard_);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->pageWillOpen());
        const auto& popup = page->languagePopupButton();
        EXPECT_EQ(popup->popUpCell()->itemTitles(), c.titles);
        ASSERT_TRUE(popup->selectedItem());
        EXPECT_EQ(popup->selectedItem()->title(), c.selected);
        EXPECT_TRUE(popup->selectedItem()->representedObject().isNull());
        // Add with the prompt selected has no offer to work with, so it does nothing: no alert,
        // and nothing chosen in the wizard.
        page->addLanguage(nullptr);
        EXPECT_TRUE(alerts_.empty());
        EXPECT_FALSE(wizard_->selectedAdditionalInfo());
    }
}

// One page lives through three skins, so its icon must be replaced with each load and not just
// when the page is made. The widths 32 and 48 tell which skin an image came from.
TEST_F(UpdatePages, TheLanguagePageTakesItsInformationIconFromEachSkin) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_DLG_INFO_ICON", 32, 32, {0, 0, 255, 255});
    skin.load();
    auto page = wizardtest::pageFor<ZorDCFWUpPageSelectLang>(wizard_);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->iconImageView()->image());
    EXPECT_EQ(page->iconImageView()->image()->size().width, 32);
    skin.reset();
    skin.image("ZOR_IDC_DLG_INFO_ICON", 48, 48, {0, 255, 0, 255});
    skin.load();
    ASSERT_TRUE(page->iconImageView()->image());
    EXPECT_EQ(page->iconImageView()->image()->size().width, 48);
    skin.reset();
    // This skin loads but lacks the icon. The page must then show none, not keep the one from the
    // skin before.
    skin.image("OTHER", 1, 1, {0, 0, 0, 255});
    skin.load();
    EXPECT_FALSE(page->iconImageView()->image());
}

}  // namespace

namespace wizardtest {
namespace {

// A file through the download on its own, against the local server.
class DownloadJudgement : public WizardFixture {
protected:
    // Set in the constructor, which runs before SetUp. The announced sizes in the tests below are
    // all measured against these 10'000 bytes.
    DownloadJudgement() { serverOptions_.fileSize = 10'000; }

    // A progress dialog on display, as the updating page's downloads run under one.
    struct ShownDialog {
        // The order of the two members matters: the session is made from the dialog, so the dialog
        // has to be initialised first. On the way out the modal session ends before its dialog is
        // closed, also when an assertion leaves the test early.
        std::shared_ptr<XKProgress2DlgController> dialog = core::make<XKProgress2DlgController>();
        ui::ModalSessionPtr session = dialog ? dialog->showProgressSimple() : nullptr;
        ~ShownDialog() {
            if (!dialog) return;
            ui::Application::shared().endModalSession(session);
            dialog->CloseProgress();
        }
    };
    // The wizard open, and its updating page linked to it.
    std::shared_ptr<ZorDCFWUpPageUpdating> updatingPage() {
        // The wizard has to be open before a page can be linked to it.
        openWizard();
        return wizardtest::pageFor<ZorDCFWUpPageUpdating>(wizard_);
    }
};

TEST_F(DownloadJudgement, OnlyAWholeFileOfTheAnnouncedSizeWithA2xxStatusCounts) {
    auto page = updatingPage();
    const ShownDialog shown;
    ASSERT_TRUE(page && shown.dialog);
    const auto& [dialog, session] = shown;
    const std::string base = server_->baseURL();
    struct Case {
        std::string address;
        std::int64_t announced;
        bool arrives;
    };
    const std::vector<Case> cases = {
        {base + "/firmware/a.bin", 10'000, true},
        {base + "/firmware/a.bin", 0, true},         // no size on offer: the body limit holds
        {base + "/firmware/a.bin", 10'001, false},   // shorter than the offer says
        {base + "/firmware/a.bin", 9'999, false},    // longer: stopped
        {base + "/status/300", 0, false},            // a body, but no success
        {base + "/status/203?type=application/octet-stream", 0, true},
        {base + "/status/404", 0, false},
        // A web page where a file should be is no firmware, however its type is written; any
        // other type passes, text/plain (what some servers call every file) among them.
        {base + "/status/200?type=text/html;charset=utf-8", 0, false},
        {base + "/status/200?type=TEXT/HTML", 0, false},
        {base + "/status/200?type=application/xhtml+xml", 0, false},
        {base + "/status/200", 0, true},
        {base + "/status/200?type=text/plain;charset=us-ascii", 0, true},
        {base + "/status/200?type=application/octet-stream", 0, true},
        {base + "/status/200?type=application/x-texture", 0, true},
        {base + "/no-answer", 0, false},
        {"", 0, false},
        {"ftp://127.0.0.1/a.bin", 0, false},
    };
    // One page judges all the files in turn, so each download must set the status afresh; a
    // failure after a success, or the reverse, would otherwise show the earlier result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " announced " + std::to_string(c.announced));
        ZorDLProgressContext context;
        // The context's total serves the progress display, while the last argument of the download
        // is the size the file is held to. They are equal here because the run is a single file.
        context.setTotalBytes(c.announced);
        auto data = page->downloadFileFromURL(c.address, session, *dialog, context, c.announced);
        EXPECT_EQ(data.has_value(), c.arrives);
        EXPECT_EQ(page->dlStatus(), c.arrives ? ZorDCFWUpPageUpdating::kDLFinished : ZorDCFWUpPageUpdating::kDLFailed);
    }
}

// A TLS server on 127.0.0.1 (a port of the system's choice) with a certificate made for the test,
// which nothing can verify; it takes one connection and ends, or ends by itself, and goes with the
// object however the test ends.
class UnverifiableHttpsServer {
public:
    // Each step that fails returns with the port still 0, which is how the test learns that there
    // is no server and skips.
    explicit UnverifiableHttpsServer(const std::string& folder) {
        if (::access("/usr/bin/openssl", X_OK) != 0) return;
        const std::string key = folder + "/key.pem", cert = folder + "/cert.pem";
        // The certificate signs itself, so no authority vouches for it. The key is left
        // unencrypted (-nodes), or the server would ask for a passphrase at its start.
        const std::string make = "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                                 "-subj /CN=127.0.0.1 -days 1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        int fds[2];
        // Close-on-exec keeps the pipe's own descriptors out of the programs started; the server
        // gets the writing end as its output and error alone.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        said_.reset(fds[0]);
        core::FileDescriptor says(fds[1]);
        dev::Process::Setup setup;
        setup.output = setup.error = says.get();
        // The shell gives way to the server (exec), so ending the process ends the server.
        server_ = dev::Process::launch("/bin/sh",
                                       {"-c",
                                        "cd \"$0\" && exec timeout 30 /usr/bin/openssl s_server -accept 127.0.0.1:0 "
                                        "-naccept 1 -key \"$1\" -cert \"$2\" -WWW",
                                        folder, key, cert},
                                       setup);
        // This process gives up its copy of the writing end. If it kept it, a server that died
        // early would not bring the end of the pipe, and the loop below would sit out its whole
        // wait.
        says.reset();
        std::string line;
        char c;
        pollfd p{said_.get(), POLLIN, 0};
        // Gathers the output into lines a byte at a time, waiting up to 10 s for each byte. It
        // ends at the line with the port, at the end of the pipe, on an error or when the wait
        // runs out; in all but the first case the port stays 0.
        while (server_ && ::poll(&p, 1, 10000) > 0 && ::read(said_.get(), &c, 1) == 1) {
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            if (std::sscanf(line.c_str(), "ACCEPT 127.0.0.1:%d", &port_) == 1) break;
            line.clear();
        }
    }
    int port() const { return port_; }

private:
    // Kept open while the server runs: what it says after the start must not end it.
    core::FileDescriptor said_;
    // Declared after the pipe and so destroyed before it: the process is gone before the end it
    // writes to is closed.
    dev::Process server_;
    int port_ = 0;
};

// The steady clock sped up: a minute of it passes in a second.
class MinuteASecondClock final : public core::Clock {
public:
    // The time since the clock was made is multiplied by 60, so a quarter of a real second counts
    // as 15 s. At its start it agrees with the steady clock.
    core::TimePoint now() const override { return origin_ + (std::chrono::steady_clock::now() - origin_) * 60; }

private:
    const core::TimePoint origin_ = std::chrono::steady_clock::now();
};

// The download's own lowest rate, as the product sets it: fewer than 1 KiB in any minute fails
// the file, 4 KiB a minute in bursts is a link that works. The loop's clock runs a minute a
// second, the server's bursts come a quarter of a real second apart.
TEST_F(DownloadJudgement, ADownloadMustBringAKibibyteInAnyMinute) {
    auto page = updatingPage();
    const ShownDialog shown;
    ASSERT_TRUE(page && shown.dialog);
    const auto& [dialog, session] = shown;
    auto clock = std::make_shared<MinuteASecondClock>();
    // Put in place after the wizard and the dialog are open, so these still ran on ordinary time.
    // The same clock measures the downloads below.
    core::ScopedClock fast(clock);
    // Timers due on the fast clock fire within a hundredth of a real second.
    struct ShortWaits {
        // The loop sleeps in real time but its timers are due on the fast clock, so a long sleep
        // would overshoot them by 60 times its length. Waits of at most 10 ms keep the error near
        // 0.6 s of the fast clock. The previous limit is read before the constructor changes it,
        // and comes back at the end of the test.
        core::RunLoop& loop = core::RunLoop::current();
        const core::Duration previous = loop.maximumWait();
        ShortWaits() { loop.setMaximumWait(std::chrono::milliseconds(10)); }
        ~ShortWaits() { loop.setMaximumWait(previous); }
    } shortWaits;
    server_->setScenario(update_server::Scenario::Drip);
    struct Case {
        const char* name;
        std::size_t burst;  // bytes every quarter of a real second: every 15 s of the fast clock
        bool arrives;
    };
    // Four bursts come in a minute of the fast clock: 4 × 200 is 800 bytes, under the limit of
    // 1024, and 4 × 1024 is 4096, above it. The file that arrives needs ten bursts, about 150 s of
    // the fast clock, so it has to pass the check in more than one minute.
    for (const Case& c : {Case{"800 bytes a minute", 200, false}, Case{"4 KiB a minute", 1024, true}}) {
        SCOPED_TRACE(c.name);
        server_->setDrip(c.burst, std::chrono::milliseconds(250));
        ZorDLProgressContext context;
        context.setTotalBytes(10'000);
        const core::TimePoint start = clock->now();
        auto data = page->downloadFileFromURL(server_->baseURL() + "/firmware/a.bin", session, *dialog, context, 10'000);
        const core::Duration took = clock->now() - start;
        EXPECT_EQ(data.has_value(), c.arrives);
        if (!c.arrives) {
            EXPECT_EQ(page->dlStatus(), ZorDCFWUpPageUpdating::kDLFailed);
            // A link may not be given up before a full minute has been seen. At 200 bytes a burst
            // the whole file would take 50 bursts, some 750 s, so an end before 90 s can come only
            // from the rate.
            EXPECT_GE(took, std::chrono::seconds(60));
            EXPECT_LT(took, std::chrono::seconds(90)) << "well before the file's last byte";
        }
    }
}

TEST_F(DownloadJudgement, AFinishedFileLeavesItsShareOfTheRunOnDisplay) {
    auto page = updatingPage();
    const ShownDialog shown;
    ASSERT_TRUE(page && shown.dialog);
    const auto& [dialog, session] = shown;
    struct Case {
        std::int64_t before, total;
        std::string shown;
    };
    // 10 000 bytes arrive: alone, as the second half of a run, as its first fifth, and in a run
    // whose offers name no sizes.
    for (const Case& c : {Case{0, 10'000, "100%"}, Case{10'000, 20'000, "100%"}, Case{0, 50'000, "20%"},
                          Case{0, 0, "0%"}}) {
        SCOPED_TRACE(std::to_string(c.before) + " of " + std::to_string(c.total));
        ZorDLProgressContext context;
        context.setTotalBytes(c.total);
        // Bytes of files fetched earlier in the run count towards the share: 10'000 before and
        // 10'000 now, of 20'000, make 100%. The size the file is held to remains 10'000 in all
        // four cases, whatever the run's total is.
        context.setTransferedBytes(c.before);
        ASSERT_TRUE(page->downloadFileFromURL(server_->baseURL() + "/firmware/a.bin", session, *dialog, context, 10'000));
        EXPECT_EQ(dialog->progressTField()->stringValue(), c.shown);
        // stod reads the number and stops at the percent sign, so "20%" is compared with the bar
        // as 20. The dialog is shared by the cases, so the 20 and the 0 must replace the 100 left
        // by the one before.
        EXPECT_EQ(dialog->progressBar()->doubleValue(), std::stod(c.shown));
    }
}

TEST_F(DownloadJudgement, AnHttpsAddressWhoseCertificateCannotBeVerifiedGivesNothing) {
    // The file is really there and no size is announced, so neither a missing file nor a wrong
    // length can be why the download fails; the certificate is what remains.
    const std::string served = folder_ + "/a.bin";
    { std::ofstream(served) << "firmware"; }
    UnverifiableHttpsServer https(folder_);
    if (https.port() == 0) GTEST_SKIP() << "no openssl program to serve TLS";
    openWizard();
    auto page = wizardtest::pageFor<ZorDCFWUpPageUpdating>(wizard_);
    auto dialog = core::make<XKProgress2DlgController>();
    auto session = dialog->showProgressSimple();
    ZorDLProgressContext context;
    auto data = page->downloadFileFromURL("https://127.0.0.1:" + std::to_string(https.port()) + "/a.bin", session,
                                          *dialog, context, 0);
    EXPECT_FALSE(data);
    EXPECT_EQ(page->dlStatus(), ZorDCFWUpPageUpdating::kDLFailed);
    ui::Application::shared().endModalSession(session);
    dialog->CloseProgress();
}

// The firmware offer holds just a version and the chosen language offer just a comment, so neither
// gives an address to load from.
TEST_F(DownloadJudgement, NoAddressOnOfferIsAServerSideError) {
    openWizard();
    auto body = core::make<ZorDCFWUpInfoEntry>();
    body->setDeviceInfo(ZorDCComDeviceInfo::initWithProductID(kBodyId, 1, ZorDCComDeviceInfo::kDeviceBody));
    body->setFirmwareInfoDictionary(std::make_shared<const core::Dictionary>(core::Dictionary{{"version", core::Value("0200")}}));
    wizard_->setSelectedUpdateInfoEntry(body);
    wizard_->setSelectedAdditionalInfo(std::make_shared<const core::Dictionary>(core::Dictionary{{"comment", core::Value("x")}}));
    auto page = wizardtest::pageFor<ZorDCFWUpPageUpdating>(wizard_);
    auto dialog = core::make<XKProgress2DlgController>();
    auto session = dialog->showProgressSimple();
    std::optional<ZorDCError> error;
    // Called directly, the download reports through its result and the error it fills in, and
    // shows no alert; the single alert counted further down is therefore the page's.
    EXPECT_FALSE(page->downloadUpdaterFromServer(&error, session, *dialog));
    EXPECT_EQ(error, (ZorDCError{ZorDCComServerErrorDomain, -1}));
    ui::Application::shared().endModalSession(session);
    dialog->CloseProgress();
    // Through the page: the wizard's error alert, and the page does not open.
    EXPECT_FALSE(page->pageWillOpen());
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].message, ZorDCFWMainWindowController::errorText({ZorDCComServerErrorDomain, -1}));
    // Nothing but the network check was fetched.
    for (const auto& r : server_->requestLog()) EXPECT_EQ(r.path, "/soft/pv20/check/index.html");
}

// A service that works but finds nothing: the call succeeds with 0 and an empty list, so the
// wizard sees no camera here and no error either.
class NoStillImageDevices final : public ZorDCStillImageService {
public:
    std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& out) override {
        out.clear();
        return 0;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() override { return {}; }
};

TEST_F(DownloadJudgement, ATransferRefusedWithoutAReasonIsACameraFailureAndStartsOver) {
    // The image-capture handler reads and switches cameras but cannot transfer: it refuses
    // without an error, which must not read as an update done.
    auto previous = ZorDCFWMainWindowController::setStillImageService(std::make_shared<NoStillImageDevices>());
    openWizard();
    auto body = core::make<ZorDCFWUpInfoEntry>();
    body->setDeviceInfo(ZorDCComDeviceInfo::initWithProductID(kBodyId, kZorDCComHandlerPTP, ZorDCComDeviceInfo::kDeviceBody));
    // The size on offer equals the server's 10'000 bytes, so the download succeeds and the failure
    // must come from the transfer that follows it.
    body->setFirmwareInfoDictionary(std::make_shared<const core::Dictionary>(
        core::Dictionary{{"version", core::Value("9999")},
                         {"url", core::Value(server_->baseURL() + "/firmware/b.bin")},
                         {"file_size", core::Value("10000")}}));
    wizard_->setFirmwareUpdateInfoArray({body});
    wizard_->setSelectedUpdateInfoEntry(body);
    auto page = wizardtest::pageFor<ZorDCFWUpPageUpdating>(wizard_);
    EXPECT_FALSE(page->pageWillOpen());
    // Put back before the first assertion after the run, since a failed ASSERT leaves the function
    // and the static service would stay for later tests.
    ZorDCFWMainWindowController::setStillImageService(previous);
    ASSERT_EQ(alerts_->shown().size(), 1u) << ::testing::PrintToString(alerts_->texts());
    EXPECT_EQ(alerts_->shown()[0].message,
              ZorDCFWMainWindowController::errorText({ZorDCComHandlerErrorDomain, 0x42000}));
    // The page still holds the complete file, which shows that the refusal came after the
    // download.
    ASSERT_TRUE(page->fwData());
    EXPECT_EQ(page->fwData()->size(), 10'000u);
    // Starting over means both: the opening page is the current one, and the wizard has dropped
    // the selected device, so the next run cannot go on with it.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard_->currentPage()));
    EXPECT_FALSE(wizard_->selectedUpdateInfoEntry());
}

}  // namespace
}  // namespace wizardtest
