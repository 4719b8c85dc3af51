#pragma once
// The catalogue's scroll views: the skinned scroll view bound to the scroller images, without a
// border, with the skin's picture in the square where the two scrollers meet and a switch that
// ignores the scroll wheel; XKEditPaletteScrollView also tells the application of every scroll.

#include "controls/XKScrollView.h"
#include "controls/catalogue/XKCatalogue.h"
#include "gfx/Image.h"

namespace xkcatalogue {

inline constexpr std::array<Row, 2> kScrollViewRows{{
    {.name = "XKSkinScrollView", .base = "XKScrollView"},
    {.name = "XKEditPaletteScrollView", .base = "XKSkinScrollView"},
}};

}  // namespace xkcatalogue

class XKSkinScrollView : public XKScrollView {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kScrollViewRows[0]; }
    static constexpr std::string_view className = "XKSkinScrollView";
    static constexpr const char* kHorizontalKey = "ZOR_IDC_HSCRL";
    static constexpr const char* kVerticalKey = "ZOR_IDC_VSCRL";
    static constexpr const char* kCornerKey = "ZOR_IDC_MAC_SQUARE_BETWEEN_HSCRL_VSCRL";
    using XKScrollView::XKScrollView;
    ~XKSkinScrollView() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    // Announces only the scrollers the description gave the view.
    bool initWithCoder(ui::Coder& coder) override;
    // No border; the view itself follows the skin from here on, for its corner picture.
    void awakeFromNib() override;

    bool isEnableMouseScrollWheel() const { return isEnableMouseScrollWheel_; }
    void setEnableMouseScrollWheel(bool b) { isEnableMouseScrollWheel_ = b; }
    void scrollWheel(ui::Event& e) override;

    void handleSkinChanged(const core::Notification& n);
    const gfx::ImagePtr& cornerImage() const { return cornerImage_; }
    // The corner picture where the two scrollers meet, and nothing else.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    const core::SelectorTable& selectorTable() const override;

private:
    void skinChangedSelector(const std::shared_ptr<core::Notification>& n) {
        if (n) handleSkinChanged(*n);
    }
    void setKeys();

    bool isEnableMouseScrollWheel_ = true;
    gfx::ImagePtr cornerImage_;
    bool following_ = false;
};

class XKEditPaletteScrollView : public XKSkinScrollView {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kScrollViewRows[1]; }
    static constexpr std::string_view className = "XKEditPaletteScrollView";
    using XKSkinScrollView::XKSkinScrollView;
    // Posts xkEditPaletteScrollViewWheelNotification before the base reflects the scroll, by
    // wheel, scroller or program alike.
    void reflectScrolledClipView(ui::ClipView& clip) override;
};
