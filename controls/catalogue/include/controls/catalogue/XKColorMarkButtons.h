#pragma once
// Colour-mark buttons: the picture of a colour mark, rebuilt whenever the application posts
// "xkColorMarkChangeNotification" naming the button's mark. XKColorMarkButton and its subclasses
// take their key from the title the interface description gave, used as a format for the mark's
// colour number; XKColorMarkToggleButton2 and its subclasses show the fixed sort-marking images.

#include <cstdint>
#include <optional>
#include <string>

#include "controls/catalogue/XKCatalogue.h"

inline constexpr const char* kXKColorMarkChangeNotification = "xkColorMarkChangeNotification";

namespace xkcatalogue {

inline constexpr std::array<Row, 16> kColorMarkRows{{
    {.name = "XKColorMarkButton", .base = "XKButton", .mark = 1},
    {.name = "XKColorMarkFirstPushButton", .base = "XKColorMarkButton", .buttonType = 6, .mark = 1},
    {.name = "XKColorMarkSecondPushButton", .base = "XKColorMarkButton", .buttonType = 6, .mark = 2},
    {.name = "XKColorMarkThirdPushButton", .base = "XKColorMarkButton", .buttonType = 6, .mark = 3},
    {.name = "XKColorMarkFirstToggleButton", .base = "XKColorMarkButton", .buttonType = 10, .mark = 1},
    {.name = "XKColorMarkSecondToggleButton", .base = "XKColorMarkButton", .buttonType = 10, .mark = 2},
    {.name = "XKColorMarkThirdToggleButton", .base = "XKColorMarkButton", .buttonType = 10, .mark = 3},
    {.name = "XKColorMarkFirstToggleButtonNonOffIDType", .base = "XKColorMarkFirstToggleButton", .flags = NoOff},
    {.name = "XKColorMarkSecondToggleButtonNonOffIDType", .base = "XKColorMarkSecondToggleButton", .flags = NoOff},
    {.name = "XKColorMarkThirdToggleButtonNonOffIDType", .base = "XKColorMarkThirdToggleButton", .flags = NoOff},
    {.name = "XKColorMarkToggleButton2", .base = "XKButton", .buttonType = 10, .mark = 1},
    {.name = "XKColorMarkFirstToggleButton2", .base = "XKColorMarkToggleButton2", .mark = 1},
    {.name = "XKColorMarkSecondToggleButton2", .base = "XKColorMarkToggleButton2", .mark = 2},
    {.name = "XKColorMarkThirdToggleButton2", .base = "XKColorMarkToggleButton2", .mark = 3},
    {.name = "XKColorMarkAllToggleButton2", .base = "XKColorMarkToggleButton2", .mark = 4},
    {.name = "XKColorMarkNonToggleButton2", .base = "XKColorMarkToggleButton2", .mark = 0},
}};

// The title with its first integer conversion ("%d", "%03u", "%lx" ...) replaced by n through the
// safe formatter; every other '%' sequence stays as it stands ("%%" gives "%").
std::string formatFirstInteger(const std::string& title, std::int32_t n);

}  // namespace xkcatalogue

// What both families hold and do: the mark and colour numbers, the hooks a key change runs, and
// the observation of the colour-mark notification from awakeFromNib until destruction.
class XKColorMarkFamily : public XKButton {
public:
    using XKButton::XKButton;
    ~XKColorMarkFamily() override;

    std::int32_t markNum() const { return markNum_; }
    void setMarkNum(std::int32_t n) { markNum_ = n; }
    std::int32_t colorNum() const { return colorNum_; }

    // Brings the colour number up to date before every key change.
    virtual void updateColorNum() {}
    virtual void updateColorName() {}
    // Forms the key and, when there is one, sets it and announces the cell.
    virtual void updateSkinKey() = 0;
    // Rebuilds the key when the notification's "colors" or "identifiers" hold the mark number.
    void notify(const core::Notification& n);
    // Registers for the colour-mark notification.
    void awakeFromNib() override;

    const core::SelectorTable& selectorTable() const override;

protected:
    // The colour number plus one in 32-bit two's-complement arithmetic.
    std::int32_t nextColorNum() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(colorNum_) + 1u); }
    void setColorNum(std::int32_t n) { colorNum_ = n; }
    void applyKey(const std::string& key);

private:
    void notifySelector(const std::shared_ptr<core::Notification>& n) {
        if (n) notify(*n);
    }

    std::int32_t markNum_ = 1;
    std::int32_t colorNum_ = 0;
    bool registered_ = false;
};

class XKColorMarkButton : public XKColorMarkFamily {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kColorMarkRows[0]; }
    static constexpr std::string_view className = "XKColorMarkButton";
    using XKColorMarkFamily::XKColorMarkFamily;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    // A colour number that names no colour of the skin, for a subclass to replace.
    void updateColorNum() override { setColorNum(0x7FFFFFFF); }
    void updateSkinKey() override;
};

class XKColorMarkToggleButton2 : public XKColorMarkFamily {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kColorMarkRows[10]; }
    static constexpr std::string_view className = "XKColorMarkToggleButton2";
    using XKColorMarkFamily::XKColorMarkFamily;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    // The sort-marking buttons carry no tool tip.
    void updateColorName() override { setToolTip(""); }
    void updateSkinKey() override;
    // Registers, type 10, and a first key whatever the title.
    void awakeFromNib() override;
};

// A subclass row: its constructors set the mark; awakeFromNib runs the parent's and then, when
// the title is not empty, the row's type or off-state rule and a new key.
template <class Base, const auto& Table, std::size_t Index>
class XKColorMarkRow : public Base {
public:
    static constexpr const xkcatalogue::Row& row() { return Table[Index]; }
    static constexpr std::string_view className = Table[Index].name;
    static_assert(Table[Index].base == xkcatalogue::baseName<Base>, "a row's base column names its superclass");
    using Base::Base;

    bool initWithFrame(const gfx::Rect& frame) override {
        if (!Base::initWithFrame(frame)) return false;
        setMark();
        return true;
    }
    bool initWithCoder(ui::Coder& coder) override {
        if (!Base::initWithCoder(coder)) return false;
        setMark();
        return true;
    }
    void awakeFromNib() override {
        Base::awakeFromNib();
        const bool hasSettings = row().buttonType != xkcatalogue::kUnset || (row().flags & xkcatalogue::NoOff);
        auto c = this->xkCell();
        if (!hasSettings || !c || this->title().empty()) return;
        if (row().buttonType != xkcatalogue::kUnset) c->setButtonType(row().buttonType);
        if (row().flags & xkcatalogue::NoOff) c->setSkinIDRuleType(xkbutton::kNoOffSuffixRule);
        this->updateSkinKey();
    }

private:
    void setMark() {
        if (row().mark != xkcatalogue::kUnset) this->setMarkNum(row().mark);
    }
};

using XKColorMarkFirstPushButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 1>;
using XKColorMarkSecondPushButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 2>;
using XKColorMarkThirdPushButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 3>;
using XKColorMarkFirstToggleButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 4>;
using XKColorMarkSecondToggleButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 5>;
using XKColorMarkThirdToggleButton = XKColorMarkRow<XKColorMarkButton, xkcatalogue::kColorMarkRows, 6>;
using XKColorMarkFirstToggleButtonNonOffIDType = XKColorMarkRow<XKColorMarkFirstToggleButton, xkcatalogue::kColorMarkRows, 7>;
using XKColorMarkSecondToggleButtonNonOffIDType = XKColorMarkRow<XKColorMarkSecondToggleButton, xkcatalogue::kColorMarkRows, 8>;
using XKColorMarkThirdToggleButtonNonOffIDType = XKColorMarkRow<XKColorMarkThirdToggleButton, xkcatalogue::kColorMarkRows, 9>;
using XKColorMarkFirstToggleButton2 = XKColorMarkRow<XKColorMarkToggleButton2, xkcatalogue::kColorMarkRows, 11>;
using XKColorMarkSecondToggleButton2 = XKColorMarkRow<XKColorMarkToggleButton2, xkcatalogue::kColorMarkRows, 12>;
using XKColorMarkThirdToggleButton2 = XKColorMarkRow<XKColorMarkToggleButton2, xkcatalogue::kColorMarkRows, 13>;
using XKColorMarkAllToggleButton2 = XKColorMarkRow<XKColorMarkToggleButton2, xkcatalogue::kColorMarkRows, 14>;
using XKColorMarkNonToggleButton2 = XKColorMarkRow<XKColorMarkToggleButton2, xkcatalogue::kColorMarkRows, 15>;
