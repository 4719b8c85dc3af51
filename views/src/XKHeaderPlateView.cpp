/*
 * Draws horizontal bars built from a left, a centre and a right skin image, some with an icon or
 * text on top. A skin change notification brings each view its images and colours, which it keeps
 * until the next one, and drawing works from those kept values. One of the bars also holds an
 * expanded state: it is read from the user defaults at start, flipped by a click on the arrow or
 * set when a shortcut is created, and then passed on to the superview, to observers and back to
 * the defaults.
 */
#include "views/XKHeaderPlateView.h"

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "core/UserDefaults.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKHeaderPlateView> registerHeader("XKHeaderPlateView");
ui::RegisterClass<XKExpandHeaderPlateView> registerExpand("XKExpandHeaderPlateView");
ui::RegisterClass<XKFilterHeaderView> registerFilter("XKFilterHeaderView");
ui::RegisterClass<XKSearchPanelHeaderView> registerSearch("XKSearchPanelHeaderView");
ui::RegisterClass<XKImageEditPreviewModeTabView> registerTab("XKImageEditPreviewModeTabView");

// A missing image counts as zero by zero, so positions computed from it close up instead of
// dereferencing null.
gfx::Size sizeOf(const gfx::ImagePtr& image) { return image ? image->size() : gfx::Size{}; }
}  // namespace

// XKHeaderPlateView

void XKHeaderPlateView::handleSkinChanged(const core::Notification& n) {
    // XKExpandHeaderPlateView calls this before it loads its own icons, so both classes share
    // these three slices.
    takeSlices(n, "ZOR_IDC_NAVI_SHORTCUT_BAR_LEFT", "ZOR_IDC_NAVI_SHORTCUT_BAR_CENTER",
               "ZOR_IDC_NAVI_SHORTCUT_BAR_RIGHT");
}

// XKExpandHeaderPlateView

bool XKExpandHeaderPlateView::initWithFrame(const gfx::Rect& frame) {
    // finishInit() runs only after the base has succeeded, so a failed init leaves no observer
    // registered. The coder path below keeps the same order.
    if (!XKHeaderPlateView::initWithFrame(frame)) return false;
    finishInit();
    return true;
}

bool XKExpandHeaderPlateView::initWithCoder(ui::Coder& coder) {
    if (!XKHeaderPlateView::initWithCoder(coder)) return false;
    finishInit();
    return true;
}

void XKExpandHeaderPlateView::finishInit() {
    // The field is set directly and not through setExpanded(), so restoring the saved state asks
    // nothing of the superview, posts nothing and writes nothing back.
    expanded_ = core::UserDefaults::standardUserDefaults().boolForKey(kXKNavigationShortCutPaletteStateKey);
    resizeShortcutImage_.reset();
    // The observer block holds a weak pointer, so the notification centre does not keep the view
    // alive. Once the view is gone, lock() gives null and the notification is dropped.
    std::weak_ptr<XKExpandHeaderPlateView> weak = sharedAs<XKExpandHeaderPlateView>();
    core::NotificationCenter::defaultCenter().addObserver(this, kXKShortcutDidCreateNotification,
                                                          [weak](const core::Notification& n) {
                                                              if (auto self = weak.lock()) self->notify(n);
                                                          });
}

void XKExpandHeaderPlateView::handleSkinChanged(const core::Notification& n) {
    XKHeaderPlateView::handleSkinChanged(n);
    // drawRect() refills this cached icon only when it is empty, so without the reset the icon of
    // the previous skin would stay on screen.
    resizeShortcutImage_.reset();
    openButtonImage_ = skinImage(n, "ZOR_IDC_NAVI_SHORTCUT_BAR_DOWN_ARROW");
    closeButtonImage_ = skinImage(n, "ZOR_IDC_NAVI_SHORTCUT_BAR_UP_ARROW");
    shortcutImage_ = skinImage(n, "ZOR_IDC_NAVI_SHORTCUT_ICON");
    setNeedsDisplay(true);
}

void XKExpandHeaderPlateView::setExpanded(bool expanded) {
    // Setting the state it already has must do nothing, or the superview would be rearranged and
    // observers told without a change.
    if (expanded == expanded_) return;
    // The strong reference keeps the view alive should the superview or an observer let go of it
    // during the calls below. It is also the object sent with the notification.
    auto self = shared_from_this();
    // The new state is stored before anyone is told, so code reached from the superview or an
    // observer already finds it in place.
    expanded_ = expanded;
    // A superview that cannot rearrange itself is simply not asked to.
    static const core::Selector relocation = core::sel("relocationView");
    if (auto parent = superview(); parent && parent->respondsToSelector(relocation)) parent->perform(relocation);
    core::NotificationCenter::defaultCenter().post(kXKExpandHeaderPlateViewChangeExpandedNotification, self);
    auto& defaults = core::UserDefaults::standardUserDefaults();
    // This is the key finishInit() reads, so the next view created starts in the state left here.
    defaults.setBool(kXKNavigationShortCutPaletteStateKey, expanded);
    (void)defaults.synchronize();
    setNeedsDisplay(true);
}

void XKExpandHeaderPlateView::notify(const core::Notification& n) {
    // A new shortcut can open the bar but never closes it.
    if (n.name == kXKShortcutDidCreateNotification && !expanded_) setExpanded(true);
}

gfx::Rect XKExpandHeaderPlateView::arrowRect() const {
    // The arrow sits 3 points right of the left slice and is centred in height. With a left slice
    // 10 wide, a 12 by 8 arrow and bounds 20 high starting at 0, the result is x 13, y 6.
    const gfx::Size a = sizeOf(openButtonImage_);
    const gfx::Rect b = bounds();
    return {b.x() + sizeOf(leftImage_).width + 3.0, (b.height() - a.height) * 0.5, a.width, a.height};
}

void XKExpandHeaderPlateView::mouseDown(ui::Event& e) {
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    // Only the horizontal position is tested, so the full height of the bar above and below the
    // arrow reacts too. With a left slice 10 wide and an arrow 12 wide, x from 13 to 25 counts,
    // both ends included.
    const double from = sizeOf(leftImage_).width + 3.0;
    if (p.x >= from && p.x <= from + sizeOf(openButtonImage_).width) switchExpanded();
}

void XKExpandHeaderPlateView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKHeaderPlateView::drawRect(ctx, dirty);
    // The arrow is placed from the width of the left slice and the icon from the arrow, so neither
    // is drawn until the whole plate is there.
    if (!leftImage_ || !midImage_ || !rightImage_ || !hasDrawableFrame()) return;
    // Collapsed, the arrow shows upside down.
    const gfx::Rect arrow = arrowRect();
    ctx.drawInRect(openButtonImage_, arrow, {}, gfx::CompositeOp::SourceOver, 1.0, !expanded_);
    if (!resizeShortcutImage_) resizeShortcutImage_ = shortcutImage_;
    const gfx::Size icon = sizeOf(shortcutImage_);
    // The icon keeps its own size, 6 points after the arrow. An arrow at x 13 and 12 wide puts it
    // at x 31.
    ctx.drawInRect(resizeShortcutImage_, {arrow.x() + arrow.width() + 6.0, 6.0, icon.width, icon.height}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}

// XKFilterHeaderView

void XKFilterHeaderView::initVariables() {
    XKSeparatedImageView::initVariables();
    // The text and its colour are both optional, and drawRect() leaves the text out until both are
    // set.
    string_.reset();
    color_.reset();
}

void XKFilterHeaderView::handleSkinChanged(const core::Notification& n) {
    leftImage_ = skinImage(n, "ZOR_IDC_PROPERTY_INFO_BAR_LEFT");
    midImage_ = skinImage(n, "ZOR_IDC_PROPERTY_INFO_BAR_CENTER");
    rightImage_ = skinImage(n, "ZOR_IDC_PROPERTY_INFO_BAR_RIGHT");
    color_ = skinColor(n, xkcolor::kPlainText);
    setNeedsDisplay(true);
}

void XKFilterHeaderView::drawPlate(gfx::GraphicsContext& ctx, gfx::Size size) const {
    if (!rightImage_ || !midImage_) return;
    const double W = size.width, H = size.height;
    // The end slices keep their size and the centre one is stretched between them, each ending at
    // height H. For a width of 200 with ends of 10 and 12, the centre starts at 10 and is 178
    // wide.
    const gfx::Size l = sizeOf(leftImage_), m = sizeOf(midImage_), r = sizeOf(rightImage_);
    ctx.compositeToPoint(leftImage_, {0, H - l.height}, gfx::CompositeOp::SourceOver);
    ctx.compositeToPoint(rightImage_, {W - r.width, H - r.height}, gfx::CompositeOp::SourceOver);
    ctx.drawInRect(midImage_, {l.width, H - m.height, W - l.width - r.width, m.height}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}

void XKFilterHeaderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!rightImage_ || !midImage_) return;
    compositePlate(ctx);
    if (!string_ || !color_) return;
    gfx::GraphicsStateSaver saver(ctx);
    const gfx::TextAttributes attributes(gfx::Font::systemFont(11.0), *color_);
    const gfx::Size text = gfx::textMeasurer().measure(*string_, attributes);
    const double H = frame().size.height, hM = sizeOf(midImage_).height;
    // The text starts where the left slice ends and is centred within the band of the centre
    // slice, not within the whole view. A view 30 high with a band of 20 and text 14 high gives 10
    // + 3 = 13.
    ctx.drawString(*string_, {sizeOf(leftImage_).width, (H - hM) + (hM - text.height) * 0.5}, attributes);
}

// XKSearchPanelHeaderView

void XKSearchPanelHeaderView::initVariables() {
    XKSeparatedImageView::initVariables();
    iconImage_.reset();
}

void XKSearchPanelHeaderView::handleSkinChanged(const core::Notification& n) {
    leftImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BAR_LEFT");
    midImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BAR_CENTER");
    rightImage_ = skinImage(n, "ZOR_IDC_FNCTN_SETTING_AREA_BAR_RIGHT");
    iconImage_ = skinImage(n, "ZOR_IDI_16_FIND_OFF_NORMAL");
    setNeedsDisplay(true);
}

void XKSearchPanelHeaderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKSeparatedImageView::drawRect(ctx, dirty);
    // The icon is drawn after the base class has drawn, so that it lies on top of the plate.
    ctx.compositeToPoint(iconImage_, {9.0, 4.0}, gfx::CompositeOp::SourceOver);
}

// XKImageEditPreviewModeTabView

void XKImageEditPreviewModeTabView::initVariables() {
    XKSeparatedImageView::initVariables();
    title_.reset();
    titleColor_.reset();
}

void XKImageEditPreviewModeTabView::handleSkinChanged(const core::Notification& n) {
    XKSeparatedImageView::handleSkinChanged(n);
    titleColor_ = skinColor(n, xkcolor::kWhiteText);
    // The tab slices are set after the base handler has run, so that they are the ones left in
    // place.
    setImagesLeft(skinImage(n, "ZOR_IDC_EDIT_2_SCREEN_TAB_LEFT"), skinImage(n, "ZOR_IDC_EDIT_2_SCREEN_TAB_CENTER"),
                  skinImage(n, "ZOR_IDC_EDIT_2_SCREEN_TAB_RIGHT"));
    setNeedsDisplay(true);
}

void XKImageEditPreviewModeTabView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKSeparatedImageView::drawRect(ctx, dirty);
    if (!title_ || title_->empty()) return;
    // White stands in while the skin has given no title colour, so a title is readable even before
    // the first skin change.
    const gfx::TextAttributes attributes(gfx::Font::userFont(12.0), titleColor_.value_or(gfx::Color::white()));
    const gfx::Size text = gfx::textMeasurer().measure(*title_, attributes);
    const gfx::Size s = frame().size;
    // The title is centred both ways. A 40 by 14 text in a 100 by 20 frame starts at (30, 3).
    ctx.drawString(*title_, {(s.width - text.width) * 0.5, (s.height - text.height) * 0.5}, attributes);
}
