#pragma once
// ZorDCFWUpdaterAppController: the application's delegate. It prepares the skin and the shared
// localizer, writes the application's name into the application menu's titles, opens the wizard,
// runs the About box from the menu and ends the process when the wizard window closes.
//
// Termination runs once. Asked while a modal session runs (an alert, a progress dialog of a
// camera or server step), it waits until the last session has ended, then closes the wizard
// (which quits the helper) and stops the application.
//
// A string table that is missing or gives no texts (garbage, empty, a folder in its place) would
// leave every text of the wizard empty or a raw key, the update's confirmation and the warning
// not to switch the camera off included: the application then refuses to start. It says so in
// plain English on standard error and in a one-button alert naming the file, opens no wizard (so
// no camera is touched) and ends with a non-zero status.

#include <memory>
#include <optional>
#include <string>

#include "core/NotificationCenter.h"
#include "core/Object.h"
#include "core/Timer.h"

class XKSkin;
class ZorDCFWMainWindowController;
namespace ui {
class Menu;
}

class ZorDCFWUpdaterAppController : public core::Object {
public:
    static constexpr const char* kXKSFileName = "ridi";
    static constexpr const char* kSkinColorSpaceHintImageFileName = "DedadiVeru01";
    static constexpr const char* kSkinColorSpaceHintImageFileType = "tiff";
    static constexpr const char* kLocalizeStringFileName = "localizeStrings";

    ~ZorDCFWUpdaterAppController() override;
    bool init() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void initSkin();
    void initLocalize();
    void insertAppNameIntoApplicationMenu();
    // Each title of the application menu used as a format with the application's name as its one
    // argument (the safe formatter: only the first placeholder takes it).
    static void insertAppNameIntoMenu(ui::Menu& applicationMenu, const std::string& name);

    void orderFrontAboutBox(const std::shared_ptr<core::Object>& sender);
    void windowWillCloseNotification(const core::Notification& n);
    // The menu's Quit and any other request to end: SIGTERM, SIGINT, SIGHUP and the window
    // system's quit reach it through ui::Application::requestTermination.
    void terminate(const std::shared_ptr<core::Object>& sender);
    // The display went away: no window can close any more, and the process ends right after.
    // What must not be left behind is seen to: the camera session and the helper.
    void displayWasLost();
    bool isTerminating() const { return terminating_; }
    // What the process ends with: 0, or 1 once the application refused to start.
    int exitStatus() const { return exitStatus_; }
    // The string table that is missing or could not be read, once initLocalize found so.
    const std::optional<std::string>& unreadableStringTable() const { return unreadableStringTable_; }
    // The English texts of the refusal (there is no string table to take them from).
    static std::string unreadableStringTableMessage(const std::string& path);

    const std::shared_ptr<XKSkin>& skin() const { return skin_; }
    void setSkin(std::shared_ptr<XKSkin> skin) { skin_ = std::move(skin); }
    const std::shared_ptr<ZorDCFWMainWindowController>& mainWindowController() const { return mainWindowController_; }
    void setMainWindowController(std::shared_ptr<ZorDCFWMainWindowController> c) { mainWindowController_ = std::move(c); }
    const std::shared_ptr<ui::Menu>& mainMenu() const { return mainMenu_; }
    void setMainMenu(const std::shared_ptr<ui::Menu>& menu);

    // Where the skin file is looked up (tests and the program's own choice); empty: the main
    // bundle's resources.
    void setSkinPath(std::optional<std::string> path) { skinPath_ = std::move(path); }

    const core::SelectorTable& selectorTable() const override;

private:
    void finishTermination();
    void refuseToStart();

    std::shared_ptr<XKSkin> skin_;
    std::shared_ptr<ZorDCFWMainWindowController> mainWindowController_;
    std::shared_ptr<ui::Menu> mainMenu_;
    std::optional<std::string> skinPath_;
    std::shared_ptr<core::Timer> terminationTimer_;
    std::optional<std::string> unreadableStringTable_;
    int exitStatus_ = 0;
    bool terminating_ = false;
    bool terminated_ = false;
};
