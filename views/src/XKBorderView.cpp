/*
 * Draws resizable borders from skin images: four corners at natural size, edges stretched between
 * them, and optionally a center image or a colour fill inside. On a skin change each kind builds a
 * set of image identifiers, usually from a common stem, and loadImages turns them into the images
 * that drawRect hands to XKBorderDraw. Kinds with a fill also set margins at initialization and a
 * back colour after their base class has loaded the border. Two classes additionally listen for
 * thumbnail size changes and adjust their height, unless their parent is of a kind that excludes
 * this.
 */
#include "views/XKBorderView.h"

#include <cmath>
#include <functional>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "ui/ClassRegistry.h"
#include "views/XKPluginThumbAreaParentView.h"

namespace {
ui::RegisterClass<XKBorderView> registerBorder("XKBorderView");
ui::RegisterClass<XKBorderWithCenterView> registerBorderCenter("XKBorderWithCenterView");
ui::RegisterClass<XKBorder1View> registerBorder1("XKBorder1View");
ui::RegisterClass<XKBorder1DrawView> registerBorder1Draw("XKBorder1DrawView");
ui::RegisterClass<XKBorder4View> registerBorder4("XKBorder4View");
ui::RegisterClass<XKBorder5View> registerBorder5("XKBorder5View");
ui::RegisterClass<XKBorder6View> registerBorder6("XKBorder6View");
ui::RegisterClass<XKBorder6DrawView> registerBorder6Draw("XKBorder6DrawView");
ui::RegisterClass<XKBorderMainMenuView> registerMainMenu("XKBorderMainMenuView");
ui::RegisterClass<XKSettingAreaBorderView> registerSettingArea("XKSettingAreaBorderView");
ui::RegisterClass<XKQSGLowerCommentView> registerLowerComment("XKQSGLowerCommentView");
ui::RegisterClass<XKDialogMessageBoxView> registerMessageBox("XKDialogMessageBoxView");
ui::RegisterClass<XKDisplayAreaBorderView> registerDisplayArea("XKDisplayAreaBorderView");
ui::RegisterClass<XKDisplayAreaBorderDrawView> registerDisplayAreaDraw("XKDisplayAreaBorderDrawView");
ui::RegisterClass<XKGroupBoxFrameView> registerGroupBox("XKGroupBoxFrameView");
ui::RegisterClass<XKThumbAreaBorder1View> registerThumbArea("XKThumbAreaBorder1View");
ui::RegisterClass<XKThumbAreaBorder1DrawView> registerThumbAreaDraw("XKThumbAreaBorder1DrawView");
ui::RegisterClass<XKQSGUpperCommentView> registerUpperComment("XKQSGUpperCommentView");
ui::RegisterClass<XKThumbTransParentView> registerThumbTrans("XKThumbTransParentView");

// A missing image counts as zero size, so the layout arithmetic needs no null checks and
// neighbouring edges extend into the space of an absent corner.
gfx::Size sizeOf(const gfx::ImagePtr& image) { return image ? image->size() : gfx::Size{}; }

// An empty identifier means that the piece is left out, and it gives a null image without a skin
// lookup. The result is filled by position, so the order here must match the fields of
// XKBorderImages.
XKBorderImages imagesFrom(const XKBorderIdentifiers& ids, const std::function<gfx::ImagePtr(const char*)>& lookup) {
    auto get = [&](const std::string& id) { return id.empty() ? nullptr : lookup(id.c_str()); };
    return {get(ids.left),     get(ids.right),      get(ids.top),         get(ids.bottom),     get(ids.leftTop),
            get(ids.rightTop), get(ids.leftBottom), get(ids.rightBottom), get(ids.center)};
}

// Registers deliver for the thumbnail size notification. The weak pointer must refer to the
// observer itself, because the callers' callbacks cast the locked object to their own class
// without a check. An empty weak pointer would silently drop the notifications, so callers need to
// be owned by a shared_ptr already.
void observeThumbSize(core::Object* observer, const std::weak_ptr<core::Object>& weak,
                      void (*deliver)(core::Object&, const core::Notification&)) {
    core::NotificationCenter::defaultCenter().addObserver(observer, kXKRequirePluginThumbSizeChange,
                                                          [weak, deliver](const core::Notification& n) {
                                                              if (auto self = weak.lock()) deliver(*self, n);
                                                          });
}
}  // namespace

// Joins stem, piece name and suffix. The stem "ZOR_IDC_S_THUMBNAIL_AREA_FRAME" with the suffix
// "_NORMAL" gives "ZOR_IDC_S_THUMBNAIL_AREA_FRAME_LEFT_TOP_NORMAL" for the left top corner. Top
// and bottom edges carry an extra "_CENTER" in their names. Without withCenter the center
// identifier stays empty and no center image is looked up.
XKBorderIdentifiers XKBorderIdentifiers::fromStem(const std::string& stem, const std::string& suffix,
                                                  bool withCenter) {
    XKBorderIdentifiers ids;
    ids.left = stem + "_LEFT" + suffix;
    ids.right = stem + "_RIGHT" + suffix;
    ids.top = stem + "_CENTER_TOP" + suffix;
    ids.bottom = stem + "_CENTER_BOTTOM" + suffix;
    ids.leftTop = stem + "_LEFT_TOP" + suffix;
    ids.rightTop = stem + "_RIGHT_TOP" + suffix;
    ids.leftBottom = stem + "_LEFT_BOTTOM" + suffix;
    ids.rightBottom = stem + "_RIGHT_BOTTOM" + suffix;
    if (withCenter) ids.center = stem + "_CENTER" + suffix;
    return ids;
}

// Drops the right edge, the bottom edge and the corner between them, but keeps the right top and
// left bottom corners, where the remaining edges end. Returning the object itself lets the call be
// chained onto fromStem.
XKBorderIdentifiers& XKBorderIdentifiers::openAtRightAndBottom() {
    right.clear();
    bottom.clear();
    rightBottom.clear();
    return *this;
}

// Paints the fill first and the pieces over it. Pieces are placed from (0, 0) using size, whereas
// the fill follows bounds, so the two agree when bounds starts at zero and has the same size. The
// negated comparisons and finite checks turn away empty, negative and NaN sizes before any
// geometry is computed.
void XKBorderDraw(gfx::GraphicsContext& ctx, const XKBorderImages& im, gfx::Size size, const gfx::Rect& bounds,
                  const std::optional<gfx::Color>& fill, const XKBorderMargins& m, bool flipped) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(size.width > 0) || !(size.height > 0)) return;
    const double W = size.width, H = size.height;
    if (fill) {
        ctx.setFillColor(*fill);
        // The fill starts above the margin that lies at the low y side, which is the top one in a
        // flipped view. With bounds of 100 by 50 and margins of left 3, right 2, top 4 and bottom
        // 1, the fill is 95 by 45 and starts at y = 1, or at y = 4 when flipped.
        const double y = bounds.y() + (flipped ? m.top : m.bottom);
        ctx.fillRect({bounds.x() + m.left, y, bounds.width() - m.left - m.right, bounds.height() - m.top - m.bottom},
                     gfx::CompositeOp::Copy);
    }
    const gfx::Size LT = sizeOf(im.leftTop), RT = sizeOf(im.rightTop), LB = sizeOf(im.leftBottom),
                    RB = sizeOf(im.rightBottom), L = sizeOf(im.left), R = sizeOf(im.right), T = sizeOf(im.top),
                    B = sizeOf(im.bottom);
    // Corners are composited at their lower-left corner on screen, which in a flipped view is
    // the bottom of the rectangle the table places.
    auto corner = [&](const gfx::ImagePtr& image, gfx::Rect r) {
        ctx.compositeToPoint(image, {r.x(), flipped ? r.maxY() : r.y()}, gfx::CompositeOp::SourceOver);
    };
    auto edge = [&](const gfx::ImagePtr& image, gfx::Rect r) {
        ctx.drawInRect(image, r, {}, gfx::CompositeOp::SourceOver, 1.0, flipped);
    };
    // The y axis grows upward here, so top pieces are placed down from H. With a size of 200 by
    // 100, corners of 10 by 10 and a top image 6 high, the top edge is stretched over x 10 to 190
    // and y 94 to 100.
    if (!flipped) {
        corner(im.leftTop, {0, H - LT.height, LT.width, LT.height});
        corner(im.rightTop, {W - RT.width, H - RT.height, RT.width, RT.height});
        corner(im.leftBottom, {0, 0, LB.width, LB.height});
        corner(im.rightBottom, {W - RB.width, 0, RB.width, RB.height});
        edge(im.left, {0, LB.height, L.width, H - LT.height - LB.height});
        edge(im.bottom, {LB.width, 0, W - LB.width - RB.width, B.height});
        edge(im.top, {LT.width, H - T.height, W - LT.width - RT.width, T.height});
        edge(im.right, {W - R.width, RB.height, R.width, H - RT.height - RB.height});
        edge(im.center, {LB.width, LB.height, W - LB.width - RB.width, H - LT.height - LB.height});
    } else {
        // The y axis grows downward here, so the top pieces sit at y = 0 and the bottom corners
        // are measured back from H.
        corner(im.leftTop, {0, 0, LT.width, LT.height});
        corner(im.rightTop, {W - RT.width, 0, RT.width, RT.height});
        corner(im.leftBottom, {0, H - LB.height, LB.width, LB.height});
        corner(im.rightBottom, {W - RB.width, H - RB.height, RB.width, RB.height});
        edge(im.left, {0, LT.height, L.width, H - LT.height - LB.height});
        edge(im.bottom, {LB.width, H - LB.height, W - LB.width - RB.width, B.height});
        edge(im.top, {LT.width, 0, W - LT.width - RT.width, T.height});
        edge(im.right, {W - R.width, RT.height, R.width, H - RT.height - RB.height});
        edge(im.center, {LT.width, LT.height, W - LB.width - RB.width, H - LT.height - LB.height});
    }
}

// XKBorderView

void XKBorderView::initVariables() {
    XKView::initVariables();
    // Margins go back to zero here, so a subclass that needs its own must set them after calling
    // this method.
    images_ = {};
    margins_ = {};
}

void XKBorderView::setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr top, gfx::ImagePtr right, gfx::ImagePtr bottom,
                                 gfx::ImagePtr topLeft, gfx::ImagePtr topRight, gfx::ImagePtr bottomLeft,
                                 gfx::ImagePtr bottomRight) {
    // The parameters run left, top, right, bottom, while the structure is filled left, right, top,
    // bottom; keep the two orders apart when editing. No redraw is requested here, unlike in
    // loadImages.
    images_ = {std::move(left),     std::move(right),      std::move(top),         std::move(bottom), std::move(topLeft),
               std::move(topRight), std::move(bottomLeft), std::move(bottomRight), nullptr};
}

void XKBorderView::loadImages(const core::Notification& n, const XKBorderIdentifiers& ids) {
    images_ = imagesFrom(ids, [&](const char* id) { return skinImage(n, id); });
    // This class never draws a center image, even if the identifiers name one.
    images_.center.reset();
    setNeedsDisplay(true);
}

void XKBorderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // The whole border is redrawn whatever part is dirty, since the piece positions depend on the
    // full frame size.
    XKBorderDraw(ctx, images_, frame().size, bounds(), backColor(), margins_, isFlipped());
}

// XKBorderWithCenterView

void XKBorderWithCenterView::initVariables() {
    XKView::initVariables();
    images_ = {};
    margins_ = {};
}

void XKBorderWithCenterView::setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr top, gfx::ImagePtr right,
                                           gfx::ImagePtr bottom, gfx::ImagePtr topLeft, gfx::ImagePtr topRight,
                                           gfx::ImagePtr bottomLeft, gfx::ImagePtr bottomRight, gfx::ImagePtr center) {
    // Uses the same reordering as XKBorderView, with the center kept as the last piece.
    images_ = {std::move(left),     std::move(right),      std::move(top),         std::move(bottom), std::move(topLeft),
               std::move(topRight), std::move(bottomLeft), std::move(bottomRight), std::move(center)};
}

void XKBorderWithCenterView::loadImages(const core::Notification& n, const XKBorderIdentifiers& ids) {
    images_ = imagesFrom(ids, [&](const char* id) { return skinImage(n, id); });
    setNeedsDisplay(true);
}

void XKBorderWithCenterView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    XKBorderDraw(ctx, images_, frame().size, bounds(), backColor(), margins_, isFlipped());
}

// The kinds

void XKBorder1View::handleSkinChanged(const core::Notification& n) {
    // The frame is open at the right and bottom, so its top and left edges are the ones drawn.
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_THUMBNAIL_AREA_FRAME").openAtRightAndBottom());
}

void XKBorder1DrawView::initVariables() {
    XKBorder1View::initVariables();
    // Must follow the base call, which clears the margins.
    margins_ = {2.0f, 2.0f, 1.0f, 0.0f};
}

void XKBorder1DrawView::handleSkinChanged(const core::Notification& n) {
    XKBorder1View::handleSkinChanged(n);
    // The fill colour is sampled from one pixel of the center image. The image itself is not
    // drawn, and XKBorderDraw paints the colour inside the margins.
    setBackColor(pickColorInImage(skinImage(n, "ZOR_IDC_MULTILINE_1_CENTER"), {0, 0}));
    setNeedsDisplay(true);
}

void XKBorder4View::handleSkinChanged(const core::Notification& n) {
    auto ids = XKBorderIdentifiers::fromStem("ZOR_IDC_MULTILINE_4");
    // The top row of this skin set has names ending in "_1", which fromStem would not produce, so
    // these three are replaced before loading.
    ids.top = "ZOR_IDC_MULTILINE_4_CENTER_TOP_1";
    ids.leftTop = "ZOR_IDC_MULTILINE_4_LEFT_TOP_1";
    ids.rightTop = "ZOR_IDC_MULTILINE_4_RIGHT_TOP_1";
    loadImages(n, ids);
}

void XKBorder5View::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_MULTILINE_5"));
}

void XKBorder6View::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_MULTILINE_6"));
}

void XKBorder6DrawView::initVariables() {
    XKBorder6View::initVariables();
    margins_ = {1.0f, 1.0f, 3.0f, 3.0f};
}

void XKBorder6DrawView::handleSkinChanged(const core::Notification& n) {
    XKBorder6View::handleSkinChanged(n);
    // As in XKBorder1DrawView, a single pixel of the center image supplies a flat fill.
    setBackColor(pickColorInImage(skinImage(n, "ZOR_IDC_MULTILINE_6_CENTER"), {0, 0}));
    setNeedsDisplay(true);
}

void XKBorderMainMenuView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_MAIN_MENU_MULTILINE_MAC"));
}

void XKSettingAreaBorderView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_FNCTN_SETTING_AREA_BASE"));
}

void XKQSGLowerCommentView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_QSG_COMMENT_BOX_1"));
}

void XKDialogMessageBoxView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_DLG_MESSAGE_BOX"));
}

void XKDisplayAreaBorderView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_THUMBNAIL_AREA_FRAME").openAtRightAndBottom());
}

void XKDisplayAreaBorderDrawView::initVariables() {
    XKDisplayAreaBorderView::initVariables();
    margins_ = {3.0f, 3.0f, 0.0f, 0.0f};
}

void XKDisplayAreaBorderDrawView::handleSkinChanged(const core::Notification& n) {
    XKDisplayAreaBorderView::handleSkinChanged(n);
    // The fill comes from the skin's colour table here, not from a pixel of an image.
    setBackColor(skinColor(n, xkcolor::kWhiteBackground));
    setNeedsDisplay(true);
}

void XKGroupBoxFrameView::handleSkinChanged(const core::Notification& n) {
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_GROUP_BOX_FRAME_1"));
}

void XKThumbAreaBorder1View::addNotifications() {
    XKBorderView::addNotifications();
    // The cast is valid because the observer registered here is this object, and the weak pointer
    // locks to the same one.
    observeThumbSize(this, weak_from_this(), [](core::Object& self, const core::Notification& n) {
        static_cast<XKThumbAreaBorder1View&>(self).receiveThumbSizeChangeNotification(n);
    });
}

void XKThumbAreaBorder1View::handleSkinChanged(const core::Notification& n) {
    auto ids = XKBorderIdentifiers::fromStem("ZOR_IDC_S_THUMBNAIL_AREA_FRAME", "_NORMAL");
    // Just the bottom edge is omitted; both bottom corners are still loaded and drawn.
    ids.bottom.clear();
    loadImages(n, ids);
}

void XKThumbAreaBorder1View::receiveThumbSizeChangeNotification(const core::Notification& n) {
    const float diff = XKThumbSizeDiff(n);
    if (diff == 0) return;
    auto parent = superview();
    // Under either of these parents the view leaves its height alone. XKThumbTransParentView
    // answers the same notification by growing itself, so the change is applied at the parent's
    // level. A view without a parent does grow.
    if (parent && (dynamic_cast<XKPluginThumbAreaParentView*>(parent.get()) ||
                   dynamic_cast<XKThumbTransParentView*>(parent.get())))
        return;
    XKGrowViewBy(*this, diff);
}

void XKThumbAreaBorder1DrawView::initVariables() {
    XKThumbAreaBorder1View::initVariables();
    margins_ = {3.0f, 8.0f, 3.0f, 0.0f};
}

void XKThumbAreaBorder1DrawView::handleSkinChanged(const core::Notification& n) {
    XKThumbAreaBorder1View::handleSkinChanged(n);
    setBackColor(skinColor(n, xkcolor::kWhiteBackground));
    setNeedsDisplay(true);
}

void XKQSGUpperCommentView::handleSkinChanged(const core::Notification& n) {
    // The third argument requests the center image too, which XKBorderView::loadImages would
    // discard.
    loadImages(n, XKBorderIdentifiers::fromStem("ZOR_IDC_QSG_COMMENT_BOX_2", "", true));
}

// XKThumbTransParentView

XKThumbTransParentView::~XKThumbTransParentView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKThumbTransParentView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::View::initWithFrame(frame)) return false;
    // Registration waits until the base initializer has succeeded, so a failed initialization
    // registers nothing. Both initializers do this, whether the view is built from a frame or from
    // a coder.
    observe();
    return true;
}

bool XKThumbTransParentView::initWithCoder(ui::Coder& coder) {
    if (!ui::View::initWithCoder(coder)) return false;
    observe();
    return true;
}

void XKThumbTransParentView::observe() {
    observeThumbSize(this, weak_from_this(), [](core::Object& self, const core::Notification& n) {
        static_cast<XKThumbTransParentView&>(self).receiveThumbSizeChangeNotification(n);
    });
}

void XKThumbTransParentView::receiveThumbSizeChangeNotification(const core::Notification& n) {
    const float diff = XKThumbSizeDiff(n);
    if (diff == 0) return;
    // Without a superview the cast yields null and the view goes on to grow.
    if (dynamic_cast<XKPluginThumbAreaParentView*>(superview().get())) return;
    XKGrowViewBy(*this, diff);
}

// Reads the height change in points from the notification. Zero stands both for no change and for
// an unusable value, and both receivers return early on it. Checking for finiteness after the
// conversion to float also catches values that became infinite through narrowing.
float XKThumbSizeDiff(const core::Notification& n) {
    const core::Value& v = n.userInfo["diff"];
    if (!v.isNumber()) return 0;
    const float diff = float(v.toReal().value_or(0.0));
    return std::isfinite(diff) ? diff : 0.0f;
}

// Changes the height alone; a negative diff shrinks the view, so a height of 120 with a diff of
// -20 becomes 100. The new size is set before the parent is asked to rearrange its subviews, so
// the parent works with the new height. Parents that do not respond to adjustSubviews are left
// alone.
void XKGrowViewBy(ui::View& view, float diff) {
    const gfx::Size s = view.frame().size;
    view.setFrameSize({s.width, s.height + diff});
    static const core::Selector adjust = core::sel("adjustSubviews");
    if (auto parent = view.superview(); parent && parent->respondsToSelector(adjust)) parent->perform(adjust);
}
