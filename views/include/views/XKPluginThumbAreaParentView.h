#pragma once
// The container of a thumbnail strip in a plug-in area: an open frame (bottom, right and top edges
// with the two right corners, no left edge) that grows, or grows its container, by the "diff" of
// "xkRequirePluginThumbSizeChange".

#include "views/XKView.h"

class XKPluginThumbAreaParentView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void addNotifications() override;
    // Does not redisplay.
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Inside a split view (or with no superview) the view grows itself; inside anything else it
    // grows its container.
    void receiveThumbSizeChangeNotification(const core::Notification& n);

private:
    gfx::ImagePtr rightLineImage_;
    gfx::ImagePtr topLineImage_;
    gfx::ImagePtr bottomLineImage_;
    gfx::ImagePtr rightTopLineImage_;
    gfx::ImagePtr rightBottomLineImage_;
};

// Whether a view is a split view: one that lays its panes out again on "adjustSubviews".
bool XKViewIsSplitView(const ui::View& view);
