#pragma once
// The status-bar text fields: framed skinned text fields ("ZOR_IDC_STATUS_BAR") with the text
// colour of the skin, enabled or not, each kind showing the text that its notification carries
// under "string" (any sender): total size and count, a transfer's size and count, the current
// magnification, point and colour, the focused light-box view and a running process's text.
// The field and its cell are announced apart: the field takes the colour, the cell the frame.
// A double click on the process field is posted as "xkProcessStatusBarDoubleClickedNotification".

#include <cstdint>
#include <optional>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "controls/XKTextField.h"
#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

struct StatusBarRow {
    std::string_view name, base;
    std::string_view notification{};  // the text it shows; none for the common field
};

inline constexpr std::array<StatusBarRow, 10> kStatusBarRows{{
    {"XKSkinStatusBarStaticTextField", "XKTextField"},
    {"XKSkinSumSizeStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetSumSizeNotification"},
    {"XKSkinSumCountStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetSumCountNotification"},
    {"XKSkinTransferSumSizeStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetTransferSumSizeNotification"},
    {"XKSkinTransferSumCountStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetTransferSumCountNotification"},
    {"XKSkinCurrentMagnificationStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetCurrentMagnificationNotification"},
    {"XKSkinCurrentPointStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetCurrentPointNotification"},
    {"XKSkinCurrentColorStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetCurrentColorNotification"},
    {"XKSkinFocusedLightboxViewStaticTextField", "XKSkinStatusBarStaticTextField", "xkStatusBarSetFocusedLightboxViewNotification"},
    {"XKSkinProcessStatusBarStaticTextField", "XKSkinStatusBarStaticTextField", "xkProcessStatusBarTextStringNotification"},
}};

inline constexpr const char* kStatusBarSkinKey = "ZOR_IDC_STATUS_BAR";
inline constexpr const char* kStatusBarStringKey = "string";
inline constexpr const char* kProcessStatusBarDoubleClickedNotification = "xkProcessStatusBarDoubleClickedNotification";

}  // namespace xkcatalogue

class XKSkinStatusBarStaticTextField : public XKTextField {
public:
    static constexpr const xkcatalogue::StatusBarRow& row() { return xkcatalogue::kStatusBarRows[0]; }
    static constexpr std::string_view className = "XKSkinStatusBarStaticTextField";
    using XKTextField::XKTextField;
    ~XKSkinStatusBarStaticTextField() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;

    // No colour yet; the text colour identifier.
    virtual void initVariables();
    // Observes the skin; each kind also observes its notification.
    virtual void addNotifications();
    // Announces the field itself, for its text colour.
    void notifyControlIsCreated();

    void handleSkinChanged(const core::Notification& n);
    // The skin's colour, the same whether enabled or not, once there is one.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // The text under "string" of the notification; anything that is not a text, or an empty
    // one, or no user information at all, empties the field.
    void setXKStringValue(const core::Notification& n);

    std::uint32_t enableID() const { return enableID_; }
    const std::optional<gfx::Color>& enableTitleColor() const { return enableTitleColor_; }

    const core::SelectorTable& selectorTable() const override;

protected:
    void observeStrings(std::string_view notification);

private:
    bool setUp();
    void skinChangedSelector(const std::shared_ptr<core::Notification>& n) {
        if (n) handleSkinChanged(*n);
    }

    std::uint32_t enableID_ = xkcolor::kPlainText;
    std::optional<gfx::Color> enableTitleColor_;
};

// A field of row Index: the common field listening for its row's notification.
template <std::size_t Index>
class XKSkinStatusBarTextFieldOf : public XKSkinStatusBarStaticTextField {
public:
    static constexpr const xkcatalogue::StatusBarRow& row() { return xkcatalogue::kStatusBarRows[Index]; }
    static constexpr std::string_view className = row().name;
    static_assert(row().base == XKSkinStatusBarStaticTextField::className, "a row's base column names its superclass");
    using XKSkinStatusBarStaticTextField::XKSkinStatusBarStaticTextField;
    void addNotifications() override {
        XKSkinStatusBarStaticTextField::addNotifications();
        observeStrings(row().notification);
    }
};

using XKSkinSumSizeStaticTextField = XKSkinStatusBarTextFieldOf<1>;
using XKSkinSumCountStaticTextField = XKSkinStatusBarTextFieldOf<2>;
using XKSkinTransferSumSizeStaticTextField = XKSkinStatusBarTextFieldOf<3>;
using XKSkinTransferSumCountStaticTextField = XKSkinStatusBarTextFieldOf<4>;
using XKSkinCurrentMagnificationStaticTextField = XKSkinStatusBarTextFieldOf<5>;
using XKSkinCurrentPointStaticTextField = XKSkinStatusBarTextFieldOf<6>;
using XKSkinCurrentColorStaticTextField = XKSkinStatusBarTextFieldOf<7>;
using XKSkinFocusedLightboxViewStaticTextField = XKSkinStatusBarTextFieldOf<8>;

// Posts its double-click notification on a click count of exactly 2, then handles the press as
// any field does.
class XKSkinProcessStatusBarStaticTextField : public XKSkinStatusBarTextFieldOf<9> {
public:
    using XKSkinStatusBarTextFieldOf::XKSkinStatusBarTextFieldOf;
    void mouseDown(ui::Event& e) override;
};
