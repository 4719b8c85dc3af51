#pragma once
// XKSkinMultipleSkinButton: a button whose look switches between several fixed skin keys, and
// optionally several icon keys, chosen by number (play and halt, repeat off and on, a preview's
// arrow and stop sign). The key in effect lives in the cell; the lists only say what each number
// means, and exist only in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/catalogue/XKCatalogue.h"

class XKSkinMultipleSkinButton : public XKButton {
public:
    static constexpr std::string_view className = "XKSkinMultipleSkinButton";
    using XKButton::XKButton;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;

    void addSkinKey(const std::string& key) { skinKeyArray_.push_back(key); }
    void removeSkinKeys() { skinKeyArray_.clear(); }
    void addIconKey(const std::string& key) { iconKeyArray_.push_back(key); }
    void removeIconKeys() { iconKeyArray_.clear(); }

    // Stores n whatever follows; only a number the list holds (n taken as unsigned, so a
    // negative one holds none) changes the key, announces the cell and redraws.
    void setSkinNo(std::int32_t n);
    std::int32_t getSkinNo() const { return skinNo_; }
    void setIconNo(std::int32_t n);
    std::int32_t getIconNo() const { return iconNo_; }

    const std::vector<std::string>& skinKeys() const { return skinKeyArray_; }
    const std::vector<std::string>& iconKeys() const { return iconKeyArray_; }

private:
    void resetLists();

    std::int32_t skinNo_ = 0;
    std::int32_t iconNo_ = 0;
    std::vector<std::string> skinKeyArray_;
    std::vector<std::string> iconKeyArray_;
};

namespace xkcatalogue {

// Types, then the keys in order with the row's number (0 unless it says) chosen; a row with skin keys only announces the
// cell once more at the end.
void applyRow(XKSkinMultipleSkinButton& button, const Row& row, Creation how);

inline constexpr std::array<Row, 6> kMultipleSkinRows{{
    {.name = "XKSkinMovieMakerPreviewButton", .base = "XKSkinMultipleSkinButton", .buttonType = 4, .iconType = 4,
     .skinKeys = {"ZOR_IDC_MOVIE_MAKER_PREVIEW_BTN"}, .iconKeys = {"ZOR_IDC_PREVIEW_BTN_RIGHT_ARROW", "ZOR_IDC_PREVIEW_BTN_STOP"}},
    {.name = "XKSkinScreenSaverPreviewButton", .base = "XKSkinMultipleSkinButton", .buttonType = 4, .iconType = 4,
     .skinKeys = {"ZOR_IDC_SCREEN_SAVER_PREVIEW_BTN"}, .iconKeys = {"ZOR_IDC_PREVIEW_BTN_RIGHT_ARROW", "ZOR_IDC_PREVIEW_BTN_STOP"}},
    {.name = "XKSkinSlideShowPreviewButton", .base = "XKSkinMultipleSkinButton", .buttonType = 4, .iconType = 4,
     .skinKeys = {"ZOR_IDC_SLIDE_SHOW_PREVIEW_BTN"}, .iconKeys = {"ZOR_IDC_PREVIEW_BTN_RIGHT_ARROW", "ZOR_IDC_PREVIEW_BTN_STOP"}},
    {.name = "XKSkinSlideshowPlayButton", .base = "XKSkinMultipleSkinButton", .buttonType = 6,
     .skinKeys = {"ZOR_IDC_SLIDE_SHOW_PLAY_BTN", "ZOR_IDC_SLIDE_SHOW_HALT_BTN"}},
    {.name = "XKSkinSlideshowRepeatButton", .base = "XKSkinMultipleSkinButton", .buttonType = 6,
     .skinKeys = {"ZOR_IDI_30_REPEAT_OFF", "ZOR_IDI_30_REPEAT_ON"}},
    {.name = "XKSkinSoundPlayButton", .base = "XKSkinMultipleSkinButton", .buttonType = 6,
     .skinKeys = {"ZOR_IDC_LINK_SOUND_PLAY_BTN", "ZOR_IDC_LINK_SOUND_HALT_BTN"}},
}};

}  // namespace xkcatalogue

using XKSkinMovieMakerPreviewButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 0>;
using XKSkinScreenSaverPreviewButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 1>;
using XKSkinSlideShowPreviewButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 2>;
using XKSkinSlideshowPlayButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 3>;
using XKSkinSlideshowRepeatButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 4>;
using XKSkinSoundPlayButton = XKCatalogueControl<XKSkinMultipleSkinButton, xkcatalogue::kMultipleSkinRows, 5>;
