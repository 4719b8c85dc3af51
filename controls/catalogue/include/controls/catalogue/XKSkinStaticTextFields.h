#pragma once
// The static text fields: plain labels (the platform's text field, not the framed skinned one)
// whose text colour comes from the skin, one colour while enabled and, derived from a second
// identifier with 0.33 added to red, green and blue, a lighter one while disabled. The field
// observes the skin and announces itself in every initializer. The white variant takes the
// white-title colours; the calendar's day, month and year labels turn bold when their
// notification names the number they show, and plain on any other number.

#include <cstdint>
#include <optional>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinFollower.h"
#include "controls/catalogue/XKCatalogue.h"
#include "ui/TextField.h"

namespace xkcatalogue {

// A class of the family: its colour identifiers and, for a calendar label, its bold notification.
struct StaticTextRow {
    std::string_view name, base;
    std::uint32_t enableID, disableID;
    std::string_view boldNotification{};
};

inline constexpr std::array<StaticTextRow, 6> kStaticTextRows{{
    {"XKSkinStaticTextField", "TextField", xkcolor::kPlainText, xkcolor::kPlainTextDisabled},
    {"XKSkinToolbarStaticTextField", "XKSkinStaticTextField", xkcolor::kPlainText, xkcolor::kPlainTextDisabled},
    {"XKSkinWhiteStaticTextField", "XKSkinStaticTextField", xkcolor::kWhiteText, xkcolor::kWhiteTextDisabled},
    {"XKSkinCalendarDayTextField", "XKSkinStaticTextField", xkcolor::kPlainText, xkcolor::kPlainTextDisabled,
     "xkCalendarDayTextToBoldNotification"},
    {"XKSkinCalendarMonthTextField", "XKSkinStaticTextField", xkcolor::kPlainText, xkcolor::kPlainTextDisabled,
     "xkCalendarMonthTextToBoldNotification"},
    {"XKSkinCalendarYearTextField", "XKSkinStaticTextField", xkcolor::kPlainText, xkcolor::kPlainTextDisabled,
     "xkCalendarYearTextToBoldNotification"},
}};

// The user-information key of the bold notifications: the number to show bold.
inline constexpr const char* kCalendarTextNumberKey = "xkCalendarTextNumberKey";

}  // namespace xkcatalogue

class XKSkinStaticTextField : public XKSkinFollower<ui::TextField> {
public:
    static constexpr const xkcatalogue::StaticTextRow& row() { return xkcatalogue::kStaticTextRows[0]; }
    static constexpr std::string_view className = "XKSkinStaticTextField";
    using XKSkinFollower::XKSkinFollower;

    // initVariables, addNotifications and the announcement, after the platform initializer.
    bool initWithFrame(const gfx::Rect& frame) override;
    // The style is not used: the field is made as with a frame alone.
    bool initWithFrameOfStyle(const gfx::Rect& frame, std::int32_t style);
    // The colours are not archived: reading sets the identifiers of the class again.
    bool initWithCoder(ui::Coder& coder) override;

    // No colours yet, and the identifiers of the class.
    virtual void initVariables();
    // Observes the skin.
    virtual void addNotifications();

    void handleSkinChanged(const core::Notification& n) override;
    // The disabled colour while not enabled, else the enabled one, once both exist.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    std::uint32_t enableID() const { return enableID_; }
    std::uint32_t disableID() const { return disableID_; }
    const std::optional<gfx::Color>& enableTitleColor() const { return enableTitleColor_; }
    const std::optional<gfx::Color>& disableTitleColor() const { return disableTitleColor_; }

protected:
    void setColorIDs(std::uint32_t enable, std::uint32_t disable) {
        enableID_ = enable;
        disableID_ = disable;
    }

private:
    bool setUp();

    std::uint32_t enableID_ = xkcolor::kPlainText;
    std::uint32_t disableID_ = xkcolor::kPlainTextDisabled;
    std::optional<gfx::Color> enableTitleColor_;
    std::optional<gfx::Color> disableTitleColor_;
};

// A static field with the identifiers of row Index.
template <std::size_t Index>
class XKSkinStaticTextFieldOf : public XKSkinStaticTextField {
public:
    static constexpr const xkcatalogue::StaticTextRow& row() { return xkcatalogue::kStaticTextRows[Index]; }
    static constexpr std::string_view className = row().name;
    static_assert(row().base == XKSkinStaticTextField::className, "a row's base column names its superclass");
    using XKSkinStaticTextField::XKSkinStaticTextField;
    void initVariables() override {
        XKSkinStaticTextField::initVariables();
        setColorIDs(row().enableID, row().disableID);
    }
};

namespace xkcatalogue {
// The field's own text read as an integer against the notification's number (0 when missing):
// equal turns the font bold, anything else plain.
void applyBoldRule(ui::TextField& field, const core::Notification& n);
}  // namespace xkcatalogue

// A calendar label: bold while the number it shows is the one its notification names.
template <std::size_t Index>
class XKSkinCalendarTextFieldOf : public XKSkinStaticTextFieldOf<Index> {
public:
    using XKSkinStaticTextFieldOf<Index>::XKSkinStaticTextFieldOf;
    ~XKSkinCalendarTextFieldOf() override { core::NotificationCenter::defaultCenter().removeObserver(this); }
    void addNotifications() override {
        XKSkinStaticTextField::addNotifications();
        auto& center = core::NotificationCenter::defaultCenter();
        const std::string name(this->row().boldNotification);
        center.removeObserver(this, name);
        center.addObserver(this, name, [this](const core::Notification& n) { notified(n); });
    }
    void notified(const core::Notification& n) { xkcatalogue::applyBoldRule(*this, n); }
};

using XKSkinToolbarStaticTextField = XKSkinStaticTextFieldOf<1>;
using XKSkinWhiteStaticTextField = XKSkinStaticTextFieldOf<2>;
using XKSkinCalendarDayTextField = XKSkinCalendarTextFieldOf<3>;
using XKSkinCalendarMonthTextField = XKSkinCalendarTextFieldOf<4>;
using XKSkinCalendarYearTextField = XKSkinCalendarTextFieldOf<5>;
