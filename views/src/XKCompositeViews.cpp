/*
 * Holds small composite views: a parent that spaces its buttons evenly, a row of page buttons,
 * sound recorder displays and a banner with a divider. They take their images from the skin
 * notification and keep them for drawRect, while setters change the state and request a redraw
 * where needed. The page buttons also need setTotalButtonNum to lay out their rectangles, and they
 * announce clicks through a notification. The button parent works differently: it draws nothing
 * here and moves its subviews when its size changes.
 */
#include "views/XKCompositeViews.h"

#include <algorithm>
#include <string>

#include "ui/ClassRegistry.h"
#include "ui/Event.h"

namespace {
ui::RegisterClass<XKButtonParentView> registerButtonParent("XKButtonParentView");
ui::RegisterClass<XKQSGPageButtonView> registerPageButtons("XKQSGPageButtonView");
ui::RegisterClass<XKSoundPanelView> registerSoundPanel("XKSoundPanelView");
ui::RegisterClass<XKSoundVolumeBackView> registerVolumeBack("XKSoundVolumeBackView");
ui::RegisterClass<XKSoundVolumeGraphView> registerVolumeGraph("XKSoundVolumeGraphView");
ui::RegisterClass<XKSoundRecorderProgressView> registerLevelBar("XKSoundRecorderProgressView");
ui::RegisterClass<XKSoundRecorderStateView> registerLamp("XKSoundRecorderStateView");
ui::RegisterClass<XKBannerView> registerBanner("XKBannerView");

// The skin identifiers are numbered from 1 to this value, while button indexes run from 0.
constexpr int kMaxPageButtons = 4;
}  // namespace

// XKButtonParentView

bool XKButtonParentView::initWithFrame(const gfx::Rect& frame) {
    if (!XKView::initWithFrame(frame)) return false;
    setLeftRightSpace(2.0f);
    setBetweenSpace(1.0f);
    return true;
}

// Lays out the row for the new width, then calls the superclass's setFrame directly, because this
// class's own override would lay out a second time.
void XKButtonParentView::setFrameSize(gfx::Size size) {
    layOut(size.width);
    XKView::setFrame({frame().origin, size});
}

void XKButtonParentView::setFrame(const gfx::Rect& frame) {
    // Moving the view without resizing it leaves the subviews where they are, since their frames
    // are relative to this view.
    if (frame.size != this->frame().size) layOut(frame.size.width);
    XKView::setFrame(frame);
}

// Gives the subviews equal widths and keeps their y and height. With a width of 100, three views,
// a side space of 2 and a gap of 1, w is (100 - 2 - 2) / 3 = 32 and the views start at x = 2, 35
// and 68. The sort works on a local copy, so the order of the subviews themselves does not change.
// An empty row returns early, before the division by n.
void XKButtonParentView::layOut(double width) {
    std::vector<std::shared_ptr<ui::View>> row = subviews();
    if (row.empty()) return;
    // Left to right by their x; views at the same x keep their order.
    std::stable_sort(row.begin(), row.end(),
                     [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
    const double n = double(row.size());
    const double w = (width - leftRightSpace_ - (n - 1) * betweenSpace_) / n;
    double x = leftRightSpace_;
    for (const auto& v : row) {
        const gfx::Rect f = v->frame();
        v->setFrame({x, f.y(), w, f.height()});
        x += w + betweenSpace_;
    }
}

// XKQSGPageButtonView

void XKQSGPageButtonView::initVariables() {
    XKView::initVariables();
    // Both flags must become true before anything is drawn: one is set by a skin change, the other
    // by setTotalButtonNum.
    hasImages_ = hasRects_ = false;
    onButtonImages_.clear();
    offButtonImages_.clear();
    buttonRects_.clear();
    buttonSize_ = {};
    totalButtonNum_ = kMaxPageButtons;
    currentButtonNo_ = 0;
}

void XKQSGPageButtonView::handleSkinChanged(const core::Notification& n) {
    XKView::handleSkinChanged(n);
    onButtonImages_.clear();
    offButtonImages_.clear();
    hasImages_ = true;
    auto first = skinImage(n, "ZOR_IDC_QSG_PAGE_1_BTN_SELECTED");
    // The first selected image sets the size for all the buttons. Rectangles are not rebuilt here,
    // so setTotalButtonNum has to be called after the skin has loaded.
    buttonSize_ = first ? first->size() : gfx::Size{};
    // Missing images are skipped, so later ones move forward in their array.
    for (int i = 1; i <= kMaxPageButtons; ++i)
        if (auto on = skinImage(n, ("ZOR_IDC_QSG_PAGE_" + std::to_string(i) + "_BTN_SELECTED").c_str()))
            onButtonImages_.push_back(on);
    for (int i = 1; i <= kMaxPageButtons; ++i)
        if (auto off = skinImage(n, ("ZOR_IDC_QSG_PAGE_" + std::to_string(i) + "_BTN").c_str()))
            offButtonImages_.push_back(off);
    setNeedsDisplay(true);
}

// A count above the maximum is ignored and leaves the current state as it was. An accepted count
// selects the first button again.
void XKQSGPageButtonView::setTotalButtonNum(int count) {
    if (count > kMaxPageButtons) return;
    totalButtonNum_ = count;
    currentButtonNo_ = 0;
    const double W = frame().size.width, bw = buttonSize_.width, bh = buttonSize_.height;
    buttonRects_.clear();
    // Positions are computed from the right edge inward, and inserting at the front makes index 0
    // the leftmost button. With W = 100, bw = 20 and three buttons, x is computed as 80, 57 and 34
    // and stored as 34, 57 and 80.
    for (int i = 0; i < count; ++i)
        buttonRects_.insert(buttonRects_.begin(), gfx::Rect{W - bw - (bw + 3.0) * i, 0, bw, bh});
    hasRects_ = true;
}

void XKQSGPageButtonView::setCurrentButtonNo(int number) {
    // 3 is the last index of four buttons. A negative number passes and matches no button, so they
    // are all drawn unselected. Selecting from code posts no notification, unlike a click.
    if (number > 3) return;
    currentButtonNo_ = number;
    setNeedsDisplay(true);
}

void XKQSGPageButtonView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKView::drawRect(ctx, dirty);
    if (!hasImages_ || !hasRects_ || !hasDrawableFrame()) return;
    for (int i = 0; i < totalButtonNum_ && i < int(buttonRects_.size()); ++i) {
        const auto& images = i == currentButtonNo_ ? onButtonImages_ : offButtonImages_;
        // A skin with fewer images than buttons leaves the buttons past its images blank.
        if (std::size_t(i) >= images.size()) continue;
        ctx.drawInRect(images[std::size_t(i)], buttonRects_[std::size_t(i)], {}, gfx::CompositeOp::SourceOver, 1.0);
    }
}

void XKQSGPageButtonView::mouseDown(ui::Event& e) {
    // With a null view the point is converted from window coordinates into those of this view,
    // which the button rectangles use.
    const gfx::Point p = convertPointFromView(e.locationInWindow(), nullptr);
    for (int i = 0; i < int(buttonRects_.size()); ++i) {
        // Clicking the button that is already selected does nothing and posts nothing.
        if (!mouseInRect(p, buttonRects_[std::size_t(i)]) || i == currentButtonNo_) continue;
        // The strong reference keeps the view alive while the observers run. The new index is
        // stored before posting, so an observer that asks the view sees the same page as the zero
        // based "no" value.
        auto self = shared_from_this();
        currentButtonNo_ = i;
        setNeedsDisplay(true);
        core::NotificationCenter::defaultCenter().post(kXKQSGPageButtonDownNotification, self,
                                                       core::Dictionary{{"no", core::Value(std::int64_t(i))}});
        return;
    }
}

// The sound views

void XKSoundImageView::initVariables() {
    XKView::initVariables();
    image_.reset();
}

void XKSoundImageView::handleSkinChanged(const core::Notification& n) {
    // The subclass chooses the image through identifier(); loading and drawing are shared.
    image_ = skinImage(n, identifier());
    setNeedsDisplay(true);
}

void XKSoundImageView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    ctx.compositeToPoint(image_, {0, 0}, gfx::CompositeOp::SourceOver);
}

void XKSoundRecorderProgressView::initVariables() {
    XKView::initVariables();
    indicatorBackImage_.reset();
    indicatorBarImage_.reset();
    intValue_ = 0;
    maxValue_ = 60;
}

void XKSoundRecorderProgressView::handleSkinChanged(const core::Notification& n) {
    indicatorBackImage_ = skinImage(n, "ZOR_IDC_LINK_SOUND_BAR");
    indicatorBarImage_ = skinImage(n, "ZOR_IDC_LINK_SOUND_BAR_RED");
    setNeedsDisplay(true);
}

void XKSoundRecorderProgressView::setIntValue(int value) {
    // Clamping to 0 through maxValue_ means that a full value lights the whole bar and never more.
    intValue_ = std::min(std::max(value, 0), maxValue_);
    setNeedsDisplay(true);
}

void XKSoundRecorderProgressView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    if (!indicatorBackImage_ || !indicatorBarImage_) return;
    // Lit and unlit segments share the spacing of the unlit image, with one point between them, so
    // the bar does not shift as the level changes.
    const double pitch = indicatorBackImage_->size().width + 1.0;
    const long units = maxValue_ / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        // A segment lights once the value reaches its upper end. If a segment stands for 5 units,
        // a value of 12 lights the first two, since 10 is reached and 15 is not.
        const bool lit = units * long(i + 1) <= long(intValue_);
        ctx.compositeToPoint(lit ? indicatorBarImage_ : indicatorBackImage_, {i * pitch, 0}, gfx::CompositeOp::SourceOver);
    }
}

void XKSoundRecorderStateView::initVariables() {
    XKView::initVariables();
    stateOnImage_.reset();
    stateOffImage_.reset();
    recState_ = false;
}

void XKSoundRecorderStateView::handleSkinChanged(const core::Notification& n) {
    stateOnImage_ = skinImage(n, "ZOR_IDC_LINK_SOUND_LAMP_ON");
    stateOffImage_ = skinImage(n, "ZOR_IDC_LINK_SOUND_LAMP_OFF");
    setNeedsDisplay(true);
}

void XKSoundRecorderStateView::setRecState(bool on) {
    recState_ = on;
    setNeedsDisplay(true);
}

void XKSoundRecorderStateView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    (void)dirty;
    // Both lamp images are required even though one is drawn, so the lamp does not vanish when the
    // state flips.
    if (!stateOnImage_ || !stateOffImage_) return;
    ctx.compositeToPoint(recState_ ? stateOnImage_ : stateOffImage_, {0, 0}, gfx::CompositeOp::SourceOver);
}

// XKBannerView

void XKBannerView::initVariables() {
    XKView::initVariables();
    splitImage_.reset();
}

void XKBannerView::handleSkinChanged(const core::Notification& n) {
    XKView::handleSkinChanged(n);
    splitImage_ = skinImage(n, "ZOR_IDC_DIVIDER_FIXED_THICK");
    setNeedsDisplay(true);
}

void XKBannerView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    XKView::drawRect(ctx, dirty);
    if (!splitImage_) return;
    const gfx::Rect b = bounds();
    // The divider keeps its natural width at the left edge and is stretched to the full height. It
    // is drawn after the superclass so that it lies on top of the background.
    ctx.drawInRect(splitImage_, {b.x(), b.y(), splitImage_->size().width, b.height()}, {},
                   gfx::CompositeOp::SourceOver, 1.0);
}
