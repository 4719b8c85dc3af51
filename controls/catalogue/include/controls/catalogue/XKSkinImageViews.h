#pragma once
// XKSkinImageView: an image view that shows the one skin image its key names and exchanges it at
// every skin change; the catalogue binds it to the logos, icons, crop-coordinate and movie-cut
// marks and the backdrops of the movie controls. XKSkinMultipleSkinIconImage holds several keys
// and shows the one chosen by number, XKSkinPluginIcon takes its key from its tag, and
// XKSkinWHBoxLine is a plain view that draws a box outline open at the top.

#include <cstdint>
#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinFollower.h"
#include "controls/catalogue/XKCatalogue.h"
#include "ui/ImageView.h"

class XKSkinImageView : public XKSkinFollower<ui::ImageView> {
public:
    static constexpr std::string_view className = "XKSkinImageView";
    using XKSkinFollower::XKSkinFollower;

    // No key; the view observes the skin from here on.
    bool initWithFrame(const gfx::Rect& frame) override;
    // The platform part, then a key an archive of this class holds; observes the skin but is not
    // announced, so it shows nothing until it is keyed and announced or the skin changes.
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the key.
    void encodeWithCoder(ui::Coder& coder) const override;

    void addNotifications() { prepareObserverForNotice(); }
    // With a key: the skin's image of that key (none when the skin lacks it), redrawn.
    void handleSkinChanged(const core::Notification& n) override;
};

class XKSkinMultipleSkinIconImage : public XKSkinImageView {
public:
    static constexpr std::string_view className = "XKSkinMultipleSkinIconImage";
    static constexpr const xkcatalogue::Row& row();
    using XKSkinImageView::XKSkinImageView;

    bool initWithFrame(const gfx::Rect& frame) override;
    // The list is not archived: it starts empty.
    bool initWithCoder(ui::Coder& coder) override;

    void addSkinKey(const std::string& key) { skinKeyArray_.push_back(key); }
    void removeSkinKeys() { skinKeyArray_.clear(); }
    // Stores n whatever follows; only a number the list holds changes the key, announces the view
    // and redraws.
    void setSkinNo(std::int32_t n);
    std::int32_t getSkinNo() const { return skinNo_; }
    const std::vector<std::string>& skinKeys() const { return skinKeyArray_; }

private:
    std::int32_t skinNo_ = 0;
    std::vector<std::string> skinKeyArray_;
};

namespace xkcatalogue {

// The key, then the announcement of the view itself.
void applyRow(XKSkinImageView& view, const Row& row, Creation how);
// The keys in order, number 0 chosen, and one announcement more.
void applyRow(XKSkinMultipleSkinIconImage& view, const Row& row, Creation how);

inline constexpr std::array<Row, 25> kImageViewRows{{
    {.name = "XKSkinApicalLogo", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_APICAL_LOGO"},
    {.name = "XKSkinCropCoodinateOrigin", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_CROP_SIZE_COORDINATE_ORIGIN"},
    {.name = "XKSkinCropCoodinateEnd", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_CROP_SIZE_COORDINATE_END"},
    {.name = "XKSkinIconArrow", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON_ARROW"},
    {.name = "XKSkinIconArrowLeft", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ARROW_LEFT"},
    {.name = "XKSkinIconArrowRight", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ARROW_RIGHT"},
    {.name = "XKSkinIconBrowse", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON40_BROWSE"},
    {.name = "XKSkinIconDistortionContraction", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON_DISTORTION_CONTRACTION"},
    {.name = "XKSkinIconDistortionExpansion", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON_DISTORTION_EXPANSION"},
    {.name = "XKSkinIconFun", .base = "XKSkinImageView", .skinKey = "ZOR_IDI_CREATE_NORMAL"},
    {.name = "XKSkinIconImageEdit", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON40_IMG_EDIT"},
    {.name = "XKSkinIconLandscape", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON_LANDSCAPE"},
    {.name = "XKSkinIconMovieEdit", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON40_MOV_EDIT"},
    {.name = "XKSkinIconPortrait", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON_PORTRAIT"},
    {.name = "XKSkinIconPrint", .base = "XKSkinImageView", .skinKey = "ZOR_IDI_PRINT_NORMAL"},
    {.name = "XKSkinIconTransferImage", .base = "XKSkinImageView", .skinKey = "ZOR_IDI_TRANSFER_IMAGE_NORMAL"},
    {.name = "XKSkinImageMovieCutInside", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_MOVIE_CUT_INSIDE"},
    {.name = "XKSkinImageMovieCutOutside", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_MOVIE_CUT_OUTSIDE"},
    {.name = "XKSkinMovieControlBackView", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_VIEW_MOVIE_CNTROL"},
    {.name = "XKSkinMovieControlSmallBackView", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_VIEW_PLAY_CNTROL"},
    {.name = "XKSkinPixologyLogo", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_PIXOLOGY_IRISS_LOGO"},
    {.name = "XKSkinIconPlugins", .base = "XKSkinMultipleSkinIconImage", .skinKeys = {"ZOR_IDI_PROPERTIES_OPEN", "ZOR_IDI_PROPERTIES_CLOSE"}},
    {.name = "XKSkinPluginIcon", .base = "XKSkinImageView", .skinKey = "ZOR_IDC_ICON40_BROWSE"},
    {.name = "XKSkinMultipleSkinIconImage", .base = "XKSkinImageView"},
    {.name = "XKSkinWHBoxLine", .base = "View", .flags = Awake},
}};

}  // namespace xkcatalogue

constexpr const xkcatalogue::Row& XKSkinMultipleSkinIconImage::row() { return xkcatalogue::kImageViewRows[23]; }

using XKSkinApicalLogo = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 0>;
using XKSkinCropCoodinateOrigin = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 1>;
using XKSkinCropCoodinateEnd = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 2>;
using XKSkinIconArrow = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 3>;
using XKSkinIconArrowLeft = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 4>;
using XKSkinIconArrowRight = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 5>;
using XKSkinIconBrowse = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 6>;
using XKSkinIconDistortionContraction = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 7>;
using XKSkinIconDistortionExpansion = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 8>;
using XKSkinIconFun = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 9>;
using XKSkinIconImageEdit = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 10>;
using XKSkinIconLandscape = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 11>;
using XKSkinIconMovieEdit = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 12>;
using XKSkinIconPortrait = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 13>;
using XKSkinIconPrint = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 14>;
using XKSkinIconTransferImage = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 15>;
using XKSkinImageMovieCutInside = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 16>;
using XKSkinImageMovieCutOutside = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 17>;
using XKSkinMovieControlBackView = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 18>;
using XKSkinMovieControlSmallBackView = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 19>;
using XKSkinPixologyLogo = XKCatalogueControl<XKSkinImageView, xkcatalogue::kImageViewRows, 20>;
using XKSkinIconPlugins = XKCatalogueControl<XKSkinMultipleSkinIconImage, xkcatalogue::kImageViewRows, 21>;

// Its key comes from its tag, at creation and whenever the tag is set; every tag names the
// browse icon.
class XKSkinPluginIcon : public XKSkinImageView {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kImageViewRows[22]; }
    static constexpr std::string_view className = "XKSkinPluginIcon";
    using XKSkinImageView::XKSkinImageView;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void setTag(long t) override;
    static std::string getSkinKeyByTagID(std::int32_t tag);

private:
    void keyFromTag();
};

// A box outline in opaque black, one point inside the left, bottom and right edges of its
// flipped frame, open at the top. It takes nothing from the skin, but follows it once awake.
class XKSkinWHBoxLine : public XKSkinFollower<ui::View> {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kImageViewRows[24]; }
    static constexpr std::string_view className = "XKSkinWHBoxLine";
    using XKSkinFollower::XKSkinFollower;

    void awakeFromNib() override;
    bool isFlipped() const override { return true; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
};
