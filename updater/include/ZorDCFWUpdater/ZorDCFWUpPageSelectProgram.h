#pragma once
// ZorDCFWUpPageSelectProgram: the update list, read from "PageSelectProgram". Before it opens it
// finds the camera (ZorDCFWDeviceDetection), asks the update server with the request built from
// the devices (ZorDCFWFirmwareDemand) and reads the answer into the update list and the page type
// (ZorDCFWServerAnswer); the page holds the steps together and shows their result:
//
//   type 0 new firmware and an addable menu language    close, add language, update
//   type 1 new firmware only                            close, update
//   type 2 an addable language only                     close, add language
//   type 3 nothing on offer                             close
//
// A failure of either step has already been reported by an alert when pageWillOpen answers NO, and
// the wizard's shared state is cleared then, so the next attempt detects again. Devices found and
// an answer kept from an earlier visit (back from the licence or the language page) are used again
// without a detection or a request.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XKNet/XKNetXMLRequest.h"
#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinFollower.h"
#include "ZorDCFWUpdater/ZorDCFWServerAnswer.h"
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWWizardStep.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class TextField;
}  // namespace ui
class XKButton;

class ZorDCFWUpPageSelectProgram : public XKSkinFollower<ZorDCFWUpPage>,
                                   public ui::TableDataSource,
                                   public ui::TableDelegate {
public:
    static constexpr const char* kNibFileName = "PageSelectProgram";
    static constexpr ZorDCFWStep kStep = ZorDCFWStep::SelectProgram;
    static constexpr double kButtonRowRight = 670.0;
    static constexpr double kButtonGap = 6.0;
    static constexpr double kButtonBottom = 3.0;
    static constexpr std::uint32_t kTextColorID = xkcolor::kPlainText;

    // The alerts of the step, which its row of the wizard's table lists. Finding the camera
    // (ZorDCFWDeviceDetection): none found, several, several lenses, another model of the maker,
    // one that cannot be read.
    static constexpr ZorDCFWStepAlert kNoCameraAlert{ZorDCFWAlertKind::RetryCancel, "IDFS_ERR_DETECT_CAMERA"};
    static constexpr ZorDCFWStepAlert kSeveralCamerasAlert{ZorDCFWAlertKind::RetryCancel, "IDFS_ERR_FIRMUP_PLURAL_CAM"};
    static constexpr ZorDCFWStepAlert kSeveralLensesAlert{ZorDCFWAlertKind::RetryCancel,
                                                          "IDFS_ERR_FIRMUP_PLURAL_LENS"};
    static constexpr ZorDCFWStepAlert kOtherCameraAlert{ZorDCFWAlertKind::Message, "IDFS_ERR_DIFFERENT_CAMERA"};
    // Also the error alert's text for an error of any other domain.
    static constexpr ZorDCFWStepAlert kUnreadableCameraAlert{ZorDCFWAlertKind::Message, ZorDCFWErrorAlertText::kOther};
    // Asking the update server: no network or no answer, a private folder that takes no file, the
    // server's error answer (its code in the placeholder, also the error alert's server text).
    static constexpr ZorDCFWStepAlert kNoNetworkAlert{ZorDCFWAlertKind::RetryCancel,
                                                      "IDFS_ERR_INTERNET_COMMUNICATION"};
    static constexpr ZorDCFWStepAlert kTemporaryFilesAlert{ZorDCFWAlertKind::RetryCancel, "IDFS_ERR_TEMPORARY_FILES"};
    static constexpr ZorDCFWStepAlert kServerErrorAlert{ZorDCFWAlertKind::Message, ZorDCFWErrorAlertText::kServer,
                                                        nullptr, "E100"};
    // A detail page that no browser opened, its address as long as the server's are.
    static constexpr ZorDCFWStepAlert kPageNotOpenedAlert{
        ZorDCFWAlertKind::Message, "IDFS_ERR_OPEN_WEB_PAGE_S", nullptr,
        "https://support.zordc.example/firmware/release-notes/ZORE0123/0200/index.html?lang=en"};

    bool init() override;
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void pageDidClose() override;
    void awakeFromNib();
    void handleSkinChanged(const core::Notification& n) override;

    // ---- the steps of pageWillOpen
    bool pageWillOpenCheckDevice();
    bool pageWillOpenCheckVersion();
    core::Value versionRequestDictionary();
    static std::string languageVersionStringForServer(std::int32_t value);
    // The answer of the exchange under the step's dialog, after the network check; none when the
    // network is not usable or no attempt got an answer.
    core::Value sendRequestWithURLStringArray(const std::vector<std::string>& addresses,
                                              const core::Value& request, XKNetXMLRequest& exchange);
    // Reads the exchange's answer tree into the wizard's parsed answer (without an exchange, the
    // one the wizard holds stays), rebuilds the update list and shows the page type.
    bool parseResponseDictionary(const core::Value& answer, XKNetXMLRequest* exchange);
    static core::Value parseFirmwareResult(const net::XmlDocument* tree);
    void updateFirmwareUpdateInfo();
    bool checkNewVersionOnServer();
    bool checkCanChangeLanguage();

    // ---- the list
    void showPageType(ZorDCFWPageType type);
    // Types 0 to 3; any other value does nothing.
    void showPageType(std::int32_t type);
    ZorDCFWPageType pageType() const { return pageType_; }
    void showButtonsFromArray(const std::vector<std::shared_ptr<ui::Button>>& buttons);
    void setTextColor(std::optional<gfx::Color> color) { textColor_ = std::move(color); }
    const std::optional<gfx::Color>& textColor() const { return textColor_; }
    static std::string versionDisplayForm(const std::string& version);
    core::Value cellValue(const std::string& identifier, int row) const;

    int numberOfRowsInTableView(ui::TableView& table) override;
    core::Value objectValueFor(ui::TableView& table, ui::TableColumn* column, int row) override;
    void willDisplayCell(ui::TableView& table, ui::Cell& cell, ui::TableColumn* column, int row) override;
    void selectionDidChange(ui::TableView& table) override;

    // ---- actions
    void saveUpdateInfo();
    void updateFirmware(const std::shared_ptr<core::Object>& sender);
    void addLanguage(const std::shared_ptr<core::Object>& sender);
    void openDetailURL(const std::shared_ptr<core::Object>& sender);
    void doClose(const std::shared_ptr<core::Object>& sender);

    // Outlets (tests read them).
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::TextField>& messageField() const { return messageField_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ui::Button>& addLanguageButton() const { return addLanguageButton_; }
    const std::shared_ptr<XKButton>& updateButton() const { return updateButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& detailButton() const { return detailButton_; }
    const std::shared_ptr<ui::TextField>& listTitleField() const { return listTitleField_; }

    const core::SelectorTable& selectorTable() const override;
    const ui::OutletTable& outletTable() const override;

private:
    const ZorDCFWUpdateList& updateList() const;
    std::shared_ptr<ZorDCFWUpInfoEntry> selectedEntry() const;
    void pickFirstResponder();

    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::TextField> messageField_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> addLanguageButton_;
    std::shared_ptr<XKButton> updateButton_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> detailButton_;
    std::shared_ptr<ui::TextField> listTitleField_;
    ZorDCFWPageType pageType_ = ZorDCFWPageType::FirmwareAndLanguage;
    gfx::ImagePtr cautionImage_;
    gfx::ImagePtr infoImage_;
    std::vector<std::shared_ptr<ui::Button>> buttonsArray_;
    std::optional<gfx::Color> textColor_;
};
