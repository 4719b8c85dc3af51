// The update list page on its own: the button row of each page type, the list's cell values, the
// selection and the actions, with a wizard whose shared state the test fills.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WizardFixture.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "controls/XKButton.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/RunLoop.h"
#include "core/Timer.h"
#include "dev/Workspace.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKView.h"

namespace {

using Page = ZorDCFWUpPageSelectProgram;

// One row of the list. Without an offer the entry has no firmware dictionary at all, which is how
// a device with nothing to install looks to the page. The model name is the device's own; an offer
// may bring another under model_name.
std::shared_ptr<ZorDCFWUpInfoEntry> entry(std::string pid, std::int32_t type, std::optional<core::Dictionary> offer,
                                          std::optional<std::string> modelName = std::nullopt) {
    auto d = ZorDCComDeviceInfo::initWithProductID(pid, 1, type);
    d->setModelName(modelName);
    auto e = core::make<ZorDCFWUpInfoEntry>();
    e->setDeviceInfo(d);
    if (offer) e->setFirmwareInfoDictionary(std::make_shared<const core::Dictionary>(*offer));
    return e;
}

class UpdateListPage : public ::testing::Test {
protected:
    void SetUp() override {
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        // An ASSERT inside the helper only leaves the helper, so its failure has to be caught here
        // to stop the setup before the page is made.
        ASSERT_NO_FATAL_FAILURE(wizardtest::useEnglishStringTable());
        wizard_ = core::make<ZorDCFWMainWindowController>();
        ASSERT_TRUE(wizard_);
        page_ = wizardtest::pageFor<Page>(wizard_);
        ASSERT_TRUE(page_);
        // Addresses are recorded and reported as opened, so no browser starts. The opener holds a
        // pointer to this fixture, so TearDown has to take it out again.
        dev::Workspace::setOpenerForTesting([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        dev::Workspace::setOpenerForTesting(nullptr);
        XKLocalize::setEnvironmentLookup(nullptr);
    }
    // A cell without a text reads "(none)", so the tests can tell it from a cell that holds an
    // empty text.
    std::string text(const char* id, int row) const {
        core::Value v = page_->cellValue(id, row);
        return v.string() ? *v.string() : "(none)";
    }
    static std::string key(const char* k) { return XKLocalize::getLocalizeObject()->getLocalizedString(k); }

    // Declared first, so the headless session exists before the wizard and the page and is
    // destroyed after them.
    ui::testkit::HeadlessSession session_;
    std::shared_ptr<ZorDCFWMainWindowController> wizard_;
    std::shared_ptr<Page> page_;
    std::vector<std::string> opened_;
};

// The row's right edge, the gap between buttons and their bottom line are the layout's own
// numbers, not the page's constants: a change to those must show here.
TEST_F(UpdateListPage, ButtonRowPerPageType) {
    struct Case {
        ZorDCFWPageType type;
        std::vector<ui::Button*> buttons;  // left to right
        bool pulse, listShown;
        std::string message;
    };
    ui::Button* close = page_->closeButton().get();
    ui::Button* add = page_->addLanguageButton().get();
    ui::Button* update = page_->updateButton().get();
    const std::string firmware = key("IDFS_MSG_NEW_VERSION_FIRM_AVAILABLE") + "\n" + key("IDFS_MSG_SELECT_PROGRAM_AND_UPDATE");
    using T = ZorDCFWPageType;
    const std::vector<Case> cases = {
        {T::FirmwareAndLanguage, {close, add, update}, true, true, firmware},
        {T::Firmware, {close, update}, true, true, firmware},
        {T::Language, {close, add}, false, false, key("IDFS_MSG_NOT_NEED_TO_UPDATE")},
        {T::Nothing, {close}, false, false, key("IDFS_MSG_NOT_NEED_TO_UPDATE")},
    };
    // One page goes through all the types in turn, so each step also has to clear away the row
    // before it: going from the first type to the second must take out the add button.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        page_->showPageType(int(c.type));
        EXPECT_EQ(page_->pageType(), c.type);
        // The row is walked from the right: the last button ends at 670, and each one before it
        // ends 6 to the left of its neighbour's left edge. A button that is left out therefore
        // leaves no hole.
        double right = 670.0;
        for (auto it = c.buttons.rbegin(); it != c.buttons.rend(); ++it) {
            ASSERT_EQ((*it)->superview(), page_->pageView());
            EXPECT_DOUBLE_EQ((*it)->frame().maxX(), right);
            EXPECT_DOUBLE_EQ((*it)->frame().minY(), 3.0);
            right = (*it)->frame().minX() - 6.0;
        }
        // A button that the type does not use is taken out of the view, not just hidden.
        for (ui::Button* b : {close, add, update}) {
            if (std::find(c.buttons.begin(), c.buttons.end(), b) == c.buttons.end()) {
                EXPECT_FALSE(b->superview());
            }
        }
        EXPECT_EQ(page_->updateButton()->isAnimating(), c.pulse);
        EXPECT_EQ(page_->listTitleField()->isHidden(), !c.listShown);
        EXPECT_EQ(page_->detailButton()->isHidden(), !c.listShown);
        EXPECT_EQ(page_->messageField()->stringValue(), c.message);
    }
    // A number that is none of the four types above is shown as the page with nothing to offer.
    page_->showPageType(7);
    EXPECT_EQ(page_->pageType(), T::Nothing);
}

TEST_F(UpdateListPage, CellValues) {
    core::Dictionary lensOffer{{"version", core::Value("1300")}, {"model_name", core::Value("Model 0456 lens")},
                               {"file_size", core::Value("15234567")}};
    // Sizes are cut to whole millions of bytes, not rounded: 999999 gives 0MB and 15234567 gives
    // 15MB. The version "2" has no second digit, which is shown as 0.
    core::Dictionary smallOffer{{"version", core::Value("2")}, {"file_size", core::Value("999999")}};
    // This offer has no size and an empty model name. Its device has a type without a label, and
    // its product id lacks the version part, so the device and current version cells have no text
    // at all.
    core::Dictionary sizeless{{"version", core::Value("0200")}, {"model_name", core::Value("")}};
    wizard_->setFirmwareUpdateInfoArray({
        entry("ZORE0123_SIMBODY_00001100_0042", 1, core::Dictionary{{"version", core::Value("1100")}}, "ZD-100"),
        entry("ZORL0456_SIMLENS_00001200_0043", 2, lensOffer),
        entry("ZORF0789_SIMFLSH_00000001_0044", 3, smallOffer),
        entry("ZORX0789_SIMXXXX_0000", 7, sizeless),
    });
    using Row = std::vector<std::string>;
    // Current versions show the first two of the last four digits: 00001200 gives 1.2 and 00000001
    // gives 0.0. The body is offered the version it already has and shows dashes for both version
    // and size, while the last row, whose offer only lacks a size, shows 0MB.
    const std::vector<Row> expected = {
        {key("IDFS_BODY"), "ZD-100", "1.1", "---", "---"},
        {key("IDFS_LENS"), "Model 0456 lens", "1.2", "1.3", "15MB"},
        {key("IDFS_FLASH"), "", "0.0", "2.0", "0MB"},
        {"(none)", "", "(none)", "0.2", "0MB"},
    };
    for (int r = 0; r < 4; ++r) {
        Row got;
        for (const char* id : {"device", "modelName", "currentVersion", "newVersion", "fileSize"})
            got.push_back(text(id, r));
        EXPECT_EQ(got, expected[std::size_t(r)]) << r;
    }
    // A row past the end, a negative row and an unknown column give an empty value.
    EXPECT_EQ(text("device", 4), "(none)");
    EXPECT_EQ(text("device", -1), "(none)");
    EXPECT_EQ(text("other", 0), "(none)");
    EXPECT_EQ(Page::versionDisplayForm("9"), "9.0");
    EXPECT_EQ(Page::versionDisplayForm(""), "0");
    // The two digits are the halves of the third byte from the right, in hexadecimal: 0x12ABCD has
    // 0x12 there and gives 1.2, and 0x7F2A0000 has 0x2A and gives 2.A. The top byte, here 0x7F,
    // plays no part.
    EXPECT_EQ(Page::languageVersionStringForServer(0x12ABCD), "1.2");
    EXPECT_EQ(Page::languageVersionStringForServer(0x7F2A0000), "2.A");
    EXPECT_EQ(Page::languageVersionStringForServer(-1), "F.F");
}

TEST_F(UpdateListPage, SelectionEnablesByTheOfferAndActionsUseIt) {
    wizard_->setFirmwareUpdateInfoArray({
        entry("ZORE0123_SIMBODY_00001100_0042", 1,
              core::Dictionary{{"url", core::Value("http://h/f.bin")}, {"detail_url", core::Value("file:///etc/passwd")}}),
        entry("ZORL0456_SIMLENS_00001200_0043", 2,
              core::Dictionary{{"url", core::Value("http://h/l.bin")}, {"detail_url", core::Value("https://h/lens.html")}}),
        entry("ZORF0789_SIMFLSH_00000900_0044", 3, std::nullopt),
    });
    auto table = page_->tableView();
    // The entries were set after the page was made, so the table has to read them before a row can
    // be selected.
    table->reloadData();
    // With no row selected, the action must not choose an entry.
    page_->updateFirmware(nullptr);
    EXPECT_FALSE(wizard_->selectedUpdateInfoEntry());

    table->selectRow(2, false);
    // Row 2 has no offer, so there is neither firmware to install nor a page to show, and both
    // buttons go off.
    EXPECT_FALSE(page_->updateButton()->isEnabled());
    EXPECT_FALSE(page_->detailButton()->isEnabled());
    table->selectRow(0, false);
    EXPECT_TRUE(page_->updateButton()->isEnabled());
    // The button is on for any detail address, even this file address. The scheme is checked only
    // when the page is to be opened, which is why the next call opens nothing.
    EXPECT_TRUE(page_->detailButton()->isEnabled());
    // Only web addresses leave the program.
    page_->openDetailURL(nullptr);
    EXPECT_TRUE(opened_.empty());
    table->selectRow(1, false);
    page_->openDetailURL(nullptr);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://h/lens.html"});
    // The choice is kept and confirmed before the licence opens; No keeps it on the list.
    std::vector<ZorDCFWAlertRequest> asked;
    // The presenter answers No to every question and keeps what was asked. It refers to a local
    // list, so the previous one is put back right after the action.
    auto previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& r) {
        asked.push_back(r);
        return false;
    });
    page_->updateFirmware(nullptr);
    ZorDCFWAlert::setPresenter(std::move(previous));
    // The entry is stored before the question is put, so it stays chosen even though the answer
    // was No.
    EXPECT_EQ(wizard_->selectedUpdateInfoEntry(), wizard_->firmwareUpdateInfoArray()[1]);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ZorDCFWAlertRequest::Kind::YesNo);
    page_->addLanguage(nullptr);
    // Adding a language takes the body's entry, the first one, although row 1 is still selected in
    // the table.
    EXPECT_EQ(wizard_->selectedUpdateInfoEntry(), wizard_->firmwareUpdateInfoArray()[0]);
}

// Details that no browser shows: an alert says that the page could not be opened and names its
// address, in the message the user can select and copy. A page a browser takes brings none.
TEST_F(UpdateListPage, DetailsThatNoBrowserOpensAreToldWithTheAddress) {
    // The query part, with its = and &, must come through into the message unchanged.
    const std::string url = "https://h/lens.html?model=0456&lang=en";
    wizard_->setFirmwareUpdateInfoArray({entry("ZORL0456_SIMLENS_00001200_0043", 2,
                                               core::Dictionary{{"url", core::Value("http://h/l.bin")},
                                                                {"detail_url", core::Value(url)}})});
    page_->tableView()->reloadData();
    page_->tableView()->selectRow(0, false);

    // An xdg-open of the test's own, alone on PATH, that finds no browser.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "no-browser";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\nexit 3\n";
    // The script needs the execute permission, or the case would test an opener that cannot start
    // and not one that fails after starting.
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    // Copied into a string, since the pointer from getenv may no longer hold once setenv has
    // changed the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";

    struct Case {
        const char* what;
        std::function<void()> opener;
        bool told;
    };
    // The first two cases replace the opener and fix its answer. The third takes the replacement
    // out, so the real opener runs and finds only the script above. PATH is narrowed to that
    // folder; the script still starts because it names its shell by full path.
    const std::vector<Case> cases = {
        {"a browser takes it", [] { dev::Workspace::setOpenerForTesting([](const std::string&) { return true; }); }, false},
        {"the opener cannot start", [] { dev::Workspace::setOpenerForTesting([](const std::string&) { return false; }); },
         true},
        {"the opener finds no browser",
         [&] {
             dev::Workspace::setOpenerForTesting(nullptr);
             ::setenv("PATH", folder.c_str(), 1);
         },
         true},
    };
    for (const Case& c : cases) {
        c.opener();
        std::vector<std::string> messages;
        bool selectable = false;
        // The presenter notes the message and then shows the real dialog, because whether the text
        // can be selected is only known from the field on screen.
        auto previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& r) {
            messages.push_back(r.message);
            // The dialog as it shows: its message is the text that can be selected.
            auto look = core::Timer::withCallback(std::chrono::milliseconds(10), false, [&](core::Timer&) {
                // The timer fires while the dialog is up, so the modal window is the alert itself.
                // If it were not, selectable would stay false and fail the check below.
                ui::Window* w = ui::Application::shared().modalWindow();
                auto dialog = w ? std::dynamic_pointer_cast<XKAlertDialogController>(w->delegate()) : nullptr;
                if (dialog && dialog->alertMessage())
                    selectable = dialog->alertMessage()->stringValue() == r.message && dialog->alertMessage()->isSelectable();
                // Called whether or not the dialog was found, so that a failed lookup cannot leave
                // the test waiting in the modal loop.
                ui::Application::shared().stopModalWithCode(1);
            });
            // showDialog does not return until the modal loop is stopped, so the timer has to be
            // in the run loop first, in modes that include the modal one.
            core::RunLoop::current().addTimer(look, core::kCommonModes);
            ZorDCFWAlert::showDialog(r);
            // The callback refers to locals of this call, so it must not be left to fire after
            // they are gone.
            look->invalidate();
            return false;
        });
        page_->openDetailURL(nullptr);
        // An opener that has started tells its end from a thread of its own, through the loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(c.told ? 30 : 0);
        // The body runs at least once. When no alert is expected the deadline is already reached,
        // so the loop makes one short pass; otherwise it goes on until the message comes or 30
        // seconds have gone by.
        do ui::Application::shared().runOnce(core::RunLoopMode::Default, core::now() + std::chrono::milliseconds(10));
        while (messages.empty() && std::chrono::steady_clock::now() < deadline);
        ::setenv("PATH", path.c_str(), 1);
        // Both PATH and the presenter are put back before the checks, so that a failed assertion
        // leaves neither changed for later tests.
        ZorDCFWAlert::setPresenter(std::move(previous));
        if (!c.told) {
            EXPECT_TRUE(messages.empty()) << c.what;
            continue;
        }
        // Exactly one: a failure to open must not be told twice.
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0], core::format(XKLocalize::getLocalizeObject()->getLocalizedStringWithReplaceEscape(
                                                "IDFS_ERR_OPEN_WEB_PAGE_S"),
                                            {core::Value(url)}))
            << c.what;
        EXPECT_NE(messages[0].find("\n" + url), std::string::npos) << c.what << ": the address on a line of its own";
        EXPECT_TRUE(selectable) << c.what;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(UpdateListPage, LanguageOffersAddOnlyWhatTheBodyLacks) {
    auto body = ZorDCComDeviceInfo::initWithProductID("ZORE0123_SIMBODY_00001100_0042", 1, 1);
    body->setLanguageCodeArray(ZorDCLanguageCodes{"ENU", "JPN"});
    wizard_->setDeviceInfoArray({body});
    // The offers carry the model number 0123, the same as in the body's product id, and differ
    // only in their language.
    const auto lang = [](const char* code) {
        return core::Value(core::Dictionary{{"maker_code", core::Value("ZOR")}, {"model_id", core::Value("0123")},
                                            {"hardware_kind", core::Value("A")}, {"language_code", core::Value(code)}});
    };
    // The list of firmware is left empty, so the page type depends on the languages alone.
    const auto answer = [&](core::Array offers) {
        return std::make_shared<const core::Value>(core::Dictionary{
            {"firmware_result", core::Dictionary{{"firmwares", core::Dictionary{{"firmware_info", core::Array{}},
                                                                                {"additional_info", offers}}}}}});
    };
    // The body has JPN but not ITA. One language that it lacks is enough for the page to offer
    // adding.
    wizard_->setServerResponseDictionary(answer({lang("JPN"), lang("ITA")}));
    page_->parseResponseDictionary({}, nullptr);
    EXPECT_EQ(page_->pageType(), ZorDCFWPageType::Language);
    // Both languages are already in the body, so the page has nothing to offer, although the
    // answer is as long as before.
    wizard_->setServerResponseDictionary(answer({lang("JPN"), lang("ENU")}));
    page_->parseResponseDictionary({}, nullptr);
    EXPECT_EQ(page_->pageType(), ZorDCFWPageType::Nothing);
    ASSERT_EQ(wizard_->firmwareUpdateInfoArray().size(), 1u);
    // The entry still holds both offers. The comparison with the body's languages decides the page
    // type and does not shorten the stored list.
    EXPECT_EQ(wizard_->firmwareUpdateInfoArray()[0]->additionalInfoArray()->size(), 2u);
}

}  // namespace
