#pragma once
// XKSoundRecProgressIndicator: the level or progress bar of a sound recording linked to an image.
// The skinned bar indicator with the key "ZOR_IDC_LINK_SOUND_BAR" and its own image table: every
// frame part is the one image named by the key, every bar part the one named by the key and
// "_RED"; no shared frame and no busy pictures.

#include "controls/XKProgressIndicator.h"
#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

inline constexpr std::array<Row, 1> kSoundRecRows{{
    {.name = "XKSoundRecProgressIndicator", .base = "XKProgressIndicator", .skinKey = "ZOR_IDC_LINK_SOUND_BAR"},
}};

}  // namespace xkcatalogue

class XKSoundRecProgressIndicator : public XKProgressIndicator {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kSoundRecRows[0]; }
    static constexpr std::string_view className = "XKSoundRecProgressIndicator";
    using XKProgressIndicator::XKProgressIndicator;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    // "frame" and "bar" with each part suffix, from the key and the key with "_RED"; no table at
    // all without a key.
    void handleSkinChanged(const core::Notification& n) override;
};
