#pragma once
// ui::ClipView: the view a scroll view shows its document through. Its bounds origin is the
// visible origin in document coordinates, kept within the document; it tells its scroll view
// whenever it scrolls.

#include <memory>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {

class ClipView : public View {
public:
    using View::View;
    std::shared_ptr<View> documentView() const { return document_; }
    void setDocumentView(const std::shared_ptr<View>& v);
    // Scrolls so that the point (in document coordinates) is the clip's visible origin; clamped.
    void scrollToPoint(gfx::Point p);
    gfx::Point constrainScrollPoint(gfx::Point p) const;
    gfx::Rect documentVisibleRect() const;
    bool isFlipped() const override;
    bool isOpaque() const override { return drawsBackground_; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool b) { drawsBackground_ = b; setNeedsDisplay(true); }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    std::shared_ptr<View> document_;
    bool drawsBackground_ = true;
    gfx::Color background_ = gfx::Color::white();
};

}  // namespace ui
