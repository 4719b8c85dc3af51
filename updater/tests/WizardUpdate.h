/*
 * Carries a test from the opening page to the licence page through the wizard's own controls, and
 * supplies what the outcome is compared with. toList comes first, then toLicenceForRow or
 * toLicenceForLanguage, which use the list page without checking that it is on display. Both queue
 * their Yes before the click, because the alert is answered while the click is still being
 * handled. The expected image is computed by served from the file name in the offer's address.
 */
#pragma once
// The wizard from the update list on: the fixture of the tests that run an update through the real
// helper, the simulated camera and the local update server, driven by clicks on the pages' buttons.

#include <filesystem>

#include "WizardFixture.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "controls/XKButton.h"
#include "core/TempFiles.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"

namespace wizardtest {

inline constexpr std::uint64_t kFileSize = 64 * 1024;

// The wizard's camera, which accepts what it checked at the first status poll.
inline camsim::CameraConfig updatableCamera() {
    camsim::CameraConfig c = wizardCamera();
    c.firmwareStatus = {{0x2001, 2}};
    return c;
}

// The files the update-server client left in the download folder.
inline std::vector<std::string> downloadCopies() {
    // A missing folder gives an empty list, and the error code keeps a folder that can't be opened
    // from throwing.
    std::vector<std::string> names;
    std::error_code ignored;
    if (auto folder = core::privateTempFolder())
        for (const auto& e : std::filesystem::directory_iterator(*folder, ignored))
            if (e.path().filename().string().find(".download.") != std::string::npos)
                names.push_back(e.path().filename().string());
    return names;
}

class WizardUpdate : public WizardFixture {
protected:
    // The options must be set in the constructor: GoogleTest runs it before SetUp, which creates
    // the server from them.
    WizardUpdate() {
        serverOptions_.fileSize = kFileSize;
        // 64 KiB in pieces of 2048 bytes makes 32 pieces, so with 10 ms pauses a slow download
        // takes roughly a third of a second.
        serverOptions_.slowPiece = 2048;
        serverOptions_.slowPause = std::chrono::milliseconds(10);
    }

    template <class P>
    std::shared_ptr<P> page() const {
        // Null when another kind of page is on display, so testing the result also tells which
        // page the wizard reached.
        return std::dynamic_pointer_cast<P>(wizard_->currentPage());
    }

    // Opening page, Next, and the update list of the scenario.
    void toList(update_server::Scenario scenario) {
        server_->setScenario(scenario);
        openWizard();
        clickNext();
        ASSERT_TRUE(page<ZorDCFWUpPageSelectProgram>()) << ::testing::PrintToString(alerts_->texts());
    }
    void clickRow(int row) {
        const auto& table = page<ZorDCFWUpPageSelectProgram>()->tableView();
        // rectOfRow answers in the table's own coordinates, while click needs a point in the
        // window.
        const gfx::Rect r = table->convertRectToView(table->rectOfRow(row), nullptr);
        click({r.midX(), r.midY()});
        ASSERT_EQ(table->selectedRow(), row);
    }
    // A row of the list, Update, Yes: the licence page.
    void toLicenceForRow(int row) {
        ASSERT_NO_FATAL_FAILURE(clickRow(row));
        alerts_->push({true, {}});
        clickView(page<ZorDCFWUpPageSelectProgram>()->updateButton());
        ASSERT_TRUE(page<ZorDCFWUpPageLicense>()) << ::testing::PrintToString(alerts_->texts());
    }
    // Add Language, the first offer, Add, Yes: the licence page.
    void toLicenceForLanguage() {
        clickView(page<ZorDCFWUpPageSelectProgram>()->addLanguageButton());
        auto lang = page<ZorDCFWUpPageSelectLang>();
        ASSERT_TRUE(lang);
        const auto& popup = lang->languagePopupButton();
        ASSERT_EQ(popup->numberOfItems(), 3);
        // The menu starts with an empty title and the prompt, so index 2 is the first offer.
        // Choosing it from code is followed by sending the action by hand, which lets the page
        // react and enable Add.
        popup->selectItemAtIndex(2);
        popup->sendAction(popup->action(), popup->target());
        ASSERT_TRUE(lang->addButton()->isEnabled());
        alerts_->push({true, {}});
        clickView(lang->addButton());
        ASSERT_TRUE(page<ZorDCFWUpPageLicense>()) << ::testing::PrintToString(alerts_->texts());
    }
    static std::vector<std::uint8_t> served(const std::optional<std::string>& url) {
        // Takes what follows the last slash: "/firmware/a.bin" gives "a.bin". Without a slash,
        // npos + 1 wraps to 0 and the whole text is the name.
        const std::string name = url ? url->substr(url->rfind('/') + 1) : std::string();
        std::vector<std::uint8_t> bytes(kFileSize);
        for (std::uint64_t i = 0; i < kFileSize; ++i) bytes[i] = update_server::fileByte(name, i);
        return bytes;
    }
    std::optional<std::string> firmwareURL() const {
        // Needs a selected entry, which starting over clears, so read the address before a step
        // that may end on the opening page.
        return ZorDCFWUpInfoEntry::offerText(wizard_->selectedUpdateInfoEntry()->firmwareInfoDictionary(),
                                             kZorDCFWResponseDictionaryURLKey);
    }
    std::optional<std::string> languageURL() const {
        return ZorDCFWUpInfoEntry::offerText(wizard_->selectedAdditionalInfo(), kZorDCFWResponseDictionaryURLKey);
    }
    void expectStartedOver() {
        EXPECT_TRUE(page<ZorDCFWUpPageOpening>());
        EXPECT_EQ(wizard_->window()->title(), localized("IDFS_APPLICATION_NAME_RIDI_TOOL"));
        EXPECT_TRUE(wizard_->deviceInfoArray().empty());
        EXPECT_FALSE(wizard_->serverResponseDictionary());
        EXPECT_TRUE(wizard_->firmwareUpdateInfoArray().empty());
        EXPECT_FALSE(wizard_->selectedUpdateInfoEntry());
        EXPECT_FALSE(wizard_->selectedAdditionalInfo());
    }
    static std::vector<std::uint16_t> formats(const camsim::CameraSim& sim) {
        std::vector<std::uint16_t> f;
        for (const auto& info : sim.objectInfos()) f.push_back(info.format);
        return f;
    }
    static std::uint64_t downloads(const std::vector<update_server::LoggedRequest>& log) {
        std::uint64_t n = 0;
        // rfind with position 0 matches only at the start of the path, and each match adds one.
        // Requests for "/ww_inform/fcache.do", "/firmware/a" and "/language/b" count as 2.
        for (const auto& r : log) n += r.path.rfind("/firmware/", 0) == 0 || r.path.rfind("/language/", 0) == 0;
        return n;
    }
};

}  // namespace wizardtest
