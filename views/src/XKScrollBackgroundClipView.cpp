#include "views/XKScrollBackgroundClipView.h"

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "gfx/Canvas.h"
#include "ui/ClassRegistry.h"
#include "views/XKBackgroundView.h"

namespace {
ui::RegisterClass<XKScrollBackgroundClipView> registerClip("XKScrollBackgroundClipView");
ui::RegisterClass<XKBannerContentView> registerBannerContent("XKBannerContentView");
}  // namespace

XKScrollBackgroundClipView::~XKScrollBackgroundClipView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKScrollBackgroundClipView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::ClipView::initWithFrame(frame)) return false;
    runSkinSteps();
    return true;
}

bool XKScrollBackgroundClipView::initWithCoder(ui::Coder& coder) {
    if (!ui::ClipView::initWithCoder(coder)) return false;
    runSkinSteps();
    return true;
}

void XKScrollBackgroundClipView::runSkinSteps() {
    backTiledImage_.reset();
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKScrollBackgroundClipView::initVariables() {
    backImage_.reset();
    backColor_.reset();
}

const core::SelectorTable& XKScrollBackgroundClipView::selectorTable() const {
    static const core::SelectorTable table(ui::ClipView::selectorTable(), {
        {core::sel(XKSkinChangedSelectorName),
         [](core::Object& self, const core::Value& argument) {
             if (auto n = std::dynamic_pointer_cast<core::Notification>(argument.object()))
                 static_cast<XKScrollBackgroundClipView&>(self).handleSkinChanged(*n);
             return core::Value();
         }},
    });
    return table;
}

void XKScrollBackgroundClipView::addNotifications() {
    core::NotificationCenter::defaultCenter().addObserver(this, core::sel(XKSkinChangedSelectorName), XKSkinChangeSkin);
}

void XKScrollBackgroundClipView::notifyControlIsCreated() {
    core::Dictionary info{{XKSKeyControl, core::Value(shared_from_this())},
                          {XKSKeySelector, core::Value(std::string(XKSkinChangedSelectorName))}};
    core::NotificationCenter::defaultCenter().post(XKSkinControlIsCreated, shared_from_this(), std::move(info));
}

void XKScrollBackgroundClipView::handleSkinChanged(const core::Notification& n) {
    auto skin = XKSkinFromUserInfo(n.userInfo);
    backColor_ = skin ? skin->colorWithInfoID(0x10000001) : std::nullopt;
    setNeedsDisplay(true);
}

void XKScrollBackgroundClipView::makeTiledBitmap(gfx::Size size) {
    backTiledImage_.reset();
    if (!backImage_) return;
    auto canvas = gfx::Canvas::create(size);
    if (!canvas) return;
    const gfx::Size t = backImage_->size();
    const long rows = XKBackgroundTileCount(size.height, t.height);
    const long columns = XKBackgroundTileCount(size.width, t.width);
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c)
            canvas->context().drawInRect(backImage_, {double(c) * t.width, double(r) * t.height, t.width, t.height}, {},
                                         gfx::CompositeOp::SourceOver, 1.0);
    backTiledImage_ = canvas->image();
}

void XKScrollBackgroundClipView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) {
    if (backImage_ && backTiledImage_) {
        const gfx::Rect f = frame();
        ctx.drawInRect(backTiledImage_, dirty, {dirty.x() - f.x(), dirty.y() - f.y(), dirty.width(), dirty.height()},
                       gfx::CompositeOp::Copy, 1.0);
        return;
    }
    if (!backColor_) return;
    ctx.setFillColor(*backColor_);
    ctx.fillRect(dirty, gfx::CompositeOp::Copy);
}
