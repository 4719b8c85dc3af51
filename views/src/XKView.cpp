#include "views/XKView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "gfx/Path.h"
#include "ui/ClassRegistry.h"

namespace {
ui::RegisterClass<XKView> registerView("XKView");
ui::RegisterClass<XKFlippedView> registerFlipped("XKFlippedView");
ui::RegisterClass<XKTreeView> registerTree("XKTreeView");

void allSubviews(const ui::View& view, std::vector<const ui::View*>& out) {
    for (const auto& sub : view.subviews()) {
        out.push_back(sub.get());
        allSubviews(*sub, out);
    }
}
}  // namespace

void XKViewRegisterClasses() {}

XKView::~XKView() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKView::initWithFrame(const gfx::Rect& frame) {
    if (!ui::View::initWithFrame(frame)) return false;
    runSkinSteps();
    return true;
}

bool XKView::initWithCoder(ui::Coder& coder) {
    if (!ui::View::initWithCoder(coder)) return false;
    runSkinSteps();
    if (coder.has("tag")) tag_ = coder.integer("tag");
    return true;
}

void XKView::runSkinSteps() {
    tag_ = -1;
    backColor_.reset();
    miniWidth_ = 0;
    maxWidth_ = 1200.0f;
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

const core::SelectorTable& XKView::selectorTable() const {
    static const core::SelectorTable table(ui::View::selectorTable(), {
        {core::sel(XKSkinChangedSelectorName), core::method<&XKView::skinChangedSelector>()},
    });
    return table;
}

void XKView::skinChangedSelector(const std::shared_ptr<core::Notification>& n) {
    if (n) handleSkinChanged(*n);
}

void XKView::addNotifications() {
    core::NotificationCenter::defaultCenter().addObserver(this, core::sel(XKSkinChangedSelectorName),
                                                          XKSkinChangeSkin);
}

void XKView::notifyControlIsCreated() {
    core::Dictionary info{{XKSKeyControl, core::Value(shared_from_this())},
                          {XKSKeySelector, core::Value(std::string(XKSkinChangedSelectorName))}};
    core::NotificationCenter::defaultCenter().post(XKSkinControlIsCreated, shared_from_this(), std::move(info));
}

void XKView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) { drawBackColor(ctx, dirty); }

void XKView::drawBackColor(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) const {
    if (!backColor_) return;
    ctx.setFillColor(*backColor_);
    ctx.fillRect(dirty, gfx::CompositeOp::Copy);
}

bool XKView::hasDrawableFrame() const {
    const gfx::Size s = frame().size;
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

std::shared_ptr<XKSkinInfo> XKView::skinInfoOf(const core::Notification& n) { return XKSkinInfoFromUserInfo(n.userInfo); }
std::shared_ptr<XKSkin> XKView::skinOf(const core::Notification& n) { return XKSkinFromUserInfo(n.userInfo); }

gfx::ImagePtr XKView::skinImage(const core::Notification& n, const char* identifier) {
    auto info = skinInfoOf(n);
    return info ? info->imageForKey(identifier) : nullptr;
}

std::optional<gfx::Color> XKView::skinColor(const core::Notification& n, std::uint32_t id) {
    auto skin = skinOf(n);
    return skin ? skin->colorWithInfoID(id) : std::nullopt;
}

std::optional<gfx::Color> XKView::pickColorInImage(const gfx::ImagePtr& image, gfx::Point point) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return std::nullopt;
    const int height = image->pixelHeight();
    // A point outside the picture names no pixel (reading there would run off the pixel data).
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || point.x < 0 || point.y < 0 ||
        point.x >= image->pixelWidth() || point.y >= height)
        return std::nullopt;
    const double column = point.x;
    const double row = double(height) - point.y - 1.0;
    const int rowIndex = std::max(int(std::ceil(row)), 0);
    // The samples as stored (premultiplied), as a bitmap representation of the image reads them.
    const gfx::Pixel p = image->pixel(int(column), rowIndex);
    return gfx::Color::calibratedRGB(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0);
}

void XKTreeView::addNotifications() {
    XKView::addNotifications();
    std::weak_ptr<XKTreeView> weak = sharedAs<XKTreeView>();
    core::NotificationCenter::defaultCenter().addObserver(this, "xkTreeViewNeedsDisplayNotification",
                                                          [weak](const core::Notification&) {
                                                              if (auto self = weak.lock()) self->needsDisplayNotified();
                                                          });
}

void XKViewUtilityClipViewButClass(gfx::GraphicsContext& ctx, const ui::View& view,
                                   const std::function<bool(const ui::View&)>& isOfClass) {
    std::vector<const ui::View*> descendants;
    allSubviews(view, descendants);
    gfx::Path path;
    path.setWindingRule(gfx::WindingRule::EvenOdd);
    path.appendRect({0, 0, view.frame().size.width, view.frame().size.height});
    for (const ui::View* d : descendants) {
        if (!isOfClass(*d) || d->isHidden()) continue;
        path.appendRect(d->convertRectToView(d->visibleRect(), &view));
    }
    ctx.addClip(path);
}
