#pragma once
// Icon buttons: one-image buttons whose skin key is the title the interface description gave
// them (the designer writes the icon's identifier as the title). Once the description is loaded
// the title becomes the key and, when the class's table knows the title, picks the tool tip.

#include <optional>
#include <string>
#include <string_view>

#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

inline constexpr std::array<Row, 5> kIconButtonRows{{
    {.name = "XKIconPushButton", .base = "XKButton", .buttonType = 6, .flags = Awake},
    {.name = "XKIconPushDeleteFromPreviewAreaButton", .base = "XKIconPushButton", .toolTip = "IDGZ_PV2_REMOVE_FRAM_PREVIEW_AREA", .buttonType = 6, .flags = Awake},
    {.name = "XKIconToggleButton", .base = "XKButton", .buttonType = 10, .flags = Awake},
    {.name = "XKVLBNumberIconToggleButton", .base = "XKIconToggleButton", .buttonType = 10, .flags = Awake},
    {.name = "XKIconToggleButtonNonOffIDType", .base = "XKIconToggleButton", .buttonType = 10, .flags = Awake | NoOff},
}};

struct TitleToolTip {
    std::string_view title, toolTip;
};

inline constexpr std::array<TitleToolTip, 20> kIconPushToolTips{{
    {"ZOR_IDI_32_NEW_ALBUM_1", "IDGZ_CREATE_NEW_ALBUM"},
    {"ZOR_IDI_32_NEW_ALBUM_2", "IDGZ_CREATE_NEW_ALBUM"},
    {"ZOR_IDI_32_NEW_GROUP_1", "IDGZ_CREATE_NEW_GROUP"},
    {"ZOR_IDI_32_NEW_GROUP_2", "IDGZ_CREATE_NEW_GROUP"},
    {"ZOR_IDI_32_NEW_FOLDER_2", "IDGZ_XK5_CREATE_NEW_FOLDER"},
    {"ZOR_IDI_32_DELETE_1", "IDGZ_PV2_REMOVE_REG_AREA"},
    {"ZOR_IDI_32_ADD", "IDGZ_PV2_ADD_SELECTED_FILE"},
    {"ZOR_IDI_27_22_DELETE_OFF", "IDGZ_PV2_COMPARE_UNREGIST"},
    {"ZOR_IDI_32_FIT_TO_WINDOW", "IDGZ_FIT_TO_WINDOW"},
    {"ZOR_IDI_32_ACTUAL_SIZE", "IDGZ_ACTUAL_SIZE"},
    {"ZOR_IDI_32_ROTATE_COUNTER_CLOCKWISE", "IDGZ_PV2_ROTATE_90_CCW"},
    {"ZOR_IDI_32_ROTATE_CLOCKWISE", "IDGZ_PV2_ROTATE_90_CW"},
    {"ZOR_IDC_CNTRL_AREA_TEXT_BOX_BTN", "IDGZ_EDIT_COMMENT"},
    {"ZOR_IDI_32_STOP", "IDGZ_STOP"},
    {"ZOR_IDI_32_ZOOM_IN_OFF", "IDGZ_ZOOMIN"},
    {"ZOR_IDI_27_22_ZOOM_IN_OFF", "IDGZ_ZOOMIN"},
    {"ZOR_IDI_32_ZOOM_OUT_OFF", "IDGZ_ZOOMOUT"},
    {"ZOR_IDI_27_22_ZOOM_OUT_OFF", "IDGZ_ZOOMOUT"},
    {"ZOR_IDI_32_DELETE_ALL_FRAME", "IDGZ_PV2_DELETE_ALL_FRAME"},
    {"ZOR_IDI_32_RETURN_FRAME_TO_DEFAULT", "IDGZ_PV2_INITIALIZE_FRAME"},
}};

inline constexpr std::array<TitleToolTip, 10> kIconToggleToolTips{{
    {"ZOR_IDI_32_REDEYE", "IDGZ_REDEYE_REDUCTION"},
    {"ZOR_IDI_30_SCREEN_LINK", "IDGZ_PV2_COMPARE_AREA_LINK"},
    {"ZOR_IDI_27_22_LOCK", "IDGZ_PV2_COMPARE_LOCK"},
    {"ZOR_IDI_32_HIGHLIGHT_DISPLAY", "IDGZ_SHOW_HIGH_LIGHT"},
    {"ZOR_IDI_32_SHADOW_DISPLAY", "IDGZ_SHOW_SHADOW"},
    {"ZOR_IDI_30_DISPLAY_GRID", "IDGZ_PV2_GRID"},
    {"ZOR_IDI_30_TARGET", "IDGZ_PV2_TARGET"},
    {"ZOR_IDC_CNTRL_AREA_1_SCREEN_BTN", "IDGZ_PV2_1_SCREEN_DISPLAY"},
    {"ZOR_IDC_CNTRL_AREA_2_SCREEN_BTN", "IDGZ_PV2_2_SCREEN_DISPLAY"},
    {"ZOR_IDI_32_MUTE", "IDGZ_PV2_MUTE"},
}};

// The tool-tip key of a title (exact, case-sensitive); none for an unknown or empty title.
template <std::size_t N>
constexpr std::optional<std::string_view> toolTipOf(const std::array<TitleToolTip, N>& table, std::string_view title) {
    for (const auto& t : table)
        if (t.title == title) return t.toolTip;
    return std::nullopt;
}

}  // namespace xkcatalogue

class XKIconPushButton : public XKButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kIconButtonRows[0]; }
    static constexpr std::string_view className = "XKIconPushButton";
    using XKButton::XKButton;
    // Type 6, the title as key and its tool tip; the base's awakeFromNib is not run.
    void awakeFromNib() override;
};

class XKIconPushDeleteFromPreviewAreaButton : public XKIconPushButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kIconButtonRows[1]; }
    static constexpr std::string_view className = "XKIconPushDeleteFromPreviewAreaButton";
    using XKIconPushButton::XKIconPushButton;
    // Here the delete icon removes from the preview area, and says so.
    void awakeFromNib() override;
};

class XKIconToggleButton : public XKButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kIconButtonRows[2]; }
    static constexpr std::string_view className = "XKIconToggleButton";
    using XKButton::XKButton;
    void awakeFromNib() override;
};

// A toggle that shows a number: its presses belong to the view beneath it, and the gray flag
// draws it in its disabled images at rest although it is enabled.
class XKVLBNumberIconToggleButton : public XKIconToggleButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kIconButtonRows[3]; }
    static constexpr std::string_view className = "XKVLBNumberIconToggleButton";
    using XKIconToggleButton::XKIconToggleButton;
    bool initWithFrame(const gfx::Rect& frame) override;

    void setGray(bool b) { gray_ = b; }
    std::optional<bool> grayNumber() const override { return gray_; }
    // The superview becomes first responder and takes the press; the button never tracks it.
    void mouseDown(ui::Event& e) override;

private:
    bool gray_ = false;
};

class XKIconToggleButtonNonOffIDType : public XKIconToggleButton {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kIconButtonRows[4]; }
    static constexpr std::string_view className = "XKIconToggleButtonNonOffIDType";
    using XKIconToggleButton::XKIconToggleButton;
    // The title as key with the off state named without "_OFF", and no tool tip.
    void awakeFromNib() override;
};
