/*
 * Gives skinned views their common start-up, background fill and colour sampling, and adds a tree
 * view that redraws on a notification. Both initialisers run the base class first and then
 * runSkinSteps, which sets defaults, calls the variable and observer steps and finally announces
 * the view. The clip helper works on any view and cuts chosen descendants out of the drawing area.
 */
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

// Depth first, parents before their children; the starting view itself is not added. The raw
// pointers hold only while the view tree keeps these subviews.
void allSubviews(const ui::View& view, std::vector<const ui::View*>& out) {
    for (const auto& sub : view.subviews()) {
        out.push_back(sub.get());
        allSubviews(*sub, out);
    }
}
}  // namespace

// A reference to this empty function makes the linker take this object file from a static library,
// and the registrations above with it.
void XKViewRegisterClasses() {}

bool XKView::initWithFrame(const gfx::Rect& frame) {
    if (!XKSkinFollower::initWithFrame(frame)) return false;
    runSkinSteps();
    return true;
}

bool XKView::initWithCoder(ui::Coder& coder) {
    if (!XKSkinFollower::initWithCoder(coder)) return false;
    runSkinSteps();
    // Must follow runSkinSteps, which sets the tag to -1 and would wipe a decoded value. An
    // archive without the key keeps -1.
    if (coder.has("tag")) tag_ = coder.integer("tag");
    return true;
}

void XKView::encodeWithCoder(ui::Coder& coder) const {
    XKSkinFollower::encodeWithCoder(coder);
    coder.encodeInteger("tag", tag_);
}

void XKView::runSkinSteps() {
    // Defaults come before initVariables, so whatever that step assigns to these fields stands.
    tag_ = -1;
    backColor_.reset();
    miniWidth_ = 0;
    maxWidth_ = 1200.0f;
    initVariables();
    addNotifications();
    notifyControlIsCreated();
}

void XKView::addNotifications() { prepareObserverForNotice(); }

void XKView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) { drawBackColor(ctx, dirty); }

void XKView::drawBackColor(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) const {
    if (!backColor_) return;
    ctx.setFillColor(*backColor_);
    // Copy replaces what is there, alpha included, so a translucent colour does not blend with
    // older pixels.
    ctx.fillRect(dirty, gfx::CompositeOp::Copy);
}

bool XKView::hasDrawableFrame() const {
    const gfx::Size s = frame().size;
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

std::optional<gfx::Color> XKView::pickColorInImage(const gfx::ImagePtr& image, gfx::Point point) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return std::nullopt;
    const int height = image->pixelHeight();
    // A point outside the picture names no pixel (reading there would run off the pixel data).
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || point.x < 0 || point.y < 0 ||
        point.x >= image->pixelWidth() || point.y >= height)
        return std::nullopt;
    const double column = point.x;
    // Rows count from the top of the pixel data; a fractional row truncates, like the column.
    const int rowIndex = int(std::max(double(height) - point.y - 1.0, 0.0));
    // The samples as stored (premultiplied), as a bitmap representation of the image reads them.
    const gfx::Pixel p = image->pixel(int(column), rowIndex);
    return gfx::Color::calibratedRGB(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0);
}

void XKTreeView::addNotifications() {
    XKView::addNotifications();
    // The observer closure holds a weak pointer so that it does not keep the view alive; once the
    // view is gone, the lock fails and the call does nothing.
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
    // Even-odd makes the holes: a point in the outer rectangle alone is inside one shape and gets
    // painted, while a point also in one matching view is inside two and is left out.
    path.setWindingRule(gfx::WindingRule::EvenOdd);
    path.appendRect({0, 0, view.frame().size.width, view.frame().size.height});
    for (const ui::View* d : descendants) {
        if (!isOfClass(*d) || d->isHidden()) continue;
        path.appendRect(d->convertRectToView(d->visibleRect(), &view));
    }
    // The clip is still in force on return, as no graphics state is saved or restored here.
    ctx.addClip(path);
}
