#pragma once
// The catalogue's pop-up buttons: the framed pull-down, the colour-mark and sort pop-ups (which
// let the title-drawing switch reach their cell), the layout pop-up whose five items show
// division icons from the skin, and the toolbar-style histogram channel button.

#include <vector>

#include "controls/catalogue/XKCatalogue.h"
#include "gfx/Color.h"

namespace xkcatalogue {

inline constexpr std::array<Row, 5> kPopupRows{{
    {.name = "XKSkinPopupButton", .base = "XKPopUpButton", .skinKey = "ZOR_IDC_PULLDOWN_BTN"},
    {.name = "XKSkinColorMarkPopupButton", .base = "XKSkinPopupButton"},
    {.name = "XKSkinSortPopupButton", .base = "XKSkinPopupButton"},
    {.name = "XKSkinVLBPopupButton", .base = "XKPopUpButton", .skinKey = "ZOR_IDC_VLB_PULLDOWN",
     .frameWidth = 59, .frameHeight = 27},
    {.name = "XKSkinHistgramPopButton", .base = "XKPopUpButton", .skinKey = "ZOR_IDC_HISTOGRAM_CHANNEL_BTN_1", .skinType = 1,
     .flags = NoArrow | Observe},
}};

// The layout icons of the five items, by item index.
inline constexpr std::array<std::string_view, 5> kVLBDivisionIcons{
    "ZOR_IDC_VLB_PULLDOWN_2_DIVISION_ICON_PORT", "ZOR_IDC_VLB_PULLDOWN_3_DIVISION_ICON_PORT",
    "ZOR_IDC_VLB_PULLDOWN_2_DIVISION_ICON_LAND", "ZOR_IDC_VLB_PULLDOWN_3_DIVISION_ICON_LAND",
    "ZOR_IDC_VLB_PULLDOWN_4_DIVISION_ICON"};

}  // namespace xkcatalogue

using XKSkinPopupButton = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kPopupRows, 0>;

class XKSkinColorMarkPopupButton : public XKSkinPopupButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kPopupRows[1]; }
    static constexpr std::string_view className = "XKSkinColorMarkPopupButton";
    using XKSkinPopupButton::XKSkinPopupButton;
    void setCanDrawTitle(bool b) override;
    // A strip of 13-point colour squares 3 points apart as the image of the item with that tag;
    // no colours change nothing, and a tag no item carries drops the strip.
    void setColors(const std::vector<gfx::Color>& colors, long tag);
};

class XKSkinSortPopupButton : public XKSkinPopupButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kPopupRows[2]; }
    static constexpr std::string_view className = "XKSkinSortPopupButton";
    using XKSkinPopupButton::XKSkinPopupButton;
    void setCanDrawTitle(bool b) override;
};

// Read from a description it has the layout size whatever the description gave; from
// awakeFromNib on the button itself follows the skin for its items' icons.
class XKSkinVLBPopupButton : public XKCataloguePopUp<XKPopUpButton, xkcatalogue::kPopupRows, 3> {
public:
    using XKCataloguePopUp::XKCataloguePopUp;
    ~XKSkinVLBPopupButton() override;

    void awakeFromNib() override;
    void handleSkinChanged(const core::Notification& n);
    // The icon with two empty points above it as the image of item index; nothing unless the
    // menu holds exactly five items, the index is one of them and there is an image.
    void setVLBDivideImage(int index, const gfx::ImagePtr& image);

    const core::SelectorTable& selectorTable() const override;

private:
    void skinChangedSelector(const std::shared_ptr<core::Notification>& n) {
        if (n) handleSkinChanged(*n);
    }
    bool following_ = false;
};

using XKSkinHistgramPopButton = XKCataloguePopUp<XKPopUpButton, xkcatalogue::kPopupRows, 4>;
