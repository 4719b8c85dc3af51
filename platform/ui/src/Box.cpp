/*
 * Lays out and paints a titled frame around one content view. titleRect measures the title,
 * borderRect gives up space for it, and tile fits the content inside that border; drawRect works
 * from the same two rectangles, so painting and layout agree. The geometry takes y as growing
 * upward, with top titles placed at maxY.
 */
#include "ui/Box.h"

#include <cmath>

#include "gfx/GraphicsContext.h"
#include "ui/Coder.h"

namespace ui {

bool Box::initWithFrame(const gfx::Rect& frame) {
    if (!View::initWithFrame(frame)) return false;
    auto v = core::make<View>(gfx::Rect{});
    if (!v) return false;
    setContentView(v);
    return true;
}

bool Box::initWithCoder(Coder& c) {
    if (!View::initWithCoder(c)) return false;
    if (c.has("title")) title_ = c.string("title");
    if (c.has("titlePosition")) titlePosition_ = TitlePosition(std::clamp<long>(c.integer("titlePosition"), 0, 6));
    if (c.has("boxType")) boxType_ = BoxType(std::clamp<long>(c.integer("boxType"), 0, 4));
    if (c.has("borderType")) borderType_ = BorderType(std::clamp<long>(c.integer("borderType"), 0, 3));
    auto v = core::make<View>(gfx::Rect{});
    if (!v) return false;
    // The decoded title and position must be in place before this call, because it runs tile,
    // which reads them to size the content.
    setContentView(v);
    return true;
}

void Box::setContentView(const std::shared_ptr<View>& v) {
    if (content_ == v) return;
    if (content_) content_->removeFromSuperview();
    content_ = v;
    if (v) addSubview(v);
    tile();
}

gfx::Rect Box::titleRect() const {
    if (titlePosition_ == TitlePosition::NoTitle || title_.empty() || boxType_ == BoxType::Separator) return {};
    gfx::TextAttributes a;
    a.font = font_;
    gfx::Size s = gfx::textMeasurer().measure(title_, a);
    gfx::Rect b = bounds();
    double y = titlePosition_ >= TitlePosition::AboveBottom ? b.minY() : b.maxY() - s.height;
    return {b.x() + 8, y, std::ceil(s.width), std::ceil(s.height)};
}

gfx::Rect Box::borderRect() const {
    gfx::Rect b = bounds();
    gfx::Rect t = titleRect();
    if (t.isEmpty()) return b;
    // The border's edge runs through the middle of the title: with bounds 100 high and a title 14
    // high the border ends at 93, while the title spans 86 to 100.
    if (titlePosition_ == TitlePosition::AtTop) return {b.x(), b.y(), b.width(), b.height() - t.height() / 2};
    if (titlePosition_ == TitlePosition::AboveTop) return {b.x(), b.y(), b.width(), b.height() - t.height()};
    if (titlePosition_ == TitlePosition::AtBottom) return {b.x(), b.y() + t.height() / 2, b.width(), b.height() - t.height() / 2};
    if (titlePosition_ == TitlePosition::BelowBottom) return {b.x(), b.y() + t.height(), b.width(), b.height() - t.height()};
    return b;
}

void Box::tile() {
    if (!content_) return;
    gfx::Rect r = borderRect();
    gfx::Rect t = titleRect();
    // Takes off what borderRect left under the title. In the same example AtTop loses another 7,
    // so the content ends at 86, the title's lower edge.
    if (titlePosition_ == TitlePosition::BelowTop || titlePosition_ == TitlePosition::AtTop) r.size.height -= t.height() / (titlePosition_ == TitlePosition::AtTop ? 2 : 1);
    r = r.inset(margins_.width, margins_.height);
    // Margins wider than the box would leave a negative size, which is raised to zero.
    r.size.width = std::max(0.0, r.width());
    r.size.height = std::max(0.0, r.height());
    content_->setFrame(r);
    setNeedsDisplay(true);
}

void Box::resizeSubviewsWithOldSize(gfx::Size) { tile(); }

void Box::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    gfx::Rect b = borderRect();
    if (boxType_ == BoxType::Separator) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.7, 0.7, 0.7));
        if (b.width() >= b.height()) ctx.fillRect({b.x(), std::floor(b.midY()), b.width(), 1});
        else ctx.fillRect({std::floor(b.midX()), b.y(), 1, b.height()});
        return;
    }
    if (borderType_ != BorderType::NoBorder) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.65, 0.65, 0.65));
        ctx.frameRect(b);
    }
    gfx::Rect t = titleRect();
    if (!t.isEmpty()) {
        ctx.setFillColor(gfx::Color::calibratedRGB(0.93, 0.93, 0.93));
        // Painted after the frame and 2 points wider on both sides, this patch interrupts the
        // border line behind the title.
        ctx.fillRect(t.inset(-2, 0));
        gfx::TextAttributes a;
        a.font = font_;
        ctx.drawString(title_, t.origin, a);
    }
}

}  // namespace ui
