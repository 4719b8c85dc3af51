#pragma once
// ZorDCFWUpPageSelectProgram: the update list, read from "PageSelectProgram". Before it opens it
// finds the camera (detection), asks the update server (firmware request) and reads the answer into
// the update list and the page type:
//
//   0 new firmware and an addable menu language   1 new firmware only
//   2 an addable language only                    3 nothing on offer
//
// A failure of either step has already been reported by an alert when pageWillOpen answers NO, and
// the wizard's shared state is cleared then, so the next attempt detects again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinFollower.h"
#include "XKNet/XKNetXMLRequest.h"
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"
#include "ZorDCFWUpdater/ZorDCFWUpInfoEntry.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class TextField;
}  // namespace ui
class XKButton;
class XKProgress2DlgController;
struct ZorDCFWDetectionContext;

class ZorDCFWUpPageSelectProgram : public XKSkinFollower<ZorDCFWUpPage>,
                                   public ui::TableDataSource,
                                   public ui::TableDelegate {
public:
    static constexpr const char* kNibFileName = "PageSelectProgram";
    static constexpr double kButtonRowRight = 670.0;
    static constexpr double kButtonGap = 6.0;
    static constexpr double kButtonBottom = 3.0;
    static constexpr std::uint32_t kTextColorID = 0x10000006;

    bool init() override;
    std::shared_ptr<ui::View> pageView() const override { return pageView_; }
    bool pageWillOpen() override;
    void pageDidOpen() override;
    void pageDidClose() override;
    void awakeFromNib();
    void handleSkinChanged(const core::Notification& n) override;

    // ---- detection (the first half of pageWillOpen)
    bool pageWillOpenCheckDevice();
    // ---- firmware request (the second half)
    bool pageWillOpenCheckVersion();
    core::Value versionRequestDictionary();
    static std::string languageVersionStringForServer(std::int32_t value);
    core::Value sendRequestWithURLStringArray(const std::vector<std::string>& addresses,
                                              const core::Value& request, XKNetXMLRequest& exchange);
    // ---- answer reading
    bool parseResponseDictionary(const core::Value& answer, XKNetXMLRequest* exchange);
    static core::Value parseFirmwareResult(const net::XmlDocument* tree);
    void updateFirmwareUpdateInfo();
    bool checkNewVersionOnServer();
    bool checkCanChangeLanguage();
    // A good answer to the firmware demand has the firmware answer's root; any other well-formed
    // document (a captive portal's page, say) is no answer.
    static bool isFirmwareAnswer(const net::XmlDocument* tree);

    // ---- the list
    void showPageType(std::int32_t type);
    std::int32_t pageType() const { return pageType_; }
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

private:
    enum class PassEnd { Done, Failed, Retry };
    PassEnd detectionPass(const ZorDCFWDetectionContext& context, bool& answer);
    int pumpOnce() const;
    void closeDialog();
    void showDialog(const char* messageKey);
    std::shared_ptr<ZorDCFWUpInfoEntry> selectedEntry() const;
    void pickFirstResponder();

    void setPageView(const std::shared_ptr<ui::View>& v) { pageView_ = v; }
    void setIconImageView(const std::shared_ptr<ui::View>& v);
    void setMessageField(const std::shared_ptr<ui::View>& v);
    void setCloseButton(const std::shared_ptr<ui::View>& v);
    void setAddLanguageButton(const std::shared_ptr<ui::View>& v);
    void setUpdateButton(const std::shared_ptr<ui::View>& v);
    void setTableView(const std::shared_ptr<ui::View>& v);
    void setDetailButton(const std::shared_ptr<ui::View>& v);
    void setListTitleField(const std::shared_ptr<ui::View>& v);

    std::shared_ptr<ui::View> pageView_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::TextField> messageField_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> addLanguageButton_;
    std::shared_ptr<XKButton> updateButton_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> detailButton_;
    std::shared_ptr<ui::TextField> listTitleField_;
    std::int32_t pageType_ = 0;
    gfx::ImagePtr cautionImage_;
    gfx::ImagePtr infoImage_;
    std::vector<std::shared_ptr<ui::Button>> buttonsArray_;
    std::optional<gfx::Color> textColor_;

    // The progress dialog of the step that runs, and its session.
    std::shared_ptr<XKProgress2DlgController> dialog_;
    ui::ModalSessionPtr session_;
};
